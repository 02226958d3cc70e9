// Render-target view nodes.
// 1. The nested render-target scene (the golden's: a background, an outer
//    target with two quads and an inner target with one) drawn through
//    the composite and the Metal stand-in, against raw Vulkan doing the
//    same three passes (inner target, outer target, back buffer) with the
//    same draws, pipelines, blending and vertices; the two images are
//    checked to agree once before timing.
// 2. On the CPU: 50 nodes of 20 drawables each,
// recorded and filled once per frame (the recording walk, the groups and
// tasks, the quad renderer's vertices), against the same 1,000 drawables
// under 50 plain view nodes with passes of their own. Both sides run on
// the recording back end (host memory, no device). Before timing, both
// frames are checked to hold the same drawables' quads (the render-target
// side adds one quad per node, the quad that shows its texture). The
// ratio is reported as a counter.
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Render/ViewRTNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "Benchmarks/FrameTiming.h"
#include "Benchmarks/RawCompositeDraw.h"
#include "Benchmarks/RawVulkanPass.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"
#include "Testing/CompositeFrame.h"
#include "Testing/QuadDrawable.h"
#include "Testing/RecordingBackend.h"
#include "Testing/RenderHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kViews = 50;
constexpr uint32_t kDrawablesPerView = 20;
constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;

using QuadBytes = std::array<uint8_t, kQuadVertices * sizeof(CompositeVertex)>;

// A screen with kViews views of type T (each 100 x 60 on a grid) holding
// kDrawablesPerView quads.
template <typename T>
struct ViewScene {
    // Builds the same tree for both node types, so that only the type T and ownPass differ between
    // the two sides being timed. The screen size is global and must be set before the layout pass
    // at the end.
    explicit ViewScene(bool ownPass)
    {
        setScreenSize(kWidth, kHeight);
        setDesignSize(kWidth, kHeight);
        mScreen.setSize(kWidth, kHeight);
        mScreen.setOwnPass(true);
        for (uint32_t v = 0; v < kViews; ++v) {
            auto view = std::make_unique<T>();
            // Ten columns at 120 x 80 steps: view 37 sits at (7 * 120, 3 * 80) = (840, 240). The
            // last one ends at (1180, 380), so all 50 lie on the screen without overlapping.
            view->mPosition = {float(v % 10) * 120.0f, float(v / 10) * 80.0f};
            view->setSize(100.0f, 60.0f);
            view->setOwnPass(ownPass);
            view->attachTo(&mScreen, true);
            for (uint32_t d = 0; d < kDrawablesPerView; ++d) {
                // Varies the colour over views and quads: view 3, quad 4 gives 93 + 28 = 121, so
                // the low byte is 121, the next 255 - 121 = 134, and the top byte keeps it opaque.
                const uint32_t shade = (v * 31 + d * 7) % 256;
                // Five columns by four rows inside the 100 x 60 view. Quad 19 starts at (80, 45)
                // and ends at (98, 58), so none reaches past its view's edge.
                auto quad = std::make_unique<Kiv::Testing::QuadDrawable>(
                    float(d % 5) * 20.0f, float(d / 5) * 15.0f, 18.0f, 13.0f, shade | (255u - shade) << 8 | 255u << 24);
                quad->mpTexture = Kiv::Testing::builtinTexture(0);
                quad->mTextureCount = 1;
                quad->attachTo(view.get(), true);
                mQuads.push_back(std::move(quad));
            }
            mViews.push_back(std::move(view));
        }
        // Sizes the targets and makes the render-target nodes' resources.
        mScreen.runLayoutPass(0.0f);
    }
    // The vectors own the nodes and the tree only links them, so the nodes are detached while
    // their parents still exist, the quads first and then the views.
    ~ViewScene()
    {
        for (auto& quad : mQuads)
            quad->detach(false, false);
        for (auto& view : mViews)
            view->detach(false, false);
        // The screen size outlives the scene, so the default is put back for whatever runs next.
        setScreenSize(kDefaultScreenWidth, kDefaultScreenHeight);
    }

    // Declared first and so destroyed last, after the nodes that were attached to it.
    ScreenNode mScreen;
    std::vector<std::unique_ptr<T>> mViews;
    std::vector<std::unique_ptr<Kiv::Testing::QuadDrawable>> mQuads;
};

// The nested scene of the golden, on a 256 x 128 screen.
constexpr uint32_t kSceneWidth = 256;
constexpr uint32_t kSceneHeight = 128;

// Red goes in the lowest byte and alpha in the highest: rgba(0, 0, 255, 255) is 0xFFFF0000.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

struct NestedScene {
    // The order of attachment decides the order of drawing, and the raw side repeats that order by
    // hand. Moving, adding or removing a quad here means changing the draws, the quad indices and
    // kQuads in the benchmark.
    NestedScene()
    {
        setScreenSize(float(kSceneWidth), float(kSceneHeight));
        setDesignSize(float(kSceneWidth), float(kSceneHeight));
        mScreen.setSize(float(kSceneWidth), float(kSceneHeight));
        mScreen.setOwnPass(true);
        // Covers the whole screen without blending, which is why the raw side draws it with
        // copyPipeline.
        quad(&mScreen, 0, 0, 256, 128, rgba(40, 40, 40, 255), BLEND_MODE_NONE);
        mOuter.setSize(float(kSceneWidth), float(kSceneHeight));
        mOuter.attachTo(&mScreen, true);
        quad(&mOuter, 8, 8, 120, 56, rgba(0, 0, 255, 255), BLEND_MODE_PREMULT);
        mInner.setSize(float(kSceneWidth), float(kSceneHeight));
        // The inner target is drawn at half size, into 128 x 64 of its texels. The raw side
        // matches this with a doubled projection size and a halved scissor.
        mInner.setRenderScale(0.5f);
        // Tints the quad that shows the inner target. The raw side gets the tint through the
        // copied vertices, as its own constant stays white.
        mInner.setColor(rgba(128, 255, 255, 255));
        mInner.attachTo(&mOuter, true);
        quad(&mInner, 64, 32, 128, 64, rgba(255, 255, 0, 255), BLEND_MODE_PREMULT);
        // Attached after mInner, so it is the third quad of the outer pass, behind the blue one
        // and the inner target's.
        quad(&mOuter, 200, 100, 40, 20, rgba(0, 255, 0, 255), BLEND_MODE_PREMULT);
        mScreen.runLayoutPass(0.0f);
    }
    // Takes the tree apart from the leaves up: quads in reverse order, then the inner target
    // before the outer one that holds it.
    ~NestedScene()
    {
        for (auto it = mQuads.rbegin(); it != mQuads.rend(); ++it)
            (*it)->detach(false, false);
        mInner.detach(false, false);
        mOuter.detach(false, false);
        setScreenSize(kDefaultScreenWidth, kDefaultScreenHeight);
    }
    // Adds a one-texture quad as the parent's last child and keeps ownership in mQuads.
    void quad(Node* parent, float x, float y, float width, float height, uint32_t colour, BlendMode blend)
    {
        auto node = std::make_unique<Kiv::Testing::QuadDrawable>(x, y, width, height, colour);
        node->mpTexture = Kiv::Rasterizer::Backend::getBuiltinTexture(0);
        node->mTextureCount = 1;
        node->mBlend = blend;
        node->attachTo(parent, true);
        mQuads.push_back(std::move(node));
    }

    ScreenNode mScreen;
    ViewRTNode mOuter;
    ViewRTNode mInner;
    std::vector<std::unique_ptr<Kiv::Testing::QuadDrawable>> mQuads;
};

void BM_NestedTargetsVersusRawVulkan(benchmark::State& state)
{
    using namespace Kiv::Platform;
    using namespace Kiv::Rasterizer;
    // Set before the first device is created, so that the Vulkan loader sees it. A value already
    // in the environment is kept.
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    if (!MTLCreateSystemDefaultDevice()) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    Kiv::Testing::RenderHarness harness(kSceneWidth, kSceneHeight);
    if (!harness.ok()) {
        state.SkipWithError("the back end did not start");
        return;
    }
    // The frame and scene are on the heap so that they can be released explicitly at the end, the
    // scene first, while the harness is still alive.
    auto frame = std::make_unique<Kiv::Testing::CompositeFrame>();
    auto scene = std::make_unique<NestedScene>();
    QuadRenderer& renderer = frame->renderer();
    // This one frame supplies both the reference image and the vertices that the raw side copies
    // below.
    const Kiv::Testing::RgbaImage composite = frame->drawFrames(harness, scene->mScreen);

    // The raw side draws the vertices the composite wrote for that frame,
    // in its order: the inner pass's quad, the outer pass's three (blue,
    // the inner target, green), the screen's two (the background, the
    // outer target).
    constexpr uint32_t kQuads = 6;
    // Guards the hand-written draw list: a different number of quads, or an inner target without
    // its resources, would make the fixed quad indices wrong.
    if (renderer.verticesUsed() != kQuads * kQuadVertices || !scene->mInner.areResourcesReady()) {
        state.SkipWithError("the composite frame is not the scene's");
        return;
    }
    VertexLayout layout;
    layout.construct();
    layout.reset(kQuads * kQuadVertices);
    layout.addBuffer(nullptr, kQuads * kQuadVertices * QuadRenderer::kVertexBytes, 6, 0);
    // A copy of its own is needed because the timed composite frames write the renderer's vertices
    // again.
    std::memcpy(layout.bufferContents(0), renderer.buffer(renderer.bufferIndex())->bufferContents(0),
                kQuads * kQuadVertices * QuadRenderer::kVertexBytes);

    MTLDevice* device = MTLCreateSystemDefaultDevice();
    VulkanContext* context = device->context();
    const Program* program = Backend::getBuiltinProgram(kDefaultCompositeShader);
    const auto newTarget = [&](MTLPixelFormat format) {
        return Kiv::Benchmarks::newRawRenderTarget(device, format, kSceneWidth, kSceneHeight,
                                                   kMTLTextureUsageShaderRead);
    };
    std::shared_ptr<MTLTexture> innerTarget = newTarget(kMTLPixelFormatRGBA8Unorm);
    std::shared_ptr<MTLTexture> outerTarget = newTarget(kMTLPixelFormatRGBA8Unorm);
    std::shared_ptr<MTLTexture> backTarget = newTarget(kMTLPixelFormatBGRA8Unorm);
    const auto vertices = Kiv::Benchmarks::compositeVertexDescriptor();
    const auto newPipeline = [&](MTLPixelFormat format, bool premultiplied) {
        return Kiv::Benchmarks::newCompositePipeline(device, program, vertices, format, premultiplied);
    };
    // A pipeline is tied to the colour format of its target, so the RGBA targets and the BGRA back
    // buffer need separate ones. The third differs only in leaving out premultiplied blending, for
    // the background.
    std::shared_ptr<MTLRenderPipelineState> targetPipeline = newPipeline(kMTLPixelFormatRGBA8Unorm, true);
    std::shared_ptr<MTLRenderPipelineState> backPipeline = newPipeline(kMTLPixelFormatBGRA8Unorm, true);
    std::shared_ptr<MTLRenderPipelineState> copyPipeline = newPipeline(kMTLPixelFormatBGRA8Unorm, false);
    Texture* white = Backend::getBuiltinTexture(0);
    MTLSamplerState* whiteSampler = getSamplerState(white);
    // Used for sampling both the inner and the outer target.
    MTLSamplerState* targetSampler = getSamplerState(scene->mInner.getColorTexture());
    // Three transform blocks (the passes' projections as the
    // model-view-projection matrix) and the white tint.
    constexpr size_t kBlockBytes = 1024, kConstantsOffset = 3 * kBlockBytes;
    // The blocks start at 0, 1024 and 2048 and the 16-byte tint at 3072, so the buffer is 3,088
    // bytes long.
    std::shared_ptr<MTLBuffer> data = device->newBufferWithLength(kConstantsOffset + 16);
    VkFence fence = Kiv::Benchmarks::newRawFence(context);
    if (!innerTarget || !outerTarget || !backTarget || !targetPipeline || !backPipeline || !copyPipeline || !data ||
        !whiteSampler || !targetSampler || !white->mpTexture) {
        state.SkipWithError("the raw set-up failed");
        vkDestroyFence(context->device(), fence, nullptr);
        return;
    }
    {
        auto* base = static_cast<uint8_t*>(data->contents());
        std::memset(base, 0, kConstantsOffset + 16);
        // Doubling the inner size halves what is drawn while the viewport stays 256 wide: x = 64
        // lands on 64 / 512 * 256 = 32, and the quad's right edge at 192 lands on 96.
        const uint32_t sizes[3][2] = {{kSceneWidth * 2, kSceneHeight * 2}, {kSceneWidth, kSceneHeight},
                                      {kSceneWidth, kSceneHeight}};
        for (int block = 0; block < 3; ++block)
            Kiv::Benchmarks::writeTransformBlock(base + block * kBlockBytes, sizes[block][0], sizes[block][1]);
        const float kWhite[4] = {1, 1, 1, 1};
        std::memcpy(base + kConstantsOffset, kWhite, 16);
    }
    // The Vulkan format passed for each target has to match the Metal format its texture was made
    // with: R8G8B8A8 for the two targets, B8G8R8A8 for the back buffer.
    const Kiv::Benchmarks::RawTarget inner =
        Kiv::Benchmarks::rawColourTarget(context, innerTarget->attachmentView(), VK_FORMAT_R8G8B8A8_UNORM,
                                         kSceneWidth, kSceneHeight);
    const Kiv::Benchmarks::RawTarget outer =
        Kiv::Benchmarks::rawColourTarget(context, outerTarget->attachmentView(), VK_FORMAT_R8G8B8A8_UNORM,
                                         kSceneWidth, kSceneHeight);
    const Kiv::Benchmarks::RawTarget back =
        Kiv::Benchmarks::rawColourTarget(context, backTarget->attachmentView(), VK_FORMAT_B8G8R8A8_UNORM,
                                         kSceneWidth, kSceneHeight);
    // Only a handle, so layout has to stay alive until the last raw frame has finished; it is
    // released after the timing.
    const VkBuffer vertexBuffer = layout.mBuffers[0].mpBuffer->vkBuffer();
    // One quad of a raw pass: its pipeline, the index of its transform block, and the image and
    // sampler it reads.
    struct Draw {
        MTLRenderPipelineState* mpPipeline;
        size_t mBlock;
        VkImageView mView;
        MTLSamplerState* mpSampler;
    };
    // Records, submits and waits for one complete frame. It captures the set-up above by reference
    // and creates no pipelines or targets, so the timed work is that of a frame alone.
    const auto rawFrame = [&] {
        Kiv::Benchmarks::RawPass raw = Kiv::Benchmarks::beginRawCommands(context);
        VkCommandBuffer commands = raw.mCommands;
        // Draws the listed quads in order, taking consecutive quads from the shared vertex buffer
        // starting at firstQuad.
        const auto pass = [&](const Kiv::Benchmarks::RawTarget& target, const VkClearValue& clear,
                              std::initializer_list<Draw> draws, uint32_t firstQuad, uint32_t scissorWidth,
                              uint32_t scissorHeight) {
            VkRenderPassBeginInfo begin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO, nullptr, target.mPass,
                                        target.mFramebuffer, {{0, 0}, {kSceneWidth, kSceneHeight}}, 1, &clear};
            vkCmdBeginRenderPass(commands, &begin, VK_SUBPASS_CONTENTS_INLINE);
            Kiv::Benchmarks::setPassDynamicState(commands, kSceneWidth, kSceneHeight);
            // Set after setPassDynamicState, so that this pass's own scissor is the one in force.
            // Only the inner pass passes a smaller one.
            VkRect2D scissor{{0, 0}, {scissorWidth, scissorHeight}};
            vkCmdSetScissor(commands, 0, 1, &scissor);
            const VkDeviceSize zero = 0;
            vkCmdBindVertexBuffers(commands, 0, 1, &vertexBuffer, &zero);
            uint32_t quad = firstQuad;
            for (const Draw& draw : draws) {
                vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS,
                                  draw.mpPipeline->pipelineFor(kMTLPrimitiveTypeTriangle));
                const VkDescriptorBufferInfo transform{data->vkBuffer(), draw.mBlock * kBlockBytes,
                                                       Kiv::Benchmarks::kTransformBytes};
                // From offset 3072 to the end of the buffer, which is exactly the 16 bytes of the
                // tint.
                const VkDescriptorBufferInfo constants{data->vkBuffer(), kConstantsOffset, VK_WHOLE_SIZE};
                // GENERAL permits both rendering and sampling, which suits images that are a
                // target in one pass and are read in the next.
                const VkDescriptorImageInfo image{draw.mpSampler->vkSampler(), draw.mView, VK_IMAGE_LAYOUT_GENERAL};
                Kiv::Benchmarks::pushCompositeBindings(context, commands, *draw.mpPipeline, transform, &constants,
                                                       image);
                // The vertices are not indexed, so quad q starts at vertex q * kQuadVertices.
                vkCmdDraw(commands, kQuadVertices, 1, quad * kQuadVertices, 0);
                ++quad;
            }
            vkCmdEndRenderPass(commands);
        };
        const VkImageView whiteView = white->mpTexture->sampledView();
        const VkClearValue transparent{};
        VkClearValue black{};
        // The back buffer is cleared to opaque black, while the two targets start fully
        // transparent so that the uncovered parts let the layer below show through.
        black.color.float32[3] = 1.0f;
        // The passes go from the innermost outwards, because each later one samples the image
        // drawn before it. This one uses quad 0 and transform block 0, clipped to 128 x 64.
        pass(inner, transparent, {{targetPipeline.get(), 0, whiteView, whiteSampler}}, 0, kSceneWidth / 2,
             kSceneHeight / 2);
        // Quads 1 to 3: blue, the inner target's picture, green. The middle draw reads what the
        // first pass has just drawn.
        pass(outer, transparent,
             {{targetPipeline.get(), 1, whiteView, whiteSampler},
              {targetPipeline.get(), 1, innerTarget->sampledView(), targetSampler},
              {targetPipeline.get(), 1, whiteView, whiteSampler}},
             1, kSceneWidth, kSceneHeight);
        // Quads 4 and 5: the background with blending off, then the outer target blended over it.
        pass(back, black,
             {{copyPipeline.get(), 2, whiteView, whiteSampler},
              {backPipeline.get(), 2, outerTarget->sampledView(), targetSampler}},
             4, kSceneWidth, kSceneHeight);
        vkEndCommandBuffer(commands);
        context->submit(commands, fence);
        // The wait keeps one frame in flight at a time. The fence can be reset and the command
        // pool returned only once the GPU has finished with them.
        vkWaitForFences(context->device(), 1, &fence, VK_TRUE, UINT64_MAX);
        vkResetFences(context->device(), 1, &fence);
        context->returnCommandPool(raw.mPool, raw.mCommands);
    };

    // Draws the image for the comparison and also serves as a first run before the timing.
    rawFrame();
    // A mismatch skips the timing but does not return, so the clean-up below runs in both cases.
    if (!Kiv::Benchmarks::rawTargetMatches(*backTarget, composite, kSceneWidth, kSceneHeight))
        state.SkipWithError("the composite frame differs from the raw Vulkan frame");
    else
        Kiv::Benchmarks::timeCompositeAgainstRaw(state, [&] { frame->drawFrames(harness, scene->mScreen); },
                                                 rawFrame);
    // Nothing waits on the fence any more, as rawFrame returns only after its work has completed.
    vkDestroyFence(context->device(), fence, nullptr);
    layout.release();
    layout.destroy();
    scene.reset();
    frame.reset();
}
// Much of the work happens outside this thread while it waits on the fence, so elapsed time is
// used rather than the thread's CPU time.
BENCHMARK(BM_NestedTargetsVersusRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The quads the renderer wrote for the last prepared frame, sorted.
std::vector<QuadBytes> writtenQuads(QuadRenderer& renderer)
{
    const auto* bytes = static_cast<const uint8_t*>(renderer.buffer(renderer.bufferIndex())->bufferContents(0));
    std::vector<QuadBytes> quads(renderer.verticesUsed() / kQuadVertices);
    for (size_t i = 0; i < quads.size(); ++i)
        std::memcpy(quads[i].data(), bytes + i * sizeof(QuadBytes), sizeof(QuadBytes));
    // The two trees may write their quads in different orders. Sorting by bytes removes that
    // difference and is required by std::includes.
    std::sort(quads.begin(), quads.end());
    return quads;
}

void BM_ViewRTCpuVersusOwnPassViews(benchmark::State& state)
{
    Kiv::Testing::RecordingBackend backend;
    auto frame = std::make_unique<Kiv::Testing::CompositeFrame>();
    QuadRenderer& renderer = frame->renderer();
    // The timed part: walking the tree to record the tasks, and prepare. Executing the frame is
    // left to finishFrame.
    const auto recordFrame = [&](ScreenNode& screen) {
        screen.recordRenderTasks(&frame->frame());
        frame->frame().prepare();
    };
    // Completes the frame and empties the recording back end, so that recorded commands do not
    // pile up from one iteration to the next. It has to follow every recordFrame.
    const auto finishFrame = [&] {
        frame->frame().execute();
        backend.clear();
    };

    // The block's scenes are used for the check only and are destroyed at its end, before the
    // timed scenes are built.
    bool same = false;
    {
        ViewScene<ViewRTNode> targets(false);
        recordFrame(targets.mScreen);
        // Both trees share one renderer, so the first frame's quads are copied out before the
        // second frame is recorded.
        const std::vector<QuadBytes> withTargets = writtenQuads(renderer);
        finishFrame();
        ViewScene<ViewNode> views(true);
        recordFrame(views.mScreen);
        const std::vector<QuadBytes> withViews = writtenQuads(renderer);
        finishFrame();
        // The plain views must give 50 * 20 = 1,000 quads and the render-target side 1,050,
        // containing all of the plain ones byte for byte. That leaves exactly one extra quad per
        // node.
        same = withViews.size() == kViews * kDrawablesPerView &&
               withTargets.size() == withViews.size() + kViews &&
               std::includes(withTargets.begin(), withTargets.end(), withViews.begin(), withViews.end());
    }
    if (!same) {
        state.SkipWithError("the render-target frame does not hold the view frame's quads");
        frame.reset();
        return;
    }
    // The render-target nodes get no own-pass flag, while the plain views do, so each view on
    // either side has a pass to record.
    ViewScene<ViewRTNode> targets(false);
    ViewScene<ViewNode> views(true);
    double targetSeconds = 0.0, viewSeconds = 0.0;
    for (auto _ : state) {
        // The clock is read directly around recordFrame, so the cost of pausing and resuming the
        // library's timer stays out of the counters.
        const Clock::time_point start = Clock::now();
        recordFrame(targets.mScreen);
        targetSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        // Executing and clearing are needed between frames but are not part of the comparison,
        // hence the paused timer.
        finishFrame();
        state.ResumeTiming();
        const Clock::time_point middle = Clock::now();
        recordFrame(views.mScreen);
        viewSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
        state.PauseTiming();
        finishFrame();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    // Mean microseconds for one whole frame of 50 nodes, not per node: 0.5 s over 1,000 iterations
    // gives 500.
    state.counters["targets_us"] = 1e6 * targetSeconds / n;
    state.counters["views_us"] = 1e6 * viewSeconds / n;
    // Above 1 means that the render-target nodes take longer to record than the plain views.
    state.counters["ratio"] = viewSeconds > 0.0 ? targetSeconds / viewSeconds : 0.0;
}
BENCHMARK(BM_ViewRTCpuVersusOwnPassViews)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
