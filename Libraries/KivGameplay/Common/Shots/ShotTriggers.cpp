/*
 * Turns a shot's events into runs of a trigger's block list. The base handlers ignore their event,
 * and a derived trigger overrides the ones it waits for, applies its own condition and calls
 * fireFor, which builds a context on the stack and passes it to fire. The periodic and reach
 * triggers are polled through onUpdate, while the others react to a single event call.
 */
#include "KivGameplay/Common/Shots/ShotTriggers.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

ShotTrigger::~ShotTrigger() { mBlocks.clear(); }

void ShotTrigger::onStart(CShot*) {}
void ShotTrigger::onUpdate(CShot* shot)
{
    // The flag lets the note go out once per trigger, however often the shot still calls. With a
    // null shot it stays clear, so a later call can still report.
    if (!mbIdleUpdate && shot) {
        mbIdleUpdate = 1;
        shot->noteIdleUpdate();
    }
}
void ShotTrigger::onMotionStopped(CShot*) {}
void ShotTrigger::onMotionFinished(CShot*) {}
void ShotTrigger::onFirstHit(CShot*, CActor*, uint64_t) {}
void ShotTrigger::onHit(CShot*, CActor*, uint64_t) {}
void ShotTrigger::onExpire(CShot*) {}
void ShotTrigger::onVolumeEnter(CShot*, CActor*) {}
void ShotTrigger::onVolumeExit(CShot*, CActor*) {}
void ShotTrigger::onWorldContact(CShot*, uint64_t) {}
void ShotTrigger::onStop(CShot*, const Kiv::Math::Vector3&) {}

void ShotTrigger::fire(ShotContext& context)
{
    mCursor.begin(&mBlocks);
    mCursor.run(context);
}

void ShotTrigger::fireFor(CShot* shot, CActor* contextActor)
{
    ShotContext context;
    context.init(shot, 0.0f);
    context.mpContextActor = contextActor;
    fire(context);
}

void ShotTrigger::fireFor(CShot* shot, CActor* contextActor, uint64_t payload)
{
    ShotContext context;
    context.init(shot, 0.0f);
    context.mpContextActor = contextActor;
    context.mPayload = payload;
    // Marks the payload as given, so that a payload of 0 can be told from the overload that passes
    // none.
    context.mbPayloadPresent = 1;
    fire(context);
}

ShotTrigger* ShotTrigger::bindComponent(ShotTrigger* trigger, CShot* shot)
{
    if (shot)
        shot->ensurePhysics();
    return trigger;
}

ShotTrigger_Hit* ShotTrigger::bindComponent(ShotTrigger_Hit* trigger, CShot* shot, uint64_t flagMask)
{
    // The two null checks are independent: the shot gets its physics body even when the trigger is
    // null, and a null trigger is handed back as it came.
    if (shot)
        shot->ensurePhysics();
    if (trigger)
        trigger->mFlagMask = flagMask;
    return trigger;
}

ShotTrigger_Hit* ShotTrigger::excludeOwner(ShotTrigger_Hit* trigger)
{
    if (trigger)
        trigger->mbAllowOwner = 0;
    return trigger;
}

void ShotTrigger_Start::onStart(CShot* shot) { fireFor(shot, nullptr); }
void ShotTrigger_MotionStopped::onMotionStopped(CShot* shot) { fireFor(shot, nullptr); }
void ShotTrigger_MotionFinished::onMotionFinished(CShot* shot) { fireFor(shot, nullptr); }
void ShotTrigger_Expire::onExpire(CShot* shot) { fireFor(shot, nullptr); }
void ShotTrigger_Stop::onStop(CShot* shot, const Kiv::Math::Vector3&) { fireFor(shot, nullptr); }
void ShotTrigger_WorldContact::onWorldContact(CShot* shot, uint64_t payload) { fireFor(shot, nullptr, payload); }

void ShotTrigger_Hit::onFirstHit(CShot* shot, CActor* actor, uint64_t payload) { handleHit(shot, actor, payload); }

void ShotTrigger_Hit::handleHit(CShot* shot, CActor* actor, uint64_t payload)
{
    if (passes(shot, actor))
        fireFor(shot, actor, payload);
}

bool ShotTrigger_Hit::passes(CShot* shot, CActor* actor)
{
    if (!shot || !actor)
        return false;
    // The wanted id is cut to its low 48 bits before the comparison, so its upper 16 bits cannot
    // cause a mismatch.
    if (mActorId != 0 && getWorldId(actor) != (mActorId & 0xffffffffffffull))
        return false;
    if (!mbAllowLauncher && actor == shot->getLauncher())
        return false;
    CActor* owner = shot->getOwner();
    // The actor is known to be non-null here, so a shot without an owner rejects nobody by this
    // test.
    if (!mbAllowOwner && actor == owner)
        return false;
    const uint8_t team = owner ? owner->mTeam : shot->mTeam;
    // With mbSameTeam 0 and team 1, an actor of team 1 is rejected (true against false) and one of
    // team 2 passes (false against false). With mbSameTeam 1 the two results swap.
    if (team != CActor::kNoTeam && (team == actor->mTeam) != (mbSameTeam != 0))
        return false;
    // For a mask of 0x0000000200000001 flag 1 is required and flag 2 excluded: flags of 1 pass,
    // while 0 and 3 are rejected.
    if (mFlagMask != 0) {
        const uint32_t flags = static_cast<uint32_t>(getWorldFlags(actor));
        const uint32_t required = static_cast<uint32_t>(mFlagMask);
        const uint32_t excluded = static_cast<uint32_t>(mFlagMask >> 32);
        if ((flags & required) != required || (flags & excluded) != 0)
            return false;
    }
    return true;
}

void ShotTrigger_Periodic::onUpdate(CShot* shot)
{
    mElapsed += getFrameDelta();
    // Frame deltas that add up to the period count as reaching it, whatever
    // their sum's rounding (five 0.02 s or six 1/60 s frames make 0.1 s).
    if (mElapsed < mPeriod - kPeriodSlack)
        return;
    // The time beyond the period is dropped, not carried over: with a period of 0.1 and frames of
    // 0.06 the trigger fires every 0.12 s. An update fires at most once, however long the frame.
    mElapsed = 0.0f;
    fireFor(shot, nullptr);
}

void ShotTrigger_ReachTarget::onUpdate(CShot* shot)
{
    if (!shot)
        return;
    CActor* target = shot->getTarget();
    // The radius is read again at each update, so it follows a change of the target's body. If the
    // target goes away, the last radius read stays in use.
    if (!mbRadiusGiven && target)
        mRadius = target->getBodyRadius();
    float reach = mRadius + shot->mRadius;
    // Small bodies are raised to the minimum: 0.05 + 0.1 gives 0.15, which becomes 0.2.
    if (reach < kMinimumReach)
        reach = kMinimumReach;
    const Kiv::Math::Vector3 position = shot->getPosition();
    const Kiv::Math::Vector3* aim = shot->getTargetPosition();
    const float dx = position.x - aim->x;
    const float dy = position.y - aim->y;
    const float dz = position.z - aim->z;
    // Comparing squares avoids a square root and gives the same answer because reach is positive.
    // No earlier firing is remembered, so the list runs at each update that finds the shot within
    // reach.
    if (dx * dx + dy * dy + dz * dz < reach * reach)
        fireFor(shot, target);
}

void ShotTrigger_ReachTarget::onFirstHit(CShot* shot, CActor* actor, uint64_t payload)
{
    if (shot && actor && actor == shot->getTarget())
        fireFor(shot, actor, payload);
}

CShot* findShotById(uint64_t id) { return findByWorldId<CShot>(id); }

} // namespace Kiv::Gameplay
