/*
 * Lets a behaviour tree test or start an ability of its owner. Each update finds the owner's set
 * and turns the name into an id; the play nodes then check readiness if asked, build an
 * ActionPlayAbility and execute it. None of them reports Running, so Success from a play node
 * means the action was issued, not that the ability has finished.
 */
#include "KivGameplay/Common/Behavior/AbilityNodes.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Behavior/BehaviorMath.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

namespace {

// The owner and its ability set, or null when either is missing.
CAbilitySet* abilitySetOf(BehaviorTreeContext& context, CActor** outOwner)
{
    CActor* owner = context.owner();
    *outOwner = owner;
    return owner ? findChild<CAbilitySet>(owner) : nullptr;
}

} // namespace

// The node stores only the name's pointer and reads the text here, so the text must stay valid as
// long as the node is used.
uint32_t AbilityTaskNode::abilityIdIn(CAbilitySet&) const { return Kiv::Base::hashFnv1a(mpAbilityName); }

BehaviorStatus AbilityReadyNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = nullptr;
    CAbilitySet* abilities = abilitySetOf(context, &owner);
    // This node tests readiness regardless of mbCheckReady.
    if (!abilities || !abilities->canActivate(abilityIdIn(*abilities), 0))
        return BehaviorStatus::Failure;
    return BehaviorStatus::Success;
}

BehaviorStatus PlayAbilityNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = nullptr;
    CAbilitySet* abilities = abilitySetOf(context, &owner);
    if (!abilities)
        return BehaviorStatus::Failure;
    const uint32_t id = abilityIdIn(*abilities);
    if (mbCheckReady && !abilities->canActivate(id, 0))
        return BehaviorStatus::Failure;
    // The cast keeps the hash's 32 bits, so an id of 0x80000001 travels as a negative number.
    ActionPlayAbility action(ActorReference(owner), static_cast<int32_t>(id));
    action.execute(false);
    return BehaviorStatus::Success;
}

BehaviorStatus PlayAbilityOnTargetNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = nullptr;
    CAbilitySet* abilities = abilitySetOf(context, &owner);
    if (!abilities)
        return BehaviorStatus::Failure;
    const uint32_t id = abilityIdIn(*abilities);
    if (mbCheckReady && !abilities->canActivate(id, 0))
        return BehaviorStatus::Failure;
    // A target that no longer resolves does not fail the node: the action is built with a
    // reference made from null.
    ActionPlayAbility action(ActorReference(owner), ActorReference(context.mTarget.resolve()),
                             static_cast<int32_t>(id));
    action.execute(false);
    return BehaviorStatus::Success;
}

BehaviorStatus PlayAbilityAtPointNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = nullptr;
    CAbilitySet* abilities = abilitySetOf(context, &owner);
    // Exactly (0, 0, 0) means no point is set; any non-zero component makes it a point.
    if (!abilities || BehaviorMath::isZero(context.mPointOfInterest))
        return BehaviorStatus::Failure;
    const uint32_t id = abilityIdIn(*abilities);
    if (mbCheckReady && !abilities->canActivate(id, 0))
        return BehaviorStatus::Failure;
    // The point is the ability's target point; the live target, when there
    // is one, stays its target actor (pursuits and aimed strikes follow it).
    ActorReference target(context.mTarget.resolve());
    ActionPlayAbility action(ActorReference(owner), target, context.mPointOfInterest, static_cast<int32_t>(id));
    action.execute(false);
    return BehaviorStatus::Success;
}

} // namespace Kiv::Gameplay
