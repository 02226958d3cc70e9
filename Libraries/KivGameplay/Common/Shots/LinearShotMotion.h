#pragma once
// The linear motion: a fixed ground distance from the launch actor towards
// the target point, optionally accelerating within a speed range, turning
// at a constant rate and wobbling at random intervals. The shot's target
// point always marks where the rest of the range ends along its current
// direction. Ends the flight (1) when the range is used up, or when the
// shot has been off the navigation mesh for longer than its timeout.
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTimeout.h"
#include "KivGameplay/Common/Shots/ShotWobble.h"

namespace Kiv::Gameplay {

class LinearShotMotion : public ShotMotion {
public:
    // Speed (+ the shot's launch speed), turn rate + the shot's flight time;
    // the flight ends range away from the launch actor, towards the target
    // point, and is turned by the shot's launch angle + angle (degrees).
    LinearShotMotion& launch(CShot* shot, float speed, float range, float angle);
    // Degrees added to the turn the launch gives the heading (set up before
    // the launch; the calls add up).
    LinearShotMotion& addAngle(float degrees);
    // Degrees per second, added to the turn rate.
    LinearShotMotion& addTurnRate(float degreesPerSecond);
    LinearShotMotion& setAcceleration(float acceleration, float minimumSpeed, float maximumSpeed);
    // Seconds the shot may spend off the navigation mesh, from now on.
    LinearShotMotion& setTimeout(float seconds);
    // Heading wobble: angles in degrees, each event turns the shot by the
    // change of angle.
    LinearShotMotion& setHeadingWobble(CShot* shot, bool randomSign, bool randomStart, float minimumInterval,
                                       float maximumInterval, float minimumValue, float maximumValue);
    // Turn wobble: turn rates in degrees per second, added to the turn rate.
    LinearShotMotion& setTurnWobble(CShot* shot, bool randomSign, bool randomStart, float minimumInterval,
                                    float maximumInterval, float minimumValue, float maximumValue);

    int32_t update(CShot* shot, float dt) override;

    float mSpeed = 0.0f;
    float mAcceleration = 0.0f;
    float mTotalDistance = 0.0f;
    float mMinimumSpeed = 0.0f;
    float mMaximumSpeed = 0.0f;
    float mTravelled = 0.0f;
    float mTurnRate = 0.0f; // degrees per second
    float mAddedAngle = 0.0f; // degrees, turned at the launch
    ShotTimeout mTimeout;
    ShotWobble mHeadingWobble;
    ShotWobble mTurnWobble;
};

} // namespace Kiv::Gameplay
