// A full save slot (every statistic in three contexts for the host's run and
// lifetime and for each guest and co-op player, rooms, upgrades and facts)
// written from its records as a compressed save file and read back into
// records, against the bare RapidJSON and zlib work on the same document.
#include "Benchmarks/SaveBenchSupport.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/SaveFile.h"
#include "Common/Tests/GameStateProfiles.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Bench;

namespace {

void BM_GameStateSaveAndLoad(benchmark::State& state)
{
    auto folder = makeFolder();
    const std::string name = folder->file("Slot");
    const GameStateRecord profile = Testing::makeProfile();
    for (auto _ : state) {
        state.PauseTiming();
        unlink((name + ".json").c_str());
        state.ResumeTiming();
        {
            SaveFile file(name, true, false);
            profile.toJson(file);
            file.write();
        }
        SaveFileReader reader(name, true);
        GameStateRecord loaded;
        loaded.fromJson(reader);
        benchmark::DoNotOptimize(loaded.mCoop.size());
    }
}
BENCHMARK(BM_GameStateSaveAndLoad)->Unit(benchmark::kMicrosecond);

void BM_GameStateBareRapidJsonAndZlib(benchmark::State& state)
{
    SaveFile source;
    Testing::makeProfile().toJson(source);
    const std::string text = source.toJsonText();
    BareSaveRoundTrip bare(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(bare.run());
    state.counters["textBytes"] = double(text.size());
}
BENCHMARK(BM_GameStateBareRapidJsonAndZlib)->Unit(benchmark::kMicrosecond);

} // namespace
