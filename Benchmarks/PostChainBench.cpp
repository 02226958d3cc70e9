// The screen-effect chain at 886 x 410 on the Metal stand-in: downsampling
// (three levels), a blur, colour grading in place and edge smoothing, eight
// full-screen passes a frame. Recorded through the recipes into a render
// frame and run by it, against the same passes prebuilt once and executed
// straight on the back end (no recipes, frame, arena or clones), and
// against the same passes in raw Vulkan (one command buffer, the same
// pipelines, bindings and bytes); both baselines are checked once to draw
// the same image. Then the renderer's own CPU time for a frame of the chain
// on this thread against the GPU's time (end of frame to completion).
#include "Benchmarks/FrameTiming.h"
#include "Benchmarks/RawVulkanPass.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalPrograms.h"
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

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

using namespace Kiv::Rasterizer;

namespace {

using Kiv::Benchmarks::threadSeconds;

constexpr uint32_t kWidth = 886;
constexpr uint32_t kHeight = 410;

bool haveDevice()
{
    // The last argument 0 leaves a VK_DRIVER_FILES already set in the environment untouched, so
    // another driver can be chosen from outside. It has to be set before the device is created,
    // because the Vulkan loader reads it when it looks for drivers.
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    return Kiv::Platform::MTLCreateSystemDefaultDevice() != nullptr;
}

// The chain's records on a running back end.
class PostChain {
public:
    PostChain()
    {
        std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4);
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                uint8_t* pixel = &image[(size_t(y) * kWidth + x) * 4];
                // Red and green are ramps that wrap at 256, so x = 300 stores 44. Blue is a
                // checkerboard of 16-pixel squares: (0, 0) gives 30, (16, 0) gives 220 and (16,
                // 16) gives 30 again. The pattern has both smooth areas and hard edges, and is the
                // same on each run.
                pixel[0] = uint8_t(x);
                pixel[1] = uint8_t(y);
                pixel[2] = ((x / 16) + (y / 16)) % 2 ? 220 : 30;
                pixel[3] = 255;
            }
        }
        mSource.construct();
        mSource.create(image.data(), image.size(), kWidth, kHeight, 1, 1, 0, 0);
        mSource.setFilters(1, 1, 0);
        // The level count must agree with the 3 given to recordDownsample in record.
        mChain.ensure(&mSource, 3);
        mPair.ensure(kWidth, kHeight, 1);
        mOutput.create(kWidth, kHeight, 1, false, 0);
        mHolder.create(kWidth, kHeight, 1, false, 0);
        mFinal.create(kWidth, kHeight, 1, false, 0);
        mLut.mFlags = ColorLut::kOwned | 16;
        mLut.create(true);
    }
    // The source texture is built by explicit construct and create calls, so it is taken down by
    // explicit calls in the reverse order. The GPU must be finished with it by then, which Bench
    // sees to by waiting before it drops the chain.
    ~PostChain()
    {
        mSource.release();
        mSource.destroy();
    }

    // The order carries the image: the blur reads mSource and writes mOutput, grading reads and
    // writes mOutput, and smoothing reads mOutput into mFinal. The downsampled levels come from
    // mSource too and are not handed to the later steps. The benchmarks count on eight passes, so
    // a step added or removed here means changing their checks and item counts.
    void record(CommandList& list)
    {
        recordDownsample(list, mChain, 3, &mSource);
        recordBlur(list, mPair, BlurParameters{}, &mSource, mOutput.mpTarget, nullptr);
        PostHolder holder{mHolder.mpTarget, mHolder.mpColor};
        recordColorGrading(list, holder, mLut, mOutput.mpColor, mOutput.mpTarget);
        recordAntialiasing(list, holder, mOutput.mpColor, mFinal.mpTarget, true);
    }

    // Copies the final target into tightly packed rows of 886 * 4 = 3544 bytes, 1453040 bytes in
    // all. The drawing must have completed first, so callers wait for idle after a frame that went
    // through the harness.
    std::vector<uint8_t> finalBytes() const
    {
        std::vector<uint8_t> bytes(size_t(kWidth) * kHeight * 4);
        mFinal.mpColor->mpTexture->getBytes(bytes.data(), kWidth * 4,
                                            Kiv::Platform::MTLRegionMake2D(0, 0, kWidth, kHeight), 0);
        return bytes;
    }

    Texture mSource = {};
    DownsampleChain mChain;
    TargetPair mPair;
    OffscreenTarget mOutput;
    OffscreenTarget mHolder;
    OffscreenTarget mFinal;
    ColorLut mLut;
};

// Members are built in this order and destroyed in reverse. mFrame keeps the addresses of mArenas
// and mCache, so it must stay declared after them, and the chain needs a started back end, so
// start makes the harness first.
struct Bench {
    std::unique_ptr<Kiv::Testing::RenderHarness> mpHarness;
    std::unique_ptr<PostChain> mpChain;
    FrameArenas mArenas;
    FrameResultCache mCache;
    RenderFrame mFrame{&mArenas, &mCache, nullptr};

    // On failure the benchmark is already marked as skipped, and the caller must return without
    // touching the harness or the chain, either of which may still be null.
    bool start(benchmark::State& state)
    {
        if (!haveDevice()) {
            state.SkipWithError("no CPU Vulkan device");
            return false;
        }
        mpHarness = std::make_unique<Kiv::Testing::RenderHarness>(kWidth, kHeight);
        if (!mpHarness->ok()) {
            state.SkipWithError("the back end did not start");
            return false;
        }
        mpChain = std::make_unique<PostChain>();
        return true;
    }
    // The order matters: wait until the GPU has stopped using the textures, free the chain, then
    // release the pooled targets while the harness still exists. The harness itself goes after
    // this body, with the other members. If start failed early there is no harness, hence the
    // tests.
    ~Bench()
    {
        if (mpHarness)
            mpHarness->waitIdle();
        mpChain.reset();
        if (mpHarness)
            releasePooledTargets();
    }

    // Recording must sit between beginFrame and endFrame, and submit runs the recorded list. It
    // does not wait for completion, so a caller that reads the image has to call waitIdle.
    void recipesFrame()
    {
        mpHarness->beginFrame();
        mpChain->record(*mFrame.newCommandList(false));
        mFrame.submit();
        mpHarness->endFrame();
    }

    // The passes the recipes record, kept as plain tasks.
    std::vector<FullscreenPassTask> prebuilt()
    {
        std::vector<FullscreenPassTask> tasks;
        CommandList* list = mFrame.newCommandList(false);
        mpChain->record(*list);
        // Each command is copied by value, so the tasks survive the list being destroyed below.
        // The cast is unchecked and holds only while the recipes record nothing but full-screen
        // passes. The copies still point at the chain's targets and textures, so they must not be
        // used after the chain is gone.
        for (RenderCommand* command = list->children().mpHead; command; command = command->next())
            tasks.push_back(*static_cast<FullscreenPassTask*>(command));
        // Dropped unrun: the next submit executes nothing of this list.
        list->destroy();
        return tasks;
    }

    // Runs the tasks in recorded order, which later passes depend on for their input. The same
    // task objects are executed again each frame, so no recording cost enters the measurement.
    void directFrame(std::vector<FullscreenPassTask>& tasks)
    {
        mpHarness->beginFrame();
        for (FullscreenPassTask& task : tasks)
            task.execute();
        mpHarness->endFrame();
    }
};

void BM_PostChainRecipes(benchmark::State& state)
{
    Bench bench;
    if (!bench.start(state))
        return;
    // The first frame builds the pipeline states.
    bench.recipesFrame();
    for (auto _ : state)
        bench.recipesFrame();
    // Frames may still be in flight when the loop ends. This wait is outside the timed loop and
    // lets them finish before the items are reported and the scene is torn down.
    bench.mpHarness->waitIdle();
    state.SetItemsProcessed(state.iterations() * 8);
}
// Real time is used because the drawing is not all done on the calling thread, whose CPU time
// alone would understate a frame.
BENCHMARK(BM_PostChainRecipes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PostChainDirect(benchmark::State& state)
{
    Bench bench;
    if (!bench.start(state))
        return;
    std::vector<FullscreenPassTask> tasks = bench.prebuilt();
    // The items processed below are counted as eight per frame, so another number of passes would
    // falsify the rate.
    if (tasks.size() != 8) {
        state.SkipWithError("the chain did not record eight passes");
        return;
    }
    // Checked once: both ways give the same image.
    bench.recipesFrame();
    bench.mpHarness->waitIdle();
    // Both ways draw into mFinal, so the first image has to be copied out before the direct frame
    // overwrites it. The comparison is byte for byte, with no tolerance.
    const std::vector<uint8_t> throughRecipes = bench.mpChain->finalBytes();
    bench.directFrame(tasks);
    bench.mpHarness->waitIdle();
    if (bench.mpChain->finalBytes() != throughRecipes) {
        state.SkipWithError("the direct passes draw another image");
        return;
    }
    for (auto _ : state)
        bench.directFrame(tasks);
    bench.mpHarness->waitIdle();
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_PostChainDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

// The chain's passes in raw Vulkan: one command buffer, a render pass per
// pass that begins one (the in-place grading draws into the open one), the
// stand-in's pipeline objects for the same functions, and the transform
// block, constants, textures and in-place read pushed as the back end
// pushes them.
class RawChain {
public:
    // One slot holds a pass's transform block at 0 and its constants at 560 + 16 = 576, which
    // leaves 448 bytes for mConstants before the next slot. The matrix at 384 takes 64 bytes and
    // ends at 448, inside the transform block.
    static constexpr size_t kTransformBytes = 560;
    static constexpr size_t kProjectionOffset = 384; // the model-view-projection matrix
    static constexpr size_t kSlotBytes = 1024;

    // Does the work that need not be repeated per frame: one data slot per task, and one pipeline
    // per distinct program. The device and context are borrowed, while the fence is owned and
    // destroyed with this object.
    explicit RawChain(const std::vector<FullscreenPassTask>& tasks) : mTasks(tasks)
    {
        mpDevice = Kiv::Platform::MTLCreateSystemDefaultDevice();
        mpContext = mpDevice->context();
        mpData = mpDevice->newBufferWithLength(kSlotBytes * tasks.size());
        mFence = Kiv::Benchmarks::newRawFence(mpContext);
        auto vertices = std::make_shared<Kiv::Platform::MTLVertexDescriptor>();
        // Both attributes come from buffer index 8, interleaved: two floats at offset 0 and two at
        // offset 8, which gives the stride of 16 bytes. This has to match the layout of the
        // full-screen quad's vertices.
        vertices->attributes[0] = {Kiv::Platform::kMTLVertexFormatFloat2, 0, 8};
        vertices->attributes[5] = {Kiv::Platform::kMTLVertexFormatFloat2, 8, 8};
        vertices->layouts[8].setStride(16);
        // Each pass's bytes once: they do not change from frame to frame.
        uint8_t* base = static_cast<uint8_t*>(mpData->contents());
        for (size_t i = 0; i < tasks.size(); ++i) {
            const FullscreenPassTask& task = tasks[i];
            // The matrix is diagonal, so row or column order makes no difference. With mFlip set,
            // y = 0.5 becomes -0.5, which turns the image upside down.
            float projection[16] = {1, 0, 0, 0, 0, task.mFlip ? -1.0f : 1.0f, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
            std::memset(base + i * kSlotBytes, 0, kSlotBytes);
            std::memcpy(base + i * kSlotBytes + kProjectionOffset, projection, sizeof projection);
            std::memcpy(base + i * kSlotBytes + kTransformBytes + 16, task.mConstants, sizeof task.mConstants);
            // The slot is filled before this test, since passes that share a program still have
            // their own constants. The shared pipeline takes the pixel format of the first such
            // pass, so passes with the same program must draw to targets of the same format.
            if (mPipelines.count(task.mProgram))
                continue;
            const Program* program = Backend::getBuiltinProgram(task.mProgram);
            Kiv::Platform::MTLRenderPipelineDescriptor descriptor;
            descriptor.setVertexFunction(program->mpVertexFunction);
            descriptor.setFragmentFunction(program->mpFragmentFunction);
            descriptor.setVertexDescriptor(vertices);
            descriptor.colorAttachments[0].setPixelFormat(colorOf(task)->pixelFormat());
            Kiv::Platform::MTLError error;
            // A failed creation leaves a null entry in the map, which ok reports. The error object
            // is not read.
            mPipelines[task.mProgram] = mpDevice->newRenderPipelineStateWithDescriptor(descriptor, &error);
        }
    }
    ~RawChain() { vkDestroyFence(mpContext->device(), mFence, nullptr); }

    bool ok() const
    {
        for (const auto& entry : mPipelines) {
            if (!entry.second)
                return false;
        }
        return mpData != nullptr;
    }

    // Replays the tasks into one command buffer. The flag open tracks whether a render pass is
    // active: a task without kPostStateIntoOpenPass closes the current one and begins its own, and
    // a task with it draws into the current one. The first task must therefore begin a pass.
    void frame()
    {
        const Kiv::Benchmarks::RawPass raw = Kiv::Benchmarks::beginRawCommands(mpContext);
        VkCommandBuffer commands = raw.mCommands;
        bool open = false;
        const VkBuffer vertexBuffer = getFullscreenQuad()->mBuffers[0].mpBuffer->vkBuffer();
        for (size_t i = 0; i < mTasks.size(); ++i) {
            const FullscreenPassTask& task = mTasks[i];
            Kiv::Platform::MTLTexture* color = colorOf(task);
            if (!(task.mStateWords[1] & kPostStateIntoOpenPass)) {
                if (open) {
                    vkCmdEndRenderPass(commands);
                    passBarrier(commands);
                }
                Kiv::Platform::PassKey key;
                // The target is cleared on load, so what it held before is lost. A pass that needs
                // the earlier colour, as in-place grading does, has to join the open pass instead.
                key.colors[0] = {Kiv::Platform::formatInfo(color->pixelFormat()).vkFormat,
                                 Kiv::Platform::kMTLLoadActionClear, Kiv::Platform::kMTLStoreActionStore};
                Kiv::Platform::FramebufferKey framebuffer;
                framebuffer.pass = mpContext->renderPass(key);
                framebuffer.views[0] = color->attachmentView();
                framebuffer.width = task.mWidth;
                framebuffer.height = task.mHeight;
                VkClearValue clear{};
                VkRenderPassBeginInfo passBegin{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO, nullptr, framebuffer.pass,
                                                mpContext->framebuffer(framebuffer),
                                                {{0, 0}, {task.mWidth, task.mHeight}}, 1, &clear};
                vkCmdBeginRenderPass(commands, &passBegin, VK_SUBPASS_CONTENTS_INLINE);
                Kiv::Benchmarks::setPassDynamicState(commands, task.mWidth, task.mHeight);
                open = true;
            } else {
                // The earlier draws' colour is visible to the in-place read.
                VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, 0, 0};
                barrier.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
                barrier.dstAccessMask = VK_ACCESS_INPUT_ATTACHMENT_READ_BIT;
                // Vulkan allows a barrier inside a render pass only if the subpass declares a
                // matching dependency on itself, so the context's render pass has to provide one.
                // By-region is enough because an input attachment is read at the fragment's own
                // pixel.
                vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                     VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_DEPENDENCY_BY_REGION_BIT, 1, &barrier, 0,
                                     nullptr, 0, nullptr);
            }
            Kiv::Platform::MTLRenderPipelineState* pipeline = mPipelines[task.mProgram].get();
            vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline->pipelineFor(Kiv::Platform::kMTLPrimitiveTypeTriangle));
            const VkDeviceSize zero = 0;
            vkCmdBindVertexBuffers(commands, 0, 1, &vertexBuffer, &zero);
            pushBindings(commands, *pipeline, task, i, color);
            // Six vertices without an index buffer: two triangles forming the quad.
            vkCmdDraw(commands, 6, 1, 0, 0);
        }
        if (open)
            vkCmdEndRenderPass(commands);
        // The image check reads the target straight after frame with no other wait, and the next
        // frame uses the same fence, so it relies on the commands being complete on return.
        Kiv::Benchmarks::finishRawCommands(mpContext, raw, mFence);
    }

private:
    static Kiv::Platform::MTLTexture* colorOf(const FullscreenPassTask& task)
    {
        return task.mpTarget->getColorTexture(0)->mpTexture.get();
    }

    // Recorded between render passes. It makes the colour just written visible to sampling in the
    // next pass and orders it before later colour reads and writes. It is not by-region, since a
    // blur or a downsample reads pixels other than its own.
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

    void pushBindings(VkCommandBuffer commands, const Kiv::Platform::MTLRenderPipelineState& pipeline,
                      const FullscreenPassTask& task, size_t index, Kiv::Platform::MTLTexture* color)
    {
        // The index picks the slot: pass 3 has its transform block at 3072 and its constants 576
        // bytes further on, at 3648. These offsets must agree with where the constructor copied
        // the data.
        Kiv::Benchmarks::pushPassBindings(mpContext, commands, pipeline, mpData->vkBuffer(), index * kSlotBytes,
                                          kTransformBytes + 16, task.mpTextures, color);
    }

    std::vector<FullscreenPassTask> mTasks;
    Kiv::Platform::MTLDevice* mpDevice = nullptr;
    Kiv::Platform::VulkanContext* mpContext = nullptr;
    std::shared_ptr<Kiv::Platform::MTLBuffer> mpData;
    std::map<uint32_t, std::shared_ptr<Kiv::Platform::MTLRenderPipelineState>> mPipelines;
    VkFence mFence = VK_NULL_HANDLE;
};

void BM_PostChainRawVulkan(benchmark::State& state)
{
    Bench bench;
    if (!bench.start(state))
        return;
    std::vector<FullscreenPassTask> tasks = bench.prebuilt();
    // Declared after bench, so its fence, buffer and pipelines go before the harness is torn down.
    // The check below must precede frame, which would otherwise dereference a null pipeline.
    RawChain raw(tasks);
    if (tasks.size() != 8 || !raw.ok()) {
        state.SkipWithError("the raw set-up failed");
        return;
    }
    // Checked once: the raw passes draw the image the recipes draw.
    bench.recipesFrame();
    bench.mpHarness->waitIdle();
    const std::vector<uint8_t> throughRecipes = bench.mpChain->finalBytes();
    raw.frame();
    if (bench.mpChain->finalBytes() != throughRecipes) {
        state.SkipWithError("the raw passes draw another image");
        return;
    }
    for (auto _ : state)
        raw.frame();
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_PostChainRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

// Unlike the other benchmarks, each iteration waits for the GPU, so frames do not overlap and the
// two times can be summed separately. The warm-up frame keeps pipeline building out of both sums.
void BM_PostChainCpuVersusGpu(benchmark::State& state)
{
    Bench bench;
    if (!bench.start(state))
        return;
    bench.recipesFrame();
    bench.mpHarness->waitIdle();
    double cpu = 0.0;
    double gpu = 0.0;
    for (auto _ : state) {
        const double start = threadSeconds();
        bench.mpHarness->beginFrame();
        bench.mpChain->record(*bench.mFrame.newCommandList(false));
        bench.mFrame.submit();
        // The back end's endFrame is called directly so that this thread's clock stops before any
        // waiting. The wait that follows is counted as GPU time.
        Backend::endFrame();
        cpu += threadSeconds() - start;
        gpu += Kiv::Benchmarks::gpuWaitSeconds(*bench.mpHarness);
    }
    Kiv::Benchmarks::setCpuGpuCounters(state, cpu, gpu);
}
BENCHMARK(BM_PostChainCpuVersusGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
