// The small nodes' golden scene (a ramp of 64 strips, three brightness
// overlays, a rectangle and a sprite sheet between two frames) drawn whole
// through the composite and the Metal stand-in, against raw Vulkan drawing
// the same vertices, already in a buffer, with the same programs, blend
// states, textures and constants, one draw where the composite batches one,
// into a target of the same size. The two images are compared once before
// timing; while timed, neither side reads its image back. The ratio is
// reported as a counter.
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Nodes/BrightnessNode.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivComposite/Nodes/SpriteSheetNode.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "KivVFS/UrlText.h"
#include "Benchmarks/RawCompositeDraw.h"
#include "Benchmarks/RawVulkanPass.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"
#include "Testing/AtlasWriter.h"
#include "Testing/CompositeFrame.h"
#include "Testing/QuadDrawable.h"
#include "Testing/RenderHarness.h"
#include "Testing/TextureFileLoader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;
using Clock = std::chrono::steady_clock;
using Kiv::Rasterizer::ResourceManager;

// The 64 strips are 4 wide and 128 tall, so they cover this size exactly (64 * 4 = 256). A change
// to either number has to be carried into the strip loop in Scene, or the ramp no longer fills the
// target.
constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 128;
constexpr const char* kSheetPath = "build://UI/BenchSheet.tex";
// Each draw's constants sit this far apart in the raw side's buffer.
constexpr size_t kConstantStride = 256;

// Red goes in the lowest byte and alpha in the highest: rgba(200, 40, 0, 255) is 0xFF0028C8.
// Nothing is masked, so a channel above 255 would spill into the next one.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

using MemoryTextures = Kiv::Testing::TextureFileLoader;

// Four flat 32 by 32 cells, red and green above blue and yellow, written row by row as 64 * 64 * 4
// = 16384 bytes. Neighbouring frames differ strongly, so a wrong frame or a wrong blend shows up
// in the image comparison.
std::vector<uint8_t> sheetPixels()
{
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            const uint32_t colour = y < 32 ? (x < 32 ? rgba(220, 30, 30, 255) : rgba(30, 200, 30, 255))
                                           : (x < 32 ? rgba(30, 60, 220, 255) : rgba(230, 210, 20, 255));
            // Shifting out the low byte first gives R, G, B, A in memory whatever the host's byte
            // order.
            for (int i = 0; i < 4; ++i)
                pixels.push_back(uint8_t(colour >> (8 * i)));
        }
    }
    return pixels;
}

// Builds the node tree that both sides draw. Members are destroyed in reverse order, so the nodes
// go before mSheet, which the sprite node points to, and before mScreen, which they were attached
// to.
struct Scene {
    Scene()
    {
        // The screen size is shared state outside this object, and the destructor puts the default
        // back. Screen, design and node sizes are all equal here, so node coordinates read
        // directly as target pixels.
        setScreenSize(float(kWidth), float(kHeight));
        setDesignSize(float(kWidth), float(kHeight));
        mScreen.setSize(float(kWidth), float(kHeight));
        mScreen.setOwnPass(true);
        for (uint32_t strip = 0; strip < 64; ++strip) {
            // Runs from 0 to 252, so neither level nor 255 - level (255 down to 3) leaves its byte
            // in rgba.
            const uint32_t level = strip * 4;
            auto node = std::make_unique<Kiv::Testing::QuadDrawable>(float(strip * 4), 0.0f, 4.0f, 128.0f,
                                                                     rgba(level, 64, 255 - level, 255));
            // The strips share this texture and blend mode and differ only in place and vertex
            // colour, which is what lets consecutive ones pass sameBatch. It is also the texture
            // the raw side falls back to for draws that have none.
            node->mpTexture = Kiv::Rasterizer::Backend::getBuiltinTexture(0);
            node->mTextureCount = 1;
            node->mBlend = BLEND_MODE_NONE;
            add(std::move(node));
        }
        // The overlays sit side by side at x = 0, 64 and 128 over the top half of the ramp, so
        // their blending always has a varying background to act on.
        const float levels[] = {0.25f, 0.5f, 0.75f};
        for (int i = 0; i < 3; ++i) {
            auto node = std::make_unique<BrightnessNode>();
            node->setPosition({float(i) * 64.0f, 0.0f});
            node->setSize(64.0f, 64.0f);
            node->setBrightness(levels[i]);
            add(std::move(node));
        }
        auto rect = std::make_unique<RectNode>();
        rect->setPosition({16.0f, 80.0f});
        rect->setSize(48.0f, 32.0f);
        rect->setColor(rgba(200, 40, 0, 255));
        add(std::move(rect));
        // Frames 0 to 3 fill the 2 by 2 grid of the one atlas entry. These fields are set before
        // the node is given the sheet's address.
        mSheet.mImagePath = kSheetPath;
        mSheet.mEntryName = "sheet";
        mSheet.mLastFrame = 3;
        mSheet.mFrameCount = 4;
        mSheet.mColumns = 2;
        mSheet.mRows = 2;
        auto sheet = std::make_unique<SpriteSheetNode>();
        sheet->setPosition({200.0f, 72.0f});
        sheet->setSheet(&mSheet);
        sheet->setBlendFrames(true);
        sheet->setFrameDuration(1.0f);
        sheet->mFlags |= SpriteSheetNode::kLooping;
        sheet->play();
        // At one second a frame, 1.5 seconds stops halfway between two frames, so frame blending
        // has two different cells to mix. play() comes first so that the node is running when the
        // time is added.
        sheet->onFrame(1.5f);
        add(std::move(sheet));
    }
    ~Scene()
    {
        // Nodes leave in the reverse of the order they were attached, while both they and the
        // screen are still alive.
        for (auto it = mNodes.rbegin(); it != mNodes.rend(); ++it)
            (*it)->detach(false, false);
        setScreenSize(kDefaultScreenWidth, kDefaultScreenHeight);
    }
    void add(std::unique_ptr<LayoutNode> node)
    {
        // The raw pointer is taken before the move empties node. Each node added here must also be
        // a Drawable: the cast gives null otherwise, and the raw side calls through these pointers
        // without testing them.
        node->attachTo(&mScreen, true);
        mDrawables.push_back(dynamic_cast<Drawable*>(node.get()));
        mNodes.push_back(std::move(node));
    }

    ScreenNode mScreen;
    SpriteSheet mSheet;
    // Owns the nodes. mDrawables points at the same objects in the same order, and the raw side
    // relies on that order being the drawing order.
    std::vector<std::unique_ptr<LayoutNode>> mNodes;
    std::vector<Drawable*> mDrawables;
};

// One raw draw: what the composite's batch of consecutive equal items uses.
struct RawDraw {
    const Kiv::Rasterizer::Program* mpProgram = nullptr;
    BlendMode mBlend = BLEND_MODE_PREMULT;
    Kiv::Rasterizer::Texture* mpTexture = nullptr;
    // Zero-filled, so the floats a drawable does not set compare equal in sameBatch.
    float mConstants[QuadRenderer::kMaxBatchParams] = {};
    uint32_t mFirst = 0;
    uint32_t mCount = 0;
    // Set only after batching is finished, so merged drawables share one pipeline and none is made
    // for a draw that was folded into another.
    std::shared_ptr<Kiv::Platform::MTLRenderPipelineState> mpPipeline;
};

// Compares only the state a draw call binds, not the vertex range. The constants are compared bit
// by bit, so 0.0 and -0.0 would split a batch even though they are equal as numbers.
bool sameBatch(const RawDraw& a, const RawDraw& b)
{
    return a.mpProgram == b.mpProgram && a.mBlend == b.mBlend && a.mpTexture == b.mpTexture &&
           std::memcmp(a.mConstants, b.mConstants, sizeof(a.mConstants)) == 0;
}

// The colour written is source * first factor + destination * second factor. NONE replaces,
// BRIGHTEN adds, DARKEN multiplies (0.5 over 0.8 gives 0.4), and the other modes treat the source
// as already multiplied by its alpha.
Kiv::Platform::MTLBlendFactor factorOf(uint32_t mode, bool source)
{
    using namespace Kiv::Platform;
    switch (mode) {
    case BLEND_MODE_NONE:
        return source ? kMTLBlendFactorOne : kMTLBlendFactorZero;
    case BLEND_MODE_BRIGHTEN:
        return kMTLBlendFactorOne;
    case BLEND_MODE_DARKEN:
        return source ? kMTLBlendFactorDestinationColor : kMTLBlendFactorZero;
    default:
        return source ? kMTLBlendFactorOne : kMTLBlendFactorOneMinusSourceAlpha;
    }
}

std::shared_ptr<Kiv::Platform::MTLRenderPipelineState> newPipeline(Kiv::Platform::MTLDevice* device,
                                                                   const Kiv::Rasterizer::Program* program,
                                                                   BlendMode blend)
{
    using namespace Kiv::Platform;
    // Blending stays enabled even for BLEND_MODE_NONE, where factors one and zero write the source
    // unchanged. The pixel format has to match the raw target made later. A null result is not
    // reported here; the caller's ready test catches it.
    MTLRenderPipelineDescriptor descriptor;
    descriptor.setVertexFunction(program->mpVertexFunction);
    descriptor.setFragmentFunction(program->mpFragmentFunction);
    descriptor.setVertexDescriptor(Kiv::Benchmarks::compositeVertexDescriptor());
    descriptor.colorAttachments[0].setPixelFormat(kMTLPixelFormatBGRA8Unorm);
    descriptor.colorAttachments[0].setBlendingEnabled(true);
    descriptor.colorAttachments[0].setSourceRGBBlendFactor(factorOf(blend, true));
    descriptor.colorAttachments[0].setDestinationRGBBlendFactor(factorOf(blend, false));
    descriptor.colorAttachments[0].setSourceAlphaBlendFactor(factorOf(blend, true));
    descriptor.colorAttachments[0].setDestinationAlphaBlendFactor(factorOf(blend, false));
    MTLError error;
    return device->newRenderPipelineStateWithDescriptor(descriptor, &error);
}

void BM_SmallNodesFrameVersusRawVulkan(benchmark::State& state)
{
    // The last argument 0 keeps a driver list already set in the environment. This has to run
    // before the first device is made, since the Vulkan loader reads the variable when it looks
    // for drivers.
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    if (!Kiv::Platform::MTLCreateSystemDefaultDevice()) {
        state.SkipWithError("no CPU Vulkan device");
        return;
    }
    Kiv::Testing::RenderHarness harness(kWidth, kHeight);
    // Another benchmark of the same run may have the task system already.
    const bool ownTasks = !Kiv::Base::TaskSystem::exists();
    // The task system is created only when none exists, and destroyed at the end only under the
    // same flag, so another benchmark's system is left running.
    if (!harness.ok() || (ownTasks && !Kiv::Base::TaskSystem::create(1 << 20))) {
        state.SkipWithError("the back end did not start");
        return;
    }
    MemoryTextures textures;
    Kiv::Base::String packed;
    // The file map is keyed by the hashed form of the path, while the scene keeps naming the sheet
    // by its plain URL.
    Kiv::VFS::hashedPath(kSheetPath, packed);
    textures.mFiles[packed.c_str()] = Kiv::Testing::atlasTexture(64, 64, {{"sheet", 0, 0, 64, 64}}, sheetPixels());
    ResourceManager::getInstance()->reset();
    ResourceManager::getInstance()->setLoader(&textures);
    {
        auto frame = std::make_unique<Kiv::Testing::CompositeFrame>();
        auto scene = std::make_unique<Scene>();
        // The composite draws first, so the drawables queried below have already been through
        // whole frames. This image is the reference the raw draw must match.
        const Kiv::Testing::RgbaImage composite = frame->drawFrames(harness, scene->mScreen, 2);

        // The raw side's vertices and draws, from the drawables themselves
        // in drawing order, batched as the composite batches.
        using namespace Kiv::Rasterizer;
        using namespace Kiv::Platform;
        MTLDevice* device = MTLCreateSystemDefaultDevice();
        VulkanContext* context = device->context();
        VertexLayout layout;
        Kiv::Benchmarks::setUpCompositeLayout(layout);
        // The writer fills the layout's own buffer from vertex 0, and the raw pass later binds
        // that same buffer. The layout therefore has to live until the last raw frame is done.
        VertexWriter writer{static_cast<CompositeVertex*>(layout.bufferContents(0)), 0,
                            QuadRenderer::kBufferVertices};
        std::vector<RawDraw> draws;
        for (Drawable* drawable : scene->mDrawables) {
            RawDraw draw;
            draw.mpProgram = drawable->getShader();
            draw.mBlend = drawable->getBlendMode();
            Texture* bound[kMaxDrawableTextures] = {};
            // Only the first texture is carried over; a drawable with none keeps null here until
            // the white fallback is applied after batching.
            draw.mpTexture = drawable->getTextures(bound) ? bound[0] : nullptr;
            float params[kMaxDrawableParams] = {};
            // Clamped to the size of mConstants. A drawable without parameters gets four ones
            // instead, so its constants are never left at zero.
            const uint32_t count = std::min(drawable->getShaderParams(params), QuadRenderer::kMaxBatchParams);
            if (count)
                std::memcpy(draw.mConstants, params, count * 4u);
            else
                draw.mConstants[0] = draw.mConstants[1] = draw.mConstants[2] = draw.mConstants[3] = 1.0f;
            // The draw's range is whatever emitVertices appends: the writer's position before the
            // call, then the difference after it.
            draw.mFirst = writer.mWritten;
            drawable->emitVertices(writer);
            draw.mCount = writer.mWritten - draw.mFirst;
            // A drawable that emits nothing is dropped before the batch test, so it does not
            // separate two equal neighbours.
            if (draw.mCount == 0)
                continue;
            // Vertices are appended without gaps, so merging only lengthens the earlier range: a
            // batch of 6 vertices from 0 followed by 6 more from 6 becomes 12 from 0. Only the
            // last batch is tested, because merging across a different draw would change the
            // drawing order.
            if (!draws.empty() && sameBatch(draws.back(), draw))
                draws.back().mCount += draw.mCount;
            else
                draws.push_back(draw);
        }
        std::shared_ptr<MTLBuffer> data =
            device->newBufferWithLength(kConstantStride * (draws.size() + 1) + Kiv::Benchmarks::kTransformBytes);
        std::shared_ptr<MTLTexture> rawTarget =
            Kiv::Benchmarks::newRawRenderTarget(device, kMTLPixelFormatBGRA8Unorm, kWidth, kHeight);
        Texture* white = Backend::getBuiltinTexture(0);
        bool ready = data && rawTarget && white && white->mpTexture;
        // Once one step fails, ready stays false and later draws get no pipeline. Passing this
        // loop is what lets rawFrame use each pipeline, texture and sampler without testing them
        // again.
        for (RawDraw& draw : draws) {
            draw.mpPipeline = ready && draw.mpProgram ? newPipeline(device, draw.mpProgram, draw.mBlend) : nullptr;
            if (!draw.mpTexture)
                draw.mpTexture = white;
            ready = ready && draw.mpPipeline && draw.mpTexture->mpTexture && getSamplerState(draw.mpTexture);
        }
        if (!ready) {
            state.SkipWithError("the raw set-up failed");
        } else {
            auto* base = static_cast<uint8_t*>(data->contents());
            Kiv::Benchmarks::writeTransformBlock(base, kWidth, kHeight);
            // The transform block sits at offset 0 and draw i's constants at 256 * (i + 1), so
            // draw 2 starts at 768. Multiples of 256 satisfy the largest buffer offset alignment
            // Vulkan lets a device require.
            for (size_t i = 0; i < draws.size(); ++i)
                std::memcpy(base + kConstantStride * (i + 1), draws[i].mConstants, sizeof(draws[i].mConstants));
            const Kiv::Benchmarks::RawTarget target = Kiv::Benchmarks::rawColourTarget(
                context, rawTarget->attachmentView(), VK_FORMAT_B8G8R8A8_UNORM, kWidth, kHeight);
            VkFence fence = Kiv::Benchmarks::newRawFence(context);
            const VkBuffer vertexBuffer = layout.mBuffers[0].mpBuffer->vkBuffer();
            // Records, submits and finishes one whole raw frame. Everything is captured by
            // reference, so the draws, buffers, target and fence must outlive every call.
            const auto rawFrame = [&] {
                Kiv::Benchmarks::RawPass raw = Kiv::Benchmarks::beginCompositeDraw(
                    context, target, kWidth, kHeight, draws[0].mpPipeline->pipelineFor(kMTLPrimitiveTypeTriangle),
                    vertexBuffer);
                VkCommandBuffer commands = raw.mCommands;
                const VkDescriptorBufferInfo transform{data->vkBuffer(), 0, Kiv::Benchmarks::kTransformBytes};
                for (size_t i = 0; i < draws.size(); ++i) {
                    const RawDraw& draw = draws[i];
                    // beginCompositeDraw was already given the first draw's pipeline, so binding
                    // starts at the second draw.
                    if (i != 0)
                        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS,
                                          draw.mpPipeline->pipelineFor(kMTLPrimitiveTypeTriangle));
                    const VkDescriptorBufferInfo constants{data->vkBuffer(), kConstantStride * (i + 1),
                                                           sizeof(draw.mConstants)};
                    const VkDescriptorImageInfo image{getSamplerState(draw.mpTexture)->vkSampler(),
                                                      draw.mpTexture->mpTexture->sampledView(),
                                                      VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
                    // The bindings are pushed for each draw since constants and image can change
                    // between them; the transform is the same every time.
                    Kiv::Benchmarks::pushCompositeBindings(context, commands, *draw.mpPipeline, transform,
                                                           &constants, image);
                    vkCmdDraw(commands, draw.mCount, 1, draw.mFirst, 0);
                }
                Kiv::Benchmarks::finishRawPass(context, raw, fence);
            };
            // One untimed frame fills the raw target for the comparison. A mismatch skips the
            // benchmark, because timing two different images would say nothing.
            rawFrame();
            if (!Kiv::Benchmarks::rawTargetMatches(*rawTarget, composite, kWidth, kHeight)) {
                state.SkipWithError("the composite frame differs from the raw Vulkan draw");
            } else {
                double compositeSeconds = 0.0, rawSeconds = 0.0;
                for (auto _ : state) {
                    // Both sides run in each iteration, so a slow spell of the machine falls on
                    // both. The benchmark's own time is therefore their sum: 3 ms and 2 ms report
                    // about 5 ms, with ratio_raw at 1.5. The counters are what to read.
                    const Clock::time_point start = Clock::now();
                    frame->runFrames(harness, scene->mScreen);
                    const Clock::time_point middle = Clock::now();
                    rawFrame();
                    rawSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
                    compositeSeconds += std::chrono::duration<double>(middle - start).count();
                }
                const double n = double(state.iterations());
                state.counters["composite_ms"] = 1e3 * compositeSeconds / n;
                state.counters["raw_ms"] = 1e3 * rawSeconds / n;
                state.counters["draws"] = double(draws.size());
                state.counters["ratio_raw"] = rawSeconds > 0.0 ? compositeSeconds / rawSeconds : 0.0;
            }
            vkDestroyFence(context->device(), fence, nullptr);
        }
        // Layout, scene and frame all go before the resource manager is emptied and the task
        // system ends.
        layout.release();
        layout.destroy();
        scene.reset();
        frame.reset();
    }
    // The loader is a local of this function, so the manager must let go of it before returning.
    ResourceManager::getInstance()->reset();
    ResourceManager::getInstance()->setLoader(nullptr);
    if (ownTasks)
        Kiv::Base::TaskSystem::destroy();
}
// Wall time also covers work done on other threads while this one waits, which CPU time of the
// calling thread would miss.
BENCHMARK(BM_SmallNodesFrameVersusRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
