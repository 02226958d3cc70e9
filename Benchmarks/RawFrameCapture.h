#pragma once
// A renderer's frame as a raw-Vulkan program. While a capture is open, every
// command the Metal stand-in records (render passes and their clears,
// pipelines, dynamic state, pushed descriptors, vertex and index buffers,
// in-pass barriers, draws) is kept as plain data; the frame is then
// re-recorded from that data straight into one Vulkan command buffer,
// submitted and waited for: the same passes, targets, pipelines (the same
// SPIR-V), bindings and draws, without the renderer or the Metal-shaped
// layer. Dynamic state already set to the same value in the open pass is
// not set again.
//
// The buffers the frame writes its per-draw bytes into (the back end's
// draw-data ring) are replaced by a buffer of the raw frame's own, into
// which each raw frame copies the frame's bytes again before recording.
//
// The commands are seen through the executable's link (each vkCmd* the
// stand-in calls is routed through this file, see Benchmarks/CMakeLists.txt);
// outside a capture the route only forwards.
#include <benchmark/benchmark.h>
#include <vulkan/vulkan.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Platform {
class MTLBuffer;
class MTLDevice;
class MTLTexture;
} // namespace Kiv::Platform

namespace Kiv::Benchmarks {

enum class RawCommandKind : uint8_t {
    BeginRenderPass,
    EndRenderPass,
    BindPipeline,
    BindVertexBuffer,
    BindIndexBuffer,
    Draw,
    DrawIndexed,
    Viewport,
    Scissor,
    CullMode,
    FrontFace,
    DepthBias,
    Topology,
    StencilReference,
    StencilCompareMask,
    StencilWriteMask,
    DepthTestEnable,
    DepthWriteEnable,
    DepthCompareOp,
    StencilTestEnable,
    StencilOp,
    MemoryBarrier,
    PushDescriptors,
};

// One command; what it needs beyond a few words sits in the frame's arrays
// from mFirst on (mCount entries).
struct RawCommand {
    RawCommandKind mKind;
    uint32_t mFirst = 0;
    uint32_t mCount = 0;
    uint64_t mHandle = 0;
    uint64_t mOffset = 0;
    uint32_t mWords[5] = {};
    float mFloats[6] = {};
};

class RawFrame {
public:
    RawFrame() = default;
    ~RawFrame();
    RawFrame(const RawFrame&) = delete;
    RawFrame& operator=(const RawFrame&) = delete;

    // Opens the capture: the commands recorded from now on are the frame's
    // (any frame taken before is dropped). One capture at a time.
    void beginCapture();
    // Closes it; false (with why()) when the frame cannot be replayed: no
    // render pass, a copy or another command the raw frame does not know,
    // commands split over more than one command buffer.
    bool endCapture();

    // After the captured frame has completed on the GPU: binds of buffer
    // (of length bytes) go to a buffer of the raw frame's own, into which
    // each frame first copies the captured bytes [0, usedBytes) of contents.
    // False when the raw buffer cannot be made.
    bool substituteBuffer(Kiv::Platform::MTLDevice* device, VkBuffer buffer, const void* contents,
                          size_t usedBytes, size_t length);
    // Whether the frame binds buffer anywhere.
    bool uses(VkBuffer buffer) const;

    // One frame: the bytes copied, the commands recorded, submitted, waited
    // for.
    void run(Kiv::Platform::MTLDevice* device);

    const std::vector<RawCommand>& commands() const { return mCommands; }
    uint32_t passCount() const;
    uint32_t drawCount() const;
    const std::string& why() const { return mWhy; }

    // Capture side (called by the routed commands).
    void add(const RawCommand& command, VkCommandBuffer commands);
    void addBeginPass(VkCommandBuffer commands, const VkRenderPassBeginInfo& begin);
    void addBarrier(VkCommandBuffer commands, VkPipelineStageFlags source, VkPipelineStageFlags destination,
                    VkDependencyFlags dependency, uint32_t count, const VkMemoryBarrier* barriers, bool other);
    void addPush(VkCommandBuffer commands, VkPipelineLayout layout, uint32_t set, uint32_t count,
                 const VkWriteDescriptorSet* writes);
    void reject(const char* why);

private:
    struct Substitute {
        VkBuffer mFrom = VK_NULL_HANDLE;
        std::shared_ptr<Kiv::Platform::MTLBuffer> mpTo;
        std::vector<uint8_t> mBytes;
    };
    // A pushed write with its info at mInfo of the buffer or image infos.
    struct PushedWrite {
        uint32_t mBinding;
        VkDescriptorType mType;
        uint32_t mInfo;
    };

    void record(VkCommandBuffer commands) const;

    std::vector<RawCommand> mCommands;
    std::vector<VkClearValue> mClears;
    std::vector<VkMemoryBarrier> mBarriers;
    std::vector<PushedWrite> mWrites;
    std::vector<VkDescriptorBufferInfo> mBufferInfos;
    std::vector<VkDescriptorImageInfo> mImageInfos;
    std::vector<Substitute> mSubstitutes;
    VkCommandBuffer mCaptured = VK_NULL_HANDLE;
    std::string mWhy;
    VkFence mFence = VK_NULL_HANDLE;
    VkDevice mDevice = VK_NULL_HANDLE;
};

// The renderer's frame drawn by frame (which waits for the GPU) captured
// into raw, with the back end's draw-data ring replaced; then checked once:
// output and the cleared textures (targets the frame draws before its
// output, so that the raw frame must draw them again) are zeroed, the raw
// frame runs and must leave output byte for byte as the renderer left it,
// which must not be all one value. Empty when so, else why not.
std::string captureRendererFrame(RawFrame& raw, const std::function<void()>& frame,
                                 Kiv::Platform::MTLTexture& output,
                                 const std::vector<Kiv::Platform::MTLTexture*>& cleared = {});

// Times the renderer's frame (answering its own renderer seconds) against
// the captured raw frame in the same loop, and writes the frame-against-raw
// counters and the raw frame's pass and draw counts.
void timeAgainstRawFrame(benchmark::State& state, RawFrame& raw, const std::function<double()>& frame);

} // namespace Kiv::Benchmarks
