#pragma once
// The wave motion of thrown blades: set up with a float parameter, a kept
// distance toward the target point, a speed and a time from two values, an
// optional turn of the launch direction, and a mode with its phase. Each
// step the shot moves along its launch direction at its speed; the flight
// is completed once it has covered the kept distance. The float parameter
// and the phase are kept as set and do not bend the path.
#include "KivGameplay/Common/Shots/ShotMotion.h"

#include <cstdint>

namespace Kiv::Gameplay {

class WaveShotMotion : public ShotMotion {
public:
    static constexpr uint32_t kModeBase = 0x40;
    static constexpr uint32_t kModeFlag3 = 0x08;

    WaveShotMotion() : mModeBits(kModeBase) {}

    void setFloatParameter(float value) { mFloatParameter = value; }
    // Keeps the distance and puts the shot's target point that far from the
    // launcher toward the current target point.
    WaveShotMotion& place(CShot* shot, float distance);
    WaveShotMotion& setFlag3()
    {
        mModeBits |= kModeFlag3;
        return *this;
    }
    // Speed = first + the shot's launch-speed adjustment, time = second /
    // first (0 for a first value of 0). With a turn (angle plus the shot's
    // angle adjustment) the launch direction is turned by it and the target
    // point set at the kept distance; without one and with the flag set, the
    // shot points along its launcher's facing.
    WaveShotMotion& configure(CShot* shot, bool flag, float first, float second, float angle);
    // Mode 0 to 2 (others are held to 2) and its phase, kept as given.
    WaveShotMotion& setMode(uint32_t mode, float value);

    int32_t update(CShot* shot, float dt) override;

    float mFloatParameter = 0.0f;
    float mDistance = 0.0f;
    float mSpeed = 0.0f;
    float mTime = 0.0f;
    float mTravelled = 0.0f;
    float mPhase = 0.0f;
    uint32_t mMode = 0;
    uint32_t mModeBits;
};

} // namespace Kiv::Gameplay
