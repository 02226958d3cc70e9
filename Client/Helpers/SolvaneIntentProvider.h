#pragma once
// The game's input-intent providers for the glyph images: the client game
// is the intent provider (a table from input-action hash to intent, and the
// kind of the input device used last), and the keyboard provider follows
// the key map ("onUpdateKeyMap" on the client bus) while it lives.
// Frame thread only.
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
    int32_t intentOf(uint32_t actionHash) override;
    uint8_t currentDeviceKind() const override { return mDeviceKind; }
    // The input map reports the kind of the device used last.
    void setCurrentDeviceKind(uint8_t kind) { mDeviceKind = kind; }
    bool isKeyboard() const { return isDeviceKind(kDeviceKindKeyboard); }

private:
    std::map<uint32_t, int32_t> mIntents;
    uint8_t mDeviceKind = kNoDevice;
};

class SolvaneKeyboardIntentProvider : public Kiv::UI::KeyboardIntentProvider {
public:
    static constexpr const char* kEventUpdateKeyMap = "onUpdateKeyMap";

    SolvaneKeyboardIntentProvider();
    ~SolvaneKeyboardIntentProvider() override;
    SolvaneKeyboardIntentProvider(const SolvaneKeyboardIntentProvider&) = delete;
    SolvaneKeyboardIntentProvider& operator=(const SolvaneKeyboardIntentProvider&) = delete;

    void setCurrent(bool current) override { mbCurrent = current; }
    bool isCurrent() const { return mbCurrent; }
    uint32_t keyMapUpdates() const { return mKeyMapUpdates; }

private:
    static void onUpdateKeyMap(void* self);

    uint32_t mKeyMapUpdates = 0;
    bool mbCurrent = false;
};

} // namespace Kiv::Solvane
