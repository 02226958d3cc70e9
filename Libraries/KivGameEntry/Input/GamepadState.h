#pragma once
// Per-slot pad records: what the platform reports (GamepadState) and what the
// poll derives from it (StickState, AxisState).
#include "KivGameEntry/Input/InputTypes.h"

#include <cstdint>

namespace Kiv::Input {

struct GamepadState {
    uint32_t mFamily = 0;    // controller family, 0 when none is recognised
    uint8_t mConnected = 0;  // 1 while connected and listed by the platform
    uint16_t mButtons = 0;   // bit n: button n down
    uint16_t mChanged = 0;   // previous buttons ^ current buttons
    float mAxes[GAMEPAD_AXIS_MAX] = {};
    void* mpController = nullptr; // platform controller object, identity only
};

struct StickState {
    float mDirectionX = 0.0f;
    float mDirectionY = 0.0f;
    float mMagnitude = 0.0f;       // length of the raw (x, y)
    float mScaledMagnitude = 0.0f; // 0..1 between the dead zones
    float mInnerDeadZone = 0.0f;
    float mOuterDeadZone = 0.1f;
    uint8_t mActive = 0;
    uint8_t mActivated = 0;
    uint8_t mDeactivated = 0;
    // Set by the input system to hold back what the stick scrolls; the poll
    // leaves it as it is.
    uint8_t mFlagged = 0;
};

struct AxisState {
    float mValue = 0.0f;
    float mThreshold = 0.1f;
    uint8_t mActivated = 0;
    uint8_t mActive = 0;
    uint8_t mDeactivated = 0;
};

} // namespace Kiv::Input
