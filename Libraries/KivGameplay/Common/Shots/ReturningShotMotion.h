#pragma once
// The returning motion: out along the ground towards a point, then back to
// the launch actor, with the speed eased down before the turn and up after
// it. The turn comes when the outbound time runs out, once the shot's
// counter is above 0 or, by default, at the first hit (the rest of the
// outbound time is then dropped); the flight completes (2) when the shot is back within 1.0 of
// its launch actor, or at once when the launch actor is gone.
//
// Easing modes (option bits 0-1): 0 linear, 1 quadratic, 2 sine, 3 none.
// Every mode moves the shot by the trapezoid of its speed curve over the
// step.
#include "KivGameplay/Common/Shots/ShotMotion.h"

namespace Kiv::Gameplay {

class ReturningShotMotion : public ShotMotion {
public:
    static constexpr uint8_t kEasingMask = 0x03;
    static constexpr uint8_t kClearHitsOnReturn = 0x08;
    static constexpr uint8_t kTurnOnFirstHit = 0x40;

    // Heads out at speed (+ the shot's launch speed) for distance / speed
    // seconds, turned by the shot's launch angle + angle (degrees) from the
    // launch actor's facing (with useLauncherFacing) or the shot's heading;
    // a turned launch also moves the target point onto the new heading.
    ReturningShotMotion& launch(CShot* shot, uint32_t useLauncherFacing, float speed, float distance, float angle);
    // The target point at that distance from the launch actor, on the same
    // side. Comes before the launch.
    ReturningShotMotion& setOutboundDistance(CShot* shot, float distance);
    // The easing mode (low two bits) and its ramp time; lengthens the
    // outbound time the launch set, so it must follow the launch.
    ReturningShotMotion& setEasing(uint32_t mode, float rampTime);
    // The turn at the first hit (on by default); every actor the shot's body
    // touches counts, its launch actor's at the launch too.
    ReturningShotMotion& setTurnOnFirstHit(bool turn);
    // Actors hit on the way out may be hit again on the way back.
    ReturningShotMotion& clearHitsOnReturn();
    // The speed from the turn on (when above 0).
    ReturningShotMotion& setReturnSpeed(float speed);

    int32_t update(CShot* shot, float dt) override;
    // Moves the shot along the ground towards its target point by the
    // distance of the eased speed over dt; counts the time left down.
    void step(CShot* shot, float dt);
    // The eased speed at time left t, on the leg the stored time left names.
    float speedAt(float t) const;

    float mTimeLeft = -1.0f; // outbound seconds left; 0 and below on the way back
    float mRampTime = 0.0f;
    float mSpeed = -1.0f;
    float mOutboundDistance = -1.0f;
    float mReturnSpeed = -1.0f;
    uint8_t mOptions = kTurnOnFirstHit;
};

} // namespace Kiv::Gameplay
