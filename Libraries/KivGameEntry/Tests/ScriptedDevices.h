#pragma once
// Pad and keyboard devices driven by a script instead of a platform: tests
// (and the input benchmark) set what the "hardware" reports, then run the
// frame step. Installed straight into the input system's device slots, in
// place of (and freeing) any device there; shutdownInput frees them like any
// other device.
#include "KivGameEntry/Input/GamepadManager.h"
#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/KeyboardManager.h"

#include <cstdint>

namespace Kiv::Testing {

class ScriptedGamepads : public Kiv::Input::GamepadManager {
public:
    static ScriptedGamepads* install() {
        auto* pads = new ScriptedGamepads();
        delete Kiv::Input::gInputDevices.mpGamepads;
        Kiv::Input::gInputDevices.mpGamepads = pads;
        return pads;
    }

    void connect(uint32_t slot, uint32_t family = 1) {
        mPending[slot].mConnected = 1;
        mPending[slot].mFamily = family;
        mPending[slot].mpController = &mPending[slot];
    }
    void disconnect(uint32_t slot) {
        mPending[slot].mConnected = 0;
        mPending[slot].mpController = nullptr;
        mButtons[slot] = 0;
    }
    void setButtons(uint32_t slot, uint16_t buttons) { mButtons[slot] = buttons; }
    void setAxis(uint32_t slot, uint32_t axis, float value) { mPending[slot].mAxes[axis] = value; }
    uint32_t getPollCount() const { return mPollCount; }

    // As a platform poll does: a listed pad reports its buttons and axes, the
    // changed bits are taken against the pending record, and the whole
    // pending record becomes the current one.
    void pollPlatform() override {
        ++mPollCount;
        for (uint32_t slot = 0; slot < Kiv::Input::kPadSlotCount; ++slot) {
            Kiv::Input::GamepadState& pending = mPending[slot];
            const uint16_t buttons = pending.mConnected ? mButtons[slot] : 0;
            pending.mChanged = static_cast<uint16_t>(pending.mButtons ^ buttons);
            pending.mButtons = buttons;
            mPads[slot] = pending;
        }
    }

private:
    Kiv::Input::GamepadState mPending[Kiv::Input::kPadSlotCount];
    uint16_t mButtons[Kiv::Input::kPadSlotCount] = {};
    uint32_t mPollCount = 0;
};

class ScriptedKeyboard : public Kiv::Input::KeyboardManager {
public:
    static ScriptedKeyboard* install() {
        auto* keyboard = new ScriptedKeyboard();
        delete Kiv::Input::gInputDevices.mpKeyboard;
        Kiv::Input::gInputDevices.mpKeyboard = keyboard;
        return keyboard;
    }

    bool isAvailable() override { return mbAvailable; }
    void pollRaw(Kiv::Input::KeySet& out) override { out = mRaw; }

    void setAvailable(bool available) { mbAvailable = available; }
    void press(uint32_t key) { mRaw.set(key); }
    void release(uint32_t key) { mRaw.reset(key); }

private:
    Kiv::Input::KeySet mRaw;
    bool mbAvailable = false;
};

} // namespace Kiv::Testing
