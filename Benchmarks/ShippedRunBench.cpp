// The run on the shipped data (the shipped-run scenario's seed 1), simulated
// headless at 60 Hz without its per-second watch, from the start of the
// session into the boss room (about 45 s in it, before the run stalls there for
// the want of the boss's encounter). Reported as a multiple of
// real time ("x_realtime", goal at least 100) and the process's peak
// resident memory ("peak_rss_mb"). Checked once before timing: the
// unwatched run ends where the watched one does (the boss room, index 5).
#include "Common/DesignData/StartupTypes.h"
#include "Testing/Scenarios/ScenarioLogRecorder.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <sys/resource.h>

namespace {

constexpr unsigned kSeed = 1;
constexpr int kSeconds = 120;
constexpr double kGoal = 100.0;

// The run's last save line.
std::string saveLine(const Kiv::Testing::ScenarioTrace& trace)
{
    for (auto line = trace.lines().rbegin(); line != trace.lines().rend(); ++line)
        if (line->rfind("save:", 0) == 0)
            return *line;
    return {};
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_ShippedRun(benchmark::State& state)
{
    // The program's types, as the game registers them at its start.
    Kiv::Solvane::registerStartupTypes();
    {
        Kiv::Testing::ScenarioTrace trace;
        Kiv::Testing::ScenarioLogRecorder recorder(trace);
        const int seconds = Kiv::Testing::playShippedRunUnwatched(trace, kSeed, kSeconds);
        if (seconds != kSeconds || saveLine(trace).find("room index 5,") == std::string::npos) {
            state.SkipWithError(("the run did not reach the boss room: " + saveLine(trace) + " " +
                                 (trace.lines().size() > 2 ? trace.lines()[2] : std::string()))
                                    .c_str());
            return;
        }
    }
    double wall = 0.0;
    int64_t simulated = 0;
    for (auto _ : state) {
        Kiv::Testing::ScenarioTrace trace;
        const auto start = std::chrono::steady_clock::now();
        simulated += Kiv::Testing::playShippedRunUnwatched(trace, kSeed, kSeconds);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(trace.lines().size());
    }
    const double factor = wall > 0.0 ? double(simulated) / wall : 0.0;
    state.counters["x_realtime"] = factor;
    state.counters["goal_x"] = kGoal;
    state.counters["peak_rss_mb"] = peakMegabytes();
}
BENCHMARK(BM_ShippedRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
