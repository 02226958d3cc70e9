#pragma once
// The mouse as the queries read it: the position in screen pixels, this
// frame's wheel movement and one bit per button (0 left, 1 right, 2 middle)
// for held, pressed this frame, released this frame and the auxiliary mask.
// No device of this platform fills the slot, so on the host there is no
// mouse; whoever installs one in gInputDevices removes it again.
#include <cstdint>

namespace Kiv::Input {

struct MouseDevice {
    float mX = 0.0f;
    float mY = 0.0f;
    float mWheelX = 0.0f;
    float mWheelY = 0.0f;
    uint8_t mDown = 0;
    uint8_t mPressed = 0;
    uint8_t mReleased = 0;
    uint8_t mAux = 0;
};

constexpr uint32_t kMouseButtonCount = 3;

// The mouse's fixed key in tables of pointers (the composite's pointer
// slots), beside the touches' own identities.
const void* getMousePointerIdentity();

} // namespace Kiv::Input
