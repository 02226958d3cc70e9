/*
 * Answers per-slot and any-pad questions by reading the records held by the gamepad manager, which
 * it looks up again on each call. Most queries validate the stick, axis or button first, then hand
 * a small lambda to one of two shared walkers: one for yes/no tests, one for float values. The
 * walkers deal with a missing manager, real slots, kAnyPad and invalid slots, so the lambdas need
 * no checks of their own. Stick direction does its own walk because it compares vectors. The
 * setters write straight into the manager's records and accept real slots only.
 */
#include "KivGameEntry/Input/GamepadQueries.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Input/GamepadManager.h"
#include "KivGameEntry/Input/InputDevices.h"

#include <cmath>

namespace Kiv::Input {

namespace {

// The slots that any-pad queries look at; nothing changes it.
uint32_t gEnabledPadMask = 0xFF;

// Valid sticks are 0 and 1. The stick functions test against this before they reach getStick.
constexpr uint32_t kStickCount = 2;

// Null before initInput creates the pads and again after shutdownInput, so callers test the result
// each time instead of keeping it.
GamepadManager* pads() {
    return gInputDevices.mpGamepads;
}

// Meant for real slots only: the slot is used as a shift count, and kAnyPad (254) would be far
// beyond the width of the mask.
bool isEnabledConnected(const GamepadManager& manager, uint32_t slot) {
    return ((gEnabledPadMask >> slot) & 1u) != 0 && manager.getPad(slot).mConnected != 0;
}

// A real slot answers for itself; kAnyPad answers true when any enabled,
// connected slot does.
template <typename Test>
bool askSlots(uint32_t slot, Test test) {
    const GamepadManager* manager = pads();
    if (manager == nullptr) {
        return false;
    }
    // A real slot is tested without looking at the enabled mask or the connected flag, so the
    // answer is whatever its record holds.
    if (slot < kPadSlotCount) {
        return test(*manager, slot);
    }
    // Every slot number that is neither real nor kAnyPad ends here, kNoPad included.
    if (slot != kAnyPad || !manager->isAnyConnected()) {
        return false;
    }
    // Stops at the first slot that passes, so the test may not run for the later ones.
    for (uint32_t s = 0; s < kPadSlotCount; ++s) {
        if (isEnabledConnected(*manager, s) && test(*manager, s)) {
            return true;
        }
    }
    return false;
}

// A real slot's value, or for kAnyPad the value of largest absolute size
// among enabled connected slots (the lowest slot wins ties).
template <typename Read>
float readSlots(uint32_t slot, Read read) {
    const GamepadManager* manager = pads();
    if (manager == nullptr) {
        return 0.0f;
    }
    if (slot < kPadSlotCount) {
        return read(*manager, slot);
    }
    if (slot != kAnyPad || !manager->isAnyConnected()) {
        return 0.0f;
    }
    float best = 0.0f;
    for (uint32_t s = 0; s < kPadSlotCount; ++s) {
        if (!isEnabledConnected(*manager, s)) {
            continue;
        }
        const float value = read(*manager, s);
        // Sizes are compared without sign but the signed value is kept: readings of 0.5 and -0.8
        // give -0.8. The strict comparison makes the lowest slot win ties, so 0.5 followed by -0.5
        // stays 0.5.
        if (std::fabs(value) > std::fabs(best)) {
            best = value;
        }
    }
    return best;
}

// Logical buttons are resolved first, so the button-swap setting applies to all four button
// queries. A number of 16 or more has no bit and gives mask 0, for which each of those queries
// answers false.
uint16_t buttonMask(uint32_t button) {
    const uint32_t resolved = resolveGamepadButton(button);
    return resolved < 16 ? static_cast<uint16_t>(1u << resolved) : 0;
}

} // namespace

bool hasGamepads() {
    return pads() != nullptr;
}

bool isAnyGamepadConnected() {
    const GamepadManager* manager = pads();
    return manager != nullptr && manager->isAnyConnected();
}

bool isGamepadConnected(uint32_t slot) {
    const GamepadManager* manager = pads();
    if (manager == nullptr) {
        return false;
    }
    // Asks the manager directly, so unlike the other kAnyPad queries this one does not go through
    // the enabled mask.
    if (slot == kAnyPad) {
        return manager->isAnyConnected();
    }
    return slot < kPadSlotCount && manager->getPad(slot).mConnected != 0;
}

uint32_t getGamepadCount() {
    const GamepadManager* manager = pads();
    return manager != nullptr ? manager->getConnectedCount() : 0;
}

uint32_t getGamepadType(uint32_t slot) {
    const GamepadManager* manager = pads();
    if (manager == nullptr) {
        return 0;
    }
    if (slot < kPadSlotCount) {
        const GamepadState& pad = manager->getPad(slot);
        // The family counts only while the slot is connected; a value left in a disconnected
        // record is hidden behind 0.
        return pad.mConnected ? pad.mFamily : 0;
    }
    if (slot != kAnyPad || !manager->isAnyConnected()) {
        return 0;
    }
    // Takes the first enabled connected slot even if its family is 0; later slots are not searched
    // for a recognised one.
    for (uint32_t s = 0; s < kPadSlotCount; ++s) {
        if (isEnabledConnected(*manager, s)) {
            return manager->getPad(s).mFamily;
        }
    }
    return 0;
}

// OK and Back always land on opposite face buttons: unswapped, OK is the bottom button and Back
// the right one; swapped, they trade places. The flag is read on each call, so a change takes
// effect at once.
uint32_t resolveGamepadButton(uint32_t button) {
    const bool swapped = Kiv::Base::gDeviceInfo.getButtonSwap() != 0;
    if (button == GAMEPAD_LOGICAL_BUTTON_OK) {
        return swapped ? GAMEPAD_BUTTON_RIGHT : GAMEPAD_BUTTON_BOTTOM;
    }
    if (button == GAMEPAD_LOGICAL_BUTTON_BACK) {
        return swapped ? GAMEPAD_BUTTON_BOTTOM : GAMEPAD_BUTTON_RIGHT;
    }
    return button;
}

bool isGamepadButtonDown(uint32_t button, uint32_t slot) {
    const uint16_t mask = buttonMask(button);
    return askSlots(slot, [mask](const GamepadManager& m, uint32_t s) {
        return (m.getPad(s).mButtons & mask) != 0;
    });
}

// Works from the current bits and the bits that changed in the last poll. For button 3 the mask is
// 8: going down gives buttons 8 and changed 8, which is pressed; the next poll gives 8 and 0,
// which is held; letting go gives 0 and 8, which is released.
bool isGamepadButtonHeld(uint32_t button, uint32_t slot) {
    const uint16_t mask = buttonMask(button);
    return askSlots(slot, [mask](const GamepadManager& m, uint32_t s) {
        const GamepadState& pad = m.getPad(s);
        return (pad.mButtons & mask) != 0 && (pad.mChanged & mask) == 0;
    });
}

// With kAnyPad the pads are judged one by one, so a press on one pad is reported even while
// another pad already holds the same button.
bool isGamepadButtonPressed(uint32_t button, uint32_t slot) {
    const uint16_t mask = buttonMask(button);
    return askSlots(slot, [mask](const GamepadManager& m, uint32_t s) {
        const GamepadState& pad = m.getPad(s);
        return (pad.mButtons & mask) != 0 && (pad.mChanged & mask) != 0;
    });
}

// The changed bit is what separates a release from a button that was simply up in both polls.
bool isGamepadButtonReleased(uint32_t button, uint32_t slot) {
    const uint16_t mask = buttonMask(button);
    return askSlots(slot, [mask](const GamepadManager& m, uint32_t s) {
        const GamepadState& pad = m.getPad(s);
        return (pad.mButtons & mask) == 0 && (pad.mChanged & mask) != 0;
    });
}

bool isStickActivated(uint32_t stick, uint32_t slot) {
    // The bound check must stay on the left of the &&, since the lambda passes the stick index to
    // getStick unchecked.
    return stick < kStickCount && askSlots(slot, [stick](const GamepadManager& m, uint32_t s) {
               return m.getStick(s, stick).mActivated != 0;
           });
}

bool isStickActive(uint32_t stick, uint32_t slot) {
    return stick < kStickCount && askSlots(slot, [stick](const GamepadManager& m, uint32_t s) {
               return m.getStick(s, stick).mActive != 0;
           });
}

bool isStickDeactivated(uint32_t stick, uint32_t slot) {
    return stick < kStickCount && askSlots(slot, [stick](const GamepadManager& m, uint32_t s) {
               return m.getStick(s, stick).mDeactivated != 0;
           });
}

bool isAxisActivated(uint32_t axis, uint32_t slot) {
    return axis < GAMEPAD_AXIS_MAX && askSlots(slot, [axis](const GamepadManager& m, uint32_t s) {
               return m.getAxis(s, axis).mActivated != 0;
           });
}

bool isAxisActive(uint32_t axis, uint32_t slot) {
    return axis < GAMEPAD_AXIS_MAX && askSlots(slot, [axis](const GamepadManager& m, uint32_t s) {
               return m.getAxis(s, axis).mActive != 0;
           });
}

bool isAxisDeactivated(uint32_t axis, uint32_t slot) {
    return axis < GAMEPAD_AXIS_MAX && askSlots(slot, [axis](const GamepadManager& m, uint32_t s) {
               return m.getAxis(s, axis).mDeactivated != 0;
           });
}

StickDirection getStickDirection(uint32_t stick, uint32_t slot) {
    const GamepadManager* manager = pads();
    if (manager == nullptr || stick >= kStickCount) {
        return StickDirection{};
    }
    if (slot < kPadSlotCount) {
        // This query checks the connection of a real slot itself, so a direction left in the
        // record of a disconnected pad is not returned.
        if (manager->getPad(slot).mConnected == 0) {
            return StickDirection{};
        }
        const StickState& state = manager->getStick(slot, stick);
        return StickDirection{state.mDirectionX, state.mDirectionY};
    }
    if (slot != kAnyPad) {
        return StickDirection{};
    }
    StickDirection choice;
    float bestLengthSquared = 0.0f;
    for (uint32_t s = 0; s < kPadSlotCount; ++s) {
        if (((gEnabledPadMask >> s) & 1u) == 0) {
            continue;
        }
        StickDirection offer;
        if (manager->getPad(s).mConnected != 0) {
            const StickState& state = manager->getStick(s, stick);
            offer = StickDirection{state.mDirectionX, state.mDirectionY};
        }
        const float lengthSquared = offer.mX * offer.mX + offer.mY * offer.mY;
        // Squared lengths order the same way as lengths, so no square root is needed. With offers
        // (0, 0), (1, 0) and (0, 1) the second wins: 1 beats 0, and the third only equals it. If
        // no offer is longer than zero, the default (0, 0) is returned.
        if (lengthSquared > bestLengthSquared) {
            choice = offer;
            bestLengthSquared = lengthSquared;
        }
    }
    return choice;
}

ActiveControllerHook activeControllerHook = nullptr;

bool isJoystickFlagged(uint32_t stick, uint32_t slot) {
    return stick < kStickCount && askSlots(slot, [stick](const GamepadManager& m, uint32_t s) {
               return m.getStick(s, stick).mFlagged != 0;
           });
}

float getStickMagnitude(uint32_t stick, uint32_t slot) {
    if (stick >= kStickCount) {
        return 0.0f;
    }
    return readSlots(slot, [stick](const GamepadManager& m, uint32_t s) {
        return m.getStick(s, stick).mScaledMagnitude;
    });
}

float getAxisValue(uint32_t axis, uint32_t slot) {
    // Has to precede the lambda, which uses the axis as a plain array index into mAxes.
    if (axis >= GAMEPAD_AXIS_MAX) {
        return 0.0f;
    }
    return readSlots(slot, [axis](const GamepadManager& m, uint32_t s) {
        return m.getPad(s).mAxes[axis];
    });
}

float setStickDeadZone(uint32_t stick, uint32_t slot, float value) {
    GamepadManager* manager = pads();
    if (manager == nullptr || slot >= kPadSlotCount || stick >= kStickCount) {
        return 0.0f;
    }
    StickState& state = manager->getStick(slot, stick);
    // Keeps inner and outer zone from overlapping. With the default outer zone of 0.1 the limit is
    // 0.9, so 0.95 is stored as 0.9 and -0.2 as 0.
    const float limit = 1.0f - state.mOuterDeadZone;
    state.mInnerDeadZone = value < 0.0f ? 0.0f : (value > limit ? limit : value);
    return state.mInnerDeadZone;
}

float setAxisThreshold(uint32_t axis, uint32_t slot, float value) {
    GamepadManager* manager = pads();
    if (manager == nullptr || slot >= kPadSlotCount || axis >= GAMEPAD_AXIS_MAX) {
        return 0.0f;
    }
    // A reference into the manager's record, so the assignment below changes the stored threshold
    // itself.
    float& threshold = manager->getAxis(slot, axis).mThreshold;
    threshold = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return threshold;
}

// Without a manager the callback is dropped, not kept for one created later, so listeners have to
// be added after initInput has made the pads.
void addConnectionListener(const Callback& callback) {
    if (GamepadManager* manager = pads()) {
        manager->addConnectionListener(callback);
    }
}

void removeConnectionListener(const Callback& callback) {
    if (GamepadManager* manager = pads()) {
        manager->removeConnectionListener(callback);
    }
}

// May be null, and the pointer dies with shutdownInput, so it should not be stored across a
// restart of the input system.
GamepadManager* getGamepadManager() {
    return pads();
}

} // namespace Kiv::Input
