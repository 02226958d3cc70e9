// Tracking and assigning 64 attackers over 4 players through the combat
// manager, against a plain array scan doing the same comparisons of world
// ids, the same load choice and the same squared distances. Both read the
// actors' ids, flags and positions from the world; the scan keeps raw
// pointers where the manager keeps weak handles. Expected within 1.5x.
#include "Common/Components/CCombatManager.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

using namespace Kiv::Gameplay;
using Kiv::Solvane::CCombatManager;
using Kiv::Solvane::TrackedActor;

namespace {

constexpr uint32_t kAttackers = 64;
constexpr uint32_t kPlayers = 4;

struct CombatField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, 24u << 20)};

    // Any step that yields no world, manager or actor aborts the whole program, so no timing is
    // ever reported for a half-built field.
    CombatField()
    {
        if (!mWorld.ready())
            std::abort();
        mpLevel = spawnComponent(CActor::sTypeIndex, nullptr);
        mpManager = componentAs<CCombatManager>(createComponent(mpLevel, CCombatManager::sTypeIndex));
        if (!mpManager)
            std::abort();
        for (uint32_t i = 0; i < kPlayers; ++i)
            mpPlayers[i] = place(float(i) * 10.0f, 0.0f);
        // Attackers fill a grid of eight columns, 5 apart in x and 3 apart in z. Attacker 13 has
        // column 5 and row 1, so it stands at x 25, z 3, while the players stand at x 0, 10, 20
        // and 30 on z 0.
        for (uint32_t i = 0; i < kAttackers; ++i)
            mpAttackers[i] = place(float(i % 8) * 5.0f, float(i / 8) * 3.0f);
        for (CActor* player : mpPlayers)
            mpManager->onHeroReady(player);
    }
    CActor* place(float x, float z)
    {
        auto* actor = componentAs<CActor>(createComponent(mpLevel, CActor::sTypeIndex));
        if (!actor)
            std::abort();
        actor->setTransformFromFacing({x, 0.0f, z}, {0.0f, 0.0f, 1.0f});
        return actor;
    }

    // The actor that carries the manager; the players and attackers are created through it too.
    Component* mpLevel = nullptr;
    CCombatManager* mpManager = nullptr;
    CActor* mpPlayers[kPlayers] = {};
    CActor* mpAttackers[kAttackers] = {};
};

void BM_CombatManagerTrackAndAssign(benchmark::State& state)
{
    CombatField f;
    CCombatManager& manager = *f.mpManager;
    for (auto _ : state) {
        // Every iteration starts with nothing tracked and zero loads. Otherwise later iterations
        // would begin from the assignments of the one before and time different work.
        manager.mTrackedCount = 0;
        for (uint32_t& count : manager.mAssignmentCounts)
            count = 0;
        for (CActor* attacker : f.mpAttackers) {
            TrackedActor* record = manager.findOrTrack(attacker);
            // -1 marks a record without a player; one that has a player keeps it.
            if (record->mPlayer == -1)
                record->mPlayer = int8_t(manager.assignPlayer(record));
        }
        benchmark::DoNotOptimize(manager.mAssignmentCounts);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAttackers);
}
BENCHMARK(BM_CombatManagerTrackAndAssign);

// The same work over plain arrays: the id scan, the load choice and the
// squared distances on ties.
void BM_CombatPlainArrayScan(benchmark::State& state)
{
    CombatField f;
    struct Position {
        float x, y, z;
    };
    // These three arrays run in parallel by slot, and only entries below trackedCount mean
    // anything.
    uint64_t tracked[kAttackers];
    CActor* trackedActors[kAttackers];
    int8_t assigned[kAttackers];
    // Each player's row has room for all the attackers, so the append below stays in bounds
    // however the load falls.
    int32_t lists[kPlayers][kAttackers];
    uint32_t counts[kPlayers];
    for (auto _ : state) {
        uint32_t trackedCount = 0;
        for (uint32_t& count : counts)
            count = 0;
        for (CActor* attacker : f.mpAttackers) {
            const uint64_t id = getWorldId(attacker);
            // trackedCount doubles as the "not found" answer. With 64 distinct ids the search
            // makes 0 + 1 + ... + 63 = 2016 comparisons per iteration.
            uint32_t slot = trackedCount;
            for (uint32_t i = 0; i < trackedCount; ++i)
                if (tracked[i] == id) {
                    slot = i;
                    break;
                }
            if (slot == trackedCount) {
                tracked[trackedCount] = id;
                trackedActors[trackedCount] = attacker;
                assigned[trackedCount] = -1;
                ++trackedCount;
            }
            if (assigned[slot] != -1)
                continue;
            // Holds player indices, not positions in this list, so loads and actors are reached
            // through living[c].
            uint32_t living[kPlayers];
            uint32_t livingCount = 0;
            for (uint32_t p = 0; p < kPlayers; ++p)
                if (!(getWorldFlags(f.mpPlayers[p]) & 0x800))
                    living[livingCount++] = p;
            // One pass finds the least loaded player, the lowest index winning equal loads, and
            // the largest load.
            uint32_t chosen = living[0];
            uint32_t largest = counts[chosen];
            for (uint32_t c = 1; c < livingCount; ++c) {
                if (counts[living[c]] < counts[chosen])
                    chosen = living[c];
                if (counts[living[c]] > largest)
                    largest = counts[living[c]];
            }
            // Smallest equal to largest means all loads are level, and only then does distance
            // decide. Loads 1, 1, 1, 1 go to the nearest player; loads 1, 1, 2, 1 go straight to
            // player 0.
            if (counts[chosen] == largest) {
                const Kiv::Math::Vector3 from = trackedActors[slot]->getPosition();
                float best = 0.0f;
                for (uint32_t c = 0; c < livingCount; ++c) {
                    const Kiv::Math::Vector3 to = f.mpPlayers[living[c]]->getPosition();
                    const float dx = from.x - to.x;
                    const float dy = from.y - to.y;
                    const float dz = from.z - to.z;
                    const float distance = dx * dx + dy * dy + dz * dz;
                    // The first candidate sets the initial best, and the strict comparison keeps
                    // the earlier player at equal distances. Squared distances order the same way
                    // as distances, so no root is needed.
                    if (c == 0 || distance < best) {
                        best = distance;
                        chosen = living[c];
                    }
                }
            }
            // The old count is the append position; the raised count is the load the next attacker
            // sees.
            lists[chosen][counts[chosen]++] = int32_t(slot);
            assigned[slot] = int8_t(chosen);
        }
        benchmark::DoNotOptimize(lists);
        benchmark::DoNotOptimize(counts);
    }
    // Counted in attackers, as on the manager's side, so the two rates compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * kAttackers);
}
BENCHMARK(BM_CombatPlainArrayScan);

} // namespace
