#pragma once
// Textures and their descriptors. Every texture lives in host-visible memory;
// replaceRegion and getBytes copy through the queue and wait for the GPU.
// Row 0 of a region is the top row. A texture copied again at the size of
// its previous copy (a stream of frames) keeps its staging memory mapped for
// the next ones; an upload through it is queued without waiting (the next
// copy or the texture's end waits for it), and work submitted after it sees
// the new contents.
//
// A texture the host streams into (write-combined, shared, shader-read only,
// one level, a colour format the device samples in linear layout) is a
// linear image in mapped memory instead: replaceRegion writes the rows
// straight into it once the committed command buffers that sample it have
// completed, and a commit that samples it waits while a write is under way,
// so each buffer reads the whole of the frame it was committed with. When a
// reader cannot be waited for (it is held behind a buffer still encoding,
// or the caller is the completion thread), the write goes through the
// queued copy above.
#include "Platform/Metal/MetalTypes.h"

#include <vulkan/vulkan.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Platform {

class MTLCommandBuffer;
class VulkanContext;
struct FormatInfo;

class MTLTextureDescriptor {
public:
    static MTLTextureDescriptor texture2DDescriptorWithPixelFormat(
        MTLPixelFormat format, uint32_t width, uint32_t height, bool mipmapped);

    MTLPixelFormat pixelFormat() const { return mPixelFormat; }
    void setPixelFormat(MTLPixelFormat format) { mPixelFormat = format; }
    uint32_t width() const { return mWidth; }
    void setWidth(uint32_t width) { mWidth = width; }
    uint32_t height() const { return mHeight; }
    void setHeight(uint32_t height) { mHeight = height; }
    uint32_t mipmapLevelCount() const { return mMipmapLevelCount; }
    void setMipmapLevelCount(uint32_t count) { mMipmapLevelCount = count; }
    uint32_t usage() const { return mUsage; }
    void setUsage(uint32_t usage) { mUsage = usage; }
    MTLStorageMode storageMode() const { return mStorageMode; }
    void setStorageMode(MTLStorageMode mode) { mStorageMode = mode; }
    uint32_t resourceOptions() const { return mResourceOptions; }
    void setResourceOptions(uint32_t options) { mResourceOptions = options; }
    MTLCPUCacheMode cpuCacheMode() const { return mCpuCacheMode; }
    void setCpuCacheMode(MTLCPUCacheMode mode) { mCpuCacheMode = mode; }

private:
    MTLPixelFormat mPixelFormat = kMTLPixelFormatRGBA8Unorm;
    uint32_t mWidth = 1;
    uint32_t mHeight = 1;
    uint32_t mMipmapLevelCount = 1;
    uint32_t mUsage = kMTLTextureUsageShaderRead;
    MTLStorageMode mStorageMode = kMTLStorageModeShared;
    uint32_t mResourceOptions = 0;
    MTLCPUCacheMode mCpuCacheMode = kMTLCPUCacheModeDefaultCache;
};

// Whether a texture of the descriptor is made a linear image the host writes
// in place, given its format and the format's features in linear layout.
bool writesInPlace(const MTLTextureDescriptor& descriptor, const FormatInfo& info, VkFormatFeatureFlags linearFeatures,
    VkFormatFeatureFlags optimalFeatures);

class MTLTexture {
public:
    struct Parts {
        VkImage image = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        VkImageView attachmentView = VK_NULL_HANDLE;
        VkImageView sampledView = VK_NULL_HANDLE;
        // A linear image: its level 0, mapped, and the bytes between rows.
        uint8_t* mapped = nullptr;
        VkDeviceSize rowPitch = 0;
    };
    MTLTexture(VulkanContext* context, const MTLTextureDescriptor& descriptor, const Parts& parts);
    ~MTLTexture();
    MTLTexture(const MTLTexture&) = delete;
    MTLTexture& operator=(const MTLTexture&) = delete;

    uint32_t width() const { return mDescriptor.width(); }
    uint32_t height() const { return mDescriptor.height(); }
    uint32_t mipmapLevelCount() const { return mDescriptor.mipmapLevelCount(); }
    MTLPixelFormat pixelFormat() const { return mDescriptor.pixelFormat(); }
    uint32_t usage() const { return mDescriptor.usage(); }
    MTLStorageMode storageMode() const { return mDescriptor.storageMode(); }
    void setLabel(const std::string& label) { mLabel = label; }
    const std::string& label() const { return mLabel; }

    // Copies rows of the region (bytesPerRow apart) into the level; a region
    // outside the level is refused with an Error line.
    void replaceRegion(const MTLRegion& region, uint32_t level, const void* bytes, uint32_t bytesPerRow);
    // Waits for the work committed so far, then copies the region out.
    void getBytes(void* bytes, uint32_t bytesPerRow, const MTLRegion& region, uint32_t level) const;

    // True for a linear image that replaceRegion writes in place.
    bool writesInPlace() const { return mParts.mapped != nullptr; }
    // A command buffer that samples a texture written in place counts as its
    // reader from its commit until it completes.
    void addReader(const MTLCommandBuffer* buffer) const;
    void removeReader(const MTLCommandBuffer* buffer) const;

    VkImage vkImage() const { return mParts.image; }
    VkImageView attachmentView() const { return mParts.attachmentView; }
    VkImageView sampledView() const { return mParts.sampledView; }

private:
    bool regionFits(const MTLRegion& region, uint32_t level) const;
    bool copy(const MTLRegion& region, uint32_t level, void* bytes, uint32_t bytesPerRow, bool upload) const;
    // False, having written nothing, when a reader cannot be waited for.
    bool writeInPlace(const MTLRegion& region, const uint8_t* bytes, uint32_t bytesPerRow);

    struct Staging {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        uint8_t* mapped = nullptr;
        size_t size = 0;
        // The upload out of it: recorded once for a region and level and
        // submitted again for every frame of that region; queued until
        // waited for.
        VkFence fence = VK_NULL_HANDLE;
        VkCommandPool pool = VK_NULL_HANDLE;
        VkCommandBuffer commands = VK_NULL_HANDLE;
        bool bQueued = false;
        bool bRecorded = false;
        MTLRegion recordedRegion{};
        uint32_t recordedLevel = 0;
    };
    bool makeStaging(size_t size, Staging& staging) const;
    void releaseStaging(Staging& staging) const;
    // Waits for the staging memory's queued upload; false when it failed.
    bool finishUpload(Staging& staging) const;
    bool queueUpload(Staging& staging, const MTLRegion& region, uint32_t level,
        const std::function<void(VkCommandBuffer)>& fill) const;

    VulkanContext* mpContext;
    MTLTextureDescriptor mDescriptor;
    Parts mParts;
    std::string mLabel;
    // The kept staging memory and the size of the last copy, under the mutex
    // (a copy that finds it taken stages on its own).
    mutable std::mutex mStagingMutex;
    mutable Staging mStaging;
    mutable size_t mLastCopySize = 0;
    // The readers of a texture written in place, and the writes under way
    // (a commit that samples the texture waits for them).
    mutable std::mutex mReadersMutex;
    mutable std::condition_variable mReadersGone;
    mutable std::vector<const MTLCommandBuffer*> mReaders;
    mutable uint32_t mWriters = 0;
};

class MTLSamplerDescriptor {
public:
    MTLSamplerMinMagFilter minFilter = kMTLSamplerMinMagFilterNearest;
    MTLSamplerMinMagFilter magFilter = kMTLSamplerMinMagFilterNearest;
    MTLSamplerMipFilter mipFilter = kMTLSamplerMipFilterNotMipmapped;
    MTLSamplerAddressMode sAddressMode = kMTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode tAddressMode = kMTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode rAddressMode = kMTLSamplerAddressModeClampToEdge;
    float lodMinClamp = 0.0f;
    float lodMaxClamp = 1000.0f;

    void setMinFilter(MTLSamplerMinMagFilter filter) { minFilter = filter; }
    void setMagFilter(MTLSamplerMinMagFilter filter) { magFilter = filter; }
    void setMipFilter(MTLSamplerMipFilter filter) { mipFilter = filter; }
    void setSAddressMode(MTLSamplerAddressMode mode) { sAddressMode = mode; }
    void setTAddressMode(MTLSamplerAddressMode mode) { tAddressMode = mode; }
    void setRAddressMode(MTLSamplerAddressMode mode) { rAddressMode = mode; }
    void setLodMinClamp(float lod) { lodMinClamp = lod; }
    void setLodMaxClamp(float lod) { lodMaxClamp = lod; }
};

class MTLSamplerState {
public:
    MTLSamplerState(VulkanContext* context, VkSampler sampler) : mpContext(context), mSampler(sampler) {}
    ~MTLSamplerState();
    MTLSamplerState(const MTLSamplerState&) = delete;
    MTLSamplerState& operator=(const MTLSamplerState&) = delete;

    VkSampler vkSampler() const { return mSampler; }

private:
    VulkanContext* mpContext;
    VkSampler mSampler;
};

} // namespace Kiv::Platform
