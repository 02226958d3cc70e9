#pragma once
// What an on-screen joystick steers: the base of the player controllers a
// virtual joystick drives. It obeys one input device (a pad slot 0..7, 128
// the touch controls, 254 any device, 255 none) and is bound to at most one
// joystick, which is bound to at most this listener; both sides keep and
// undo the link. Frame thread only.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Solvane {

class VirtualJoystick;

class JoystickInputListener {
public:
    static constexpr uint8_t kTouchDevice = 128;
    static constexpr uint8_t kAnyDevice = 254;
    static constexpr uint8_t kNoDevice = 255;

    JoystickInputListener() = default;
    // A bound joystick forgets this listener.
    virtual ~JoystickInputListener();
    JoystickInputListener(const JoystickInputListener&) = delete;
    JoystickInputListener& operator=(const JoystickInputListener&) = delete;

    // The joystick's callbacks; nothing in the base. The direction is valid
    // during the call only.
    virtual void onJoystickBegin(uint8_t deviceId);
    virtual void onJoystickMove(uint8_t deviceId, bool dragging, bool justStarted,
                                const Kiv::Math::Vector2& direction, float magnitude);
    virtual void onJoystickRelease(uint8_t deviceId, bool wasDragging, const Kiv::Math::Vector2& direction,
                                   float magnitude);
    virtual void onJoystickCancel();

    // Links this listener and joystick (null unbinds); the joystick bound so
    // far and the joystick's previous listener are unlinked first.
    void bindJoystick(VirtualJoystick* joystick);
    // Forgets the joystick; with notify the joystick forgets this listener.
    void releaseJoystick(bool notify);
    void setDeviceId(uint8_t deviceId) { mDeviceId = deviceId; }
    uint8_t getDeviceId() const { return mDeviceId; }
    VirtualJoystick* getJoystick() const { return mpJoystick; }
    bool acceptsDevice(uint8_t deviceId) const;

private:
    VirtualJoystick* mpJoystick = nullptr;
    uint8_t mDeviceId = kAnyDevice;
};

} // namespace Kiv::Solvane
