/*
 * Turns node parameters into buff actions and level events. Each update resolves the actors it
 * needs from the context, evaluates the typed values and acts at once, so no node here ever
 * reports Running. Because evaluation happens at every update, callbacks and variables are read
 * afresh, while names were already hashed when the setter ran.
 */
#include "KivGameplay/Common/Behavior/BuffNodes.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CTeam.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

namespace {

TypedValue32 nameValue(const char* name)
{
    TypedValue32 value;
    value.setConstant(Kiv::Base::hashFnv1a(name));
    return value;
}

} // namespace

// --- ApplyBuffNode ----------------------------------------------------------

ApplyBuffNode* ApplyBuffNode::setBuff(const char* name)
{
    // Replaces whatever value the id held before, including a callback or variable. Returning the
    // node lets calls be chained.
    mBuffId = nameValue(name);
    return this;
}

BehaviorStatus ApplyBuffNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    CActor* target = context.mTarget.resolve();
    CActor* recipient = mbOnTarget ? target : owner;
    // Success, not Failure, so a sequence goes on to its next child when nobody is there to
    // receive the buff.
    if (!recipient)
        return BehaviorStatus::Success;

    // The owner flag wins if both are set. With only the target flag and no live target, the
    // instigator stays null.
    CActor* instigator = nullptr;
    if (mbInstigatorOwner)
        instigator = owner;
    else if (mbInstigatorTarget && target)
        instigator = target;

    using Eval = BehaviorTreeContext;
    const uint32_t buffId = Eval::evalId(mBuffId, context, owner);
    // isSet tells an absent parameter from one that evaluates to 0. An unset stack count gives 1,
    // but a constant 0 gives 0; likewise a duration bound to a missing variable becomes 0, not -1.
    const float duration = mDuration.isSet() ? Eval::evalFloat(mDuration, context, owner) : -1.0f;
    const int32_t stacks = mStackCount.isSet() ? Eval::evalInt(mStackCount, context, owner) : 1;
    const int32_t first = mFirstInt.isSet() ? Eval::evalInt(mFirstInt, context, owner) : 0;
    const int32_t second = mSecondInt.isSet() ? Eval::evalInt(mSecondInt, context, owner) : 0;
    const uint32_t third = mThirdInt.isSet() ? Eval::evalId(mThirdInt, context, owner) : 0;
    const uint32_t fourth = mFourthInt.isSet() ? Eval::evalId(mFourthInt, context, owner) : 0;
    Vector3 position{mPositionX.isSet() ? Eval::evalFloat(mPositionX, context, owner) : 0.0f,
                     mPositionY.isSet() ? Eval::evalFloat(mPositionY, context, owner) : 0.0f,
                     mPositionZ.isSet() ? Eval::evalFloat(mPositionZ, context, owner) : 0.0f};
    // The later source wins, so the order matters. With both flags set and no live target, the
    // point of interest stays; with neither flag, the evaluated coordinates do.
    if (mbAtPointOfInterest)
        position = context.mPointOfInterest;
    if (mbAtTargetPosition && target)
        position = target->getPosition();

    ActionApplyBuff action(ActorReference(instigator), ActorReference(recipient), buffId, 0,
                           static_cast<int32_t>(third), static_cast<int32_t>(fourth), 0, duration, stacks,
                           position.x, position.y, position.z, first, second);
    action.execute(false);
    return BehaviorStatus::Success;
}

// --- CancelBuffNode ---------------------------------------------------------

CancelBuffNode* CancelBuffNode::setName(const char* name)
{
    mBuffId = nameValue(name);
    return this;
}

BehaviorStatus CancelBuffNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    CActor* bearer = mbOnTarget ? context.mTarget.resolve() : owner;
    if (!bearer)
        return BehaviorStatus::Success;
    // Callbacks in the id still receive the owner, even when the target is the bearer.
    const uint32_t buffId = BehaviorTreeContext::evalId(mBuffId, context, owner);
    ActionCancelBuff action(ActorReference(bearer), buffId);
    action.execute(false);
    return BehaviorStatus::Success;
}

// --- RaiseLevelEventNode ----------------------------------------------------

RaiseLevelEventNode* RaiseLevelEventNode::setName(const char* name)
{
    mEventId = nameValue(name);
    return this;
}

BehaviorStatus RaiseLevelEventNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    LevelEventArgs arguments;
    arguments.mActorA.set(owner);
    arguments.mActorB.set(context.mTarget.resolve());
    // Only the team lookup needs an owner. The event is fired even when owner and target are both
    // missing.
    if (owner)
        arguments.mActorC.set(CTeam::findByTeam(owner->getTeam()));
    const uint32_t eventId = BehaviorTreeContext::evalId(mEventId, context, owner);
    CLevelLogic::fireOnAll(eventId, &arguments);
    return BehaviorStatus::Success;
}

} // namespace Kiv::Gameplay
