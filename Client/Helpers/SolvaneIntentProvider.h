#pragma once
// The game's binding providers for the input prompts: the client game is
// the gamepad-binding provider (a table from input-action hash to intent,
// whose value the prompts read as the bound button, and the kind of the
// input device used last, which stands for the active controller; kind 7 is
// the keyboard). The keyboard's provider is
// Client/Modules/SolvaneKeyboardIntentProvider.h. Frame thread only.
#include "KivUI/Controls/InputDeviceButtonImage.h"

#include <cstdint>
#include <map>

namespace Kiv::Solvane {

class SolvaneIntentProvider : public Kiv::UI::InputIntentProvider {
public:
    static constexpr uint8_t kDeviceKindKeyboard = 7;

    SolvaneIntentProvider() = default;
    ~SolvaneIntentProvider() override = default;
    SolvaneIntentProvider(const SolvaneIntentProvider&) = delete;
    SolvaneIntentProvider& operator=(const SolvaneIntentProvider&) = delete;

    // A hash not in the table yet is added with intent 0.
    int32_t intentOf(uint32_t actionHash);
    uint8_t currentDeviceKind() const { return mDeviceKind; }
    bool isDeviceKind(uint8_t kind) const { return currentDeviceKind() == kind; }
    // The input map reports the kind of the device used last.
    void setCurrentDeviceKind(uint8_t kind) { mDeviceKind = kind; }
    bool isKeyboard() const { return isDeviceKind(kDeviceKindKeyboard); }

    // What the prompts ask.
    uint32_t buttonForIntent(uint32_t intent) override { return uint32_t(intentOf(intent)); }
    uint8_t activeController() const override { return mDeviceKind; }
    bool isKeyboardController(uint8_t index) const override { return index == kDeviceKindKeyboard; }
    // The prompts follow the device used last.
    bool usesAssignedController(uint32_t classMask) const override
    {
        (void)classMask;
        return false;
    }

private:
    std::map<uint32_t, int32_t> mIntents;
    uint8_t mDeviceKind = kNoController;
};

} // namespace Kiv::Solvane
