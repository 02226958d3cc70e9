// One evaluation of 24 bots (12 "Unified_Combat", 12 "Unified_Support",
// without personalities, so every bot is in combat and chooses an ability
// each 0.2-0.3 s) among 2 allied players and 38 enemies: 64 candidates in
// every list. The baseline makes, per bot, ten nearest-enemy searches over
// the same candidate list as direct calls (the searches of an in-combat
// evaluation: focus target, stance, the abilities tried, repositioning).
// Expected within 2x of the baseline, and about 1 ms for the 24.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/TaskSupport.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/AiTreeScene.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Kiv::Testing::AiTreeScene;

namespace {

constexpr float kStep = 0.1f;
constexpr int kBots = 24;
constexpr int kSearchesPerBot = 10;
constexpr uint64_t kUntargetable = 1ull << 14;
const std::vector<std::string> kAbilities = {
    "Attack_Melee", "Attack_Melee_Special", "Attack_Ranged", "Attack_Ranged_Special", "Ultimate",
    "Attack_Dash_Targeted", "Attack_Dash_Location", "Ally_Cast_Group_A", "Ally_Cast_Targeted_A", "Defense",
};

void populate(AiTreeScene& scene)
{
    scene.other(-10, -10, 1);
    scene.other(10, -10, 1);
    for (int i = 0; i < 38; ++i)
        scene.other(-18.0f + float(i % 10) * 4.0f, 8.0f + float(i / 10) * 4.0f, 2);
    for (int i = 0; i < kBots; ++i)
        scene.mob(i % 2 ? "Unified_Support" : "Unified_Combat", -16.0f + float(i % 12) * 3.0f,
                  -4.0f - float(i / 12) * 3.0f);
}

void BM_UnifiedTrees(benchmark::State& state)
{
    AiTreeScene scene(kAbilities, 9, {{-60, -60, 60, 60}}, 0.5f);
    populate(scene);
    for (auto _ : state) {
        scene.advanceClocks(kStep);
        for (AiTreeScene::Mob* mob : scene.mobs())
            mob->mpTree->tick();
    }
    state.SetItemsProcessed(state.iterations() * kBots);
}
BENCHMARK(BM_UnifiedTrees)->Unit(benchmark::kMicrosecond);

// The nearest enemy of the list within the range, as the search tests it.
ActorSnapshot* nearestEnemy(BehaviorTreeContext& context, CActor* self, float range, uint32_t excludedBuff)
{
    const int32_t team = self->getTeam();
    const Vector3 origin = self->getPosition();
    ActorSnapshot* best = nullptr;
    float bestDistance = range * range;
    for (ActorSnapshot& snapshot : context.mPerceived) {
        CActor* candidate = snapshot.resolve();
        if (!candidate || (getWorldFlags(candidate) & kUntargetable))
            continue;
        const int32_t other = candidate->getTeam();
        if (CTeam::isSameTeam(team, other))
            continue;
        if (excludedBuff && TaskSupport::hasBuff(candidate, excludedBuff))
            continue;
        const float dx = snapshot.mPosition.x - origin.x;
        const float dz = snapshot.mPosition.z - origin.z;
        const float d = dx * dx + dz * dz;
        if (d <= bestDistance && (!best || d < bestDistance)) {
            best = &snapshot;
            bestDistance = d;
        }
    }
    return best;
}

void BM_UnifiedTreesBaseline(benchmark::State& state)
{
    AiTreeScene scene(kAbilities, 9, {{-60, -60, 60, 60}}, 0.5f);
    populate(scene);
    const uint32_t excluded = Kiv::Base::hashFnv1a("Buff_Marker_DoNotTarget");
    for (auto _ : state) {
        scene.advanceClocks(kStep);
        for (AiTreeScene::Mob* mob : scene.mobs()) {
            BehaviorTreeContext& context = *mob->mpContext;
            context.beginTick();
            for (int search = 0; search < kSearchesPerBot; ++search)
                benchmark::DoNotOptimize(nearestEnemy(context, mob->mpActor, 2000.0f, excluded));
            context.endTick();
        }
    }
    state.SetItemsProcessed(state.iterations() * kBots);
}
BENCHMARK(BM_UnifiedTreesBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
