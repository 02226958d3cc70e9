/*
 * Moves pixels between host memory and textures, and releases the Vulkan objects behind textures,
 * samplers and buffers. An upload first tries to write straight into the image's mapped memory if
 * the texture allows it, and otherwise goes through a staging buffer and a GPU copy; reading back
 * always uses staging. Direct writes are coordinated with command buffers through a reader list
 * and a writer count under one mutex. A second mutex guards the staging memory a texture keeps
 * between copies. An upload through that kept memory is only queued, so its fence must be waited
 * for before the memory is touched again.
 */
#include "Platform/Metal/MTLTexture.h"

#include "KivBase/Log/Log.h"
#include "Platform/Metal/CommandBatcher.h"
#include "Platform/Metal/CompletionThread.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kiv::Platform {

MTLTextureDescriptor MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
    MTLPixelFormat format, uint32_t width, uint32_t height, bool mipmapped)
{
    MTLTextureDescriptor descriptor;
    descriptor.setPixelFormat(format);
    descriptor.setWidth(width);
    descriptor.setHeight(height);
    if (mipmapped) {
        uint32_t levels = 1;
        // Halves the larger side until it reaches 1, counting the full-size level too. 256 by 64
        // gives 9 levels and 5 by 3 gives 3 (5, 2, 1). A size of 0 or 1 gives one level.
        for (uint32_t size = width > height ? width : height; size > 1; size >>= 1)
            ++levels;
        descriptor.setMipmapLevelCount(levels);
    }
    return descriptor;
}

// Decides whether a texture can live in host-visible linear memory and be filled by memcpy. The
// tests are strict because the direct path does no conversion and knows no mip levels.
bool writesInPlace(const MTLTextureDescriptor& descriptor, const FormatInfo& info, VkFormatFeatureFlags linearFeatures,
    VkFormatFeatureFlags optimalFeatures)
{
    // The usage is compared for equality, not tested as a bit, so a texture that can also be
    // rendered to or written by a shader does not qualify.
    if (descriptor.cpuCacheMode() != kMTLCPUCacheModeWriteCombined || descriptor.storageMode() != kMTLStorageModeShared
        || descriptor.usage() != kMTLTextureUsageShaderRead || descriptor.mipmapLevelCount() != 1)
        return false;
    // The host's bytes go in as they are: no swapped words, no swizzled view.
    if (info.vkFormat == VK_FORMAT_UNDEFINED || info.bDepth || info.bStencil || info.bSwap16 || info.bReversed)
        return false;
    // Sampled as the optimal image would be, and copied in and out by the
    // queued path.
    VkFormatFeatureFlags needed = VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_TRANSFER_SRC_BIT
        | VK_FORMAT_FEATURE_TRANSFER_DST_BIT;
    // Linear filtering is demanded only if the optimal layout offers it. A format that cannot be
    // filtered either way still qualifies, while one that would lose filtering does not.
    needed |= optimalFeatures & VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;
    return (linearFeatures & needed) == needed;
}

MTLTexture::MTLTexture(VulkanContext* context, const MTLTextureDescriptor& descriptor, const Parts& parts)
    : mpContext(context), mDescriptor(descriptor), mParts(parts)
{
}

// The queued upload is waited for first, because it still writes to the image. Views are destroyed
// before the image, and the image before its memory.
MTLTexture::~MTLTexture()
{
    releaseStaging(mStaging);
    VkDevice device = mpContext->device();
    if (mParts.attachmentView != VK_NULL_HANDLE) {
        // The context must drop what it keeps for this view while the handle is still valid, since
        // Vulkan may hand out the same value again.
        mpContext->forgetView(mParts.attachmentView);
        vkDestroyImageView(device, mParts.attachmentView, nullptr);
    }
    // Both views can be the same handle, which must be destroyed only once.
    if (mParts.sampledView != VK_NULL_HANDLE && mParts.sampledView != mParts.attachmentView)
        vkDestroyImageView(device, mParts.sampledView, nullptr);
    vkDestroyImage(device, mParts.image, nullptr);
    vkFreeMemory(device, mParts.memory, nullptr);
}

bool MTLTexture::regionFits(const MTLRegion& region, uint32_t level) const
{
    if (level >= mipmapLevelCount())
        return false;
    // A mip level is never smaller than one texel: width 5 at level 3 shifts to 0 and counts as 1.
    const uint64_t levelWidth = width() >> level > 0 ? width() >> level : 1;
    const uint64_t levelHeight = height() >> level > 0 ? height() >> level : 1;
    // Empty regions are refused, as Vulkan does not allow a copy of zero extent. The sums are made
    // in 64 bits, so a huge origin plus a size cannot wrap round to a small number and pass.
    return region.size.width > 0 && region.size.height > 0 && region.origin.z == 0 && region.size.depth == 1
        && uint64_t(region.origin.x) + region.size.width <= levelWidth
        && uint64_t(region.origin.y) + region.size.height <= levelHeight;
}

// The direct write may decline, having written nothing, and the staged copy then does the whole
// job. The level need not be passed to it, because textures written in place have one level only.
void MTLTexture::replaceRegion(const MTLRegion& region, uint32_t level, const void* bytes, uint32_t bytesPerRow)
{
    if (!bytes || !regionFits(region, level)) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: replaceRegion outside the texture \"%s\"", mLabel.c_str());
        return;
    }
    if (writesInPlace() && writeInPlace(region, static_cast<const uint8_t*>(bytes), bytesPerRow))
        return;
    // The const_cast is for the shared signature: with upload set, copy() only reads from these
    // bytes.
    copy(region, level, const_cast<void*>(bytes), bytesPerRow, true);
}

void MTLTexture::addReader(const MTLCommandBuffer* buffer) const
{
    std::unique_lock<std::mutex> lock(mReadersMutex);
    // A commit waits for a write in place to finish, so that the GPU never
    // samples half of it. Not on the completion thread: the readers the
    // write waits for complete there.
    if (!buffer->device()->completionThread()->onThread())
        mReadersGone.wait(lock, [this] { return mWriters == 0; });
    // The list holds plain pointers and the writer calls through them, so a buffer has to be
    // removed before it is destroyed.
    mReaders.push_back(buffer);
    lock.unlock();
    // A writer may be asleep while the completion thread adds a reader. The wake-up lets it notice
    // that the new reader is not submitted and flush again.
    mReadersGone.notify_all();
}

void MTLTexture::removeReader(const MTLCommandBuffer* buffer) const
{
    {
        std::lock_guard<std::mutex> lock(mReadersMutex);
        // Erases every entry for this buffer, so one call undoes repeated additions.
        mReaders.erase(std::remove(mReaders.begin(), mReaders.end(), buffer), mReaders.end());
    }
    mReadersGone.notify_all();
}

// Waits until no command buffer reads the texture, then copies rows into the mapped image. Returns
// false without touching a pixel if the wait is impossible or would not end, which sends the
// caller to the staged copy.
bool MTLTexture::writeInPlace(const MTLRegion& region, const uint8_t* bytes, uint32_t bytesPerRow)
{
    const FormatInfo info = formatInfo(pixelFormat());
    const size_t rowBytes = size_t(region.size.width) * info.bytesPerPixel;
    // A short row is not reported here; the staged copy that follows logs it and refuses.
    if (bytesPerRow < rowBytes)
        return false;
    {
        // A queued copy into the image lands before these rows.
        std::lock_guard<std::mutex> kept(mStagingMutex);
        if (!finishUpload(mStaging))
            return false;
    }
    std::unique_lock<std::mutex> lock(mReadersMutex);
    // From here on addReader() blocks on other threads, so the list can grow only from the
    // completion thread. The count has to be lowered on every path below, or later commits would
    // wait for ever.
    ++mWriters;
    auto unsubmitted = [this] {
        return std::any_of(mReaders.begin(), mReaders.end(), [](const MTLCommandBuffer* b) { return !b->submitted(); });
    };
    bool ok = true;
    while (ok && !mReaders.empty()) {
        // Fetched while the lock is held, because the front reader may be gone once it is
        // released.
        MTLDevice* device = mReaders.front()->device();
        // Readers complete on the completion thread: it cannot wait for them.
        if (device->completionThread()->onThread()) {
            ok = false;
            break;
        }
        // Held buffers go to the queue; one held behind a buffer that is
        // still encoding stays there, and is not waited for.
        lock.unlock();
        device->batcher()->flush();
        lock.lock();
        ok = !unsubmitted();
        // Submitted readers will finish by themselves. The wait also ends when an unsubmitted one
        // appears, since that needs another flush.
        if (ok)
            mReadersGone.wait(lock, [&] { return mReaders.empty() || unsubmitted(); });
    }
    // The mutex stays locked during the copy, which also holds back a reader added by the
    // completion thread.
    if (ok) {
        const size_t pitch = size_t(mParts.rowPitch);
        // With a pitch of 256 and 4 bytes per pixel, the region at x 4, y 2 starts at 2 * 256 + 4
        // * 4 = 528.
        uint8_t* target = mParts.mapped + pitch * region.origin.y + size_t(region.origin.x) * info.bytesPerPixel;
        // When both strides equal the row length the rows are contiguous on both sides, and a
        // single memcpy covers them.
        if (pitch == rowBytes && bytesPerRow == rowBytes) {
            std::memcpy(target, bytes, rowBytes * region.size.height);
        } else {
            for (uint32_t row = 0; row < region.size.height; ++row)
                std::memcpy(target + pitch * row, bytes + size_t(row) * bytesPerRow, rowBytes);
        }
    }
    --mWriters;
    lock.unlock();
    mReadersGone.notify_all();
    return ok;
}

void MTLTexture::getBytes(void* bytes, uint32_t bytesPerRow, const MTLRegion& region, uint32_t level) const
{
    if (!bytes || !regionFits(region, level)) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: getBytes outside the texture \"%s\"", mLabel.c_str());
        return;
    }
    copy(region, level, bytes, bytesPerRow, false);
}

// Creates a mapped host buffer usable in both copy directions. On failure everything made so far
// is released and the struct is reset, so the caller has nothing to clean up.
bool MTLTexture::makeStaging(size_t size, Staging& staging) const
{
    VkBufferCreateInfo bufferInfo{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    bufferInfo.size = size;
    bufferInfo.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    VkDevice device = mpContext->device();
    if (vkCreateBuffer(device, &bufferInfo, nullptr, &staging.buffer) != VK_SUCCESS) {
        staging = {};
        return false;
    }
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(device, staging.buffer, &requirements);
    staging.memory = mpContext->allocateHostMemory(requirements);
    void* mapped = nullptr;
    if (staging.memory == VK_NULL_HANDLE || vkBindBufferMemory(device, staging.buffer, staging.memory, 0) != VK_SUCCESS
        || vkMapMemory(device, staging.memory, 0, VK_WHOLE_SIZE, 0, &mapped) != VK_SUCCESS) {
        vkDestroyBuffer(device, staging.buffer, nullptr);
        vkFreeMemory(device, staging.memory, nullptr);
        staging = {};
        return false;
    }
    staging.mapped = static_cast<uint8_t*>(mapped);
    staging.size = size;
    return true;
}

// Waits for a queued upload before destroying what it uses. The final reset also forgets the
// recorded commands, which name the destroyed buffer. Calling it on an unused struct is fine.
void MTLTexture::releaseStaging(Staging& staging) const
{
    finishUpload(staging);
    mpContext->returnCommandPool(staging.pool, staging.commands);
    VkDevice device = mpContext->device();
    if (staging.fence != VK_NULL_HANDLE)
        vkDestroyFence(device, staging.fence, nullptr);
    if (staging.buffer != VK_NULL_HANDLE) {
        vkDestroyBuffer(device, staging.buffer, nullptr);
        vkFreeMemory(device, staging.memory, nullptr);
    }
    staging = {};
}

// Must come before any reuse of the memory, fence or commands. It does nothing if no upload is
// pending. The fence is reset and the flag cleared even after a failed wait, so the failure is
// reported once.
bool MTLTexture::finishUpload(Staging& staging) const
{
    if (!staging.bQueued)
        return true;
    VkDevice device = mpContext->device();
    const bool ok = vkWaitForFences(device, 1, &staging.fence, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
    vkResetFences(device, 1, &staging.fence);
    staging.bQueued = false;
    if (!ok)
        KIV_LOG(Kiv::Base::kLogError, "Metal: a texture copy failed");
    return ok;
}

// Submits an upload without waiting for it. The caller holds the staging mutex and has called
// finishUpload(), so neither the fence nor the commands are in use.
bool MTLTexture::queueUpload(Staging& staging, const MTLRegion& region, uint32_t level,
    const std::function<void(VkCommandBuffer)>& fill) const
{
    VkDevice device = mpContext->device();
    if (staging.fence == VK_NULL_HANDLE) {
        VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
        if (vkCreateFence(device, &fenceInfo, nullptr, &staging.fence) != VK_SUCCESS) {
            staging.fence = VK_NULL_HANDLE;
            return false;
        }
    }
    if (staging.pool == VK_NULL_HANDLE) {
        staging.pool = mpContext->takeCommandPool(staging.commands);
        staging.bRecorded = false;
        if (staging.pool == VK_NULL_HANDLE)
            return false;
    }
    // A texture refilled with the same region each frame submits the recorded commands again; only
    // the staging bytes differ. Depth and z need no comparison, as regionFits() allows one value
    // for each.
    const bool sameCopy = staging.bRecorded && staging.recordedLevel == level
        && staging.recordedRegion.origin.x == region.origin.x && staging.recordedRegion.origin.y == region.origin.y
        && staging.recordedRegion.size.width == region.size.width
        && staging.recordedRegion.size.height == region.size.height;
    if (!sameCopy) {
        // The buffer is idle here (its last upload was waited for).
        vkResetCommandPool(device, staging.pool, 0);
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        vkBeginCommandBuffer(staging.commands, &begin);
        fill(staging.commands);
        staging.bRecorded = vkEndCommandBuffer(staging.commands) == VK_SUCCESS;
        staging.recordedRegion = region;
        staging.recordedLevel = level;
        if (!staging.bRecorded)
            return false;
    }
    if (mpContext->submit(staging.commands, staging.fence) != VK_SUCCESS)
        return false;
    staging.bQueued = true;
    return true;
}

// Stages the pixels tightly packed, whatever the caller's row stride is. The region must already
// have passed regionFits().
bool MTLTexture::copy(const MTLRegion& region, uint32_t level, void* bytes, uint32_t bytesPerRow, bool upload) const
{
    const FormatInfo info = formatInfo(pixelFormat());
    const size_t rowBytes = size_t(region.size.width) * info.bytesPerPixel;
    if (bytesPerRow < rowBytes) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: %u bytes per row is short of %zu", bytesPerRow, rowBytes);
        return false;
    }
    const size_t size = rowBytes * region.size.height;
    // A copy of the previous copy's size uses (and keeps) the texture's own
    // staging memory; any other copy stages in memory of its own.
    std::unique_lock<std::mutex> kept(mStagingMutex, std::try_to_lock);
    Staging own;
    Staging* staging = &own;
    if (kept.owns_lock()) {
        // The previous frame's upload is done with the memory by now.
        finishUpload(mStaging);
        const bool again = size == mLastCopySize;
        mLastCopySize = size;
        // With nothing kept, a first copy of 4096 bytes uses temporary memory. A second of that
        // size allocates the kept block, and later copies of up to 4096 bytes reuse it. A one-off
        // large copy thus leaves no memory behind.
        if (again || mStaging.size >= size) {
            if (mStaging.size < size)
                releaseStaging(mStaging);
            if (mStaging.buffer != VK_NULL_HANDLE || makeStaging(size, mStaging))
                staging = &mStaging;
        }
    }
    if (staging == &own && !makeStaging(size, own))
        return false;
    uint8_t* staged = staging->mapped;
    auto* user = static_cast<uint8_t*>(bytes);
    auto swapRows = [&] {
        if (!info.bSwap16)
            return;
        // Swaps the two bytes of each 16-bit word, so 12 34 becomes 34 12. It works on the staged
        // bytes only, leaving the caller's upload data unchanged.
        for (size_t i = 0; i + 1 < size; i += 2)
            std::swap(staged[i], staged[i + 1]);
    };
    if (upload) {
        if (bytesPerRow == rowBytes) {
            std::memcpy(staged, user, size);
        } else {
            for (uint32_t row = 0; row < region.size.height; ++row)
                std::memcpy(staged + row * rowBytes, user + size_t(row) * bytesPerRow, rowBytes);
        }
        swapRows();
    }
    VkBufferImageCopy copy{};
    // Vulkan allows a single aspect per buffer copy; for a combined format this is depth.
    copy.imageSubresource.aspectMask = info.bDepth ? VK_IMAGE_ASPECT_DEPTH_BIT
        : info.bStencil                           ? VK_IMAGE_ASPECT_STENCIL_BIT
                                                  : VK_IMAGE_ASPECT_COLOR_BIT;
    copy.imageSubresource.mipLevel = level;
    copy.imageSubresource.layerCount = 1;
    copy.imageOffset = {int32_t(region.origin.x), int32_t(region.origin.y), 0};
    copy.imageExtent = {region.size.width, region.size.height, 1};
    const VkImage image = mParts.image;
    const VkBuffer buffer = staging->buffer;
    const auto record = [&](VkCommandBuffer commands) {
        VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
        // The first barrier makes earlier writes visible to the copy, the second makes the copy's
        // result visible to later commands. Neither changes the layout, so the image has to be in
        // VK_IMAGE_LAYOUT_GENERAL already.
        barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1,
            &barrier, 0, nullptr, 0, nullptr);
        if (upload)
            vkCmdCopyBufferToImage(commands, buffer, image, VK_IMAGE_LAYOUT_GENERAL, 1, &copy);
        else
            vkCmdCopyImageToBuffer(commands, image, VK_IMAGE_LAYOUT_GENERAL, buffer, 1, &copy);
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1,
            &barrier, 0, nullptr, 0, nullptr);
    };
    // Only an upload through the kept memory may be left pending. Temporary memory is released
    // below, and a read-back needs its bytes at once, so those go through runNow().
    const bool ok = upload && staging == &mStaging ? queueUpload(mStaging, region, level, record) : mpContext->runNow(record);
    if (ok && !upload) {
        swapRows();
        for (uint32_t row = 0; row < region.size.height; ++row)
            std::memcpy(user + size_t(row) * bytesPerRow, staged + row * rowBytes, rowBytes);
    }
    // Does nothing of note when the kept memory was used, because own is then still empty.
    releaseStaging(own);
    if (!ok)
        KIV_LOG(Kiv::Base::kLogError, "Metal: a texture copy failed");
    return ok;
}

MTLSamplerState::~MTLSamplerState() { vkDestroySampler(mpContext->device(), mSampler, nullptr); }

// Takes over the buffer and its memory, which the destructor releases; the contents pointer must
// not be used after that.
MTLBuffer::MTLBuffer(VulkanContext* context, VkBuffer buffer, VkDeviceMemory memory, void* contents, size_t length)
    : mpContext(context), mBuffer(buffer), mMemory(memory), mpContents(contents), mLength(length)
{
}

MTLBuffer::~MTLBuffer()
{
    vkDestroyBuffer(mpContext->device(), mBuffer, nullptr);
    vkFreeMemory(mpContext->device(), mMemory, nullptr);
}

} // namespace Kiv::Platform
