#pragma once
// The image of an input device button: the glyph of the pad button or key
// that performs an action, following the player's device, with its presses,
// long presses, holds and releases as markup actions.
#include "KivBase/Hash/HashedString.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class InputDeviceButtonImage;
struct InputDeviceButtonImageStyle;

class InputDeviceButtonImageElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The creator of the prompt control, then the thirteen members with
    // their setters and the four actions.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The image element's setup; then each of the thirteen members given in
    // markup through its setter's operation (the hold times before
    // "mEnabled"); a refresh; last the four actions bound to the control's
    // press events.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // The text resolved as an image source sets the control's background
    // picture and shows it; a text that does not resolve changes nothing.
    static void setBackground(InputDeviceButtonImage& control, const char* text);

    // The theme's prompt styles (theme: a Kiv::UI::Theme): the first style
    // of a key stays; the record is read, with the empty state and prefix,
    // when a control first applies it.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    // One record, each key skipped when the style gives it no text (or one
    // that does not convert): the image's own picture; "SymbolAtlas" and
    // "KeyboardFont"; the background picture (keys with "Background" after
    // the prefix); "Color" and "HoldColor"; "HoldSource" (atlas and
    // region); "HoldSize", "TimeToHold" and "HoldTimeInterval".
    static void readInputDeviceButtonStyle(Control& control, const StyleElement& style, const char* state,
                                           InputDeviceButtonImageStyle& record, const char* prefix);

    UIMLProperty<Kiv::Input::GamepadButton> mGamepadButton{Kiv::Input::GamepadButton(0)};
    UIMLProperty<Kiv::Input::Key> mKeyboardButton{Kiv::Input::Key(0)};
    UIMLProperty<Kiv::Base::HashedString> mIntent;
    UIMLProperty<Kiv::Base::Color> mColor{Kiv::Base::Color{0xff000000u}};
    UIMLProperty<bool> mLongTrigger{false};
    UIMLProperty<bool> mEnabled{false};
    // Seconds.
    UIMLProperty<float> mTimeToHold{0.0f};
    UIMLProperty<float> mHoldTimeInterval{0.0f};
    UIMLProperty<bool> mHideWhenDisconnected{false};
    UIMLProperty<Kiv::Base::String> mSymbolAtlas;
    UIMLProperty<Kiv::Base::String> mKeyboardFont;
    UIMLProperty<bool> mForceShowKeyboard{false};
    UIMLProperty<Kiv::Base::String> mBackground;
    EventAction mTriggered;
    EventAction mLongTriggered;
    EventAction mHold;
    EventAction mReleased;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::InputDeviceButtonImageElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::InputDeviceButtonImageElement*>();
} // namespace Kiv::RTTI
