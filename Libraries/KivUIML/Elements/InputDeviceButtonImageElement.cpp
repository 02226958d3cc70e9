/*
 * Configures a control that shows an input device's button, on top of what ImageElement does for
 * an image. Small apply functions are the meeting point of two routes: setupLayoutItem calls them
 * with values given in the markup, and the setters registered by declareMembers call them with
 * values pushed at run time, so both treat a value alike. Setup finishes by refreshing the images
 * and binding four events to the element's actions. Styles travel separately, from registerStyle
 * through a bound reader to readInputDeviceButtonStyle, which fills the control's style record.
 */
#include "KivUIML/Elements/InputDeviceButtonImageElement.h"

#include "KivBase/Math/Vector.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <string>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Prompt = InputDeviceButtonImage;

// The enums are cast to the plain integers the control takes, unsigned for the gamepad and signed
// for the keyboard. An intent is passed on as its hash alone.
void gamepadButtonTo(Prompt& p, const Kiv::Input::GamepadButton& v) { p.setGamepadButton(uint32_t(v)); }
void keyboardButtonTo(Prompt& p, const Kiv::Input::Key& v) { p.setKeyboardKey(int32_t(v)); }
void intentTo(Prompt& p, const Kiv::Base::HashedString& v) { p.setIntent(v.mHash); }
void colorTo(Prompt& p, const Kiv::Base::Color& v) { p.setColor(v.mValue); }
void longTriggerTo(Prompt& p, const bool& v) { p.setLongTrigger(v); }
void enabledTo(Prompt& p, const bool& v) { p.setEnabled(v); }
void timeToHoldTo(Prompt& p, const float& v) { p.setTimeToHold(v); }
void holdIntervalTo(Prompt& p, const float& v) { p.setHoldTimeInterval(v); }
void hideWhenDisconnectedTo(Prompt& p, const bool& v) { p.setHideWhenDisconnected(v); }
void symbolAtlasTo(Prompt& p, const Kiv::Base::String& v) { p.setSymbolAtlas(v.c_str()); }
void keyboardFontTo(Prompt& p, const Kiv::Base::String& v) { p.setKeyboardFont(v.c_str()); }
void forceShowKeyboardTo(Prompt& p, const bool& v) { p.setForceShowKeyboard(v); }
void backgroundTo(Prompt& p, const Kiv::Base::String& v)
{
    // Goes through the same resolving step as a background given at setup, so a pushed text that
    // does not resolve keeps the present background.
    InputDeviceButtonImageElement::setBackground(p, v.c_str());
}

template <const char* Name>
const R::ITypeInfo* holderType(uint64_t)
{
    // Runs when the descriptor is asked for the member's type, because the table below stores only
    // the function's address.
    return markupTypeCalled<Name>();
}

// The names ending in Holder describe the members as they are declared to the descriptor; those
// ending in Type describe the bare values that setup and the style reader ask for. Color needs
// both.
constexpr char kGamepadButtonHolder[] = "Kiv::UI::UIMLProperty<Kiv::Input::GamepadButton>";
constexpr char kKeyHolder[] = "Kiv::UI::UIMLProperty<Kiv::Input::Key>";
constexpr char kHashedStringHolder[] = "Kiv::UI::UIMLProperty<Kiv::Base::HashedString>";
constexpr char kColorHolder[] = "Kiv::UI::UIMLProperty<Kiv::Base::Color>";
constexpr char kBoolHolder[] = "Kiv::UI::UIMLProperty<bool>";
constexpr char kFloatHolder[] = "Kiv::UI::UIMLProperty<float>";
constexpr char kStringHolder[] = "Kiv::UI::UIMLProperty<Kiv::Base::String>";
constexpr char kColorType[] = "Kiv::Base::Color";
constexpr char kGamepadButtonType[] = "Kiv::Input::GamepadButton";
constexpr char kKeyType[] = "Kiv::Input::Key";

using E = InputDeviceButtonImageElement;

// Applies a member only when the markup set it, its type is registered and its value resolves. In
// the other cases apply is not called, so the control keeps what its style or its defaults gave
// it.
template <class T>
void given(const UIMLProperty<T>& holder, const ViewController* view, const R::ITypeInfo* type, Prompt& prompt,
           void (*apply)(Prompt&, const T&))
{
    // The stored value is the starting point, and resolve may then replace it with one obtained
    // from the view.
    T value = holder.mValue;
    if (!isSetInMarkup(holder) || !type || !holder.resolve(view, &value, type))
        return;
    apply(prompt, value);
}

} // namespace

const Kiv::RTTI::ITypeInfo* InputDeviceButtonImageElement::getTypeInfo() const
{
    return Kiv::RTTI::typeOf<InputDeviceButtonImageElement>();
}

void InputDeviceButtonImageElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    // Makes this element create an InputDeviceButtonImage, where its base class creates a plain
    // Image.
    registerLayoutItemCreator(d, &addChildLayoutItem<InputDeviceButtonImage>);
    // Each row ties a name to its offset, its holder type and its setter. The value type named in
    // setMember has to agree with the holder, for instance float with kFloatHolder, since offset
    // and name carry no type that the compiler could compare.
    const struct {
        const char* mpName;
        uint32_t mOffset;
        R::PropertyAccessor::TypeGetter mpType;
        MemberSetter mpSetter;
    } members[] = {
        {"mGamepadButton", elementMemberOffset(&E::mGamepadButton), &holderType<kGamepadButtonHolder>,
         &setMember<Prompt, Kiv::Input::GamepadButton, &gamepadButtonTo>},
        {"mKeyboardButton", elementMemberOffset(&E::mKeyboardButton), &holderType<kKeyHolder>,
         &setMember<Prompt, Kiv::Input::Key, &keyboardButtonTo>},
        {"mIntent", elementMemberOffset(&E::mIntent), &holderType<kHashedStringHolder>,
         &setMember<Prompt, Kiv::Base::HashedString, &intentTo>},
        {"mColor", elementMemberOffset(&E::mColor), &holderType<kColorHolder>,
         &setMember<Prompt, Kiv::Base::Color, &colorTo>},
        {"mLongTrigger", elementMemberOffset(&E::mLongTrigger), &holderType<kBoolHolder>,
         &setMember<Prompt, bool, &longTriggerTo>},
        {"mEnabled", elementMemberOffset(&E::mEnabled), &holderType<kBoolHolder>, &setMember<Prompt, bool, &enabledTo>},
        {"mTimeToHold", elementMemberOffset(&E::mTimeToHold), &holderType<kFloatHolder>,
         &setMember<Prompt, float, &timeToHoldTo>},
        {"mHoldTimeInterval", elementMemberOffset(&E::mHoldTimeInterval), &holderType<kFloatHolder>,
         &setMember<Prompt, float, &holdIntervalTo>},
        {"mHideWhenDisconnected", elementMemberOffset(&E::mHideWhenDisconnected), &holderType<kBoolHolder>,
         &setMember<Prompt, bool, &hideWhenDisconnectedTo>},
        {"mSymbolAtlas", elementMemberOffset(&E::mSymbolAtlas), &holderType<kStringHolder>,
         &setMember<Prompt, Kiv::Base::String, &symbolAtlasTo>},
        {"mKeyboardFont", elementMemberOffset(&E::mKeyboardFont), &holderType<kStringHolder>,
         &setMember<Prompt, Kiv::Base::String, &keyboardFontTo>},
        {"mForceShowKeyboard", elementMemberOffset(&E::mForceShowKeyboard), &holderType<kBoolHolder>,
         &setMember<Prompt, bool, &forceShowKeyboardTo>},
        {"mBackground", elementMemberOffset(&E::mBackground), &holderType<kStringHolder>,
         &setMember<Prompt, Kiv::Base::String, &backgroundTo>},
    };
    // Accessor and property are registered from the same row, so their names cannot drift apart.
    for (const auto& member : members) {
        registerMemberAccessor(d, member.mpName, member.mpSetter);
        d->addPropertyOfType(member.mOffset, member.mpName, member.mpType);
    }
    // The four actions are declared as properties without a run-time setter; setupLayoutItem binds
    // them to their events.
    d->addPropertyOfType(elementMemberOffset(&E::mTriggered), "mTriggered", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mLongTriggered), "mLongTriggered", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mHold), "mHold", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mReleased), "mReleased", &eventActionType);
}

void InputDeviceButtonImageElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    // Comes first so that the values below are applied after anything the image setup did to the
    // same node. It also runs for a node that is not a prompt, which then gets nothing more.
    ImageElement::setupLayoutItem(view, node);
    auto* prompt = dynamic_cast<Prompt*>(node);
    if (!prompt)
        return;
    const R::ITypeInfo* text = R::typeOf<Kiv::Base::String>();
    // The descriptors are looked up during the call. A null one is passed on as it is, and given
    // then skips the member.
    given(mGamepadButton, view, markupTypeCalled<kGamepadButtonType>(), *prompt, &gamepadButtonTo);
    given(mKeyboardButton, view, markupTypeCalled<kKeyType>(), *prompt, &keyboardButtonTo);
    given(mIntent, view, R::typeOf<Kiv::Base::HashedString>(), *prompt, &intentTo);
    given(mColor, view, markupTypeCalled<kColorType>(), *prompt, &colorTo);
    given(mLongTrigger, view, R::typeOf<bool>(), *prompt, &longTriggerTo);
    given(mTimeToHold, view, R::typeOf<float>(), *prompt, &timeToHoldTo);
    given(mHoldTimeInterval, view, R::typeOf<float>(), *prompt, &holdIntervalTo);
    given(mEnabled, view, R::typeOf<bool>(), *prompt, &enabledTo);
    given(mHideWhenDisconnected, view, R::typeOf<bool>(), *prompt, &hideWhenDisconnectedTo);
    given(mSymbolAtlas, view, text, *prompt, &symbolAtlasTo);
    given(mKeyboardFont, view, text, *prompt, &keyboardFontTo);
    given(mBackground, view, text, *prompt, &backgroundTo);
    given(mForceShowKeyboard, view, R::typeOf<bool>(), *prompt, &forceShowKeyboardTo);
    // Follows the last given value, so the images are refreshed from the complete set and not from
    // a control that is half configured.
    prompt->refreshImages();
    // Each event gets its own action. As binding comes last, an event raised while the values of a
    // first setup are being applied does not reach these actions.
    EventAction::bind(this, prompt, view, EVENT_GAMEPAD_BUTTON_TRIGGERED, &mTriggered);
    EventAction::bind(this, prompt, view, EVENT_GAMEPAD_BUTTON_LONG_TRIGGERED, &mLongTriggered);
    EventAction::bind(this, prompt, view, EVENT_GAMEPAD_BUTTON_HOLD, &mHold);
    EventAction::bind(this, prompt, view, EVENT_GAMEPAD_BUTTON_RELEASED, &mReleased);
}

void InputDeviceButtonImageElement::setBackground(InputDeviceButtonImage& control, const char* text)
{
    char atlas[kImageSourceFieldSize];
    char region[kImageSourceFieldSize];
    if (!text || !resolveImageSource(text, atlas, region))
        return;
    control.setBackgroundImage(atlas, region);
}

namespace {

void readPromptStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    // The record is reached through mpStyle, so a control without one has nowhere to store the
    // values.
    if (!style || !control.mpStyle)
        return;
    // The record has no states of its own: every visual state shows it.
    for (InputDeviceButtonImageStyle& record : Prompt::Styles::of(control.mpStyle)->mData.mStates)
        InputDeviceButtonImageElement::readInputDeviceButtonStyle(control, *style, "", record, "");
}

} // namespace

bool InputDeviceButtonImageElement::registerStyle(void* theme, BaseElement* style)
{
    // The table named here must be the one unregisterStyle uses, or a key could not be removed
    // again.
    return registerMarkupStyle(Prompt::styles(), theme, style, &readPromptStyles);
}

void InputDeviceButtonImageElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(Prompt::styles(), theme, key);
}

// The prefix lets one style hold these values for a part of a larger control: with "Icon" the keys
// become "IconColor", "IconHoldSize" and so on. With an empty prefix they are read by their bare
// names.
void InputDeviceButtonImageElement::readInputDeviceButtonStyle(Control& control, const StyleElement& style,
                                                               const char* stateName,
                                                               InputDeviceButtonImageStyle& record, const char* prefix)
{
    const std::string base = prefix ? prefix : "";
    const char* state = stateName ? stateName : "";
    // The theme may stay null. Paths with a scheme still load then, while one without a scheme
    // becomes empty in readImageAssetStyle.
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    // Returns the address of the text found, or null when it is empty. Missing and empty therefore
    // count as the same, and a style cannot clear a field by giving it an empty text.
    auto value = [&](const char* key) -> const Kiv::Base::String* {
        const Kiv::Base::String& found = findStyleValue(style, state, (base + key).c_str());
        return found.empty() ? nullptr : &found;
    };
    auto read = [&](const char* key, const R::ITypeInfo* type, void* field) {
        return readStyleValue(style, state, (base + key).c_str(), type, field);
    };
    readImageAssetStyle(theme, style, state, record.mAsset, base.c_str());
    readImageStyle(style, state, record.mAsset, base.c_str());
    // The atlas and the font are stored as written; they do not pass through resolveImageSource as
    // the hold source does.
    if (const Kiv::Base::String* atlas = value("SymbolAtlas"))
        record.mSymbolAtlas = atlas->c_str();
    if (const Kiv::Base::String* font = value("KeyboardFont"))
        record.mKeyboardFont = font->c_str();
    // The key cap reuses the image reader with a longer prefix, so its keys are "BackgroundSource"
    // and "BackgroundRenderMode", preceded by the caller's prefix. The joined string is a
    // temporary that lives until the call returns.
    readImageAssetStyle(theme, style, state, record.mKeyCap, (base + "Background").c_str());
    readImageStyle(style, state, record.mKeyCap, (base + "Background").c_str());
    // One local serves both colours. It is copied only after a successful read, so the first
    // colour cannot slip into mHoldColor when "HoldColor" is absent.
    Kiv::Base::Color color;
    if (read("Color", markupTypeCalled<kColorType>(), &color))
        record.mTint = color.mValue;
    if (read("HoldColor", markupTypeCalled<kColorType>(), &color))
        record.mHoldColor = color.mValue;
    if (const Kiv::Base::String* source = value("HoldSource")) {
        char atlas[kImageSourceFieldSize];
        char region[kImageSourceFieldSize];
        // Atlas and region change together or not at all, so the ring never combines a new atlas
        // with an old region.
        if (resolveImageSource(source->c_str(), atlas, region)) {
            record.mRingAtlas = atlas;
            record.mRingRegion = region;
        }
    }
    // Starts from the record's present margins, so a component the conversion does not write keeps
    // its value.
    Kiv::Math::Vector2 size{record.mRingMargin[0], record.mRingMargin[1]};
    if (read("HoldSize", markupTypeCalled<kVector2TypeName>(), &size)) {
        record.mRingMargin[0] = size.x;
        record.mRingMargin[1] = size.y;
    }
    // The record's field is itself the target, so there is no local to copy back and the result
    // needs no test.
    read("TimeToHold", R::typeOf<float>(), &record.mTimeToHold);
    read("HoldTimeInterval", R::typeOf<float>(), &record.mHoldInterval);
}

} // namespace Kiv::UI
