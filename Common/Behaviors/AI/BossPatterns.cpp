/*
 * Adds ready-made subtrees for approaching, attacking by distance and raising a health event. Each
 * function opens its nodes, adds their children in the order they are to be tried and closes what
 * it opened, so calls can follow one another under the same parent. Within a sequence the target
 * query comes before the nodes that place a point, turn or play, because those work on the target
 * it selected.
 */
#include "Common/Behaviors/AI/BossPatterns.h"

#include "Common/Behaviors/AI/TreeBuilding.h"
#include "KivGameplay/Common/Behavior/BuffNodes.h"

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

namespace {

constexpr const char* kDoNotTarget = "Buff_Marker_DoNotTarget";

// An unmarked enemy within the range, with the block's setter order.
SelectTargetNode* addBlockQuery(BehaviorTreeBuilder& builder, float range)
{
    auto* node = add<SelectTargetNode>(builder);
    node->setExcludedBuff(kDoNotTarget);
    node->setRadius(constant(range));
    node->setEnemies(true, false);
    return node;
}

} // namespace

void addBossApproachBlock(BehaviorTreeBuilder& builder, const BossApproachParams& params)
{
    // Turns a failure inside the block into success, so a boss with nothing to do here does not
    // fail the parent sequence.
    open<SucceederNode>(builder);
    openCooldown(builder, false, params.mCooldownMin, params.mCooldownMax);
    open<SequenceNode>(builder);
    addNotHolds(builder, "Buff_LockMovement");
    open<SelectorNode>(builder);

    // Contact: face an enemy within reach.
    open<SequenceNode>(builder);
    if (params.mpPhaseBuff)
        addNotHolds(builder, params.mpPhaseBuff);
    SelectTargetNode* contact = addBlockQuery(builder, params.mContactRange);
    if (params.mbContactUntargetable)
        contact->setAllowUntargetable();
    if (params.mbFace)
        add<FaceTargetNode>(builder);
    close(builder);

    // Approach: unless an enemy is within the hold range, walk towards the
    // nearest one within the chase range.
    open<SequenceNode>(builder);
    if (params.mpPhaseBuff)
        addNotHolds(builder, params.mpPhaseBuff);
    // Finding an enemy in the hold range fails this sequence, and the boss stays put. With hold
    // 3.5 and chase 60, an enemy at 2 stops the walk, while a lone one at 10 passes here and is
    // picked by the next query.
    open<InverterNode>(builder);
    addBlockQuery(builder, params.mHoldRange)->setIncludeNeutral(false)->setAllowUntargetable();
    close(builder);
    addBlockQuery(builder, params.mChaseRange)->setIncludeNeutral(false)->setAllowUntargetable();
    addPointBesideTarget(builder, params.mOuterDistance, params.mInnerDistance);
    auto* move = add<MoveToInterestNode>(builder);
    if (params.mRepathDelay)
        move->setRepathInterval(*params.mRepathDelay);
    close(builder);

    close(builder); // selector
    close(builder); // sequence
    close(builder); // cooldown
    close(builder); // succeeder
}

void addPointBesideTarget(BehaviorTreeBuilder& builder, float outer, float inner)
{
    PositionAroundTargetNode* point = add<PositionAroundTargetOwnerSideNode>(builder);
    point->enableRandomFallback();
    point->setMaxDistance(constant(outer));
    point->setMinDistance(constant(inner));
    point->setUseNavMesh(1);
    point->skipVisibilityCheck();
}

void addRandomAbilityChoice(BehaviorTreeBuilder& builder, const void* data)
{
    const auto* abilities = static_cast<const AttackBandAbilities*>(data);
    open<RandomSelectorNode>(builder);
    // A name listed twice becomes two children: with five entries of which two are the heavy cast,
    // two of the five choices are that cast. Null data leaves the selector without children.
    for (uint32_t i = 0; abilities && i < abilities->mCount; ++i)
        addPlayOnTarget(builder, abilities->mpNames[i]);
    close(builder);
}

void addAttackBand(BehaviorTreeBuilder& builder, std::optional<float> inner, float outer, AttackBandChooser chooser,
                   const void* data)
{
    open<SequenceNode>(builder);
    // The inner limit looks at all unmarked enemies, not just the one to be attacked. For a band
    // of 4 to 8, an enemy at 6 is accepted, but a second one at 3 fails the band. Without an inner
    // limit the band starts at the boss.
    if (inner) {
        open<InverterNode>(builder);
        addBlockQuery(builder, *inner);
        close(builder);
    }
    addBlockQuery(builder, outer);
    addPointAtTarget(builder);
    if (chooser)
        chooser(builder, data);
    close(builder);
}

void addAttackBand(BehaviorTreeBuilder& builder, std::optional<float> inner, float outer,
                   const AttackBandAbilities& abilities)
{
    // The chooser reads the list before this call returns, so a temporary list is enough.
    addAttackBand(builder, inner, outer, &addRandomAbilityChoice, &abilities);
}

void addHealthEventPattern(BehaviorTreeBuilder& builder, const HealthEventParams& params)
{
    open<SucceederNode>(builder);
    openCooldown(builder, false, params.mThrottleMin, params.mThrottleMax);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    if (params.mpWaitBuff)
        addNotHolds(builder, params.mpWaitBuff);
    addHolds(builder, params.mpPhaseBuff);
    add<TargetSelfNode>(builder)->setMaxFraction(params.mHealth);
    addIntEquals(builder, 0, params.mFlagKey);
    add<RaiseLevelEventNode>(builder)->setName(params.mpEvent);
    // Set after the event node, so the flag stays 0 if the sequence stops earlier and a later run
    // can try again. Once it is 1, the test above blocks the event until something writes 0.
    addSetInt(builder, params.mFlagKey, 1);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

} // namespace Kiv::Solvane
