/*
 * Turns one finished frame of the quad renderer into a self-contained list of raw Vulkan draws.
 * The constructor makes the target, pass, framebuffer and fence; record() then copies the
 * vertices, resolves each batch's program, blend mode, textures and scissor, and fills one data
 * slice per batch; draw() walks that list in the same order, and matches() compares the target
 * afterwards. A batch and its slice share an index, so the two must stay in step. Failed setup
 * shows up as a false return from record(), which leaves draw() nothing to do.
 */
#include "Benchmarks/RawBatchReplay.h"

#include "Benchmarks/RawCompositeDraw.h"
#include "Benchmarks/RawVulkanPass.h"
#include "KivComposite/Render/Drawable.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/StateCaches.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Benchmarks {

using namespace Kiv::Platform;
using Kiv::Composite::QuadRenderer;

namespace {

// A task's scissor (bottom-left origin, as the tasks give it) in the
// target's pixels from the top, held inside the target as the back end
// holds it; empty when nothing of it is inside.
VkRect2D targetScissor(const Kiv::Rasterizer::PassTarget* target, uint32_t width, uint32_t height)
{
    // A batch without a task is not clipped: it gets the whole target.
    if (!target)
        return {{0, 0}, {width, height}};
    // Signed 64-bit arithmetic lets the flip below go negative before it is clamped; with unsigned
    // values it would wrap to a huge offset.
    const int64_t w = width, h = height;
    const uint16_t* scissor = target->mScissor;
    const int64_t x = std::clamp<int64_t>(scissor[0], 0, w);
    // Flips the origin from bottom to top. With a height of 720 and a scissor of y 20, height 50,
    // the top edge is 720 - (20 + 50) = 650, so rows 650 to 699 are drawn.
    const int64_t y = std::clamp<int64_t>(h - (int64_t(scissor[1]) + scissor[3]), 0, h);
    const int64_t sw = std::min<int64_t>(scissor[2], w - x);
    const int64_t sh = std::min<int64_t>(scissor[3], h - y);
    // Both extents become zero together, so record() can test the width alone to know that a batch
    // draws nothing.
    if (sw < 1 || sh < 1)
        return {{0, 0}, {0, 0}};
    return {{int32_t(x), int32_t(y)}, {uint32_t(sw), uint32_t(sh)}};
}

} // namespace

// A failure here returns early and leaves the remaining handles null; record() checks the target
// and the fence before using them.
RawBatchReplay::RawBatchReplay(uint32_t width, uint32_t height) : mWidth(width), mHeight(height)
{
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    if (!device)
        return;
    mpContext = device->context();
    mpTarget = newRawRenderTarget(device, kMTLPixelFormatBGRA8Unorm, width, height);
    if (!mpTarget)
        return;
    const RawTarget target =
        rawColourTarget(mpContext, mpTarget->attachmentView(), VK_FORMAT_B8G8R8A8_UNORM, width, height);
    mPass = target.mPass;
    mFramebuffer = target.mFramebuffer;
    mFence = newRawFence(mpContext);
}

// The context is null when no device was found, so it is tested before it is asked for its device.
RawBatchReplay::~RawBatchReplay()
{
    if (mpContext && mFence != VK_NULL_HANDLE)
        vkDestroyFence(mpContext->device(), mFence, nullptr);
}

bool RawBatchReplay::record(const QuadRenderer& renderer, std::string& why)
{
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    if (!device || !mpTarget || mFence == VK_NULL_HANDLE) {
        why = "no device for the raw side";
        return false;
    }
    Kiv::Rasterizer::VertexLayout* buffer = renderer.buffer(renderer.bufferIndex());
    const auto* written = buffer ? static_cast<const uint8_t*>(buffer->bufferContents(0)) : nullptr;
    const std::vector<Kiv::Composite::QuadBatch> batches = renderer.batches();
    if (!written || batches.empty() || renderer.verticesUsed() == 0) {
        why = "the renderer drew nothing";
        return false;
    }
    // Each vertex written is drawn by exactly one batch, in order.
    uint32_t covered = 0;
    // Batches of (first 0, count 6) and (first 6, count 12) take covered from 0 to 6 to 18, which
    // must equal the vertices used. A gap or an overlap sets it to ~0u, so the check below fails.
    for (const Kiv::Composite::QuadBatch& batch : batches)
        covered = batch.mFirst == covered ? covered + batch.mCount : ~0u;
    if (covered != renderer.verticesUsed()) {
        why = "the renderer's batches do not cover the vertices it wrote";
        return false;
    }
    mVertexCount = renderer.verticesUsed();
    mpVertices = device->newBufferWithLength(size_t(mVertexCount) * QuadRenderer::kVertexBytes);
    mpData = device->newBufferWithLength(batches.size() * kSliceBytes);
    if (!mpVertices || !mpData) {
        why = "the raw buffers cannot be made";
        return false;
    }
    // The whole used range is copied from vertex 0, so each batch's first vertex is valid in the
    // copy without rebasing.
    std::memcpy(mpVertices->contents(), written, size_t(mVertexCount) * QuadRenderer::kVertexBytes);

    // A batch without a program or a known blend mode keeps the last one,
    // as the back end does.
    const std::shared_ptr<MTLVertexDescriptor> vertices = compositeVertexDescriptor();
    const Kiv::Rasterizer::Program* program =
        Kiv::Rasterizer::Backend::getBuiltinProgram(Kiv::Composite::kDefaultCompositeShader);
    // The program, blend mode and bound textures live outside the loop because a batch inherits
    // from the one before it whatever it does not set. These are the values the first batch starts
    // from.
    uint32_t blendMode = Kiv::Composite::BLEND_MODE_PREMULT;
    Kiv::Rasterizer::Texture* bound[kTextureSlots] = {};
    bound[0] = Kiv::Rasterizer::Backend::getBuiltinTexture(0);
    mBatches.clear();
    auto* data = static_cast<uint8_t*>(mpData->contents());
    for (size_t index = 0; index < batches.size(); ++index) {
        const Kiv::Composite::RenderKey& key = *batches[index].mpKey;
        // Every slice gets the same full-screen projection, so a task with another viewport would
        // land in the wrong place; it is refused instead.
        if (const Kiv::Rasterizer::PassTarget* target = batches[index].mpTarget) {
            const uint16_t* viewport = target->mViewport;
            if (viewport[0] != 0 || viewport[1] != 0 || viewport[2] != mWidth || viewport[3] != mHeight) {
                why = "a batch's task draws through a viewport other than the screen";
                return false;
            }
        }
        if (key.mpShader)
            program = key.mpShader;
        if (key.mBlendMode < Kiv::Composite::kBlendModeCount)
            blendMode = key.mBlendMode;
        // A missing texture leaves the slot as an earlier batch set it, and slots past the batch's
        // count also keep their contents.
        for (uint32_t slot = 0; slot < key.mTextureCount && slot < kTextureSlots; ++slot) {
            if (Kiv::Rasterizer::Texture* texture = key.textures()[slot]; texture && texture->mpTexture)
                bound[slot] = texture;
        }
        // The map is kept between calls to record(), so a pair seen before reuses its pipeline. A
        // failed build leaves a null entry, which is tried again next time.
        std::shared_ptr<MTLRenderPipelineState>& pipeline = mPipelines[{program, blendMode}];
        if (!pipeline && program) {
            using namespace Kiv::Rasterizer;
            // One state word packs all four blend factors; each is shifted down and masked before
            // it is translated.
            const uint64_t word = renderer.blendState(blendMode).mFirst;
            const auto factor = [word](uint64_t shift) {
                return blendFactor(uint32_t((word >> shift) & kStateFactorMask));
            };
            pipeline = newCompositePipeline(device, program, vertices, kMTLPixelFormatBGRA8Unorm,
                                            factor(kStateSourceColorShift), factor(kStateDestColorShift),
                                            factor(kStateSourceAlphaShift), factor(kStateDestAlphaShift));
        }
        if (!pipeline) {
            why = "no raw pipeline for a batch's program";
            return false;
        }
        Batch batch;
        // A plain pointer is enough because the map owns the pipeline and its entries are not
        // erased.
        batch.mpPipeline = pipeline.get();
        batch.mVkPipeline = pipeline->pipelineFor(kMTLPrimitiveTypeTriangle);
        // Copied per batch, since later batches go on changing bound. Only pointers are kept, so
        // the textures must outlive the draws.
        std::memcpy(batch.mpTextures, bound, sizeof bound);
        batch.mFirst = batches[index].mFirst;
        batch.mCount = batches[index].mCount;
        batch.mScissor = targetScissor(batches[index].mpTarget, mWidth, mHeight);
        batch.mbDrawn = batch.mScissor.extent.width > 0;
        mBatches.push_back(batch);

        // Batch 2 has its transform block at byte 2048 and its constants at 2816. The constants
        // must fit the 256 bytes left in the slice, or they would run into the next one. Undrawn
        // batches get a slice too, which keeps the indices aligned.
        uint8_t* slice = data + index * kSliceBytes;
        writeTransformBlock(slice, mWidth, mHeight);
        float block[QuadRenderer::kMaxBatchParams];
        QuadRenderer::batchConstants(key, block);
        std::memcpy(slice + kConstantsOffset, block, sizeof block);
    }
    return true;
}

void RawBatchReplay::draw()
{
    if (mBatches.empty())
        return;
    RawPass pass = beginRawPass(mpContext, mPass, mFramebuffer, mWidth, mHeight);
    VkCommandBuffer commands = pass.mCommands;
    const VkBuffer vertices = mpVertices->vkBuffer();
    const VkDeviceSize zero = 0;
    vkCmdBindVertexBuffers(commands, 0, 1, &vertices, &zero);
    // The null handle matches no recorded pipeline, so the first drawn batch binds its own.
    VkPipeline current = VK_NULL_HANDLE;
    // The pass begins with the whole target's scissor.
    VkRect2D scissor{{0, 0}, {mWidth, mHeight}};
    for (size_t index = 0; index < mBatches.size(); ++index) {
        const Batch& batch = mBatches[index];
        if (!batch.mbDrawn)
            continue;
        // The scissor and pipeline are set only when they change, and skipped batches leave both
        // trackers untouched.
        if (std::memcmp(&batch.mScissor, &scissor, sizeof scissor) != 0) {
            scissor = batch.mScissor;
            vkCmdSetScissor(commands, 0, 1, &scissor);
        }
        if (batch.mVkPipeline != current) {
            vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, batch.mVkPipeline);
            current = batch.mVkPipeline;
        }
        // Pushed for each drawn batch, because the slice offset differs even when the pipeline and
        // textures do not.
        pushPassBindings(mpContext, commands, *batch.mpPipeline, mpData->vkBuffer(), index * kSliceBytes,
                         kConstantsOffset, batch.mpTextures);
        vkCmdDraw(commands, batch.mCount, 1, batch.mFirst, 0);
    }
    finishRawPass(mpContext, pass, mFence);
}

// Reads the target as the last draw() left it, so draw first; without a target the answer is
// false.
bool RawBatchReplay::matches(const Kiv::Testing::RgbaImage& composite) const
{
    return mpTarget && rawTargetMatches(*mpTarget, composite, mWidth, mHeight);
}

} // namespace Kiv::Benchmarks
