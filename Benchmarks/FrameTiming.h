#pragma once
// Clocks the renderer benchmarks time their frames with: this thread's CPU
// time (waits cost none), wall time, and the wall time the GPU takes to
// finish what a frame committed; then the per-frame CPU and GPU figures as
// the benchmark's counters.
#include "Testing/RenderHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace Kiv::Benchmarks {

inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Wall seconds from now until the GPU has finished the committed frame.
inline double gpuWaitSeconds(Kiv::Testing::RenderHarness& harness)
{
    const auto committed = std::chrono::steady_clock::now();
    harness.waitIdle();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - committed).count();
}

// "cpu_ms" and "gpu_ms" per frame and "cpu_over_gpu" from the totals over
// all iterations.
inline void setCpuGpuCounters(benchmark::State& state, double cpu, double gpu)
{
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = 1e3 * cpu / n;
    state.counters["gpu_ms"] = 1e3 * gpu / n;
    state.counters["cpu_over_gpu"] = gpu > 0.0 ? cpu / gpu : 0.0;
}

// Against a raw baseline: "frame_ms" (the renderer's frame to the GPU's
// completion), "raw_ms", "frame_over_raw", "renderer_ms" (until the frame
// was committed) and "renderer_share" of the whole frame, from the totals.
inline void setFrameAgainstRawCounters(benchmark::State& state, double renderer, double whole, double raw)
{
    const double n = double(state.iterations());
    state.counters["frame_ms"] = 1e3 * whole / n;
    state.counters["raw_ms"] = 1e3 * raw / n;
    state.counters["frame_over_raw"] = raw > 0.0 ? whole / raw : 0.0;
    state.counters["renderer_ms"] = 1e3 * renderer / n;
    state.counters["renderer_share"] = whole > 0.0 ? renderer / whole : 0.0;
}

// Alternates a measured step and its baseline every iteration, timing each
// in wall time, so a busy machine slows both alike; then the mean of each
// per iteration in the given unit (1e3 for ms, 1e6 for us, 1e9 for ns) under
// the two names, and their "ratio" from the totals.
template <typename Measured, typename Baseline>
void timeAgainstBaseline(benchmark::State& state, const char* measuredName, const char* baselineName, double unit,
                         Measured&& measured, Baseline&& baseline)
{
    using Clock = std::chrono::steady_clock;
    double measuredSeconds = 0.0, baselineSeconds = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        measured();
        const Clock::time_point middle = Clock::now();
        baseline();
        baselineSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
        measuredSeconds += std::chrono::duration<double>(middle - start).count();
    }
    const double n = double(state.iterations());
    state.counters[measuredName] = unit * measuredSeconds / n;
    state.counters[baselineName] = unit * baselineSeconds / n;
    state.counters["ratio"] = baselineSeconds > 0.0 ? measuredSeconds / baselineSeconds : 0.0;
}

// A composite frame against its raw baseline: "composite_ms", "raw_ms".
template <typename CompositeFrame, typename RawFrame>
void timeCompositeAgainstRaw(benchmark::State& state, CompositeFrame&& compositeFrame, RawFrame&& rawFrame)
{
    timeAgainstBaseline(state, "composite_ms", "raw_ms", 1e3, compositeFrame, rawFrame);
}

} // namespace Kiv::Benchmarks
