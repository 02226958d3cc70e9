// Movers that use no abilities: the whirlwind roams around its home point,
// the chaser runs after the nearest enemy.
#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Behaviors/AI/MinionTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

namespace {

// The goal point becomes the home point (camp anchor, or first position).
void addHomePoint(BehaviorTreeBuilder& builder)
{
    auto* camp = add<BehaviorTreePickCampPoint>(builder);
    camp->mScatter = 0.0f;
    camp->mLeashRadius = 0.0f;
    camp->mbOnNavMesh = 1;
}

} // namespace

void buildSimpleMoverWhirlwindTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    open<SucceederNode>(builder);
    openCooldown(builder, false, 1.0f, 1.4f);
    open<SelectorNode>(builder);

    // Strayed beyond 25: walk home.
    open<SequenceNode>(builder);
    addHomePoint(builder);
    open<InverterNode>(builder);
    add<InterestInRangeNode>(builder)->setRadius(25.0f);
    close(builder);
    addMove(builder);
    close(builder);

    // Otherwise wander within 6 of where it stands (home when strayed).
    openCooldown(builder, false, 1.8f, 2.5f);
    open<SequenceNode>(builder);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addHomePoint(builder);
    add<InterestInRangeNode>(builder)->setRadius(25.0f);
    add<TargetSelfNode>(builder);
    auto* wander = add<PickPointNearTargetNode>(builder);
    wander->setRadius(constant(12.0f));
    wander->setUseNavMesh(1);
    close(builder);
    addHomePoint(builder);
    close(builder);
    addMove(builder);
    close(builder);
    close(builder);

    close(builder);
    close(builder);
    close(builder);
}

void buildSimpleMoverChaserTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    open<SucceederNode>(builder);
    openCooldown(builder, false, 0.1f, 0.1f);
    open<SequenceNode>(builder);
    auto* find = add<SelectTargetNode>(builder);
    find->setEnemies(true, false);
    find->setAllowUntargetable();
    find->setExcludedBuff("Buff_Marker_DoNotTarget");
    find->setRadius(constant(60.0f));
    PositionAroundTargetNode* point = add<PositionAroundTargetOwnerSideNode>(builder);
    point->enableRandomFallback();
    point->setMaxDistance(constant(0.5f));
    point->setMinDistance(constant(0.1f));
    point->setUseNavMesh(1);
    point->skipVisibilityCheck();
    addMove(builder);
    close(builder);
    close(builder);
    close(builder);
}

} // namespace Kiv::Solvane
