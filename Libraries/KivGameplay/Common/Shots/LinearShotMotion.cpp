/*
 * Flies a shot over a fixed ground distance, one step per update. launch sets the speed, the
 * heading and the length of the flight; update then turns the heading, changes the speed and moves
 * the shot until mTravelled meets mTotalDistance or the timeout expires. The configuring calls
 * return the motion so that they chain, and addAngle has to come before launch, which is where
 * mAddedAngle is read.
 */
#include "KivGameplay/Common/Shots/LinearShotMotion.h"

#include "KivBase/Log/Log.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ShotSteering.h"
#include "KivGameplay/Common/Shots/ShotVectors.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;
using namespace ShotVectors;
namespace Ops = Kiv::Math::VectorOps;

namespace {

// Both wobbles are fed the same shot seed, so each has its own set of draw constants.
constexpr ShotWobbleSetupDraws kHeadingSetup{190, 777, 644};
constexpr ShotWobbleSetupDraws kTurnSetup{533, 14444, 144};
constexpr ShotWobbleEventDraws kHeadingEvents{855, 924, true, 957, 6444, true, 333, 9934, true};
constexpr ShotWobbleEventDraws kTurnEvents{255, 3924, true, 557, 12444, true, 557, 944, false};

} // namespace

LinearShotMotion& LinearShotMotion::launch(CShot* shot, float speed, float range, float angle)
{
    mSpeed = speed + shot->getLaunchSpeed();
    // Added rather than assigned, so a rate given by addTurnRate before the launch is kept.
    mTurnRate += shot->getFlightTime();

    Vector3 origin;
    if (const CActor* launcher = shot->getLauncher()) {
        origin = launcher->getPosition();
    } else {
        KIV_LOG(Kiv::Base::kLogWarning, "LinearShotMotion::launch: no launch actor, measuring from the shot");
        origin = shot->getPosition();
    }
    const Vector3 along = groundDirection(Ops::sub(*shot->getTargetPosition(), origin));
    const Vector3 end{origin.x + along.x * range, origin.y, origin.z + along.z * range};

    const Vector3 position = shot->getPosition();
    const float dx = end.x - position.x;
    const float dz = end.z - position.z;
    // The range counts from the launch actor, but the flight from the shot itself. With the actor
    // at x 0, the target towards +x, a range of 10 and the shot at x 1, the end is at x 10 and
    // mTotalDistance is 9.
    mTotalDistance = std::sqrt(dx * dx + dz * dz);
    shot->setHeading(mTotalDistance > 0.0001f ? Vector3{dx / mTotalDistance, 0.0f, dz / mTotalDistance}
                                              : Vector3::kUnitX);

    // The turn swings only the heading; mTotalDistance stays, so a turned shot flies just as far
    // to a different end point.
    const float turn = shot->getLaunchAngle() + mAddedAngle + angle;
    if (turn != 0.0f) {
        const Vector3 heading = normaliseBelow(shot->getDirection(), 0.001f, Vector3::kUnitX);
        shot->setHeading(rotateAboutVertical(heading, turn));
    }
    return *this;
}

LinearShotMotion& LinearShotMotion::addAngle(float degrees)
{
    mAddedAngle += degrees;
    return *this;
}

LinearShotMotion& LinearShotMotion::addTurnRate(float degreesPerSecond)
{
    mTurnRate += degreesPerSecond;
    return *this;
}

LinearShotMotion& LinearShotMotion::setAcceleration(float acceleration, float minimumSpeed, float maximumSpeed)
{
    mAcceleration = acceleration;
    mMinimumSpeed = minimumSpeed;
    mMaximumSpeed = maximumSpeed;
    return *this;
}

LinearShotMotion& LinearShotMotion::setTimeout(float seconds)
{
    mTimeout.set(seconds, getWorldTime());
    return *this;
}

LinearShotMotion& LinearShotMotion::setHeadingWobble(CShot* shot, bool randomSign, bool randomStart,
                                                     float minimumInterval, float maximumInterval,
                                                     float minimumValue, float maximumValue)
{
    mHeadingWobble.setUp(shot->getSeed(), kHeadingSetup, randomSign, randomStart, minimumInterval, maximumInterval,
                         minimumValue, maximumValue, getWorldTime());
    return *this;
}

LinearShotMotion& LinearShotMotion::setTurnWobble(CShot* shot, bool randomSign, bool randomStart,
                                                  float minimumInterval, float maximumInterval, float minimumValue,
                                                  float maximumValue)
{
    mTurnWobble.setUp(shot->getSeed(), kTurnSetup, randomSign, randomStart, minimumInterval, maximumInterval,
                      minimumValue, maximumValue, getWorldTime());
    return *this;
}

int32_t LinearShotMotion::update(CShot* shot, float dt)
{
    const float now = getWorldTime();
    Vector3 heading = shot->getDirection();

    if (mTimeout.expired(shot, now))
        return kShotFlightOver;

    const uint32_t seed = shotWobbleSeed(shot, mHeadingWobble, mTurnWobble);
    turnByHeadingWobble(shot, mHeadingWobble, seed, kHeadingEvents, now, &heading); // the step below flies it
    // No heading is passed here: the wobble's value serves as a turn rate below, not as an angle.
    mTurnWobble.fire(seed, kTurnEvents, now, nullptr);

    const float rate = mTurnWobble.mValue + mTurnRate;
    if (rate != 0.0f) {
        heading = normaliseOr(rotateAboutVertical(heading, rate * dt), Vector3::kUnitX);
        shot->setHeading(heading);
    }

    // The speed changes before the stride is taken, so the new speed covers the whole step.
    mSpeed = acceleratedShotSpeed(mSpeed, mAcceleration, mMinimumSpeed, mMaximumSpeed, dt);

    const Vector3 position = shot->getPosition();
    const float remaining = mTotalDistance - mTravelled;
    // Cut to what is left so that the last step cannot overshoot: at speed 20, dt 0.1 and 1.5
    // remaining, the shot moves 1.5, not 2.
    const float stride = std::min(mSpeed * dt, remaining);
    shot->setPosition(Ops::addScaled(position, heading, stride));
    // Old position plus the distance left before the move is the same point as new position plus
    // the distance left after it.
    shot->setTargetPosition(Ops::addScaled(position, heading, remaining));
    mTravelled += stride;

    // mTravelled is a sum of rounded strides, so the end is tested with a tolerance instead of for
    // equality.
    return std::fabs(mTravelled - mTotalDistance) < kEpsilon ? kShotFlightOver : kShotKeepFlying;
}

} // namespace Kiv::Gameplay
