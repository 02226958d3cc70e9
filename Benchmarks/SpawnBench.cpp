// 256 actors spawned by a level-logic spawn block at the 256 locators of a
// group (each once, in set order), against the same create and spawn
// actions executed directly with the positions and facings worked out
// beforehand (expected within 1.5x). The actors are freed outside the timed
// part.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kActors = 256;
const uint32_t kGroup = Kiv::Base::hashFnv1a("Spawns");
const uint32_t kMinion = Kiv::Base::hashFnv1a("Minion");

std::vector<CActor*> gSpawned;

struct SpawnWorld {
    SpawnWorld() : scene({{"Minion", 0.5f, {}, {}, ""}})
    {
        setServer(true);
        setClient(true);
        session = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
        level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
        session->setLevel(level);
        for (uint32_t i = 0; i < kActors; ++i) {
            const Vector3 position{float(i % 16) * 2.0f, 0.0f, float(i / 16) * 2.0f};
            char name[32];
            std::snprintf(name, sizeof(name), "Spawn_%u", i);
            const uint32_t hash = Kiv::Base::hashFnv1a(name);
            Matrix4 transform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, position.x, position.y, position.z, 1}};
            level->getLocatorSet()->setLocator(hash, transform, 0, true);
            level->getLocatorSet()->addAlias(hash, kGroup);
            positions.push_back(position);
        }
    }

    ~SpawnWorld()
    {
        setServer(false);
        setClient(false);
    }

    Kiv::Testing::ActorScene scene;
    CGameSession* session = nullptr;
    CLevel* level = nullptr;
    std::vector<Vector3> positions;
};

void freeSpawned()
{
    for (CActor* actor : gSpawned)
        freeComponentNow(actor);
    gSpawned.clear();
}

void BM_SpawnBlockAtLocators(benchmark::State& state)
{
    SpawnWorld world;
    LB_SpawnActor block;
    block.mParams.setActor(StandardActorArchetype, "Minion");
    block.mParams.spawnAtLocatorGroup(kGroup);
    block.mParams.setSpawnedCallback(
        +[](CActor* actor, float, float, float, float, float, float) { gSpawned.push_back(actor); });
    LevelLogicRunContext run;
    for (auto _ : state) {
        block.execute(run);
        state.PauseTiming();
        if (gSpawned.size() != kActors)
            state.SkipWithError("not every actor was spawned");
        freeSpawned();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kActors);
}
BENCHMARK(BM_SpawnBlockAtLocators)->Unit(benchmark::kMicrosecond);

void BM_DirectCreateAndSpawn(benchmark::State& state)
{
    const SpawnWorld w;
    const Vector3 facing{0.0f, 0.0f, 1.0f};
    for (auto _ : state) {
        for (const Vector3& position : w.positions) {
            ActionActorCreate create(StandardActorArchetype, kMinion, 0, 0, Vector3::kZero, Vector3::kUnitX, 1);
            create.execute(false);
            CActor* actor = create.mActor.resolve();
            ActionActorSpawn spawn(ActorReference(actor), position, facing, ActionActorSpawn::kSpawnFlagRevive);
            spawn.execute(false);
            gSpawned.push_back(actor);
        }
        state.PauseTiming();
        if (gSpawned.size() != kActors || !gSpawned.back())
            state.SkipWithError("not every actor was created");
        freeSpawned();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kActors);
}
BENCHMARK(BM_DirectCreateAndSpawn)->Unit(benchmark::kMicrosecond);

} // namespace
