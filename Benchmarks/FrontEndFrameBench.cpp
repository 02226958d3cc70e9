// The front end's frame against the same draws in raw Vulkan: 64 coloured
// quads of the test engine, sorted, through the forward pass with a shader
// made from a shader data file, into a render task that clears the back
// buffer (the scene of the front end's golden). The raw side draws the same
// 64 quads with the same program into a target of the same size, writing
// the same transform block and constants per draw. Both are checked once
// against the golden before timing. Then the renderer's own CPU time per
// frame (record, submit, evaluation, execute, all on this thread) against
// the frame's GPU time (commit to completion).
#include "Benchmarks/QuadScene.h"

#include <benchmark/benchmark.h>


using Kiv::Benchmarks::QuadScene;

namespace {

constexpr uint32_t kQuads = 64;
const Kiv::Benchmarks::QuadSceneSetup kScene = {256, 128, kQuads, Kiv::Testing::kQuadGrid8, "frontend/quads", false, 0};

void BM_FrontEndQuadFrame(benchmark::State& state)
{
    QuadScene scene;
    if (!scene.start(state, kScene) || !scene.checkOnce(state))
        return;
    for (auto _ : state) {
        scene.frame();
        scene.mpHarness->waitIdle();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_FrontEndQuadFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawVulkanQuadFrame(benchmark::State& state)
{
    QuadScene scene;
    Kiv::Benchmarks::RawQuadFrame raw;
    if (!scene.start(state, kScene) || !raw.start(state, scene))
        return;
    // Checked once: the raw picture is the golden's.
    raw.frame();
    const int64_t off = raw.pixelsOffGolden();
    state.counters["raw_pixels_off_golden"] = double(off);
    if (off != 0) {
        state.SkipWithError(off < 0 ? "no golden to check the raw frame against" : "the raw frame is not the golden");
        return;
    }
    for (auto _ : state)
        raw.frame();
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_RawVulkanQuadFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrontEndQuadFrameCpuVersusGpu(benchmark::State& state)
{
    QuadScene scene;
    if (!scene.start(state, kScene) || !scene.checkOnce(state))
        return;
    double cpu = 0.0, gpu = 0.0;
    for (auto _ : state) {
        cpu += scene.frame();
        gpu += Kiv::Benchmarks::gpuWaitSeconds(*scene.mpHarness);
    }
    Kiv::Benchmarks::setCpuGpuCounters(state, cpu, gpu);
}
BENCHMARK(BM_FrontEndQuadFrameCpuVersusGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
