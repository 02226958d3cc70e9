/*
 * Decides where an ability really starts and who else hears of it. The constructors fix the aim,
 * apply uses the process's roles to play, skip or forward, and play puts the request to the
 * caster's ability set. The outcome lands in mbPlayed, which replicate reads afterwards, so apply
 * has to run first. A play that did not start is not sent, except for a client's own request.
 */
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"

#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

// The target type is stored unchecked; play refuses a value outside the four constants.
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
    // Without this fallback play would find no target and refuse the ability, although the
    // position alone is enough to aim it.
    if (!target.resolve())
        mTargetType = kAtPosition;
}

void ActionPlayAbility::apply()
{
    CActor* caster = mpActor.resolve();
    if (!caster)
        return;
    // On a host only mbForce forces a play; the source actor is not consulted.
    if (isHost()) {
        mbPlayed = play(mbForce != 0) ? 1 : 0;
        return;
    }
    if (isClient()) {
        // A client does not start its own ability here. mbPlayed stays 0, and replicate lets the
        // action through as a request because it was issued locally.
        if (mbIssuedLocally)
            return;
    } else {
        // Neither client nor host: a dedicated server is the authority of
        // the simulation it runs, so it plays what its own rules, trees and
        // queued abilities start, and what its clients send, as a remote
        // authority does. A process with no role plays nothing.
        if (!isRemoteAuthority() && !isDedicatedServer())
            return;
        if (mbIssuedLocally) {
            // Forwarding leaves mbPlayed at 0, so replicate sends nothing for this action;
            // whatever starts the ability in answer has to announce it. The position and source
            // GUID are passed as pointers into this action, so they are good only while it lives.
            sendToChildren(caster, kMsgPlayAbilityRequest, static_cast<uint32_t>(mAbilityId),
                           mpTargetActor.resolve(), &mTargetPosition, static_cast<int32_t>(mTargetType),
                           &mSourceActorGuid, static_cast<int32_t>(mbPositionFlag),
                           static_cast<int32_t>(mExtraFlag));
            return;
        }
    }
    // An ability whose source actor is not simulated here is forced, and so is one with mbForce
    // set.
    const bool force = mbForce ? true : !shouldSimulateActor(mSourceActorGuid);
    mbPlayed = play(force) ? 1 : 0;
}

bool ActionPlayAbility::play(bool force)
{
    CActor* caster = mpActor.resolve();
    CAbilitySet* set = caster ? findChild<CAbilitySet>(caster) : nullptr;
    if (!set)
        return false;
    const auto id = static_cast<uint32_t>(mAbilityId);
    // The set is asked before the aim is looked at, so a refusal ends the play for each target
    // type.
    if (!set->canActivate(id, force ? 1u : 0u))
        return false;
    switch (mTargetType) {
    case kAtActor: {
        // The target is resolved at play time; one that has vanished since the action was built
        // makes the play fail rather than fall back to the position.
        CActor* target = mpTargetActor.resolve();
        return target && set->playAtActor(id, target, mSourceActorGuid);
    }
    case kAtPosition:
        return set->playAtPosition(id, mTargetPosition, mbPositionFlag != 0, mSourceActorGuid, 0.0f);
    case kAtActorAndPosition: {
        CActor* target = mpTargetActor.resolve();
        return target &&
               set->playAtActorAndPosition(id, target, mTargetPosition, mbPositionFlag != 0, mSourceActorGuid, 0.0f);
    }
    case kNoTarget:
        return set->play(id, mSourceActorGuid);
    default:
        return false;
    }
}

void ActionPlayAbility::replicate()
{
    // For example, a client's own request passes with mbPlayed 0, while a server's refused play
    // stops here.
    if (!mbPlayed && !(mbIssuedLocally && isClient()))
        return;
    // Any negative origin is sent as -1; an origin of 3 stays 3.
    sendPlayAbility(-1, actorGuidOf(mpActor), actorGuidOf(mpTargetActor), mTargetPosition,
                    static_cast<uint32_t>(mAbilityId), mTargetType, mbPositionFlag, mExtraFlag, mbIssuedLocally,
                    mSourceActorGuid, mOriginPeer < 0 ? -1 : mOriginPeer);
}

} // namespace Kiv::Gameplay
