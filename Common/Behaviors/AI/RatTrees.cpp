// The rabid rat (skirmisher) and the feral rat (plain melee).
#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Behaviors/AI/MinionPatterns.h"
#include "Common/Behaviors/AI/MinionTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

namespace {

// Builds two behavior trees by placing nodes in order, where each open is matched by a close and
// the root is left open. Target searches come before the nodes that use the target, and the goal
// point is set before a play or move reads it. The rabid rat tries its attacks and then spacing
// moves, while the feral rat strikes if it can and then goes on to its surround step.
void addEngageLabel(BehaviorTreeBuilder& builder)
{
    auto* label = add<TraceNode>(builder);
    label->mpText = "engage in attack";
    label->mValue = 4;
}

void addSurroundPoint(BehaviorTreeBuilder& builder, float distance, float spacing)
{
    auto* point = add<BehaviorTreePickSurroundPoint>(builder);
    point->mRingDistance = distance;
    point->mSpacing = spacing;
    point->mMinimumStep = 0.0f;
}

void addVonnelNearby(BehaviorTreeBuilder& builder)
{
    add<BehaviorTreeFindNearbyBuffedActor>(builder)->configure(Kiv::Base::hashFnv1a("Buff_Vonnel"), 1, 8.0f);
}

// Back off to ring 10 around the nearest unmarked enemy within 10.
void addBackOff(BehaviorTreeBuilder& builder)
{
    open<SequenceNode>(builder);
    // Search radius and ring are equal, so the move leads outward: an enemy at 3 sends the rat
    // about 7 farther off, while with none within 10 the sequence fails before any point is
    // picked.
    addUnmarkedEnemies(builder, 10.0f);
    addSurroundPoint(builder, 10.0f, 0.7f);
    addMove(builder);
    close(builder);
}

} // namespace

void buildRabidRatTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SelectorNode>(builder);

    // While the default attack may be played: attack or keep the distance.
    open<SequenceNode>(builder);
    addCanUse(builder, "RabidRat_Attack_Default");
    // Turns a failure of all four options into success, so the root selector does not fall through
    // to the second branch while the default attack is usable.
    open<SucceederNode>(builder);
    open<SelectorNode>(builder);

    openRealTimeGate(builder, 2.6f, 4.9f);
    open<SequenceNode>(builder);
    // The play below also checks "RabidRat_Attack_Melee", so both names must be ready.
    addCanUse(builder, "Attack_Melee");
    addUnmarkedEnemies(builder, 2.5f);
    addPointAtTarget(builder);
    addEngageLabel(builder);
    addPlayAtPoint(builder, "RabidRat_Attack_Melee");
    close(builder);
    close(builder);

    openRealTimeGate(builder, 2.6f, 4.9f);
    open<SequenceNode>(builder);
    addUnmarkedEnemies(builder, 10.0f);
    addPointAtTarget(builder);
    add<FaceTargetNode>(builder);
    addPlayAtPoint(builder, "RabidRat_Attack_Default");
    close(builder);
    close(builder);

    open<SequenceNode>(builder);
    addVonnelNearby(builder);
    openRealTimeGate(builder, 0.4f, 0.6f);
    addBackOff(builder);
    close(builder);
    close(builder);

    openRealTimeGate(builder, 1.4f, 1.9f);
    open<SequenceNode>(builder);
    addUnmarkedEnemies(builder, 60.0f);
    addSurroundPoint(builder, 8.0f, 0.7f);
    addMove(builder);
    close(builder);
    close(builder);

    close(builder); // selector
    close(builder); // succeeder
    close(builder); // sequence

    // Otherwise: keep away from "Buff_Vonnel" or wander around the target.
    open<SequenceNode>(builder);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addVonnelNearby(builder);
    // Rearms on success only, so a back-off that finds no enemy does not start the 0.5 wait.
    openCooldown(builder, true, 0.5f, 0.5f);
    addBackOff(builder);
    close(builder);
    close(builder);
    openRealTimeGate(builder, 0.2f, 0.6f);
    open<SequenceNode>(builder);
    auto* ring = add<BehaviorTreePickRingPoint>(builder);
    ring->mMinRadius = 1.0f;
    ring->mMaxRadius = 6.0f;
    ring->mSpacing = 0.7f;
    addMove(builder);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

void buildFeralRatTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    open<SucceederNode>(builder);
    // A pass without an enemy within 2.5 costs no wait, since only a strike that succeeds rearms
    // the cooldown.
    openCooldown(builder, true, 0.1f, 0.3f);
    open<SequenceNode>(builder);
    addCanUse(builder, "Attack_Melee");
    addUnmarkedEnemies(builder, 2.5f);
    addPointAtTarget(builder);
    addEngageLabel(builder);
    addPlayAtPoint(builder, "FeralRat_Attack_Default");
    close(builder);
    close(builder);
    close(builder);
    // The three closes lead back to the root sequence, and the succeeder lets this step run even
    // when no strike was made.
    addSurroundStep(builder, 1.0f, 1.5f, 1.5f, 0.5f);
}

} // namespace Kiv::Solvane
