/*
 * Turns raw pad records into per-poll state. Each update saves the old records, lets pollPlatform
 * rewrite mPads, then derives stick and axis states slot by slot, reports connection changes and
 * picks the active pad. Activated and deactivated flags mark a change and last for one poll, since
 * they come from comparing the new reading with the active flag left by the poll before.
 */
#include "KivGameEntry/Input/GamepadManager.h"

#include <cmath>
#include <cstring>

namespace Kiv::Input {

namespace {

// Below this magnitude a stick keeps its raw (x, y) as its direction.
constexpr float kMinDirectionMagnitude = 1.1920929e-7f;

float clampUnit(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

} // namespace

bool GamepadManager::update() {
    mbInputThisPoll = false;
    mbAnyConnected = false;
    GamepadState previous[kPadSlotCount];
    // The copy has to come before pollPlatform overwrites mPads; connection changes are found by
    // comparing against it.
    std::memcpy(previous, mPads, sizeof(previous));
    pollPlatform();

    mConnectedCount = 0;
    uint32_t latestActive = kNoPad;
    for (uint32_t slot = 0; slot < kPadSlotCount; ++slot) {
        const bool connected = mPads[slot].mConnected != 0;
        const bool sticksActivated = updateSticks(slot, connected);
        const bool axesActivated = updateAxes(slot);
        if (connected) {
            ++mConnectedCount;
        }
        const bool wasConnected = previous[slot].mConnected != 0;
        if (connected != wasConnected && !mConnectionListeners.isEmpty()) {
            const uint8_t slotByte = static_cast<uint8_t>(slot);
            const uint8_t stateByte = connected ? 1 : 0;
            // The pointers lead to locals of this pass, so a listener has to copy the values to
            // keep them. Later slots are not processed yet: during the call mConnectedCount covers
            // only the slots up to this one.
            mConnectionListeners.raise(&slotByte, &stateByte);
        }
        // A held button counts in every poll, but a stick or axis only in the poll where it
        // becomes active, so a stick held over on one pad does not keep taking the active role
        // from another.
        const bool used = mPads[slot].mButtons != 0 || sticksActivated || axesActivated;
        if ((connected && used) || (connected && !wasConnected)) {
            // The highest slot wins when several qualify: with pads 1 and 3 used in the same poll,
            // pad 3 becomes active.
            latestActive = slot;
            mbInputThisPoll = true;
        }
        mbAnyConnected = mbAnyConnected || connected;
    }

    if (latestActive != kNoPad) {
        mActivePad = static_cast<uint8_t>(latestActive);
    }
    // An active pad that is gone leaves no active pad; another connected one takes over only once
    // it is used.
    if (mActivePad >= kPadSlotCount || mPads[mActivePad].mConnected == 0) {
        mActivePad = static_cast<uint8_t>(kNoPad);
    }
    return mbInputThisPoll;
}

bool GamepadManager::updateSticks(uint32_t slot, bool connected) {
    static constexpr uint32_t kStickAxes[2][2] = {
        {GAMEPAD_AXIS_LTHUMB_X, GAMEPAD_AXIS_LTHUMB_Y}, // GAMEPAD_JOYSTICK_LEFT
        {GAMEPAD_AXIS_RTHUMB_X, GAMEPAD_AXIS_RTHUMB_Y}, // GAMEPAD_JOYSTICK_RIGHT
    };
    bool becameActive = false;
    for (uint32_t stick = 0; stick < 2; ++stick) {
        StickState& state = getStick(slot, stick);
        // A disconnected slot reads as centred, so a stick that was active gets its deactivated
        // flag and settles.
        const float x = connected ? mPads[slot].mAxes[kStickAxes[stick][0]] : 0.0f;
        const float y = connected ? mPads[slot].mAxes[kStickAxes[stick][1]] : 0.0f;
        const float magnitude = std::sqrt(x * x + y * y);
        state.mDirectionX = x;
        state.mDirectionY = y;
        state.mMagnitude = magnitude;
        if (magnitude > state.mInnerDeadZone) {
            state.mActivated = state.mActive ? 0 : 1;
            state.mActive = 1;
            state.mDeactivated = 0;
            // Rescales the travel between the dead zones to 0..1. With an inner zone of 0.2 and an
            // outer one of 0.1, the span is 0.7 and a magnitude of 0.55 gives 0.35 / 0.7 = 0.5;
            // from 0.9 upwards the result is 1.
            const float span = 1.0f - (state.mInnerDeadZone + state.mOuterDeadZone);
            // With the dead zones meeting, anything past the inner one is full.
            state.mScaledMagnitude =
                span > 0.0f ? clampUnit((magnitude - state.mInnerDeadZone) / span) : 1.0f;
            mbInputThisPoll = true;
        } else {
            state.mActivated = 0;
            state.mDeactivated = state.mActive;
            state.mActive = 0;
            state.mScaledMagnitude = 0.0f;
        }
        if (magnitude > 1.0f) {
            state.mScaledMagnitude = 1.0f;
        }
        // Normalises the direction and avoids dividing by zero at rest: (0.3, 0.4) has magnitude
        // 0.5 and becomes (0.6, 0.8).
        if (magnitude >= kMinDirectionMagnitude) {
            state.mDirectionX = x / magnitude;
            state.mDirectionY = y / magnitude;
        }
        becameActive = becameActive || state.mActivated != 0;
    }
    return becameActive;
}

bool GamepadManager::updateAxes(uint32_t slot) {
    bool becameActive = false;
    for (uint32_t axis = 0; axis < GAMEPAD_AXIS_MAX; ++axis) {
        AxisState& state = getAxis(slot, axis);
        const float value = mPads[slot].mAxes[axis];
        state.mValue = value;
        // The threshold applies to both signs and is exclusive: at 0.5, a value of -0.6 is active
        // and 0.5 is not.
        if (value > state.mThreshold || value < -state.mThreshold) {
            state.mActivated = state.mActive ? 0 : 1;
            state.mActive = 1;
            state.mDeactivated = 0;
            mbInputThisPoll = true;
        } else {
            state.mActivated = 0;
            state.mDeactivated = state.mActive;
            state.mActive = 0;
        }
        becameActive = becameActive || state.mActivated != 0;
    }
    return becameActive;
}

void GamepadManager::clearCurrentRecords() {
    for (GamepadState& pad : mPads) {
        pad = GamepadState{};
    }
}

// The base class draws nothing and leaves the outputs untouched, as do the two glyph functions
// below.
bool GamepadManager::renderControllerIcon(uint32_t, uint32_t, bool, uint8_t**, uint32_t*, uint32_t*) {
    return false;
}

bool GamepadManager::renderButtonGlyph(uint32_t, uint32_t, bool, uint8_t**, uint32_t*, uint32_t*) {
    return false;
}

bool GamepadManager::renderAxisGlyph(uint32_t, uint32_t, bool, uint8_t**, uint32_t*, uint32_t*) {
    return false;
}

} // namespace Kiv::Input
