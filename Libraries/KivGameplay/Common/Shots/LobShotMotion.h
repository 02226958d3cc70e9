#pragma once
// The lobbed motion: the shot flies straight at an aim point (its target
// position raised by an aim height offset), either at a speed or so that it
// arrives when a flight time has passed. It completes (2) on the step that
// reaches the aim point, where it places the shot; with its time limit on it
// stops (1) once the limit has passed; otherwise a step answers 0. Made in
// the shot's arena by the shot's definition (createShotMotion).
//
// The ground-crawling shots also give it a start height, two option flags,
// a weave, a wander and an aim range with a turned heading. The motion keeps
// those values for them; its step does not read them (how they would shape
// the path is not defined), so such a shot moves only by a speed or a flight
// time of its own.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotWobble.h"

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

    // The start height: value plus the shot's first launch value (its
    // radius); the shot's second launch value (its height) is added to the
    // height total.
    LobShotMotion& setStartHeight(const CShot* shot, float value);
    LobShotMotion& setFlagA()
    {
        mbFlagA = true;
        return *this;
    }
    LobShotMotion& setFlagB()
    {
        mbFlagB = true;
        return *this;
    }
    // The weave period, stamped with the world time now.
    LobShotMotion& setWeave(float seconds, float now)
    {
        mWeave = seconds;
        mWeaveStart = now;
        return *this;
    }
    // The wander from the shot's seed at world time now: its first interval
    // is drawn within the first range; its amount within the second only
    // with randomStart (else both bounds are only kept).
    LobShotMotion& setWander(const CShot* shot, bool randomSign, bool randomStart, float minInterval,
                             float maxInterval, float minValue, float maxValue, float now);
    // The aim range, and the shot's heading set toward its target actor
    // (else its target point) turned by its launch angle plus turnDegrees
    // (about the vertical axis, as the launch turns its shots). A shot on
    // its target point keeps its heading and is only turned.
    LobShotMotion& aimWithRange(CShot* shot, float range, float turnDegrees);

    // The seed offsets of the wander's set-up draws and of the aim's turn.
    static constexpr ShotWobbleSetupDraws kWanderDraws{0x4c6f6231u, 0x4c6f6232u, 0x4c6f6233u};
    static constexpr uint32_t kAimTurnDraw = 0x4c6f6234u;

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
    // Kept for the shots that set them (see above).
    float mStartHeight = 0.0f;
    float mHeightTotal = 0.0f;
    float mWeave = -1.0f;     // seconds; none
    float mWeaveStart = 0.0f; // world time
    float mRange = -1.0f;     // none
    ShotWobble mWander;
    bool mbFlagA = false;
    bool mbFlagB = false;
};

} // namespace Kiv::Gameplay
