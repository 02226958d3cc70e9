#pragma once
// The device-independent pad device: eight current pad records, the stick
// and axis states derived from them, connection tracking and the active pad.
// A platform subclass refreshes the current records in pollPlatform.
#include "KivGameEntry/Input/CallbackList.h"
#include "KivGameEntry/Input/GamepadState.h"

#include <cstdint>

namespace Kiv::Input {

class GamepadManager {
public:
    GamepadManager() = default;
    virtual ~GamepadManager() = default;
    GamepadManager(const GamepadManager&) = delete;
    GamepadManager& operator=(const GamepadManager&) = delete;

    // The per-frame poll; answers whether any pad had input in this poll.
    virtual bool update();
    virtual bool renderControllerIcon(uint32_t icon, uint32_t pad, bool fill, uint8_t** outPixels,
                                      uint32_t* outWidth, uint32_t* outHeight);
    virtual bool renderButtonGlyph(uint32_t button, uint32_t pad, bool fill, uint8_t** outPixels,
                                   uint32_t* outWidth, uint32_t* outHeight);
    virtual bool renderAxisGlyph(uint32_t axis, uint32_t pad, bool fill, uint8_t** outPixels,
                                 uint32_t* outWidth, uint32_t* outHeight);
    // Keeps the operation order of the device; does nothing.
    virtual void idle() {}
    // Rewrites the eight current records from the platform.
    virtual void pollPlatform() = 0;

    // Slots must be below kPadSlotCount, sticks below 2 and axes below
    // GAMEPAD_AXIS_MAX; the free query functions check before calling.
    const GamepadState& getPad(uint32_t slot) const { return mPads[slot]; }
    const StickState& getStick(uint32_t slot, uint32_t stick) const { return mSticks[slot * 2 + stick]; }
    StickState& getStick(uint32_t slot, uint32_t stick) { return mSticks[slot * 2 + stick]; }
    const AxisState& getAxis(uint32_t slot, uint32_t axis) const { return mAxisStates[slot * GAMEPAD_AXIS_MAX + axis]; }
    AxisState& getAxis(uint32_t slot, uint32_t axis) { return mAxisStates[slot * GAMEPAD_AXIS_MAX + axis]; }

    // The slot most recently used, kNoPad for none.
    uint8_t getActivePad() const { return mActivePad; }
    bool hadInput() const { return mbInputThisPoll; }
    bool isAnyConnected() const { return mbAnyConnected; }
    uint32_t getConnectedCount() const { return mConnectedCount; }

    // Listeners receive pointers to the slot (u8) and the new connected state (u8).
    void addConnectionListener(const Callback& callback) { mConnectionListeners.add(callback); }
    void removeConnectionListener(const Callback& callback) { mConnectionListeners.remove(callback); }

    // Zeroes every current record, connection included; the platform's
    // pending records stay, so the next poll repopulates connected pads.
    void clearCurrentRecords();

protected:
    GamepadState mPads[kPadSlotCount];

private:
    // Each answers whether something of the slot became active.
    bool updateSticks(uint32_t slot, bool connected);
    bool updateAxes(uint32_t slot);

    StickState mSticks[kPadSlotCount * 2];
    AxisState mAxisStates[kPadSlotCount * GAMEPAD_AXIS_MAX];
    uint8_t mActivePad = static_cast<uint8_t>(kNoPad);
    CallbackList mConnectionListeners;
    bool mbInputThisPoll = false;
    bool mbAnyConnected = false;
    uint32_t mConnectedCount = 0;
};

} // namespace Kiv::Input
