// A geometry engine's deferred frame on the device: 4,096 quads of the test
// engine, their draw records built by the engine's worker jobs over a pool
// of sixteen threads, sorted through the forward pass into a render task
// that clears the back buffer (the scene of the deferred-quads golden).
// Each iteration draws one frame through the renderer and the Metal
// stand-in and one frame of the same draws in raw Vulkan, so both see the
// same machine load; both are checked once against the golden before
// timing. Reported: the renderer's frame against the raw one, and the
// renderer's own time per frame (recording, deferred evaluation, sorting
// and the back-end calls, up to the commit; the GPU wait excluded) as a
// share of its whole frame, with this thread's CPU time of it beside
// ("caller_cpu_ms"; the rest is the wait for the engine's worker jobs). The
// whole frame is mostly the CPU rasteriser's work, which runs faster on a
// quieter machine while the renderer's part changes less, so the share is
// larger when the machine is idle.
#include "Benchmarks/QuadScene.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint32_t kQuads = 4096;
const Kiv::Benchmarks::QuadSceneSetup kScene = {
    512, 512, kQuads, Kiv::Testing::kQuadGrid64, "geometry/deferredQuads", true, 16};

void BM_DeferredQuadFrameAgainstRawVulkan(benchmark::State& state)
{
    using Kiv::Benchmarks::wallSeconds;
    Kiv::Benchmarks::QuadScene scene;
    Kiv::Benchmarks::RawQuadFrame raw;
    if (!scene.start(state, kScene) || !raw.start(state, scene) || !scene.checkOnce(state))
        return;
    if (!scene.mpEngine->deferThisFrame()) {
        state.SkipWithError("the engine's draws were not deferred");
        return;
    }
    raw.frame();
    if (raw.pixelsOffGolden() != 0) {
        state.SkipWithError("the raw frame is not the golden");
        return;
    }
    double renderer = 0.0, whole = 0.0, rawTotal = 0.0, cpu = 0.0;
    for (auto _ : state) {
        const double start = wallSeconds();
        cpu += scene.frame();
        const double committed = wallSeconds();
        scene.mpHarness->waitIdle();
        const double done = wallSeconds();
        raw.frame();
        rawTotal += wallSeconds() - done;
        renderer += committed - start;
        whole += done - start;
    }
    Kiv::Benchmarks::setFrameAgainstRawCounters(state, renderer, whole, rawTotal);
    state.counters["caller_cpu_ms"] = 1e3 * cpu / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_DeferredQuadFrameAgainstRawVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
