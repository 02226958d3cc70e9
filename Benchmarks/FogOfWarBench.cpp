// The fog of war's frame on the Metal stand-in: a 256 x 256 layer with two
// vision sources and an L-shaped wall, blur on, so each frame draws the
// vision triangles, accumulates them, downsamples twice, builds the mask
// and blurs in two passes (seven passes). Run through the game's path
// (visibility step, fog update, render frame) against the same seven
// passes in raw Vulkan (one command buffer, the stand-in's pipeline
// objects for the same functions, the same bytes), checked once to leave
// the same fog and blurred textures. Then the fog's own CPU time for a
// frame (the step, the update and recording, the frame's execution on this
// thread; GPU waits excluded) against the GPU's time.
#include "Benchmarks/FrameTiming.h"
#include "Benchmarks/RawVulkanPass.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalDrawState.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MTLRenderPipeline.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalTypes.h"
#include "Platform/Metal/VulkanContext.h"
#include "Testing/RenderHarness.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace Kiv::Rasterizer;
namespace Fog = Kiv::Rasterizer::FogOfWar;

namespace {

using Kiv::Benchmarks::threadSeconds;

// Measures one fog frame three ways, all on a Scene that starts the harness, the fog and its
// layer. The first benchmark runs Scene::frame() as it is. The second captures the recorded tasks,
// runs them once with directFrame() to collect the transform blocks, and builds a RawFog from both
// that replays the passes. It is timed only after its textures match byte for byte. The third
// splits a frame into this thread's CPU time and the GPU wait.
constexpr uint32_t kSize = 256;
constexpr uint32_t kPasses = 7;
constexpr size_t kTransformFloats = kTransformBlockBytes / 4;
using TransformBlock = std::array<float, kTransformFloats>;

bool haveDevice()
{
    // The last argument 0 keeps a driver choice already present in the environment. The call has
    // to come before the device is created, since the Vulkan loader reads the variable when it
    // looks for drivers.
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    return Kiv::Platform::MTLCreateSystemDefaultDevice() != nullptr;
}

// Reads mip level 0 as kSize rows of kSize bytes, so it suits only textures of that size with one
// byte a texel.
std::vector<uint8_t> readBytes(const Texture& texture)
{
    std::vector<uint8_t> bytes(size_t(kSize) * kSize);
    texture.mpTexture->getBytes(bytes.data(), kSize, Kiv::Platform::MTLRegionMake2D(0, 0, kSize, kSize), 0);
    return bytes;
}

// The tasks of one recorded fog frame.
struct Captured {
    std::optional<FogVisionTask> mVision;
    std::optional<FogAccumulateTask> mAccumulate;
    std::vector<FullscreenPassTask> mPasses;
};

// Member order matters here: mFrame keeps pointers to mArenas and mCache, so both are declared
// before it and destroyed after it. The harness comes first and therefore goes last, after
// everything that was recorded against it.
struct Scene {
    std::unique_ptr<Kiv::Testing::RenderHarness> mpHarness;
    FrameArenas mArenas;
    FrameResultCache mCache;
    RenderFrame mFrame{&mArenas, &mCache, nullptr};
    FogLayer* mpLayer = nullptr;

    bool start(benchmark::State& state)
    {
        if (!haveDevice()) {
            state.SkipWithError("no CPU Vulkan device");
            return false;
        }
        mpHarness = std::make_unique<Kiv::Testing::RenderHarness>(kSize, kSize);
        if (!mpHarness->ok()) {
            state.SkipWithError("the back end did not start");
            return false;
        }
        Fog::start();
        Fog::createContext();
        const int32_t layer = Fog::createLayer(0, kSize, kSize);
        // The layer spans 32 world units over 256 texels, so one unit is 8 texels and the wall's
        // arms, 2 units thick, cover 16.
        Fog::setLayerWorldRect(0, layer, 0.0f, 0.0f, 32.0f, 32.0f);
        // Six corner pairs outline the L: one arm runs from (12, 4) to (20, 6), the other goes
        // down between 12 and 14 as far as 16. The count passed below is the number of corners, 6,
        // not of floats, 12.
        const float wall[12] = {12, 4, 20, 4, 20, 6, 14, 6, 14, 16, 12, 16};
        Fog::addOccluder(0, wall, 6);
        Fog::setSource(0, Fog::addSource(0), 8.0f, 10.0f, 1, false, 10.0f);
        Fog::setSource(0, Fog::addSource(0), 22.0f, 22.0f, 1, false, 8.0f);
        mpLayer = Fog::getLayer(0, layer);
        // Both sources built (one a frame) and the pipeline states made.
        frame();
        frame();
        frame();
        return mpLayer != nullptr;
    }
    ~Scene()
    {
        // Without a harness, start() gave up before the fog was started, so there is nothing to
        // stop.
        if (!mpHarness)
            return;
        // The GPU may still be using the fog's textures and the pooled targets, so it has to
        // finish before they are released.
        mpHarness->waitIdle();
        Fog::stop();
        releasePooledTargets();
    }

    // The visibility step runs first because the update records its passes from that result, and
    // submit() then executes what was recorded. All of it stays between the harness's begin and
    // end of the frame.
    void frame()
    {
        mpHarness->beginFrame();
        Fog::computeVisibility();
        Fog::update(&mFrame);
        mFrame.submit();
        mpHarness->endFrame();
    }

    // One frame's tasks, recorded and dropped unrun.
    bool capture(Captured& captured)
    {
        Fog::computeVisibility();
        Fog::update(&mFrame);
        // The fog has to be the only thing recorded, in a single list, or the walk below would not
        // be looking at its passes.
        if (mFrame.commandLists().mCount != 1)
            return false;
        CommandList* list = mFrame.commandLists().mpHead->asCommandList();
        RenderCommand* command = list->children().mpHead;
        // The casts check the order the replay relies on: the vision task, the accumulate task,
        // then nothing but fullscreen passes. A wrong first command leaves vision null, which
        // makes accumulate null too, so one test covers both.
        auto* vision = dynamic_cast<FogVisionTask*>(command);
        auto* accumulate = vision ? dynamic_cast<FogAccumulateTask*>(vision->next()) : nullptr;
        if (!accumulate)
            return false;
        captured.mVision.emplace(*vision);
        captured.mAccumulate.emplace(*accumulate);
        for (command = accumulate->next(); command; command = command->next()) {
            auto* pass = dynamic_cast<FullscreenPassTask*>(command);
            if (!pass)
                return false;
            captured.mPasses.push_back(*pass);
        }
        list->destroy();
        // Vision and accumulate count for 2, so five fullscreen passes must follow: two
        // downsamples, the mask and two blur passes.
        return captured.mPasses.size() + 2 == kPasses;
    }

    // The captured tasks run straight on the back end; the transform block
    // of each draw is kept.
    void directFrame(Captured& captured, std::vector<TransformBlock>& transforms)
    {
        // Has to run straight after each execute(), while the shared draw state still holds that
        // task's transforms. The blocks are appended in pass order, so transforms[i] belongs to
        // pass i, which is how RawFog assigns them to its slots.
        const auto keep = [&] {
            TransformBlock block;
            std::memcpy(block.data(), getDrawState().mTransforms, sizeof block);
            transforms.push_back(block);
        };
        transforms.clear();
        mpHarness->beginFrame();
        captured.mVision->execute();
        keep();
        captured.mAccumulate->execute();
        keep();
        for (FullscreenPassTask& pass : captured.mPasses) {
            pass.execute();
            keep();
        }
        mpHarness->endFrame();
    }
};

// The seven passes in raw Vulkan.
class RawFog {
public:
    // Each pass owns one 1024-byte slot of a shared buffer, with its transform block at the start
    // and its shader constants at kConstantOffset. Pass 3, for example, starts at byte 3072.
    // Constants that grow must still fit in the rest of the slot.
    static constexpr size_t kSlotBytes = 1024;
    static constexpr size_t kConstantOffset = kTransformBlockBytes + 16;

    // All that frame() needs to record one draw. The color target and textures are borrowed, and a
    // null mVertices means that the vertex shader works without a vertex buffer.
    struct Pass {
        Kiv::Platform::MTLTexture* mpColor;
        Kiv::Platform::MTLLoadAction mLoad;
        std::shared_ptr<Kiv::Platform::MTLRenderPipelineState> mpPipeline;
        VkBuffer mVertices;
        uint32_t mVertexCount;
        Texture* mpTextures[FullscreenPassTask::kTextureSlots];
    };

    // Does all the set-up once, so that the timed frame() only records, submits and waits. Passes
    // are appended in execution order, and a pass's position in mPasses is also its slot number.
    // Failed look-ups leave null pointers in the passes for ok() to find.
    RawFog(const Captured& captured, const std::vector<TransformBlock>& transforms)
    {
        mpDevice = Kiv::Platform::MTLCreateSystemDefaultDevice();
        mpContext = mpDevice->context();
        mpData = mpDevice->newBufferWithLength(kSlotBytes * kPasses);
        VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
        vkCreateFence(mpContext->device(), &fenceInfo, nullptr, &mFence);
        uint8_t* base = static_cast<uint8_t*>(mpData->contents());
        // Zeroing first gives the bytes that no pass writes, such as the gap before the constants,
        // a defined value.
        std::memset(base, 0, kSlotBytes * kPasses);
        for (size_t i = 0; i < transforms.size() && i < kPasses; ++i)
            std::memcpy(base + i * kSlotBytes, transforms[i].data(), kTransformBlockBytes);

        using namespace Kiv::Platform;
        // The vision triangles: points with the source's centre, and radii.
        auto fogVertices = std::make_shared<MTLVertexDescriptor>();
        // Position data is four floats at offset 0, followed by two floats at offset 16; the
        // stride comes from FogVertex itself. The quad's vertices below are two float pairs, 16
        // bytes in all.
        fogVertices->attributes[0] = {kMTLVertexFormatFloat4, 0, 8};
        fogVertices->attributes[5] = {kMTLVertexFormatFloat2, 16, 8};
        fogVertices->layouts[8].setStride(sizeof(FogVertex));
        auto quadVertices = std::make_shared<MTLVertexDescriptor>();
        quadVertices->attributes[0] = {kMTLVertexFormatFloat2, 0, 8};
        quadVertices->attributes[5] = {kMTLVertexFormatFloat2, 8, 8};
        quadVertices->layouts[8].setStride(16);

        const FogVisionTask& vision = *captured.mVision;
        Pass visionPass{colorOf(vision.mpTarget), kMTLLoadActionClear, nullptr,
                        vision.mpCurrent->mBuffers[0].mpBuffer->vkBuffer(), vision.mVertexCount, {}};
        // Max blending keeps the larger value where triangles overlap instead of summing them: 0.4
        // and 0.7 leave 0.7. The blend factors play no part in a max operation.
        visionPass.mpPipeline =
            pipeline(13, fogVertices, visionPass.mpColor, kMTLBlendOperationMax, kMTLBlendFactorOne, kMTLBlendFactorOne);
        mPasses.push_back(visionPass);

        // Program 17 takes its tint and corners from the constants.
        const FogAccumulateTask& accumulate = *captured.mAccumulate;
        // Unless this is the first accumulation, the target is loaded rather than cleared, because
        // the new vision is blended over the fog already there. The result therefore depends on
        // what the texture held before the pass.
        Pass accumulatePass{colorOf(accumulate.mpTarget), accumulate.mFirst ? kMTLLoadActionClear : kMTLLoadActionLoad,
                            nullptr, VK_NULL_HANDLE, 6, {accumulate.mpSource}};
        accumulatePass.mpPipeline = pipeline(17, nullptr, accumulatePass.mpColor, kMTLBlendOperationAdd,
                                             kMTLBlendFactorSourceAlpha, kMTLBlendFactorOneMinusSourceAlpha);
        // The first row is the tint, whose alpha is one minus the weight: a weight of 0.9 gives
        // 0.1. The other six rows are the corners of two triangles, position in the first two
        // values and texture coordinate in the last two, so (-1, 1) maps to (0, 1).
        const float constants[7][4] = {{1, 1, 1, 1.0f - accumulate.mWeight},
                                       {-1, -1, 0, 0},
                                       {-1, 1, 0, 1},
                                       {1, -1, 1, 0},
                                       {1, -1, 1, 0},
                                       {-1, 1, 0, 1},
                                       {1, 1, 1, 1}};
        // The accumulate pass is pass 1, so its constants go into the second slot.
        std::memcpy(base + kSlotBytes + kConstantOffset, constants, sizeof constants);
        mPasses.push_back(accumulatePass);

        const VkBuffer quad = getFullscreenQuad()->mBuffers[0].mpBuffer->vkBuffer();
        for (size_t i = 0; i < captured.mPasses.size(); ++i) {
            const FullscreenPassTask& task = captured.mPasses[i];
            Pass pass{colorOf(task.mpTarget), kMTLLoadActionClear, nullptr, quad, 6, {}};
            std::copy(task.mpTextures, task.mpTextures + FullscreenPassTask::kTextureSlots, pass.mpTextures);
            pass.mpPipeline = pipeline(task.mProgram, quadVertices, pass.mpColor, kMTLBlendOperationAdd,
                                       kMTLBlendFactorOne, kMTLBlendFactorZero);
            // Slots 0 and 1 belong to vision and accumulate, so fullscreen task i uses slot i + 2:
            // the first starts at byte 2048, the fifth at 6144.
            std::memcpy(base + (i + 2) * kSlotBytes + kConstantOffset, task.mConstants, sizeof task.mConstants);
            mPasses.push_back(pass);
        }
    }
    ~RawFog() { vkDestroyFence(mpContext->device(), mFence, nullptr); }

    // Must be checked before frame(), which uses each pass's pipeline and color target without
    // testing them.
    bool ok() const
    {
        for (const Pass& pass : mPasses) {
            if (!pass.mpPipeline || !pass.mpColor)
                return false;
        }
        return mpData != nullptr && mPasses.size() == kPasses;
    }

    // Records the passes into one command buffer, submits it and blocks until the GPU is done, so
    // a timed iteration covers the whole GPU run and no two frames overlap.
    void frame()
    {
        const Kiv::Benchmarks::RawPass raw = Kiv::Benchmarks::beginRawCommands(mpContext);
        VkCommandPool pool = raw.mPool;
        VkCommandBuffer commands = raw.mCommands;
        for (size_t i = 0; i < mPasses.size(); ++i) {
            const Pass& pass = mPasses[i];
            // Later passes sample or blend with what earlier ones wrote, so a barrier separates
            // each pass from the one before it. It is recorded here, between render passes.
            if (i != 0)
                passBarrier(commands);
            const uint32_t width = uint32_t(pass.mpColor->width());
            const uint32_t height = uint32_t(pass.mpColor->height());
            Kiv::Platform::PassKey key;
            key.colors[0] = {Kiv::Platform::formatInfo(pass.mpColor->pixelFormat()).vkFormat, pass.mLoad,
                             Kiv::Platform::kMTLStoreActionStore};
            Kiv::Platform::FramebufferKey framebuffer;
            framebuffer.pass = mpContext->renderPass(key);
            framebuffer.views[0] = pass.mpColor->attachmentView();
            framebuffer.width = width;
            framebuffer.height = height;
            // Clears to zero with an alpha of 1. A pass that loads its target ignores this value.
            VkClearValue clear{};
            clear.color.float32[3] = 1.0f;
            VkRenderPassBeginInfo passBegin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO, nullptr, framebuffer.pass,
                                            mpContext->framebuffer(framebuffer), {{0, 0}, {width, height}}, 1, &clear};
            vkCmdBeginRenderPass(commands, &passBegin, VK_SUBPASS_CONTENTS_INLINE);
            Kiv::Benchmarks::setPassDynamicState(commands, width, height);
            vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS,
                              pass.mpPipeline->pipelineFor(Kiv::Platform::kMTLPrimitiveTypeTriangle));
            if (pass.mVertices != VK_NULL_HANDLE) {
                const VkDeviceSize zero = 0;
                vkCmdBindVertexBuffers(commands, 0, 1, &pass.mVertices, &zero);
            }
            pushBindings(commands, pass, i);
            vkCmdDraw(commands, pass.mVertexCount, 1, 0, 0);
            vkCmdEndRenderPass(commands);
        }
        vkEndCommandBuffer(commands);
        // The fence is reset only after the wait has seen it signaled, ready for the next frame.
        // The command pool goes back last, because its command buffer must not be reused while the
        // GPU is still executing it.
        mpContext->submit(commands, mFence);
        vkWaitForFences(mpContext->device(), 1, &mFence, VK_TRUE, UINT64_MAX);
        vkResetFences(mpContext->device(), 1, &mFence);
        mpContext->returnCommandPool(pool, commands);
    }

private:
    static Kiv::Platform::MTLTexture* colorOf(const RenderTarget* target)
    {
        const Texture* texture = target ? target->getColorTexture(0) : nullptr;
        return texture ? texture->mpTexture.get() : nullptr;
    }

    // Builds the pipeline state from a built-in program and the target's pixel format, with the
    // same blend operation and factors for color and alpha. A missing program or target gives
    // null, which ok() reports later.
    std::shared_ptr<Kiv::Platform::MTLRenderPipelineState>
    pipeline(uint32_t program, std::shared_ptr<Kiv::Platform::MTLVertexDescriptor> vertices,
             Kiv::Platform::MTLTexture* color, Kiv::Platform::MTLBlendOperation operation,
             Kiv::Platform::MTLBlendFactor source, Kiv::Platform::MTLBlendFactor destination)
    {
        const Program* functions = Backend::getBuiltinProgram(program);
        if (!functions || !color)
            return nullptr;
        Kiv::Platform::MTLRenderPipelineDescriptor descriptor;
        descriptor.setVertexFunction(functions->mpVertexFunction);
        descriptor.setFragmentFunction(functions->mpFragmentFunction);
        descriptor.setVertexDescriptor(std::move(vertices));
        Kiv::Platform::MTLRenderPipelineColorAttachmentDescriptor& attachment = descriptor.colorAttachments[0];
        attachment.setPixelFormat(color->pixelFormat());
        // Add with factors one and zero yields source * 1 + destination * 0, a plain overwrite, so
        // blending is switched off for it.
        const bool blending = !(operation == Kiv::Platform::kMTLBlendOperationAdd &&
                                source == Kiv::Platform::kMTLBlendFactorOne &&
                                destination == Kiv::Platform::kMTLBlendFactorZero);
        attachment.setBlendingEnabled(blending);
        attachment.setRgbBlendOperation(operation);
        attachment.setAlphaBlendOperation(operation);
        attachment.setSourceRGBBlendFactor(source);
        attachment.setSourceAlphaBlendFactor(source);
        attachment.setDestinationRGBBlendFactor(destination);
        attachment.setDestinationAlphaBlendFactor(destination);
        Kiv::Platform::MTLError error;
        return mpDevice->newRenderPipelineStateWithDescriptor(descriptor, &error);
    }

    // Makes color writes visible to texture reads in the fragment shader and also to attachment
    // reads and writes, which the loading, blending accumulate pass needs. It is a global memory
    // barrier and changes no image layout.
    static void passBarrier(VkCommandBuffer commands)
    {
        VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, 0, 0};
        barrier.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_READ_BIT |
                                VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                             VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, 0,
                             1, &barrier, 0, nullptr, 0, nullptr);
    }

    void pushBindings(VkCommandBuffer commands, const Pass& pass, size_t index)
    {
        Kiv::Benchmarks::pushPassBindings(mpContext, commands, *pass.mpPipeline, mpData->vkBuffer(),
                                          index * kSlotBytes, kConstantOffset, pass.mpTextures);
    }

    // The passes and mpData stay unchanged after construction, so each frame() replays the same
    // draws. The fence is reused from frame to frame.
    std::vector<Pass> mPasses;
    Kiv::Platform::MTLDevice* mpDevice = nullptr;
    Kiv::Platform::VulkanContext* mpContext = nullptr;
    std::shared_ptr<Kiv::Platform::MTLBuffer> mpData;
    VkFence mFence = VK_NULL_HANDLE;
};

void BM_FogOfWarFrame(benchmark::State& state)
{
    Scene scene;
    if (!scene.start(state))
        return;
    for (auto _ : state)
        scene.frame();
    scene.mpHarness->waitIdle();
    // Items are passes, seven to a frame, so the rates of this benchmark and the raw one compare
    // directly.
    state.SetItemsProcessed(state.iterations() * kPasses);
}
BENCHMARK(BM_FogOfWarFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FogOfWarRawVulkan(benchmark::State& state)
{
    Scene scene;
    if (!scene.start(state))
        return;
    Captured captured;
    if (!scene.capture(captured)) {
        state.SkipWithError("the fog frame did not record its seven passes");
        return;
    }
    // Checked once: from the same fog texture, the stand-in and the raw
    // passes leave the same fog and the same blurred texture.
    const std::vector<uint8_t> before = readBytes(scene.mpLayer->mTextureA);
    std::vector<TransformBlock> transforms;
    scene.directFrame(captured, transforms);
    scene.mpHarness->waitIdle();
    const std::vector<uint8_t> fog = readBytes(scene.mpLayer->mTextureA);
    const std::vector<uint8_t> blurred = readBytes(scene.mpLayer->mTextureB);
    // Built only now because it needs the transform blocks that directFrame() collected, one for
    // each pass.
    RawFog raw(captured, transforms);
    if (!raw.ok() || transforms.size() != kPasses) {
        state.SkipWithError("the raw set-up failed");
        return;
    }
    // Puts the earlier fog back so the raw passes start from the same input. Without this they
    // would accumulate on top of the direct frame's result and the comparison would not be a fair
    // one.
    scene.mpLayer->mTextureA.mpTexture->replaceRegion(Kiv::Platform::MTLRegionMake2D(0, 0, kSize, kSize), 0,
                                                      before.data(), kSize);
    raw.frame();
    if (readBytes(scene.mpLayer->mTextureA) != fog || readBytes(scene.mpLayer->mTextureB) != blurred) {
        state.SkipWithError("the raw passes leave other textures");
        return;
    }
    for (auto _ : state)
        raw.frame();
    state.SetItemsProcessed(state.iterations() * kPasses);
}
BENCHMARK(BM_FogOfWarRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FogOfWarCpuVersusGpu(benchmark::State& state)
{
    Scene scene;
    if (!scene.start(state))
        return;
    double cpu = 0.0;
    double gpu = 0.0;
    for (auto _ : state) {
        // The clock covers this thread's work alone, from beginFrame() through the back end's
        // endFrame(). The GPU wait is measured after the CPU interval has closed, so it is counted
        // only in gpu.
        const double start = threadSeconds();
        scene.mpHarness->beginFrame();
        Fog::computeVisibility();
        Fog::update(&scene.mFrame);
        scene.mFrame.submit();
        Backend::endFrame();
        cpu += threadSeconds() - start;
        gpu += Kiv::Benchmarks::gpuWaitSeconds(*scene.mpHarness);
    }
    Kiv::Benchmarks::setCpuGpuCounters(state, cpu, gpu);
}
BENCHMARK(BM_FogOfWarCpuVersusGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
