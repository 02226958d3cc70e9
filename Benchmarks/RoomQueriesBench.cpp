// The current room's id, read through the room queries (first level,
// variable find, bounds check against the plan), against a find in the
// level's variable map already in hand plus an index into the same rooms.
// Expected within 2x: the room index is the most read variable of the game.
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Benchmarks/BenchWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace Kiv::Solvane;

namespace {

// A level holding a few dozen variables, the room index among them, and a
// plan of twelve rooms.
struct RoomWorld {
    RoomWorld()
    {
        level = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevel>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
        uint32_t count = 0;
        const GameScriptVariable* variables = gameScriptVariables(&count);
        for (uint32_t i = 0; i < count && i < 40; ++i)
            Kiv::Gameplay::ScriptVariables::applyToTable(&level->mVariables, 1, variables[i].mKey,
                                                         static_cast<int32_t>(i));
        Kiv::Gameplay::ScriptVariables::applyToTable(&level->mVariables, 1, kRogueVar_CurrentRoomSequenceIndex, 7);
        std::vector<PlannedRoom>& rooms = GameStatics::chapterPlan().mRooms;
        rooms.assign(12, PlannedRoom());
        for (size_t i = 0; i < rooms.size(); ++i)
            rooms[i].mRoomId = static_cast<int32_t>(100 + i);
    }
    ~RoomWorld() { GameStatics::chapterPlan().mRooms.clear(); }

    Kiv::Testing::RoleWorld world{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions()};
    Kiv::Gameplay::CLevel* level = nullptr;
};

void BM_CurrentRoomIdQuery(benchmark::State& state)
{
    RoomWorld scene;
    state.counters["room"] = RoomQueries::currentRoomId();
    for (auto _ : state)
        benchmark::DoNotOptimize(RoomQueries::currentRoomId());
}
BENCHMARK(BM_CurrentRoomIdQuery);

void BM_CurrentRoomIdDirect(benchmark::State& state)
{
    RoomWorld scene;
    Kiv::Gameplay::LevelVariableMap& variables = scene.level->mVariables;
    const std::vector<PlannedRoom>& rooms = GameStatics::chapterPlan().mRooms;
    for (auto _ : state) {
        const void* stored = variables.find(kRogueVar_CurrentRoomSequenceIndex, false);
        int32_t index = -1;
        if (stored)
            std::memcpy(&index, stored, sizeof index);
        benchmark::DoNotOptimize(rooms[static_cast<size_t>(index)].mRoomId);
    }
}
BENCHMARK(BM_CurrentRoomIdDirect);

} // namespace
