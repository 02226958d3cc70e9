// The generated encounter's two all-dead nodes as 384 tracked enemies die
// one after another (each node scans the tracked set for a living member,
// starting where it last found one; the last death runs both nodes, which
// stop at their remaining-count tests), against a plain loop making the
// same two scans per death the same way (each resumes where it last found
// a living member and wraps once), checked once to stop where the nodes
// stop. Expected within 2x.
#include "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.h"
#include "Common/Components/ComponentCapacities.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/WorldSession.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iterator>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kEnemies = 384;
constexpr uint64_t kDead = 0x800;

void quietSink(Kiv::Base::LogLevel, const char*, int, const char*) {}

struct Room {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, 32u << 20)};

    Room()
    {
        if (!mWorld.ready())
            std::abort();
        mpLevel = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
        mpSet = componentAs<CActorSet>(createComponent(mpLevel, CActorSet::sTypeIndex));
        mpLogic = componentAs<CLevelLogic>(createComponent(mpLevel, CLevelLogic::sTypeIndex));
        if (!mpLevel || !mpSet || !mpLogic)
            std::abort();
        setSlotTag(mpSet, Kiv::Solvane::EncounterIds::encounterSpawner_Enemies);
        for (uint32_t i = 0; i < kEnemies; ++i) {
            auto* actor = componentAs<CActor>(createComponent(mpLevel, CActor::sTypeIndex));
            if (!actor)
                std::abort();
            mpSet->add(actor);
            mEnemies.push_back(actor);
        }
        // The builder over no chapter data: its nodes without spawn steps.
        const Kiv::Base::LogSink sink = Kiv::Base::getLogSink();
        Kiv::Base::setLogSink(&quietSink);
        ScratchArena scope;
        ScratchArena::open(&scope, &mpLogic->mArena);
        Kiv::Solvane::EncounterBuilder::build(mpLogic);
        ScratchArena::close(&scope);
        Kiv::Base::setLogSink(sink);
        // Both nodes stop at their remaining-count tests.
        ScriptVariables::applyToTable(&mpLogic->mVariables, 1,
                                      Kiv::Solvane::EncounterIds::encounterSpawner_RemainingWaveEnemies, int32_t(1));
        ScriptVariables::applyToTable(&mpLogic->mVariables, 1,
                                      Kiv::Solvane::EncounterIds::encounterSpawner_RemainingEncounterEnemies,
                                      int32_t(1));
    }
    void revive()
    {
        for (CActor* actor : mEnemies)
            changeWorldFlags(actor, kDead, false);
    }
    // The enemy dies: its dead flag, then the death event the nodes hear.
    void kill(CActor* actor)
    {
        const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
        changeWorldFlags(actor, kDead, true);
        Kiv::Base::gGameEventBus.publish(kEventOnActorDeath, actor, static_cast<CActor*>(nullptr), int32_t(0), 0.0f,
                                         static_cast<const void*>(&direction));
    }
    // The logic's all-dead nodes over the enemies' set, in build order.
    std::vector<LevelLogicCallback_AllTrackedActorsDead*> allDeadNodes() const
    {
        std::vector<LevelLogicCallback_AllTrackedActorsDead*> nodes;
        for (LevelLogicCallback* node = mpLogic->firstCallback(); node; node = node->mpNext) {
            auto* allDead = dynamic_cast<LevelLogicCallback_AllTrackedActorsDead*>(node);
            if (allDead && allDead->mSetHash == Kiv::Solvane::EncounterIds::encounterSpawner_Enemies)
                nodes.push_back(allDead);
        }
        return nodes;
    }

    CLevel* mpLevel = nullptr;
    CActorSet* mpSet = nullptr;
    CLevelLogic* mpLogic = nullptr;
    std::vector<CActor*> mEnemies;
};

void BM_EncounterDeathsThroughNodes(benchmark::State& state)
{
    Room r;
    for (auto _ : state) {
        r.revive();
        for (CActor* actor : r.mEnemies)
            r.kill(actor);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEnemies);
}
BENCHMARK(BM_EncounterDeathsThroughNodes);

// One node's decision written out: the index of the living member its last
// scan stopped at, where the next death's scan starts.
struct AllDeadScan {
    uint32_t mStart = 0;

    // Whether the victim, a member, leaves no member of the set alive: one
    // pass from the start, wrapping once.
    bool allDead(CActorSet* set, const CActor* victim)
    {
        bool member = false;
        const uint32_t count = set->getCount();
        const uint32_t start = mStart < count ? mStart : 0;
        for (uint32_t step = 0, i = start; step < count; ++step, i = i + 1 < count ? i + 1 : 0) {
            const CActor* actor = set->get(i);
            if (!actor)
                continue;
            if (actor == victim) {
                member = true;
            } else if (!(getWorldFlags(actor) & kDead)) {
                mStart = i;
                return false;
            }
        }
        return member;
    }
};

// Two passes of deaths through the nodes, each scan of the loop made after
// its node's: every scan must stop where its node stopped, and find all
// dead on each pass's last death only (a fresh pass starts where the last
// one left off, the case the timed passes repeat).
bool scansMatchNodes(Room& r, const std::vector<LevelLogicCallback_AllTrackedActorsDead*>& nodes,
                     AllDeadScan (&scans)[2])
{
    for (int pass = 0; pass < 2; ++pass) {
        r.revive();
        for (CActor* victim : r.mEnemies) {
            r.kill(victim);
            const bool last = victim == r.mEnemies.back();
            for (size_t n = 0; n < nodes.size(); ++n) {
                if (scans[n].allDead(r.mpSet, victim) != last || scans[n].mStart != nodes[n]->mScanStart)
                    return false;
            }
        }
    }
    return true;
}

void BM_EncounterDeathsPlainLoop(benchmark::State& state)
{
    Room r;
    const std::vector<LevelLogicCallback_AllTrackedActorsDead*> nodes = r.allDeadNodes();
    AllDeadScan scans[2];
    if (nodes.size() != std::size(scans)) {
        state.SkipWithError("the encounter has not two all-dead nodes over its enemies");
        return;
    }
    if (!scansMatchNodes(r, nodes, scans)) {
        state.SkipWithError("the loop and the nodes disagree");
        return;
    }
    for (auto _ : state) {
        r.revive();
        uint32_t allDead = 0;
        for (CActor* victim : r.mEnemies) {
            changeWorldFlags(victim, kDead, true);
            for (AllDeadScan& scan : scans)
                allDead += scan.allDead(r.mpSet, victim) ? 1 : 0;
        }
        benchmark::DoNotOptimize(allDead);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEnemies);
}
BENCHMARK(BM_EncounterDeathsPlainLoop);

} // namespace
