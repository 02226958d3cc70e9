/*
 * Keeps a listener and its on-screen joystick linked from both ends and decides which input
 * devices the listener obeys. The joystick callbacks are empty here for derived classes to
 * override.
 */
#include "Client/Views/HUD/JoystickInputListener.h"

#include "Client/Views/HUD/VirtualJoystick.h"

namespace Kiv::Solvane {

JoystickInputListener::~JoystickInputListener()
{
    if (mpJoystick)
        mpJoystick->unbindListener(true);
}

void JoystickInputListener::onJoystickBegin(uint8_t) {}

void JoystickInputListener::onJoystickMove(uint8_t, bool, bool, const Kiv::Math::Vector2&, float) {}

void JoystickInputListener::onJoystickRelease(uint8_t, bool, const Kiv::Math::Vector2&, float) {}

void JoystickInputListener::onJoystickCancel() {}

void JoystickInputListener::bindJoystick(VirtualJoystick* joystick)
{
    if (joystick == mpJoystick)
        return;
    if (mpJoystick)
        mpJoystick->unbindListener(false);
    mpJoystick = joystick;
    if (joystick)
        joystick->bindListener(this);
}

void JoystickInputListener::releaseJoystick(bool notify)
{
    // The field is cleared before the joystick is told, so a call back into this listener finds no
    // link left.
    VirtualJoystick* joystick = mpJoystick;
    mpJoystick = nullptr;
    if (notify && joystick)
        joystick->unbindListener(false);
}

bool JoystickInputListener::acceptsDevice(uint8_t deviceId) const
{
    const bool touchWithStick = deviceId == kTouchDevice && mpJoystick != nullptr;
    // Tested first, since a query for 255 would otherwise equal mDeviceId and be accepted. A bound
    // stick also lets touch through: with id 2, devices 2 and 128 pass.
    if (mDeviceId == kNoDevice)
        return touchWithStick;
    if (mDeviceId == kAnyDevice || deviceId == mDeviceId)
        return true;
    return touchWithStick;
}

} // namespace Kiv::Solvane
