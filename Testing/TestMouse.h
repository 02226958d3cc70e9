#pragma once
// A mouse for tests: fills the input system's mouse slot while it lives.
// Moves and button changes set this frame's state; nextFrame clears the
// per-frame parts (pressed, released, wheel) as a poll would.
#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/MouseDevice.h"

namespace Kiv::Testing {

class TestMouse {
public:
    TestMouse() { Kiv::Input::gInputDevices.mpMouse = &mDevice; }
    ~TestMouse()
    {
        if (Kiv::Input::gInputDevices.mpMouse == &mDevice)
            Kiv::Input::gInputDevices.mpMouse = nullptr;
    }
    TestMouse(const TestMouse&) = delete;
    TestMouse& operator=(const TestMouse&) = delete;

    void moveTo(float x, float y)
    {
        mDevice.mX = x;
        mDevice.mY = y;
    }
    void wheel(float dx, float dy)
    {
        mDevice.mWheelX = dx;
        mDevice.mWheelY = dy;
    }
    void press(uint32_t button)
    {
        mDevice.mDown |= uint8_t(1u << button);
        mDevice.mPressed |= uint8_t(1u << button);
    }
    void release(uint32_t button)
    {
        mDevice.mDown &= uint8_t(~(1u << button));
        mDevice.mReleased |= uint8_t(1u << button);
    }
    void setAux(uint8_t mask) { mDevice.mAux = mask; }
    void nextFrame()
    {
        mDevice.mPressed = 0;
        mDevice.mReleased = 0;
        mDevice.mWheelX = 0.0f;
        mDevice.mWheelY = 0.0f;
    }
    Kiv::Input::MouseDevice& device() { return mDevice; }

private:
    Kiv::Input::MouseDevice mDevice;
};

} // namespace Kiv::Testing
