// Design queries against the plain work they wrap:
// - LevelVariables::getInt of "kRogueVar_CurrentRoomSequenceIndex" against a
//   find in the level's variable map already in hand (expected within 2x);
// - PlayerInfo::containsSorted over 4,096 sorted symbols against
//   std::lower_bound over the same array (within 1.5x).
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Benchmarks/BenchWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace Kiv::Solvane;

namespace {

// A world with a level holding a few dozen variables, the room index among them.
struct LevelWorld {
    // Builds the scene in the constructor body, by which time the world member already exists, so
    // the level has a world to spawn into.
    LevelWorld()
    {
        level = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevel>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
        uint32_t count = 0;
        const GameScriptVariable* variables = gameScriptVariables(&count);
        // Stores at most 40 of the game's variables, each with its own index as value. A shorter
        // list ends the loop at its count.
        for (uint32_t i = 0; i < count && i < 40; ++i)
            Kiv::Gameplay::ScriptVariables::applyToTable(&level->mVariables, 1, variables[i].mKey,
                                                         static_cast<int32_t>(i));
        // Written after the loop, so the room index holds 7 even if the loop had already given
        // that key another value. 7 also differs from the -1 that both benchmarks use as a
        // fallback.
        Kiv::Gameplay::ScriptVariables::applyToTable(&level->mVariables, 1, kRogueVar_CurrentRoomSequenceIndex, 7);
    }

    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions()};
    Kiv::Gameplay::CLevel* level = nullptr;
};

void BM_LevelVariableQuery(benchmark::State& state)
{
    LevelWorld scene;
    // The query is given only a key and a fallback, not the level, so whatever it does to reach
    // the variables is part of the measured time.
    for (auto _ : state)
        benchmark::DoNotOptimize(LevelVariables::getInt(kRogueVar_CurrentRoomSequenceIndex, -1));
}
BENCHMARK(BM_LevelVariableQuery);

void BM_LevelVariableDirectFind(benchmark::State& state)
{
    LevelWorld scene;
    // The map is taken before the timed loop, which leaves only the find and the copy of the value
    // to be measured.
    Kiv::Gameplay::LevelVariableMap& variables = scene.level->mVariables;
    for (auto _ : state) {
        const void* stored = variables.find(kRogueVar_CurrentRoomSequenceIndex, false);
        // Starts from the same -1 as the query's fallback, so a key that isn't stored gives the
        // same answer in both benchmarks.
        int32_t value = -1;
        if (stored)
            std::memcpy(&value, stored, sizeof value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_LevelVariableDirectFind);

constexpr uint32_t kSymbols = 4096;

struct Inventory {
    Inventory()
    {
        // The fixed seed gives both search benchmarks the same symbols and probes, although each
        // builds its own inventory.
        std::mt19937 engine(12345);
        symbols.resize(kSymbols);
        for (uint32_t& symbol : symbols)
            symbol = engine();
        // Binary search needs ascending order, and std::lower_bound has no defined answer without
        // it.
        std::sort(symbols.begin(), symbols.end());
        // Odd entries are copied from the symbols, so 512 probes are sure hits. Even entries are
        // fresh 32-bit numbers that nearly always miss, since 4,096 symbols cover about one value
        // in a million.
        for (uint32_t i = 0; i < 1024; ++i)
            probes.push_back(i % 2 ? symbols[engine() % kSymbols] : engine());
    }
    std::vector<uint32_t> symbols;
    std::vector<uint32_t> probes;
};

void BM_ArtifactSearch(benchmark::State& state)
{
    const Inventory inventory;
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            PlayerInfo::containsSorted(inventory.symbols.data(), kSymbols, inventory.probes[next]));
        // Wraps from 1023 to 0, so the index stays inside the probes. The reference loop steps the
        // same way and carries the same cost.
        next = (next + 1) % inventory.probes.size();
    }
}
BENCHMARK(BM_ArtifactSearch);

void BM_ArtifactLowerBound(benchmark::State& state)
{
    const Inventory inventory;
    size_t next = 0;
    for (auto _ : state) {
        const uint32_t symbol = inventory.probes[next];
        const auto found = std::lower_bound(inventory.symbols.begin(), inventory.symbols.end(), symbol);
        // A symbol above the largest entry gives end(), so that test must come before the
        // dereference. Otherwise the entry found is the first one not below the symbol, and it
        // still has to be compared for equality.
        benchmark::DoNotOptimize(found != inventory.symbols.end() && *found == symbol);
        next = (next + 1) % inventory.probes.size();
    }
}
BENCHMARK(BM_ArtifactLowerBound);

} // namespace
