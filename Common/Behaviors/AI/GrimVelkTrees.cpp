// The GrimVelk fighters with axe, crossbow, mace and polearm.
#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Behaviors/AI/MinionPatterns.h"
#include "Common/Behaviors/AI/MinionTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

namespace {

// A strike at the point of the nearest enemy within `range`, re-armed
// a-b seconds after a strike.
void addStrike(BehaviorTreeBuilder& builder, float range, float a, float b, const char* ability)
{
    // Without this wrapper a strike that finds no enemy would fail the caller's root sequence, and
    // the approach added after it would not run.
    open<SucceederNode>(builder);
    openCooldown(builder, true, a, b);
    open<SequenceNode>(builder);
    // The order matters: the enemy picked here is what the goal point is set on, and the play is
    // aimed at that point.
    addEnemies(builder, range);
    addPointAtTarget(builder);
    addPlayAtPoint(builder, ability);
    close(builder);
    close(builder);
    close(builder);
}

} // namespace

void buildGVAxeTree(BehaviorTreeBuilder& builder, const char*)
{
    // The whole tree sits under one gate: the root is the gate itself.
    root<MinIntervalNode>(builder)->setInterval(false, 2.5f, 2.7f);
    // The spin comes first because its range lies inside the jump's. An enemy at 3 fits both
    // queries and gets the spin, with the jump as the fallback if that branch fails; one at 12
    // fails the first query and can only be jumped at.
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addEnemies(builder, 4.0f);
    addPointAtTarget(builder);
    addPlayAtPoint(builder, "GrimVelk_Axe_Spin", false);
    close(builder);
    open<SequenceNode>(builder);
    addEnemies(builder, 19.0f);
    auto* point = add<BehaviorTreePickSurroundPoint>(builder);
    point->mRingDistance = 1.3f;
    point->mSpacing = 1.3f;
    point->mMinimumStep = 0.0f;
    addPlayAtPoint(builder, "GrimVelk_Axe_Jump", false);
    close(builder);
    close(builder);
}

void buildGVCrossbowTree(BehaviorTreeBuilder& builder, const char*)
{
    // Each block below reports success whatever happens inside it, so one pass can go through
    // facing, leap, shot and approach in that order.
    root<SequenceNode>(builder);
    addFaceOnce(builder);

    open<SucceederNode>(builder);
    openCooldown(builder, true, 0.5f, 0.75f);
    open<SequenceNode>(builder);
    // The leap answers an enemy that has come within 7 and aims 15 to 20 away from it, well
    // outside the distance that triggers it. The full 360 degree arc does not restrict the
    // direction.
    addEnemies(builder, 7.0f);
    PositionAroundTargetNode* leap = add<PositionAroundTargetOwnerSideNode>(builder);
    leap->setMaxDistance(constant(20.0f));
    leap->setMinDistance(constant(15.0f));
    leap->setArc(constant(360.0f));
    addPlayAtPoint(builder, "Crossbow_Jump");
    close(builder);
    close(builder);
    close(builder);

    open<SucceederNode>(builder);
    openCooldown(builder, true, 0.5f, 0.75f);
    open<SequenceNode>(builder);
    addEnemies(builder, 18.0f);
    addPointAtTarget(builder);
    addPlayOnTarget(builder, "GV_Crossbow_AimedShot");
    close(builder);
    close(builder);
    close(builder);

    // Keeps the shooter 14 to 18 from its enemy, which is inside the shot's query of 18. A leap
    // that ends at 20 is too far to shoot from, and this walk closes the gap.
    addApproachAround(builder, 0.6f, 2.0f, 18.0f, 14.0f, 180.0f);
}

void buildGVMaceTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    addFaceOnce(builder);
    addStrike(builder, 2.0f, 0.5f, 0.75f, "GrimVelk_Mace_Attack_Default");
    open<SucceederNode>(builder);
    openCooldown(builder, true, 1.5f, 2.75f);
    open<SequenceNode>(builder);
    // Reaches 8 against the strike's 2, so the whip can be used while the approach is still
    // closing in.
    addEnemies(builder, 8.0f);
    addPlayOnTarget(builder, "Quimbert_Whip");
    close(builder);
    close(builder);
    close(builder);
    addApproachAround(builder, 0.2f, 2.0f, 2.0f, std::nullopt, 180.0f);
}

void buildGVPolearmTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    addFaceOnce(builder);
    addStrike(builder, 2.0f, 0.5f, 0.75f, "GrimVelk_Polearm_Attack_Default");
    // With no minimum given, the walk aims 0 to 2 from the enemy, which is the reach of the strike
    // above. Raising the spread alone could leave the fighter standing out of reach.
    addApproachAround(builder, 0.2f, 2.0f, 2.0f, std::nullopt, 180.0f);
}

} // namespace Kiv::Solvane
