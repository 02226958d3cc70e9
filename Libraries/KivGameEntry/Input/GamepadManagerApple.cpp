/*
 * Tracks platform controllers in eight pending records and publishes them to mPads on each poll.
 * Connecting and disconnecting change only the pending records and the map from controller key to
 * slot, so the rest of the device sees the change at the next pollPlatform. The mutex guards both,
 * because announcements and polls come from different threads.
 */
#include "KivGameEntry/Input/GamepadManagerApple.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivGameEntry/Input/AppleInputHelpers.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/GameController/VirtualController.h"

namespace Kiv::Input {

GamepadManagerApple::GamepadManagerApple()
{
    // The mutex must be ready before the singleton is set and the observer added, since a
    // notification may then lead here. The destructor undoes the steps in reverse.
    mMutex.init(true);
    AppleInputHelpers::setGamepadManagerAppleSingleton(this);
    AppleInputHelpers::addObserver();
}

GamepadManagerApple::~GamepadManagerApple()
{
    AppleInputHelpers::removeObserver();
    AppleInputHelpers::setGamepadManagerAppleSingleton(nullptr);
    mMutex.destroy();
}

uint32_t GamepadManagerApple::controllerKey(const Kiv::Platform::VirtualController* controller)
{
    static_assert(sizeof(controller) == 8, "controller keys hash an 8-byte address");
    // Hashes the pointer value itself, not the object behind it, so the key stays the same while
    // the controller's state changes.
    return Kiv::Base::hashLookup2(&controller, sizeof(controller), Kiv::Base::kLookup2TypeSeed);
}

uint32_t GamepadManagerApple::lowerBound(uint32_t key) const
{
    const uint32_t count = static_cast<uint32_t>(mMapKeys.size());
    if (count == 0)
        return 0;
    // Hash keys spread over the 32-bit range, so the key's share of that range is a good first
    // guess: with 4 keys, 0x80000000 starts at index 2. The result is always below count, and the
    // two loops then correct the guess downwards and upwards.
    uint32_t index = static_cast<uint32_t>((uint64_t(count) * key) >> 32);
    while (index > 0 && mMapKeys[index - 1] >= key)
        --index;
    while (index < count && mMapKeys[index] < key)
        ++index;
    return index;
}

uint8_t GamepadManagerApple::lookupSlot(uint32_t key) const
{
    const uint32_t index = lowerBound(key);
    if (index < mMapKeys.size() && mMapKeys[index] == key)
        return mMapSlots[index];
    return static_cast<uint8_t>(kNoPad);
}

uint32_t GamepadManagerApple::connectController(Kiv::Platform::VirtualController* controller)
{
    if (!controller)
        return kNoPad;
    Kiv::Base::ScopedLock lock(mMutex);
    const uint32_t key = controllerKey(controller);
    uint32_t slot = lookupSlot(key);
    // lookupSlot answers a byte that is compared here as 32 bits, so kNoPad must fit in a byte.
    if (slot == kNoPad) {
        for (uint32_t candidate = 0; candidate < kPadSlotCount; ++candidate) {
            // The controller pointer, not mConnected, marks a slot as taken.
            if (mPending[candidate].mpController == nullptr) {
                slot = candidate;
                break;
            }
        }
        if (slot == kNoPad)
            return kNoPad;
        // A free slot starts clean, so nothing of the pad that held it
        // before (its buttons above all) shows up as this pad's input.
        mPending[slot] = GamepadState{};
    }
    mPending[slot].mpController = controller;
    mPending[slot].mConnected = 1;
    const uint32_t index = lowerBound(key);
    // Key and slot go in at the same index: the two vectors must stay parallel, and the keys
    // ascending for lowerBound.
    mMapKeys.insert(mMapKeys.begin() + index, key);
    mMapSlots.insert(mMapSlots.begin() + index, static_cast<uint8_t>(slot));
    return slot;
}

void GamepadManagerApple::disconnectController(Kiv::Platform::VirtualController* controller)
{
    if (!controller)
        return;
    Kiv::Base::ScopedLock lock(mMutex);
    const uint32_t key = controllerKey(controller);
    const uint32_t index = lowerBound(key);
    if (index >= mMapKeys.size() || mMapKeys[index] != key)
        return;
    GamepadState& pending = mPending[mMapSlots[index]];
    // Buttons and axes stay in the freed record; connectController resets it when the slot is
    // taken again.
    pending.mConnected = 0;
    pending.mpController = nullptr;
    mMapKeys.erase(mMapKeys.begin() + index);
    mMapSlots.erase(mMapSlots.begin() + index);
}

void GamepadManagerApple::pollPlatform()
{
    Kiv::Base::ScopedLock lock(mMutex);
    bool wasConnected[kPadSlotCount];
    for (uint32_t slot = 0; slot < kPadSlotCount; ++slot) {
        // Remembered before the wipe, because the family is determined only on a slot's first
        // successful read after it was not connected. Slots whose controller is not listed stay
        // zeroed and so count as disconnected.
        wasConnected[slot] = mPads[slot].mConnected != 0;
        mPads[slot] = GamepadState{};
    }

    Kiv::Platform::copyControllers(mListed);
    for (const auto& controller : mListed) {
        // A controller that never went through the connection has no slot.
        const uint8_t slot = lookupSlot(controllerKey(controller.get()));
        if (slot >= kPadSlotCount)
            continue;
        GamepadState& pending = mPending[slot];
        Kiv::Platform::GCExtendedGamepadValues profile;
        uint16_t buttons = 0;
        if (controller->readExtendedGamepad(profile)) {
            if (!wasConnected[slot]) {
                pending.mFamily = static_cast<uint32_t>(AppleInputHelpers::determineDeviceTypeWithVendor(
                    controller->vendorName().c_str(), controller->productCategory().c_str()));
            }
            buttons = readButtons(profile);
            readAxes(profile, pending);
        }
        // Must run before mButtons is overwritten. The XOR marks presses and releases alike:
        // 0b0011 followed by 0b0110 gives 0b0101. A failed read counts as no buttons held.
        pending.mChanged = static_cast<uint16_t>(pending.mButtons ^ buttons);
        pending.mButtons = buttons;
        // Runs before the record is published, so changes an override makes to the pending record
        // reach mPads in the same poll.
        afterRead(buttons, pending);
        mPads[slot] = pending;
    }
    // Drops the shared references, so that the list does not keep controllers alive between polls.
    mListed.clear();
}

void GamepadManagerApple::readAxes(const Kiv::Platform::GCExtendedGamepadValues& profile, GamepadState& pending)
{
    pending.mAxes[GAMEPAD_AXIS_LTHUMB_X] = profile.mLeftThumbstickX;
    // The platform's y is positive upwards, so a stick pushed up to 0.75 is stored as -0.75.
    pending.mAxes[GAMEPAD_AXIS_LTHUMB_Y] = -profile.mLeftThumbstickY;
    pending.mAxes[GAMEPAD_AXIS_RTHUMB_X] = profile.mRightThumbstickX;
    pending.mAxes[GAMEPAD_AXIS_RTHUMB_Y] = -profile.mRightThumbstickY;
    pending.mAxes[GAMEPAD_AXIS_LTRIG] = profile.mLeftTrigger;
    pending.mAxes[GAMEPAD_AXIS_RTRIG] = profile.mRightTrigger;
}

void GamepadManagerApple::afterRead(uint16_t, GamepadState&) {}

} // namespace Kiv::Input
