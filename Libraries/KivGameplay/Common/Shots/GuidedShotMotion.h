#pragma once
// The guided motion: towards an aim point on the shot's target point (raised
// by the aim height), at a speed or so as to arrive after a flight time,
// turning at most its turn rate, with the same wobbles as the linear motion.
// Optionally it gives up on a lost target and flies straight on. Completes
// (2) on arrival; ends the flight (1) after too long off the navigation
// mesh.
//
// The turn rate starts at -1 and every set-up that names one adds to it; at
// or below 0 the shot does not turn gradually but points straight at the
// aim point.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTimeout.h"
#include "KivGameplay/Common/Shots/ShotWobble.h"

namespace Kiv::Gameplay {

class GuidedShotMotion : public ShotMotion {
public:
    // Speed (+ the shot's launch speed); the turn rate takes the shot's flight
    // time.
    GuidedShotMotion& setSpeed(CShot* shot, float speed);
    // Arrive after the seconds (used when no speed is set); unless bit 0 of
    // keepTurnRate is set, the turn rate takes the shot's flight time.
    GuidedShotMotion& setFlightTime(CShot* shot, uint32_t keepTurnRate, float seconds);
    GuidedShotMotion& setAcceleration(float acceleration, float minimumSpeed, float maximumSpeed);
    // Fixes the aim on the current target point, raised by height (from 0
    // unless includeHeight), one unit further along +z; the point no longer
    // follows a target.
    GuidedShotMotion& aimAtTargetPoint(CShot* shot, uint32_t includeHeight, float height);
    GuidedShotMotion& setAimHeight(float height);
    // Adds to the turn rate and turns the shot by its launch angle + angle
    // (degrees) from its aim (or the launch actor's facing, with
    // useLauncherFacing).
    GuidedShotMotion& launch(CShot* shot, uint32_t useLauncherFacing, float addedTurnRate, float angle);
    // No arrival: the shot flies on through its aim point.
    GuidedShotMotion& disableArrival();
    // Once the target is lost the shot flies straight on, for good.
    GuidedShotMotion& flyStraightWhenTargetLost();
    GuidedShotMotion& setTimeout(float seconds);
    GuidedShotMotion& setHeadingWobble(CShot* shot, bool randomSign, bool randomStart, float minimumInterval,
                                       float maximumInterval, float minimumValue, float maximumValue);
    GuidedShotMotion& setTurnWobble(CShot* shot, bool randomSign, bool randomStart, float minimumInterval,
                                    float maximumInterval, float minimumValue, float maximumValue);

    int32_t update(CShot* shot, float dt) override;

    float mSpeed = -1.0f;
    float mTurnRate = -1.0f;   // degrees per second
    float mFlightTime = -1.0f; // seconds
    float mElapsed = 0.0f;
    float mAimHeight = 0.0f;
    float mAcceleration = 0.0f;
    float mMinimumSpeed = 0.0f;
    float mMaximumSpeed = 0.0f;
    float mMinimumHeight = -101.0f; // the shot and its aim stay at or above it
    Kiv::Math::Vector3 mLastDirection{1.0f, 0.0f, 0.0f};
    uint8_t mbNoArrivalCheck = 0;
    uint8_t mbFlyStraightWhenTargetLost = 0;
    uint8_t mbTargetLost = 0;
    ShotTimeout mTimeout;
    ShotWobble mHeadingWobble;
    ShotWobble mTurnWobble;
};

} // namespace Kiv::Gameplay
