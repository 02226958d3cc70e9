#pragma once
// The platform half of the pad device: controllers are taken into one of
// the eight pad slots when the platform announces them (main thread) and
// read into the pad records once per frame (pollPlatform, frame thread).
// Both sides work under the device's recursive mutex.
#include "KivBase/Threads/Mutex.h"
#include "KivGameEntry/Input/GamepadManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Platform {
class VirtualController;
struct GCExtendedGamepadValues;
} // namespace Kiv::Platform

namespace Kiv::Input {

class GamepadManagerApple : public GamepadManager {
public:
    // Becomes the device of the controller notifications and registers for them.
    GamepadManagerApple();
    ~GamepadManagerApple() override;

    // Takes the controller into the first free slot (a controller already
    // mapped keeps its slot) and answers the slot, or kNoPad when all eight
    // slots are taken.
    uint32_t connectController(Kiv::Platform::VirtualController* controller);
    // Lets go of a mapped controller; an unknown one is ignored.
    void disconnectController(Kiv::Platform::VirtualController* controller);

    // Rewrites the eight current records from the platform's controller list.
    void pollPlatform() override;

    // The pressed buttons of a profile reading as GamepadButton bits.
    virtual uint16_t readButtons(const Kiv::Platform::GCExtendedGamepadValues& profile) = 0;
    // Sticks (y grows downwards) and triggers into the pending record.
    virtual void readAxes(const Kiv::Platform::GCExtendedGamepadValues& profile, GamepadState& pending);
    // Called after each read; does nothing here.
    virtual void afterRead(uint16_t buttons, GamepadState& pending);

    // The map key of a controller: lookup2 of the 8 bytes of its address.
    static uint32_t controllerKey(const Kiv::Platform::VirtualController* controller);

private:
    // The slot of a key, or kNoPad. Mutex held.
    uint8_t lookupSlot(uint32_t key) const;
    // Index of the first key not below `key` (interpolated start). Mutex held.
    uint32_t lowerBound(uint32_t key) const;

    // The controller map: ascending keys with their slots alongside.
    std::vector<uint32_t> mMapKeys;
    std::vector<uint8_t> mMapSlots;
    GamepadState mPending[kPadSlotCount];
    Kiv::Base::Mutex mMutex;
    // The controller list of the running poll; kept to reuse its storage.
    std::vector<std::shared_ptr<Kiv::Platform::VirtualController>> mListed;
};

} // namespace Kiv::Input
