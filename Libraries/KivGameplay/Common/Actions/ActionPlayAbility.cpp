#include "KivGameplay/Common/Actions/ActionPlayAbility.h"

#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

ActionPlayAbility::ActionPlayAbility(ActorReference caster, ActorReference target, const Vector3& position,
                                     int32_t abilityId, int8_t targetType)
    : mpActor(caster), mpTargetActor(target), mTargetPosition(position), mAbilityId(abilityId),
      mTargetType(targetType)
{
}

ActionPlayAbility::ActionPlayAbility(ActorReference caster, int32_t abilityId)
    : mpActor(caster), mpTargetActor(ActorReference::fromGuid(0)), mTargetPosition(Vector3::kZero),
      mAbilityId(abilityId), mTargetType(kNoTarget)
{
}

ActionPlayAbility::ActionPlayAbility(ActorReference caster, ActorReference target, int32_t abilityId)
    : mpActor(caster), mpTargetActor(target), mTargetPosition(Vector3::kZero), mAbilityId(abilityId),
      mTargetType(kAtActor)
{
}

ActionPlayAbility::ActionPlayAbility(ActorReference caster, const Vector3& position, int32_t abilityId)
    : mpActor(caster), mpTargetActor(ActorReference::fromGuid(0)), mTargetPosition(position), mAbilityId(abilityId),
      mTargetType(kAtPosition)
{
}

ActionPlayAbility::ActionPlayAbility(ActorReference caster, ActorReference& target, const Vector3& position,
                                     int32_t abilityId)
    : mpActor(caster), mpTargetActor(target), mTargetPosition(position), mAbilityId(abilityId),
      mTargetType(kAtActorAndPosition)
{
    if (!target.resolve())
        mTargetType = kAtPosition;
}

void ActionPlayAbility::apply()
{
    CActor* caster = mpActor.resolve();
    if (!caster)
        return;
    if (isHost()) {
        mbPlayed = play(mbForce != 0) ? 1 : 0;
        return;
    }
    if (isClient()) {
        if (mbIssuedLocally)
            return;
    } else {
        if (!isRemoteAuthority())
            return;
        if (mbIssuedLocally) {
            sendToChildren(caster, kMsgPlayAbilityRequest, static_cast<uint32_t>(mAbilityId),
                           mpTargetActor.resolve(), &mTargetPosition, static_cast<int32_t>(mTargetType),
                           &mSourceActorGuid, static_cast<int32_t>(mbPositionFlag),
                           static_cast<int32_t>(mExtraFlag));
            return;
        }
    }
    const bool force = mbForce ? true : !shouldSimulateActor(mSourceActorGuid);
    mbPlayed = play(force) ? 1 : 0;
}

// The least form of the ability set's plays: the ability takes its target
// and its source id and enters its running state.
bool ActionPlayAbility::play(bool force)
{
    CActor* caster = mpActor.resolve();
    CAbilitySet* set = caster ? findChild<CAbilitySet>(caster) : nullptr;
    if (!set)
        return false;
    const auto id = static_cast<uint32_t>(mAbilityId);
    if (!set->canActivate(id, force ? 1u : 0u))
        return false;
    CAbility* ability = set->findAbility(id);
    if (!ability)
        return false;
    CActor* target = nullptr;
    if (mTargetType == kAtActor || mTargetType == kAtActorAndPosition) {
        target = mpTargetActor.resolve();
        if (!target)
            return false;
    } else if (mTargetType != kAtPosition && mTargetType != kNoTarget) {
        return false;
    }

    switch (mTargetType) {
    case kAtActor:
        ability->setTargetActor(WeakHandle(target));
        break;
    case kAtPosition:
        ability->setTargetPosition(mTargetPosition);
        break;
    case kAtActorAndPosition:
        ability->setTargetActor(WeakHandle(target));
        ability->mTargetPosition = mTargetPosition;
        break;
    default:
        break;
    }
    if (mTargetType == kAtPosition || mTargetType == kAtActorAndPosition) {
        if (mbPositionFlag)
            ability->mFlags |= CAbility::kFlagPosition;
        else
            ability->mFlags &= ~CAbility::kFlagPosition;
    }
    ability->setSourceActorGuid(mSourceActorGuid);
    ability->changeState(CAbility::kStateRunning);
    return ability->isRunning();
}

void ActionPlayAbility::replicate()
{
    if (!mbPlayed && !(mbIssuedLocally && isClient()))
        return;
    sendPacket("PktPlayAbility", mOriginPeer < 0 ? -1 : mOriginPeer);
}

} // namespace Kiv::Gameplay
