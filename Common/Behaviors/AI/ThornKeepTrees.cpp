// The ThornKeep soldiers: dagger fighter, shuriken thrower, super soldier,
// swordsman and spearman.
#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Behaviors/AI/MinionPatterns.h"
#include "Common/Behaviors/AI/MinionTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

namespace {

// Builds the trees of five soldiers from shared steps. The dagger fighter's root selector tries a
// dash back first, then a sequence of attacks and movement; the others are root sequences with an
// optional attack followed by positioning. Attack steps search for a target, derive the goal point
// from it and then play, so that order must hold. Succeeders around the attacks keep a failed
// attack from stopping the movement after it.
constexpr const char* kVanished = "Buff_Daggers_Vanished";
// Shared by the attack and the ring choice, so the fighter picks its distance by the same ability
// it will throw.
constexpr const char* kBombToss = "TS_Daggers_BombToss";

void addSurroundPoint(BehaviorTreeBuilder& builder, float distance, float spacing)
{
    auto* point = add<BehaviorTreePickSurroundPoint>(builder);
    point->mRingDistance = distance;
    point->mSpacing = spacing;
    point->mMinimumStep = 0.0f;
}

// Dash back from an actor with "Buff_Engaged" within 5, unless vanished.
void addDaggersDashBack(BehaviorTreeBuilder& builder)
{
    openRealTimeGate(builder, 0.2f, 0.3f);
    open<SequenceNode>(builder);
    addNotHolds(builder, kVanished);
    // The goal point and the play below work on the actor found here, so no enemy search may come
    // between them.
    add<BehaviorTreeFindNearbyBuffedActor>(builder)->configure(Kiv::Base::hashFnv1a("Buff_Engaged"), 1, 5.0f);
    addCanUse(builder, "TS_Daggers_Dashback");
    addPointAtTarget(builder);
    addPlayOnTarget(builder, "TS_Daggers_Dashback");
    close(builder);
    close(builder);
}

// Stab at 6, or bomb at 4-8 while not vanished.
void addDaggersAttacks(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    openRealTimeGate(builder, 1.0f, 1.5f);
    open<SelectorNode>(builder);

    open<SequenceNode>(builder);
    // Tried before the bomb: an enemy at 5 is stabbed if the stab is ready and otherwise bombed,
    // one at 7 can only be bombed, and one at 3 only stabbed.
    addEnemies(builder, 6.0f);
    addPointAtTarget(builder);
    addPlayOnTarget(builder, "TS_Daggers_Attack_Default");
    close(builder);

    open<SequenceNode>(builder);
    addNotHolds(builder, kVanished);
    addEnemies(builder, 8.0f, 4.0f);
    addPointAtTarget(builder);
    addPlayAtPoint(builder, kBombToss);
    add<FaceTargetNode>(builder);
    close(builder);

    close(builder);
    close(builder);
    close(builder);
}

// Keep the ring that suits the bomb, close in while vanished, or drift.
void addDaggersMovement(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    openRealTimeGate(builder, 0.8f, 1.2f);
    open<SelectorNode>(builder);

    open<SequenceNode>(builder);
    addEnemies(builder, 16.0f);
    addNotHolds(builder, kVanished);
    // Exactly one ring fits, as the two sequences test opposite results: 6.3 while the bomb is not
    // usable, just outside the stab's search of 6, and 4.3 once it is, inside the bomb's band of 4
    // to 8.
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    open<InverterNode>(builder);
    addCanUse(builder, kBombToss);
    close(builder);
    addSurroundPoint(builder, 6.3f, 1.0f);
    close(builder);
    open<SequenceNode>(builder);
    addCanUse(builder, kBombToss);
    addSurroundPoint(builder, 4.3f, 1.0f);
    close(builder);
    close(builder);
    addMove(builder);
    close(builder);

    open<SequenceNode>(builder);
    // Tested before the search because addHolds makes the actor its own target, and the ring below
    // must be centred on the enemy.
    addHolds(builder, kVanished);
    addEnemies(builder, 120.0f, 4.0f);
    addSurroundPoint(builder, 0.3f, 0.3f);
    addMove(builder);
    close(builder);

    // Reached when both sequences above fail, for example unvanished with no enemy within 16, or
    // vanished with none beyond 4.
    open<SequenceNode>(builder);
    auto* ring = add<BehaviorTreePickRingPoint>(builder);
    ring->mMinRadius = 3.5f;
    ring->mMaxRadius = 5.5f;
    ring->mSpacing = 3.0f;
    addMove(builder);
    close(builder);

    close(builder);
    close(builder);
    close(builder);
}

// Throw shuriken from up to 9 after facing, and hold ring 6.5.
void buildShurikenThrower(BehaviorTreeBuilder& builder, bool skipMarked)
{
    root<SequenceNode>(builder);
    open<SucceederNode>(builder);
    openRealTimeGate(builder, 1.0f, 1.7f);
    open<SequenceNode>(builder);
    // Decided once while the tree is built, so the finished tree holds just one of the two
    // searches.
    if (skipMarked)
        addUnmarkedEnemies(builder, 9.0f);
    else
        addEnemies(builder, 9.0f);
    addPointAtTarget(builder);
    // Tested before the turn, so the soldier does not face a target for a throw it cannot make
    // yet.
    addCanUse(builder, "TS_Shuriken_Attack_Default");
    add<FaceTargetNode>(builder);
    addPlayAtPoint(builder, "TS_Shuriken_Attack_Default");
    close(builder);
    close(builder);
    close(builder);
    // Ring 6.5 lies inside the throw's search of 9, so holding it keeps the target in reach.
    addSurroundStep(builder, 0.5f, 1.0f, 6.5f, 2.5f);
}

} // namespace

void buildTSDaggersTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SelectorNode>(builder);
    // Has no succeeder, so a failed dash falls through to the sequence below, while a successful
    // one ends the pass without attack or movement.
    addDaggersDashBack(builder);
    open<SequenceNode>(builder);
    addDaggersAttacks(builder);
    addDaggersMovement(builder);
    close(builder);
}

void buildTSShurikenTree(BehaviorTreeBuilder& builder, const char*) { buildShurikenThrower(builder, false); }

void buildSuperSoldierTree(BehaviorTreeBuilder& builder, const char*) { buildShurikenThrower(builder, true); }

void buildTSSwordTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    open<SucceederNode>(builder);
    openRealTimeGate(builder, 0.2f, 0.2f);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addEnemies(builder, 2.5f);
    addPointAtTarget(builder);
    addPlayAtPoint(builder, "primary");
    close(builder);
    close(builder);
    close(builder);
    close(builder);
    // Ring 1.5 keeps the swordsman within the 2.5 at which "primary" finds its target.
    addSurroundStep(builder, 0.3f, 0.4f, 1.5f, 1.0f);
}

void buildTSSpearTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    addFaceOnce(builder);
    open<SucceederNode>(builder);
    // Rearms after a successful strike only, so a spearman with no enemy within 6 can strike as
    // soon as one comes into range.
    openCooldown(builder, true, 1.0f, 1.25f);
    open<SequenceNode>(builder);
    addEnemies(builder, 6.0f);
    addPointAtTarget(builder);
    addPlayAtPoint(builder, "TS_Spear_Attack_Default");
    close(builder);
    close(builder);
    close(builder);
    addApproachAround(builder, 0.75f, 4.0f, 4.0f, std::nullopt, std::nullopt);
}

} // namespace Kiv::Solvane
