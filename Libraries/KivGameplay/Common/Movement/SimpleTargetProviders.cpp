/*
 * Moves a target record frame by frame towards a fixed point, along a straight line or after
 * another actor. getTarget fills in the whole record first; advance then works on that same
 * record, and for the line and the approach its position is the only store of progress. So the
 * caller must keep one record per provider and pass it back unaltered. Frame length comes from the
 * world frame's delta, and the returned status tells the holder whether to go on.
 */
#include "KivGameplay/Common/Movement/SimpleTargetProviders.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Behavior/BehaviorMath.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

namespace Ops = BehaviorMath;
using Kiv::Math::Vector3;

namespace {

// The horizontal direction from a to b normalised; false when it is zero.
bool horizontalDirection(const Vector3& from, const Vector3& to, Vector3* out)
{
    const Vector3 flat{to.x - from.x, 0.0f, to.z - from.z};
    const float length = Ops::length(flat);
    // Written as a negation so that a NaN length is refused as well as zero; out is then left
    // unwritten.
    if (!(length > 0.0f))
        return false;
    *out = Ops::scale(flat, 1.0f / length);
    return true;
}

} // namespace

// --- PointTargetProvider ----------------------------------------------------

uint32_t PointTargetProvider::getTarget(TargetInfo& target)
{
    target.mPosition = mPoint;
    target.mFacing = Vector3::kUnitX;
    target.mKind = kTargetPoint;
    target.mActorId = 0;
    return kProviderValid;
}

uint32_t PointTargetProvider::advance(TargetInfo&)
{
    // With 1.0 s and frames of 0.25 s the limit runs 0.75, 0.5, 0.25 and finishes on the fourth
    // call, since 0.25 is not yet below one delta. Without a limit this stays valid for good.
    return mLimit.countDown(getFrameDelta()) ? kProviderFinished : kProviderValid;
}

float PointTargetProvider::getTimeLeft(const Vector3&) { return mLimit.timeLeft(); }

float PointTargetProvider::getSpeed(const Vector3&) { return 0.0f; }

// --- LineTargetProvider -----------------------------------------------------

uint32_t LineTargetProvider::getTarget(TargetInfo& target)
{
    if (!(mSpeed > 0.0f))
        return kProviderInvalid;
    const float length = Ops::length(mDirection);
    Vector3 facing;
    // The direction is used at whatever length it was given, so it is normalised here. The
    // fallback ignores height: a vertical line without a direction has no facing and is invalid.
    if (length >= Ops::kEpsilon)
        facing = Ops::scale(mDirection, 1.0f / length);
    else if (!horizontalDirection(mStart, mDestination, &facing))
        return kProviderInvalid;
    target.mPosition = mStart;
    target.mFacing = facing;
    target.mKind = kTargetLine;
    target.mActorId = 0;
    return kProviderValid;
}

uint32_t LineTargetProvider::advance(TargetInfo& target)
{
    if (!(mSpeed > 0.0f))
        return kProviderInvalid;
    const float step = mSpeed * getFrameDelta();
    const Vector3 remaining = Ops::sub(mDestination, target.mPosition);
    const float distance = Ops::length(remaining);
    // At speed 4 and a delta of 0.25 the step is 1, so a gap of 2.5 shrinks to 1.5, then 0.5, and
    // the next call lands on the destination instead of overshooting. The second test keeps a zero
    // distance out of the division below.
    if (distance < step || !(distance > 0.0f)) {
        target.mPosition = mDestination;
        return kProviderFinished;
    }
    target.mPosition = Ops::add(target.mPosition, Ops::scale(remaining, step / distance));
    return kProviderValid;
}

float LineTargetProvider::getTimeLeft(const Vector3& current)
{
    if (!(mSpeed > 0.0f))
        return -1.0f;
    return Ops::length(Ops::sub(mDestination, current)) / mSpeed;
}

float LineTargetProvider::getSpeed(const Vector3&) { return mSpeed; }

// --- ApproachActorTargetProvider --------------------------------------------

ApproachActorTargetProvider::ApproachActorTargetProvider(const Vector3& start, CActor* actor, float time)
    : mStart(start), mActor(actor), mLastKnown(actor ? actor->getPosition() : start), mTimeLeft(time)
{
}

uint32_t ApproachActorTargetProvider::getTarget(TargetInfo& target)
{
    CActor* actor = componentAs<CActor>(mActor.resolve());
    if (!actor)
        return kProviderInvalid;
    // Read again because the actor may have moved since construction. An actor straight above or
    // below the start gives no horizontal facing, which also answers invalid.
    mLastKnown = actor->getPosition();
    Vector3 facing;
    if (!horizontalDirection(mStart, mLastKnown, &facing))
        return kProviderInvalid;
    target.mPosition = mStart;
    target.mFacing = facing;
    target.mKind = kTargetApproach;
    target.mActorId = getWorldId(actor);
    return kProviderValid;
}

uint32_t ApproachActorTargetProvider::advance(TargetInfo& target)
{
    if (CActor* actor = componentAs<CActor>(mActor.resolve()))
        mLastKnown = actor->getPosition();
    else
        target.mActorId = 0;
    const float delta = getFrameDelta();
    mTimeLeft -= delta;
    if (mTimeLeft > delta) {
        // The time left is already reduced here and exceeds delta, so the fraction stays below 1.
        // With 1.0 s, a delta of 0.25 and a still actor 3 away, the first frame moves 0.25/0.75 of
        // 3, which is 1, the second 0.25/0.5 of 2, again 1; the third has 0.25 left, not more than
        // delta, and lands.
        const Vector3 movement = Ops::scale(Ops::sub(mLastKnown, target.mPosition), delta / mTimeLeft);
        target.mPosition = Ops::add(target.mPosition, movement);
        const float length = Ops::length(movement);
        // Without movement the previous facing stands. Unlike the starting one, this facing may
        // tilt up or down.
        if (length > 0.0f)
            target.mFacing = Ops::scale(movement, 1.0f / length);
        return kProviderValid;
    }
    mTimeLeft = 0.0f;
    target.mPosition = mLastKnown;
    return kProviderFinished;
}

float ApproachActorTargetProvider::getTimeLeft(const Vector3&) { return mTimeLeft; }

float ApproachActorTargetProvider::getSpeed(const Vector3& current)
{
    // The delta as a lower bound keeps the speed finite in the last frame and after the time is
    // set to 0.
    const float time = std::max(mTimeLeft, getFrameDelta());
    return time > 0.0f ? Ops::length(Ops::sub(mLastKnown, current)) / time : 0.0f;
}

} // namespace Kiv::Gameplay
