#pragma once
// The lobbed motion: the shot flies straight at an aim point (its target
// position raised by an aim height offset), either at a speed or so that it
// arrives when a flight time has passed. It completes (2) on the step that
// reaches the aim point, where it places the shot; with its time limit on it
// stops (1) once the limit has passed; otherwise a step answers 0. Made in
// the shot's arena by the shot's definition (createShotMotion).
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"

namespace Kiv::Gameplay {

class LobShotMotion : public ShotMotion {
public:
    static constexpr int32_t kRunning = 0;
    static constexpr int32_t kTimeUp = 1;
    static constexpr int32_t kArrived = 2;

    LobShotMotion& setAimHeightOffset(float offset)
    {
        mAimHeightOffset = offset;
        return *this;
    }
    // The aim point from the shot's target position (x, y, z): (x, h +
    // offset, z) + the engine's forward vector (0, 0, 1), h being y with
    // useTargetHeight and 0 otherwise.
    LobShotMotion& aimAtTarget(CShot* shot, bool useTargetHeight);
    LobShotMotion& setSpeed(float speed)
    {
        mSpeed = speed;
        return *this;
    }
    // The flight time; extraElapsed (a value the shot was launched with) is
    // counted as time already flown.
    LobShotMotion& setFlightTime(float seconds, float extraElapsed = 0.0f);
    LobShotMotion& setTimeLimit(float seconds);

    int32_t update(CShot* shot, float dt) override;

    float mSpeed = -1.0f;      // none
    float mFlightTime = -1.0f; // none
    float mAimHeightOffset = 0.0f;
    float mFloorHeight = -101.0f;
    float mElapsed = 0.0f;
    float mTimeLimit = 0.0f;
    Kiv::Math::Vector3 mAimPoint{0.0f, 0.0f, 0.0f};
    bool mbAimed = false;
    bool mbWobble = false;
    bool mbTimeLimited = false;
};

} // namespace Kiv::Gameplay
