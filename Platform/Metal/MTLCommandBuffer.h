#pragma once
// A command buffer: encoders record into it (into the device's shared
// recording when no other buffer is encoding, see CommandBatcher), commit
// hands it to the device's batcher, and the device's completion thread runs
// its completed handlers (in commit order, once each) when the GPU has
// finished it.
#include "Platform/Metal/MetalTypes.h"

#include <vulkan/vulkan.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Platform {

class CAMetalDrawable;
class MTLDevice;
class MTLRenderCommandEncoder;
class MTLTexture;
struct MTLRenderPassDescriptor;

class MTLCommandBuffer : public std::enable_shared_from_this<MTLCommandBuffer> {
public:
    using Handler = std::function<void(MTLCommandBuffer*)>;

    explicit MTLCommandBuffer(MTLDevice* device);
    ~MTLCommandBuffer();
    MTLCommandBuffer(const MTLCommandBuffer&) = delete;
    MTLCommandBuffer& operator=(const MTLCommandBuffer&) = delete;

    void setLabel(const std::string& label) { mLabel = label; }
    const std::string& label() const { return mLabel; }
    MTLCommandBufferStatus status() const;

    // The encoder lives until the next encoder or commit; null after commit
    // or when the pass cannot be set up (an Error line says why).
    MTLRenderCommandEncoder* renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& descriptor);

    void presentDrawable(std::shared_ptr<CAMetalDrawable> drawable);
    void presentDrawable(std::shared_ptr<CAMetalDrawable> drawable, double minimumDuration);
    // False (one Error line) once the buffer is committed.
    bool addCompletedHandler(Handler handler);
    void commit();
    void waitUntilCompleted();

    // Keeps an object alive until the buffer has completed.
    void retain(std::shared_ptr<const void> object) { mRetained.push_back(std::move(object)); }
    // Retains a texture the buffer samples; one written in place counts it
    // as a reader from the commit until the buffer completes.
    void readTexture(const std::shared_ptr<MTLTexture>& texture);
    // Set by the batcher once the buffer's work has gone to the queue.
    void markSubmitted() { mbSubmitted.store(true, std::memory_order_release); }
    bool submitted() const { return mbSubmitted.load(std::memory_order_acquire); }
    VkCommandBuffer vkCommands();
    MTLDevice* device() const { return mpDevice; }

    // Called by the completion thread.
    void complete(bool failed);
    bool recordingFailed() const { return mbRecordingFailed; }
    void markRecordingFailed() { mbRecordingFailed = true; }

private:
    void releaseReads();

    MTLDevice* mpDevice;
    std::string mLabel;
    VkCommandPool mPool = VK_NULL_HANDLE;
    VkCommandBuffer mCommands = VK_NULL_HANDLE;
    std::unique_ptr<MTLRenderCommandEncoder> mpEncoder;
    std::vector<std::shared_ptr<const void>> mRetained;
    // Sampled textures written in place (retained above), and whether the
    // buffer is among their readers.
    std::vector<const MTLTexture*> mReadTextures;
    bool mbReading = false;
    std::atomic<bool> mbSubmitted{false};
    std::vector<std::pair<std::shared_ptr<CAMetalDrawable>, double>> mPresents;

    mutable std::mutex mMutex;
    std::condition_variable mCompleted;
    MTLCommandBufferStatus mStatus = kMTLCommandBufferStatusNotEnqueued;
    bool mbRecordingFailed = false;
    // Recording into the device's shared recording (not owned).
    bool mbShared = false;
    std::vector<Handler> mHandlers;
};

} // namespace Kiv::Platform
