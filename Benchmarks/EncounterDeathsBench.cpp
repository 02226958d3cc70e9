// The generated encounter's two all-dead nodes as 384 tracked enemies die
// one after another (each node scans the tracked set for a living member,
// starting where it last found one; the last death runs both nodes, which
// stop at their remaining-count tests), against a plain loop testing the
// same members' dead flags from the front once per death. Expected within
// 2x.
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

    CLevel* mpLevel = nullptr;
    CActorSet* mpSet = nullptr;
    CLevelLogic* mpLogic = nullptr;
    std::vector<CActor*> mEnemies;
};

void BM_EncounterDeathsThroughNodes(benchmark::State& state)
{
    Room r;
    const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
    for (auto _ : state) {
        r.revive();
        for (CActor* actor : r.mEnemies) {
            changeWorldFlags(actor, kDead, true);
            Kiv::Base::gGameEventBus.publish(kEventOnActorDeath, actor, static_cast<CActor*>(nullptr), int32_t(0),
                                             0.0f, static_cast<const void*>(&direction));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEnemies);
}
BENCHMARK(BM_EncounterDeathsThroughNodes);

void BM_EncounterDeathsPlainLoop(benchmark::State& state)
{
    Room r;
    for (auto _ : state) {
        r.revive();
        uint32_t allDead = 0;
        for (CActor* victim : r.mEnemies) {
            changeWorldFlags(victim, kDead, true);
            bool alive = false;
            const uint32_t count = r.mpSet->getCount();
            for (uint32_t i = 0; i < count && !alive; ++i) {
                CActor* member = r.mpSet->get(i);
                alive = member && member != victim && !(getWorldFlags(member) & kDead);
            }
            allDead += alive ? 0 : 1;
        }
        benchmark::DoNotOptimize(allDead);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEnemies);
}
BENCHMARK(BM_EncounterDeathsPlainLoop);

} // namespace
