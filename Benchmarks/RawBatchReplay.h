#pragma once
// The raw-Vulkan baseline of a composite frame: the quad renderer's frame
// as recorded (its vertices and its batches) replayed without the
// composite, the back end or the stand-in's encoder. The vertices are
// copied once into a buffer of the raw side; each frame is one render pass
// into a target of the screen's size (cleared to black) drawing every batch
// with the stand-in's pipeline for its program and blend mode, its
// textures and its block of constants, within its task's scissor,
// submitted and waited for. Every batch is drawn with the screen's view.
#include "Testing/ImageGolden.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Composite {
class QuadRenderer;
}
namespace Kiv::Rasterizer {
struct Program;
struct Texture;
}
namespace Kiv::Platform {
class MTLBuffer;
class MTLRenderPipelineState;
class MTLTexture;
class VulkanContext;
}

namespace Kiv::Benchmarks {

class RawBatchReplay {
public:
    RawBatchReplay(uint32_t width, uint32_t height);
    ~RawBatchReplay();
    RawBatchReplay(const RawBatchReplay&) = delete;
    RawBatchReplay& operator=(const RawBatchReplay&) = delete;

    // Takes the renderer's current frame: call it after the frame was
    // prepared and before the next one begins. False, with the reason, when
    // there is no device, nothing was drawn, a pipeline cannot be made or a
    // task draws through a viewport other than the whole screen.
    bool record(const Kiv::Composite::QuadRenderer& renderer, std::string& why);
    // One raw frame of what was recorded.
    void draw();
    // The raw target's colours equal the composite's image (RGBA).
    bool matches(const Kiv::Testing::RgbaImage& composite) const;

    uint32_t vertexCount() const { return mVertexCount; }
    uint32_t batchCount() const { return uint32_t(mBatches.size()); }
    uint32_t pipelineCount() const { return uint32_t(mPipelines.size()); }

private:
    // Each batch's slice of the data buffer: the transform block at its
    // start and the constants kConstantsOffset into it.
    static constexpr size_t kSliceBytes = 1024;
    static constexpr size_t kConstantsOffset = 768;
    static constexpr uint32_t kTextureSlots = 16;

    struct Batch {
        Kiv::Platform::MTLRenderPipelineState* mpPipeline = nullptr;
        VkPipeline mVkPipeline = VK_NULL_HANDLE;
        Kiv::Rasterizer::Texture* mpTextures[kTextureSlots] = {};
        uint32_t mFirst = 0;
        uint32_t mCount = 0;
        // The task's scissor in the target's pixels, top-left origin; an
        // empty one draws nothing, as in the back end.
        VkRect2D mScissor{};
        bool mbDrawn = true;
    };

    uint32_t mWidth;
    uint32_t mHeight;
    Kiv::Platform::VulkanContext* mpContext = nullptr;
    std::shared_ptr<Kiv::Platform::MTLTexture> mpTarget;
    VkRenderPass mPass = VK_NULL_HANDLE;
    VkFramebuffer mFramebuffer = VK_NULL_HANDLE;
    VkFence mFence = VK_NULL_HANDLE;
    std::shared_ptr<Kiv::Platform::MTLBuffer> mpVertices;
    std::shared_ptr<Kiv::Platform::MTLBuffer> mpData;
    // One pipeline per program and blend mode.
    std::map<std::pair<const Kiv::Rasterizer::Program*, uint32_t>,
             std::shared_ptr<Kiv::Platform::MTLRenderPipelineState>>
        mPipelines;
    std::vector<Batch> mBatches;
    uint32_t mVertexCount = 0;
};

} // namespace Kiv::Benchmarks
