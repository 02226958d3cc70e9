#pragma once
// A push button that shows the glyph of a gamepad button beside its caption
// ("build://UI/Layouts/HUD/InputDevicePushButton.xaml"). The HUD drives it
// through its data properties "Label", "Icon", "HasIcon", "GamepadButton"
// and "Intent"; a press sends "UI::EVENT_COMMAND_CLICK" whose value is the
// device that pressed it.
#include "Client/Views/HUD/HUDWidget.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"

#include <cstdint>

namespace Kiv::Solvane {

class InputDevicePushButton : public HUDWidget {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/HUD/InputDevicePushButton.xaml";
    static constexpr const char* kDefaultClickSound = "event:/UI/UI_Pause_Minor";

    InputDevicePushButton() : HUDWidget(0xFFE0E0E0u, 320, 80) {}

    // "Label"
    void setLabel(const Kiv::Base::WString& text)
    {
        mLabel = text;
        ++mLabelWrites;
    }
    // "Icon": an image resource; the caller's literal.
    void setIcon(const char* resource) { mpIcon = resource; }
    // "HasIcon"
    void setHasIcon(bool on)
    {
        mbHasIcon = on;
        mbHasIconWritten = true;
    }
    // "GamepadButton"
    void setGamepadButton(uint32_t button) { mGamepadButton = button; }
    // "Intent": an input-intent id.
    void setIntent(uint32_t intent) { mIntent = intent; }
    void setClickSound(const char* sound) { mpClickSound = sound; }
    // Resets the animated child's alpha and fires the show trigger.
    void playAppearAnimation() { ++mAppearAnimations; }
    // Whether the markup view was loaded (its properties exist only then).
    bool hasMarkupView() const { return mbMarkupView; }

    // A press from the device (5 to 12 controllers 0 to 7; other values the
    // pointer kinds).
    void press(int32_t device)
    {
        Kiv::Composite::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, device);
        sendEvent(click, false);
    }

    Kiv::Base::WString mLabel;
    uint32_t mLabelWrites = 0;
    const char* mpIcon = nullptr;
    bool mbHasIcon = false;
    bool mbHasIconWritten = false;
    uint32_t mGamepadButton = 0;
    uint32_t mIntent = 0;
    const char* mpClickSound = kDefaultClickSound;
    uint32_t mAppearAnimations = 0;
    bool mbMarkupView = true;
};

} // namespace Kiv::Solvane
