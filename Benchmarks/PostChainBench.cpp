// The screen-effect chain at 886 x 410 on the Metal stand-in: downsampling
// (three levels), a blur, colour grading in place and edge smoothing, eight
// full-screen passes a frame. Recorded through the recipes into a render
// frame and run by it, against the same passes prebuilt once and executed
// straight on the back end (no recipes, frame, arena or clones), checked
// once to give the same image. Then the renderer's own CPU time for a frame
// of the chain on this thread against the GPU's time (end of frame to
// completion).
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalTypes.h"
#include "Testing/RenderHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

using namespace Kiv::Rasterizer;

namespace {

constexpr uint32_t kWidth = 886;
constexpr uint32_t kHeight = 410;

bool haveDevice()
{
    setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    return Kiv::Platform::MTLCreateSystemDefaultDevice() != nullptr;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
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
                pixel[0] = uint8_t(x);
                pixel[1] = uint8_t(y);
                pixel[2] = ((x / 16) + (y / 16)) % 2 ? 220 : 30;
                pixel[3] = 255;
            }
        }
        mSource.construct();
        mSource.create(image.data(), image.size(), kWidth, kHeight, 1, 1, 0, 0);
        mSource.setFilters(1, 1, 0);
        mChain.ensure(&mSource, 3);
        mPair.ensure(kWidth, kHeight, 1);
        mOutput.create(kWidth, kHeight, 1, false, 0);
        mHolder.create(kWidth, kHeight, 1, false, 0);
        mFinal.create(kWidth, kHeight, 1, false, 0);
        mLut.mFlags = ColorLut::kOwned | 16;
        mLut.create(true);
    }
    ~PostChain()
    {
        mSource.release();
        mSource.destroy();
    }

    void record(CommandList& list)
    {
        recordDownsample(list, mChain, 3, &mSource);
        recordBlur(list, mPair, BlurParameters{}, &mSource, mOutput.mpTarget, nullptr);
        PostHolder holder{mHolder.mpTarget, mHolder.mpColor};
        recordColorGrading(list, holder, mLut, mOutput.mpColor, mOutput.mpTarget);
        recordAntialiasing(list, holder, mOutput.mpColor, mFinal.mpTarget, true);
    }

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

struct Bench {
    std::unique_ptr<Kiv::Testing::RenderHarness> mpHarness;
    std::unique_ptr<PostChain> mpChain;
    FrameArenas mArenas;
    FrameResultCache mCache;
    RenderFrame mFrame{&mArenas, &mCache, nullptr};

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
    ~Bench()
    {
        if (mpHarness)
            mpHarness->waitIdle();
        mpChain.reset();
        if (mpHarness)
            releasePooledTargets();
    }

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
        for (RenderCommand* command = list->children().mpHead; command; command = command->next())
            tasks.push_back(*static_cast<FullscreenPassTask*>(command));
        // Dropped unrun: the next submit executes nothing of this list.
        list->destroy();
        return tasks;
    }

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
    bench.mpHarness->waitIdle();
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_PostChainRecipes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PostChainDirect(benchmark::State& state)
{
    Bench bench;
    if (!bench.start(state))
        return;
    std::vector<FullscreenPassTask> tasks = bench.prebuilt();
    if (tasks.size() != 8) {
        state.SkipWithError("the chain did not record eight passes");
        return;
    }
    // Checked once: both ways give the same image.
    bench.recipesFrame();
    bench.mpHarness->waitIdle();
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
        Backend::endFrame();
        cpu += threadSeconds() - start;
        const auto committed = std::chrono::steady_clock::now();
        bench.mpHarness->waitIdle();
        gpu += std::chrono::duration<double>(std::chrono::steady_clock::now() - committed).count();
    }
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = 1e3 * cpu / n;
    state.counters["gpu_ms"] = 1e3 * gpu / n;
    state.counters["cpu_over_gpu"] = gpu > 0.0 ? cpu / gpu : 0.0;
}
BENCHMARK(BM_PostChainCpuVersusGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
