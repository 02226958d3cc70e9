/*
 * Carries a command buffer from recording through commit to completion. Recording storage is
 * obtained on first use, either joined from the batcher or taken from the context's pools, and
 * that choice decides who ends and returns it. Commit closes the recording, registers the buffer
 * as a reader of its textures and passes it to the batcher; completion undoes the registration,
 * presents drawables, runs handlers and only then publishes the final status. The mutex guards the
 * status and the handler list, which the committing, waiting and completing threads share.
 */
#include "Platform/Metal/MTLCommandBuffer.h"

#include "KivBase/Log/Log.h"
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/CommandBatcher.h"
#include "Platform/Metal/CompletionThread.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"

#include <algorithm>

namespace Kiv::Platform {

std::shared_ptr<MTLCommandBuffer> MTLCommandQueue::commandBuffer()
{
    if (!mpDevice || !mpDevice->context())
        return nullptr;
    return std::make_shared<MTLCommandBuffer>(mpDevice);
}

MTLCommandBuffer::MTLCommandBuffer(MTLDevice* device) : mpDevice(device) {}

MTLCommandBuffer::~MTLCommandBuffer()
{
    // The texture pointers are raw and kept alive by mRetained, which is destroyed only after this
    // body, so they are still valid here.
    releaseReads();
    if (mbShared && mStatus == kMTLCommandBufferStatusNotEnqueued) {
        // Nothing may stay open in the recording others share.
        if (mpEncoder && !mpEncoder->ended())
            mpEncoder->endEncoding();
        mpDevice->batcher()->abandoned(this);
    }
    if (mPool != VK_NULL_HANDLE)
        mpDevice->context()->returnCommandPool(mPool, mCommands);
}

void MTLCommandBuffer::readTexture(const std::shared_ptr<MTLTexture>& texture)
{
    if (!texture)
        return;
    retain(texture);
    // Each texture is listed once, so one addReader at commit is matched by one removeReader.
    // Nothing is added while the buffer counts as a reader, because such an entry would be removed
    // without having been registered.
    if (texture->writesInPlace() && !mbReading
        && std::find(mReadTextures.begin(), mReadTextures.end(), texture.get()) == mReadTextures.end())
        mReadTextures.push_back(texture.get());
}

void MTLCommandBuffer::releaseReads()
{
    if (mbReading) {
        for (const MTLTexture* texture : mReadTextures)
            texture->removeReader(this);
    }
    mbReading = false;
    mReadTextures.clear();
}

MTLCommandBufferStatus MTLCommandBuffer::status() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mStatus;
}

VkCommandBuffer MTLCommandBuffer::vkCommands()
{
    if (mCommands != VK_NULL_HANDLE)
        return mCommands;
    // The first call settles where this buffer records, and later calls return the same handle. A
    // joined recording belongs to the batcher, so mPool stays null and commit does not end it.
    mCommands = mpDevice->batcher()->joinSharedRecording(this);
    if (mCommands != VK_NULL_HANDLE) {
        mbShared = true;
        return mCommands;
    }
    VulkanContext* context = mpDevice->context();
    mPool = context->takeCommandPool(mCommands);
    if (mPool == VK_NULL_HANDLE)
        return VK_NULL_HANDLE;
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(mCommands, &begin);
    return mCommands;
}

MTLRenderCommandEncoder* MTLCommandBuffer::renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& descriptor)
{
    if (status() != kMTLCommandBufferStatusNotEnqueued) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: encoder requested on a committed command buffer");
        return nullptr;
    }
    if (mpEncoder && !mpEncoder->ended()) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: a new encoder while the previous one is still encoding");
        return nullptr;
    }
    // The new encoder is constructed before the assignment destroys the previous one, which has
    // already ended by this point.
    mpEncoder = std::make_unique<MTLRenderCommandEncoder>(this, descriptor);
    if (!mpEncoder->ok()) {
        mpEncoder.reset();
        return nullptr;
    }
    return mpEncoder.get();
}

void MTLCommandBuffer::presentDrawable(std::shared_ptr<CAMetalDrawable> drawable)
{
    presentDrawable(std::move(drawable), 0.0);
}

void MTLCommandBuffer::presentDrawable(std::shared_ptr<CAMetalDrawable> drawable, double minimumDuration)
{
    if (!drawable || status() != kMTLCommandBufferStatusNotEnqueued)
        return;
    mPresents.emplace_back(std::move(drawable), minimumDuration);
}

bool MTLCommandBuffer::addCompletedHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Testing the status and adding the handler under one lock means a handler is either refused
    // or in the list before commit changes the status, so completion finds every accepted one.
    if (mStatus != kMTLCommandBufferStatusNotEnqueued) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: completed handler added after commit is refused");
        return false;
    }
    mHandlers.push_back(std::move(handler));
    return true;
}

void MTLCommandBuffer::commit()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mStatus != kMTLCommandBufferStatusNotEnqueued) {
            KIV_LOG(Kiv::Base::kLogError, "Metal: command buffer committed twice");
            return;
        }
        // The status changes before any other work, so of two racing commits only one gets past
        // this block.
        mStatus = kMTLCommandBufferStatusCommitted;
    }
    // A drawable is busy from here until its buffer completes; one presented
    // on a buffer that is dropped uncommitted goes straight back to its layer.
    for (auto& present : mPresents)
        present.first->markPresenting();
    if (mpEncoder && !mpEncoder->ended()) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: commit while an encoder is still encoding; it is ended");
        mpEncoder->endEncoding();
    }
    // Only a recording of its own is ended here, and only after the encoder above has ended. If
    // ending fails, the buffer still goes to the batcher, with a null handle and the failure flag
    // set.
    VkCommandBuffer own = mbShared ? VK_NULL_HANDLE : mCommands;
    if (own != VK_NULL_HANDLE && vkEndCommandBuffer(own) != VK_SUCCESS) {
        mbRecordingFailed = true;
        own = VK_NULL_HANDLE;
        KIV_LOG(Kiv::Base::kLogError, "Metal: command buffer \"%s\" could not be submitted", mLabel.c_str());
    }
    // Readers from here on: a write in place waits for the buffer.
    for (const MTLTexture* texture : mReadTextures)
        texture->addReader(this);
    mbReading = !mReadTextures.empty();
    bool tellsSomeone = !mPresents.empty();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        tellsSomeone = tellsSomeone || !mHandlers.empty();
    }
    // Reader registration must be finished before this call, since completion on the other thread
    // walks the same list. shared_from_this needs the buffer to be owned by a shared_ptr, as
    // commandBuffer() arranges.
    mpDevice->batcher()->committed(shared_from_this(), own, tellsSomeone);
}

void MTLCommandBuffer::complete(bool failed)
{
    // The GPU is done reading: the textures may be written again.
    releaseReads();
    for (auto& [drawable, minimumDuration] : mPresents)
        drawable->presented(minimumDuration);
    mPresents.clear();
    std::vector<Handler> handlers;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Handlers are moved out and run without the lock, so they may call status(), which takes
        // the same mutex.
        handlers.swap(mHandlers);
    }
    for (Handler& handler : handlers)
        handler(this);
    mRetained.clear();
    mpEncoder.reset();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Set only after the handlers return, so waitUntilCompleted also waits for them. A handler
        // that waits on its own buffer would therefore block forever.
        mStatus = failed ? kMTLCommandBufferStatusError : kMTLCommandBufferStatusCompleted;
    }
    mCompleted.notify_all();
}

void MTLCommandBuffer::waitUntilCompleted()
{
    if (status() == kMTLCommandBufferStatusNotEnqueued) {
        KIV_LOG(Kiv::Base::kLogError, "Metal: waiting on a command buffer that was never committed");
        return;
    }
    // A held buffer goes to the queue now.
    mpDevice->batcher()->flush();
    std::unique_lock<std::mutex> lock(mMutex);
    // The predicate covers a buffer that completed before the wait began as well as spurious
    // wakeups.
    mCompleted.wait(lock, [this] {
        return mStatus == kMTLCommandBufferStatusCompleted || mStatus == kMTLCommandBufferStatusError;
    });
}

} // namespace Kiv::Platform
