#pragma once
// A push button of the HUD that shows the glyph of the pad button or key
// that answers it. The button is a node of the HUD's layout that holds the
// view controller of its layout ("build://UI/Layouts/HUD/InputDevicePushButton.xaml")
// and shows the view as its child. The layout's events "OnButtonClicked"
// and "OnInputDeviceTriggered" click it: while it is visible and active it
// sends "UI::EVENT_COMMAND_CLICK" to itself (bubbling), with 0 for a touch or
// mouse and 5 + the controller index for a pad, and plays its click sound.
// A key-map change on the client bus refreshes the glyph "InputImage".
// The button also keeps what the HUD last asked of it, so the HUD's
// behaviour can be read back. Frame thread only.
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/HUD/HUDWidget.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Solvane {

class InputDevicePushButton : public HUDWidget {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/HUD/InputDevicePushButton.xaml";
    static constexpr const char* kDefaultClickSound = "event:/UI/UI_Pause_Minor";
    static constexpr const char* kClickedEvent = "OnButtonClicked";
    static constexpr const char* kTriggeredEvent = "OnInputDeviceTriggered";
    // The input map raises this client-bus key when the key bindings change.
    static constexpr uint32_t kKeyMapChangedKey = InputMap::kKeyMapChangedEvent;
    // The element the prompt animation fades in (FNV-1a of its name) and
    // the glyph element.
    static constexpr uint32_t kPromptElement = 0x7C7E7A26u;
    static constexpr const char* kInputImageName = "InputImage";
    static constexpr const char* kFadeInAnimation = "FadeIn";
    // A pad's click value is its controller index plus this.
    static constexpr int32_t kControllerValueBase = 5;

    InputDevicePushButton();
    ~InputDevicePushButton() override;
    InputDevicePushButton(const InputDevicePushButton&) = delete;
    InputDevicePushButton& operator=(const InputDevicePushButton&) = delete;

    // "Label"; the portal tooltip's too.
    void setLabel(const Kiv::Base::WString& text);
    // "Icon": an image resource; the caller's literal.
    void setIcon(const char* resource);
    // "HasIcon"
    void setHasIcon(bool on);
    // "GamepadButton", an integer: pushed only once the layout is
    // instantiated.
    void setGamepadButton(uint32_t button);
    // "Intent": an input-intent id.
    void setIntent(uint32_t intent);
    // Empty or null: clicks are silent.
    void setClickSound(const char* sound) { mClickSound = sound ? sound : ""; }
    const Kiv::Base::String& clickSound() const { return mClickSound; }
    // The element kPromptElement made transparent and its "FadeIn" played
    // without stopping its running actions; nothing without the element.
    void playPromptAnimation();
    // The HUD's appear animation: the prompt animation, counted.
    void playAppearAnimation();
    // Whether the markup view exists (it is made with the controller).
    bool hasMarkupView() const { return mController.getView() != nullptr; }
    // Whether the layout is instantiated: values are pushed only then.
    bool hasDocument() const { return mController.document() != nullptr; }

    // Both layout events: see the header comment.
    void onClicked(Kiv::Composite::Event& event, uint64_t userValue);
    // The key-map change: the glyph element, when there is one, refreshes.
    static void onUpdateKeyMap(void* self);

    // A press from the device sent straight as the click (5 to 12
    // controllers 0 to 7; other values the pointer kinds).
    void press(int32_t device)
    {
        Kiv::Composite::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, device);
        sendEvent(click, false);
    }

    Kiv::UI::ViewController& controller() { return mController; }
    // The value pushed under a name, on the view's document.
    template <typename T>
    void push(const char* name, const T& value);

    // What the HUD asked last.
    Kiv::Base::WString mLabel;
    uint32_t mLabelWrites = 0;
    const char* mpIcon = nullptr;
    bool mbHasIcon = false;
    bool mbHasIconWritten = false;
    uint32_t mGamepadButton = 0;
    uint32_t mIntent = 0;
    uint32_t mAppearAnimations = 0;

protected:
    // A button of another layout and size (the portal tooltip's).
    InputDevicePushButton(const char* layout, uint32_t rgba, uint32_t width, uint32_t height);
    // Loads the layout when markup is loaded (a button made where no
    // document manager runs keeps no layout).
    void loadLayout(const char* layout);

    Kiv::UI::ViewController mController;
    Kiv::Base::String mClickSound = kDefaultClickSound;
};

template <typename T>
void InputDevicePushButton::push(const char* name, const T& value)
{
    if (mController.document())
        mController.setValue(name, &value, Kiv::RTTI::typeOf<T>());
}

} // namespace Kiv::Solvane
