// The random selector over Zorva's 13 normal melee options: one shuffle and
// tick of the tree's own node, against std::shuffle of the same 13 child
// pointers with the same generator followed by the same child calls. No
// option may be played, so every child is ticked each time. Expected within
// 1.5x of the hand-written pass in the same run.
#include "KivBase/Math/ShuffleGenerator.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "Testing/Scenarios/AiTreeScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Testing::AiTreeScene;

namespace {

const std::vector<std::string> kMelee = {"Zorva_Dash_Attack", "Zorva_Attack", "Zorva_Cleave", "Zorva_KunaiFan",
                                         "Zorva_Blink_ToFlameWall", "Zorva_Blink_ToKunaiFan"};

// The first random selector of 13 children, depth first.
RandomSelectorNode* normalMelee(BehaviorTreeNode* node)
{
    if (!node)
        return nullptr;
    auto* selector = dynamic_cast<RandomSelectorNode*>(node);
    if (selector && selector->childCount() == 13)
        return selector;
    for (BehaviorTreeNode* child = node->firstChild(); child; child = child->nextSibling())
        if (RandomSelectorNode* found = normalMelee(child))
            return found;
    return nullptr;
}

struct Fixture {
    AiTreeScene mScene{kMelee, 3};
    AiTreeScene::Mob* mpMob = nullptr;
    RandomSelectorNode* mpSelector = nullptr;

    Fixture()
    {
        mScene.hero(0, 5);
        mpMob = mScene.mob("Boss_Zorva", 0, 0);
        mScene.give(mpMob->mpActor, "Buff_Zorva_Variant_Flame");
        mScene.give(mpMob->mpActor, "Buff_Zorva_Variant_Kunai");
        for (const std::string& name : kMelee)
            mScene.allow(name.c_str(), false);
        mScene.step(0.1f); // abilities blocked, perception taken
        mpSelector = normalMelee(mpMob->mpTree->mpRoot);
        mpMob->mpContext->beginTick();
    }
};

void BM_ZorvaRandomSelector(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.mpSelector) {
        state.SkipWithError("no selector");
        return;
    }
    BehaviorTreeContext& context = *fixture.mpMob->mpContext;
    for (auto _ : state) {
        BehaviorTreeNode* leaf = nullptr;
        benchmark::DoNotOptimize(fixture.mpSelector->update(context, leaf));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZorvaRandomSelector);

void BM_ZorvaShuffleByHand(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.mpSelector) {
        state.SkipWithError("no selector");
        return;
    }
    BehaviorTreeContext& context = *fixture.mpMob->mpContext;
    std::vector<BehaviorTreeNode*> children;
    for (BehaviorTreeNode* child = fixture.mpSelector->firstChild(); child; child = child->nextSibling())
        children.push_back(child);
    std::mt19937& generator = Kiv::Base::shuffleGenerator();
    for (auto _ : state) {
        std::shuffle(children.begin(), children.end(), generator);
        BehaviorStatus status = BehaviorStatus::Failure;
        for (BehaviorTreeNode* child : children) {
            BehaviorTreeNode* leaf = nullptr;
            status = child->tick(context, leaf);
            if (status != BehaviorStatus::Failure)
                break;
        }
        benchmark::DoNotOptimize(status);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZorvaShuffleByHand);

} // namespace
