#pragma once
// What the screen-open benchmarks share: the steady clock in seconds, and
// their counters "screen_ms", "bare_ms" (per iteration) and
// "screen_over_bare" from the seconds each side took over the run.
#include <benchmark/benchmark.h>

#include <chrono>

namespace Kiv::Benchmarks {

inline double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline void reportScreenOverBare(benchmark::State& state, double screenSeconds, double bareSeconds)
{
    const double n = double(state.iterations());
    state.counters["screen_ms"] = screenSeconds * 1000.0 / n;
    state.counters["bare_ms"] = bareSeconds * 1000.0 / n;
    state.counters["screen_over_bare"] = bareSeconds > 0.0 ? screenSeconds / bareSeconds : 0.0;
}

} // namespace Kiv::Benchmarks
