/*
 * Steers a shot frame by frame towards an aim point, with a limited turn rate or by pointing
 * straight at it. The set-up methods return the motion so they can be chained, and they fill the
 * fields that update reads. Some of them add to the turn rate instead of replacing it, and some
 * change the shot's own heading or target point, so repeating or reordering them can change the
 * flight. An update settles timeout, wobble, speed and target loss first, then the aim and stride,
 * then arrival, and only then turns and moves the shot.
 */
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Math/Intersect2D.h"
#include "KivGameplay/Common/Shots/ShotSteering.h"
#include "KivGameplay/Common/Shots/ShotVectors.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using namespace ShotVectors;
namespace Ops = Kiv::Math::VectorOps;

namespace {

constexpr ShotWobbleSetupDraws kHeadingSetup{15, 777, 644};
constexpr ShotWobbleSetupDraws kTurnSetup{333, 14444, 144};
constexpr ShotWobbleEventDraws kHeadingEvents{855, 924, false, 957, 6444, false, 343, 9499, true};
constexpr ShotWobbleEventDraws kTurnEvents{255, 3924, false, 557, 12444, false, 9344, 564, false};

// World state bits of a homing target: 17 set while it can be aimed at;
// 11 or 12 set when it must no longer be.
constexpr uint64_t kTargetableFlag = 1ull << 17;
constexpr uint64_t kUntargetableFlags = (1ull << 11) | (1ull << 12);

// Closer than this (squared) to the aim point, the shot has arrived.
constexpr float kArrivalDistanceSq = 0.00001f;
// How far ahead the aim lies when the shot flies straight on.
constexpr float kStraightAimDistance = 10000.0f;

// The ground direction of a unit vector, or the fallback: the launch actor's
// facing on the ground ((1, 0) when too short), (0, 1) without one.
Vector2 groundOf(const Vector3& v, const CActor* launcher)
{
    Vector2 fallback{0.0f, 1.0f};
    if (launcher) {
        const Vector3 facing = launcher->getForward();
        fallback = normaliseBelow(Vector2{facing.x, facing.z}, 1.1920929e-6f, Vector2::kUnitX);
    }
    // A vector pointing almost straight up or down has too little ground length to give a
    // direction, so the fallback stands in.
    return normaliseBelow(Vector2{v.x, v.z}, 1e-4f, fallback);
}

bool isTargetLost(CShot* shot)
{
    CActor* target = shot->getTarget();
    if (!target)
        return true;
    const uint64_t flags = getWorldFlags(target);
    return !(flags & kTargetableFlag) || (flags & kUntargetableFlags) != 0;
}

} // namespace

GuidedShotMotion& GuidedShotMotion::setSpeed(CShot* shot, float speed)
{
    mSpeed = speed + shot->getLaunchSpeed();
    // From the initial -1, a flight time of 91 gives a turn rate of 90 degrees per second. Calling
    // setFlightTime as well, with bit 0 clear, would add the 91 again.
    mTurnRate += shot->getFlightTime();
    return *this;
}

GuidedShotMotion& GuidedShotMotion::setFlightTime(CShot* shot, uint32_t keepTurnRate, float seconds)
{
    mFlightTime = seconds;
    if (!(keepTurnRate & 1u))
        mTurnRate += shot->getFlightTime();
    return *this;
}

GuidedShotMotion& GuidedShotMotion::setAcceleration(float acceleration, float minimumSpeed, float maximumSpeed)
{
    mAcceleration = acceleration;
    mMinimumSpeed = minimumSpeed;
    mMaximumSpeed = maximumSpeed;
    return *this;
}

GuidedShotMotion& GuidedShotMotion::aimAtTargetPoint(CShot* shot, uint32_t includeHeight, float height)
{
    const Vector3 target = *shot->getTargetPosition();
    // This overwrites the shot's own target point, so a later launch aims from the shifted one. A
    // target at (3, 2, 5) with height 1 becomes (3, 3, 6) with includeHeight and (3, 1, 6)
    // without.
    shot->setTargetPosition({target.x, (includeHeight ? target.y : 0.0f) + height, target.z + 1.0f});
    return *this;
}

GuidedShotMotion& GuidedShotMotion::setAimHeight(float height)
{
    mAimHeight = height;
    return *this;
}

GuidedShotMotion& GuidedShotMotion::launch(CShot* shot, uint32_t useLauncherFacing, float addedTurnRate, float angle)
{
    // Added before the early return below, so it counts even when the shot is not turned.
    mTurnRate += addedTurnRate;
    const float turn = shot->getLaunchAngle() + angle;
    const CActor* launcher = useLauncherFacing ? shot->getLauncher() : nullptr;
    // Without a turn and without a launcher to copy, the shot keeps the heading it already has.
    if (turn == 0.0f) {
        if (launcher)
            shot->setHeading(normaliseOr(launcher->getForward(), Vector3::kUnitX));
        return *this;
    }
    Vector3 heading = launcher ? normaliseOr(launcher->getForward(), Vector3::kUnitX)
                               : Ops::sub(*shot->getTargetPosition(), shot->getPosition());
    heading = normaliseBelow(heading, 0.001f, Vector3::kUnitX);
    heading = normaliseOr(rotateAboutVertical(heading, turn), Vector3::kUnitX);
    shot->setHeading(heading);
    mLastDirection = heading;
    return *this;
}

GuidedShotMotion& GuidedShotMotion::disableArrival()
{
    mbNoArrivalCheck = 1;
    return *this;
}

GuidedShotMotion& GuidedShotMotion::flyStraightWhenTargetLost()
{
    mbFlyStraightWhenTargetLost = 1;
    return *this;
}

GuidedShotMotion& GuidedShotMotion::setTimeout(float seconds)
{
    mTimeout.set(seconds, getWorldTime());
    return *this;
}

GuidedShotMotion& GuidedShotMotion::setHeadingWobble(CShot* shot, bool randomSign, bool randomStart,
                                                     float minimumInterval, float maximumInterval,
                                                     float minimumValue, float maximumValue)
{
    mHeadingWobble.setUp(shot->getSeed(), kHeadingSetup, randomSign, randomStart, minimumInterval, maximumInterval,
                         minimumValue, maximumValue, getWorldTime());
    return *this;
}

GuidedShotMotion& GuidedShotMotion::setTurnWobble(CShot* shot, bool randomSign, bool randomStart,
                                                  float minimumInterval, float maximumInterval, float minimumValue,
                                                  float maximumValue)
{
    mTurnWobble.setUp(shot->getSeed(), kTurnSetup, randomSign, randomStart, minimumInterval, maximumInterval,
                      minimumValue, maximumValue, getWorldTime());
    return *this;
}

int32_t GuidedShotMotion::update(CShot* shot, float dt)
{
    const float now = getWorldTime();
    const CActor* launcher = shot->getLauncher();
    Vector3 position = shot->getPosition();
    Vector3 heading = shot->getDirection();

    if (mTimeout.expired(shot, now))
        return kShotFlightOver;

    const uint32_t seed = shotWobbleSeed(shot, mHeadingWobble, mTurnWobble);
    turnByHeadingWobble(shot, mHeadingWobble, seed, kHeadingEvents, now, &heading);

    mSpeed = acceleratedShotSpeed(mSpeed, mAcceleration, mMinimumSpeed, mMaximumSpeed, dt);

    // The loss is latched: once set, the test is not repeated, so a target that becomes valid
    // again does not win the shot back.
    if (!mbTargetLost && shot->getMotionKind() == CShot::kAtActor)
        mbTargetLost = isTargetLost(shot) ? 1 : 0;

    Vector3 aim;
    if (mbFlyStraightWhenTargetLost && mbTargetLost) {
        // The aim is laid out anew from the current position each frame, so it keeps its distance
        // ahead and the shot does not close in on it.
        aim = Ops::addScaled(position, heading, kStraightAimDistance);
    } else {
        aim = *shot->getTargetPosition();
        aim.y += mAimHeight;
    }

    // Below the floor, the shot and its aim are raised to it and fly level.
    bool level = false;
    // With the floor at -101, a shot at height -103 continues from -101 and its step this frame
    // has no vertical part. Only the local position is raised here; the shot receives it with the
    // move at the end.
    if (aim.y < mMinimumHeight || position.y < mMinimumHeight) {
        level = true;
        aim.y = std::max(aim.y, mMinimumHeight);
        position.y = std::max(position.y, mMinimumHeight);
    }

    const Vector3 toAim = Ops::sub(aim, position);
    float stride = 0.0f;
    if (mSpeed > 0.0f) {
        stride = mSpeed * dt;
    } else if (mFlightTime > 0.0f) {
        const float remaining = std::max(mFlightTime - mElapsed, 0.0f);
        if (std::fabs(remaining) < kEpsilon)
            stride = Ops::length(toAim) + 0.1f; // time is up: reach the point now
        else
            stride = Ops::length(toAim) * dt / remaining;
    }
    mElapsed += dt;

    // Fired before the rate is computed below, so a new wobble value already counts in this frame.
    mTurnWobble.fire(seed, kTurnEvents, now, nullptr);

    if (!mbNoArrivalCheck) {
        const float distanceSq = Ops::dot(toAim, toAim);
        // A stride longer than the remaining distance also counts as arrival, which keeps the shot
        // from jumping past the aim. At speed 30 and 0.1 seconds the stride is 3, so a shot 2
        // units away (4 < 9) is placed on the aim.
        if (distanceSq < kArrivalDistanceSq || distanceSq < stride * stride) {
            shot->setPosition(aim);
            return kShotFlightCompleted;
        }
    }

    const float rate = mTurnWobble.mValue + mTurnRate;
    Vector3 desired = toAim;
    if (level)
        desired.y = 0.0f;
    desired = normaliseBelow(desired, 0.001f, Vector3::kUnitX);

    Vector3 next = desired;
    if (rate > 0.0f) {
        const Vector3 current = normaliseOr(shot->getDirection(), Vector3::kUnitZ);
        const Vector2 currentGround = groundOf(current, launcher);
        const Vector2 desiredGround = groundOf(normaliseOr(desired, Vector3::kUnitZ), launcher);
        // The angle helper answers in [0, 2 pi); the turn takes the short way.
        float sigma = Kiv::Math::signedAngle2D(desiredGround, currentGround) * (180.0f / kPi);
        if (sigma > 180.0f)
            sigma -= 360.0f;
        if (std::fabs(sigma) >= kEpsilon) {
            const float limit = rate * dt;
            // An angle of 270 has become -90 by now. At 90 degrees per second and 0.1 seconds the
            // limit is 9, so the turn is -9 and phi is +9 degrees in radians, taking a current
            // direction of (1, 0, 0) to about (0.988, 0, 0.156).
            const float turn = std::clamp(sigma, -limit, limit);
            const float phi = -turn * kPi / 180.0f;
            const float c = std::cos(phi);
            const float s = std::sin(phi);
            // A turning step stays on the ground plane; when the ground directions already agree,
            // next keeps the desired direction with its height.
            next = normaliseOr({current.x * c - current.z * s, 0.0f, current.x * s + current.z * c}, Vector3::kUnitX);
            shot->setHeading(next);
        }
    }

    mLastDirection = next;
    if (level) {
        mLastDirection.y = 0.0f;
        mLastDirection = normaliseBelow(mLastDirection, 0.001f, Vector3::kUnitX);
    }
    shot->setPosition(Ops::addScaled(position, mLastDirection, stride));
    // With a positive rate the heading was already handled in the turning branch; otherwise it
    // follows the step directly.
    if (rate <= 0.0f && Ops::dot(mLastDirection, mLastDirection) >= kEpsilon)
        shot->setHeading(mLastDirection);
    return kShotKeepFlying;
}

} // namespace Kiv::Gameplay
