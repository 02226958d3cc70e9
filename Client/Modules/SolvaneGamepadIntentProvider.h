#pragma once
// The game's gamepad answers to the input prompts: which pad button stands
// for an intent (an ordered table filled at construction; an intent without
// an entry is added with button 0, the button of ATTACK), which device has
// the focus and whether the keyboard has a player slot, both as the input
// map knows them. It is the first base of the client game; the keyboard's
// provider is SolvaneKeyboardIntentProvider. Frame thread only.
#include "KivUI/Controls/InputDeviceButtonImage.h"

#include <cstdint>
#include <map>

namespace Kiv::Solvane {

class SolvaneGamepadIntentProvider : public Kiv::UI::InputIntentProvider {
public:
    static constexpr uint8_t kKeyboardDevice = 7;
    // The left stick, which the markup's button names do not name.
    static constexpr int32_t kLeftStick = 15;

    SolvaneGamepadIntentProvider();
    ~SolvaneGamepadIntentProvider() override = default;
    SolvaneGamepadIntentProvider(const SolvaneGamepadIntentProvider&) = delete;
    SolvaneGamepadIntentProvider& operator=(const SolvaneGamepadIntentProvider&) = delete;

    // The mapped button; an unknown intent is inserted with 0.
    uint32_t buttonForIntent(uint32_t intent) override;
    // The input map's focused device: its top context unless the stack is
    // empty or 254 is on top, then the device of the last navigation input;
    // 255 without the map.
    uint8_t activeController() const override;
    // Device 7.
    bool isKeyboardController(uint8_t device) const override { return device == kKeyboardDevice; }
    // The keyboard has a player slot in the input map.
    bool usesAssignedController(uint32_t classMask) const override;

    const std::map<uint32_t, int32_t>& buttons() const { return mButtons; }

private:
    std::map<uint32_t, int32_t> mButtons;
};

} // namespace Kiv::Solvane
