#pragma once
// The timing loop of the room benchmarks: each iteration builds a fresh
// room untimed, times its run, and the counter "times_real_time" says how
// many times faster than real time the room's game time ran.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace Kiv::Bench {

// makeRoom() gives the room; run(room) plays it and answers null, or what
// was wrong with the run (the benchmark then stops with that error). A room
// that is not ready() stops it with "the <what> could not be built".
template <class MakeRoom, class Run>
void timeRoomRuns(benchmark::State& state, double gameSeconds, const std::string& what, MakeRoom makeRoom, Run run)
{
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto room = makeRoom();
            if (!room.ready()) {
                state.SkipWithError(("the " + what + " could not be built").c_str());
                return;
            }
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            const char* failure = run(room);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            if (failure) {
                state.SkipWithError(failure);
                return;
            }
        }
        state.ResumeTiming();
    }
    const double realTime = seconds / double(state.iterations());
    state.counters["times_real_time"] = realTime > 0.0 ? gameSeconds / realTime : 0.0;
}

} // namespace Kiv::Bench
