/*
 * Sends a shot out along the ground and brings it back to its launch actor. mTimeLeft drives it
 * all: above 0 the shot is outbound, at 0 and below it is returning, and both update and speedAt
 * choose the leg by that sign. update handles the turn and any overshoot, then leaves the movement
 * to step, which takes its distance from speedAt. Set-up order matters: setOutboundDistance, then
 * launch, then setEasing, since each reads what the one before it stored.
 */
#include "KivGameplay/Common/Shots/ReturningShotMotion.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ShotVectors.h"

#include <cmath>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using namespace ShotVectors;
namespace Ops = Kiv::Math::VectorOps;

namespace {

// Closer than this on the ground (squared), the shot is back.
constexpr float kReturnedDistanceSq = 1.0f;

// The values are those of the option bits under kEasingMask, so they cannot be renumbered on their
// own.
enum : uint8_t { kEaseLinear = 0, kEaseQuadratic = 1, kEaseSine = 2, kEaseNone = 3 };

// The launch actor's position; without one the shot's own, with a Warning.
Vector3 launchOrigin(CShot* shot, const char* operation)
{
    if (const CActor* launcher = shot->getLauncher())
        return launcher->getPosition();
    KIV_LOG(Kiv::Base::kLogWarning, "ReturningShotMotion::%s: no launch actor, measuring from the shot", operation);
    return shot->getPosition();
}

// The launch actor's facing on the ground, normalised ((1, 0) when too short).
Vector2 launcherGroundFacing(const CActor* launcher)
{
    const Vector3 facing = launcher->getForward();
    return normaliseBelow(Vector2{facing.x, facing.z}, 1.1920929e-6f, Vector2::kUnitX);
}

// The ground direction from a point to the target point; unit x when the
// ground distance is below the float epsilon.
Vector3 groundDirectionTowards(const Vector3& from, const Vector3& target)
{
    const float dx = target.x - from.x;
    const float dz = target.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length < kEpsilon)
        return Vector3::kUnitX;
    return {dx / length, 0.0f, dz / length};
}

} // namespace

ReturningShotMotion& ReturningShotMotion::setReturnSpeed(float speed)
{
    mReturnSpeed = speed;
    return *this;
}

ReturningShotMotion& ReturningShotMotion::setTurnOnFirstHit(bool turn)
{
    mOptions = static_cast<uint8_t>(turn ? (mOptions | kTurnOnFirstHit) : (mOptions & ~kTurnOnFirstHit));
    return *this;
}

ReturningShotMotion& ReturningShotMotion::clearHitsOnReturn()
{
    mOptions |= kClearHitsOnReturn;
    return *this;
}

ReturningShotMotion& ReturningShotMotion::setOutboundDistance(CShot* shot, float distance)
{
    mOutboundDistance = distance;
    const Vector3 origin = launchOrigin(shot, "setOutboundDistance");
    // The direction keeps its vertical part here, unlike the ground directions used for the
    // movement.
    const Vector3 away = normaliseOr(Ops::sub(*shot->getTargetPosition(), origin), Vector3::kUnitZ);
    shot->setTargetPosition(Ops::addScaled(origin, away, distance));
    return *this;
}

ReturningShotMotion& ReturningShotMotion::launch(CShot* shot, uint32_t useLauncherFacing, float speed, float distance,
                                                 float angle)
{
    mSpeed = speed + shot->getLaunchSpeed();
    // The time comes from the speed argument alone: speed 10 and distance 20 give 2 seconds,
    // whatever launch speed was added to mSpeed. A speed of 0 has no usable time.
    mTimeLeft = distance / speed;
    const float turn = shot->getLaunchAngle() + angle;
    const CActor* launcher = useLauncherFacing ? shot->getLauncher() : nullptr;

    if (turn == 0.0f) {
        if (launcher) {
            const Vector2 facing = launcherGroundFacing(launcher);
            shot->setGroundHeading(facing.x, facing.y);
        }
        return *this;
    }

    Vector2 base = launcher ? launcherGroundFacing(launcher) : shot->getGroundDirection();
    base = normaliseBelow(base, 0.001f, Vector2::kUnitX);
    const Vector3 turned = rotateAboutVertical({base.x, 0.0f, base.y}, turn);
    shot->setHeading(normaliseOr({turned.x, 0.0f, turned.z}, Vector3::kUnitX));

    const Vector3 origin = launchOrigin(shot, "launch");
    const float reach =
        mOutboundDistance > 0.0f ? mOutboundDistance : Ops::length(Ops::sub(*shot->getTargetPosition(), origin));
    // step steers at the target point anew each time, so turning only the heading would be undone
    // by the first step; the point has to move too.
    shot->setTargetPosition(Ops::addScaled(origin, shot->getDirection(), reach));
    return *this;
}

ReturningShotMotion& ReturningShotMotion::setEasing(uint32_t mode, float rampTime)
{
    mOptions = static_cast<uint8_t>((mOptions & ~kEasingMask) | (mode & kEasingMask));
    mRampTime = rampTime;
    const float s = mSpeed;
    float shortfall = 0.0f;
    switch (mode & kEasingMask) {
    case kEaseLinear:
        // A linear ramp from s down to 0 covers half of s * rampTime. With s 10, 2 seconds set by
        // the launch and a ramp of 1, that is 5, and the time becomes (20 - 5) / 10 + 1 = 2.5: 15
        // at full speed, then 5 while slowing.
        shortfall = s * rampTime * 0.5f;
        break;
    case kEaseQuadratic:
        shortfall = s * (2.0f * rampTime - 0.33333334f);
        break;
    case kEaseSine:
        shortfall = s * rampTime * 0.25f * kPi;
        break;
    default:
        break;
    }
    mTimeLeft = (mTimeLeft * s - shortfall) / s + rampTime;
    return *this;
}

float ReturningShotMotion::speedAt(float t) const
{
    const float r = mRampTime;
    const float s = mSpeed;
    const uint8_t mode = mOptions & kEasingMask;
    if (mode == kEaseNone)
        return s;
    // The leg is chosen by the stored mTimeLeft, not by t, so both samples of one step lie on the
    // same curve even when t reaches 0.
    if (mTimeLeft > 0.0f) {
        // With no ramp this returns before the divisions by r below.
        if (!(t < r))
            return s;
        switch (mode) {
        case kEaseLinear:
            // Falls from s at t = r to 0 at t = 0: with s 10 and r 2, t = 1 gives 10 * (1 - 2) / 2
            // + 10 = 5.
            return s * (t - r) / r + s;
        case kEaseQuadratic: {
            const float u = (r - t) / r;
            // Equal to s * (t / r) squared: with s 10 and r 2, t = 1 gives u = 0.5 and a speed of
            // 2.5.
            return s + u * s * (u - 2.0f);
        }
        default:
            return s + s * std::sin((t - r) * 0.5f * kPi / r);
        }
    }
    if (!(t > -r))
        return s;
    switch (mode) {
    case kEaseLinear:
        // t is negative on the way back, so this rises from 0 at the turn to s at t = -r.
        return s * t / -r;
    case kEaseQuadratic: {
        const float u = t / -r;
        return u * u * s;
    }
    default:
        return s - s * std::cos(t * 0.5f * kPi / -r);
    }
}

void ReturningShotMotion::step(CShot* shot, float dt)
{
    const Vector3 position = shot->getPosition();
    const Vector3 heading = groundDirectionTowards(position, *shot->getTargetPosition());
    // Average of the speeds at both ends of the step, times dt. mTimeLeft must still hold the old
    // value here, which is why it is counted down last.
    const float distance = dt * 0.5f * (speedAt(mTimeLeft) + speedAt(mTimeLeft - dt));
    shot->setPosition(Ops::addScaled(position, heading, distance));
    shot->setHeading(heading);
    mTimeLeft -= dt;
}

int32_t ReturningShotMotion::update(CShot* shot, float dt)
{
    shot->setMarked(1);
    const Vector3 start = shot->getPosition();

    // A raised counter (a definition's hook saying "turn back now") turns the
    // shot in every mode; the turn-on-hit option also turns it at its first
    // hit.
    const bool hitTurn = shot->mCounter > 0 || (shot->getHitCount() > 0 && (mOptions & kTurnOnFirstHit));
    // The mTimeLeft test keeps a hit or a counter that stays raised from turning the shot again
    // while it is on its way back.
    if (mTimeLeft > 0.0f && (mTimeLeft <= dt || hitTurn)) {
        if (!hitTurn) {
            // Finish the outbound leg first; the rest of the step goes back.
            dt -= mTimeLeft;
            step(shot, mTimeLeft);
        }
        mTimeLeft = 0.0f;
        CActor* launcher = shot->getLauncher();
        if (!launcher)
            return kShotFlightCompleted;
        shot->setTarget(launcher, 1);
        if (mReturnSpeed > 0.0f)
            mSpeed = mReturnSpeed;
        // Faces the new target before the overshoot test below, which would otherwise take the
        // outbound heading for a shot that has passed its target.
        shot->setHeading(groundDirection(Ops::sub(*shot->getTargetPosition(), start)));
        if (mOptions & kClearHitsOnReturn)
            shot->clearHitActors();
    }

    // Past the target point (it moved, or the shot overshot it): slow down to
    // a stop ahead, then turn again.
    if (mTimeLeft <= 0.0f && mRampTime > 0.0f) {
        const Vector3 towards = groundDirection(Ops::sub(*shot->getTargetPosition(), start));
        const Vector3 heading = shot->getDirection();
        // A negative dot product means that the target lies behind the shot.
        if (Ops::dot(heading, towards) < 0.0f) {
            const float ramp = mRampTime;
            float braking = 0.0f;
            switch (mOptions & kEasingMask) {
            case kEaseLinear:
                braking = mSpeed * ramp * 0.5f;
                break;
            case kEaseQuadratic:
                braking = mSpeed * (2.0f * ramp - 0.33333334f);
                break;
            case kEaseSine:
                braking = ramp * 0.25f * mSpeed * kPi;
                break;
            default:
                break;
            }
            // A positive time puts the shot back on the outbound curve, so it slows from mSpeed to
            // 0 and turns again when the ramp runs out. The target point moves ahead meanwhile, by
            // 5 for a linear ramp of 1 at speed 10, to keep step from reversing at once.
            mTimeLeft = ramp;
            shot->setTargetPosition(Ops::addScaled(start, heading, braking));
        }
    }

    step(shot, dt);

    if (mTimeLeft > 0.0f)
        return kShotKeepFlying;
    if (!shot->getLauncher())
        return kShotFlightCompleted;
    const Vector3 position = shot->getPosition();
    const Vector3& target = *shot->getTargetPosition();
    const float dx = target.x - position.x;
    const float dz = target.z - position.z;
    // Squared ground distance, so no root is needed: offsets of 0.5 and 0.5 give 0.5 and finish
    // the flight, while 1 and 0 give 1 and fly on.
    if (dx * dx + dz * dz >= kReturnedDistanceSq)
        return kShotKeepFlying;
    // Steps move along the ground only, so this also gives the shot the target's height.
    shot->setPosition(target);
    return kShotFlightCompleted;
}

} // namespace Kiv::Gameplay
