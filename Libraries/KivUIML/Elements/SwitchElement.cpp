#include "KivUIML/Elements/SwitchElement.h"

#include "KivBase/Math/Easing.h"
#include "KivBase/Math/Size.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/StyleTable.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

namespace Kiv::UI {

namespace {

const char* const kSwitchStates[] = {"UP",          "DOWN",          "DISABLED",          "HOVER",
                                     "SELECTED_UP", "SELECTED_DOWN", "SELECTED_DISABLED", "SELECTED_HOVER"};
static_assert(std::size(kSwitchStates) == SwitchStyleStates::kStateCount);

// The text converted into the field; no text, or one that does not
// convert, leaves the field.
template <class T>
void readValue(const Kiv::Base::String& text, const Kiv::RTTI::ITypeInfo* type, T& field)
{
    T converted = field;
    if (!text.empty() && type &&
        assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), &text, type, &converted))
        field = converted;
}

// A size component as an unsigned length: negative reads as 0.
uint32_t sizeLength(float value)
{
    return !(value > 0.0f) ? 0u : value >= 4294967295.0f ? 0xffffffffu : uint32_t(value);
}

} // namespace

void SwitchElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Switch>);
}

const Kiv::RTTI::ITypeInfo* SwitchElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SwitchElement>(); }

bool SwitchElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(Switch::styles(), theme, style, &readStateStyles);
}

void SwitchElement::unregisterStyle(void* theme, const char* key) { unregisterMarkupStyle(Switch::styles(), theme, key); }

void SwitchElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    SwitchStyleStates& states = Switch::Styles::of(control.mpStyle)->mData;
    readStyleStates<SwitchStyle>(control, *style, kSwitchStates, SwitchStyleStates::kStateCount, states.mStates,
                                 &readSwitchStateStyle);
}

void SwitchElement::readSwitchStateStyle(Control& control, const StyleElement& style, const char* stateName,
                                         SwitchStyle& record, const char* prefix)
{
    const std::string base = prefix ? prefix : "";
    const char* state = stateName ? stateName : "";
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    auto key = [&](const char* name) { return base + name; };

    PushButtonElement::readPushButtonStateStyle(control, style, state, record, base.c_str());
    readImageAssetStyle(theme, style, state, record.mTrack, key("TrackFill").c_str());
    readImageAssetStyle(theme, style, state, record.mThumb, key("ThumbFill").c_str());
    readLabelStyle(theme, style, state, record.mLabelOn, key("LabelOn").c_str());
    readLabelStyle(theme, style, state, record.mLabelOff, key("LabelOff").c_str());

    const Kiv::RTTI::ITypeInfo* sizeType = markupTypeNamed("Kiv::Base::Size");
    Kiv::Base::Size hint{float(record.mHintWidth), float(record.mHintHeight)};
    const Kiv::Base::String& hintText = findStyleValue(style, state, key("Hint").c_str());
    if (!hintText.empty() && sizeType &&
        assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), &hintText, sizeType, &hint)) {
        record.mHintWidth = sizeLength(hint.mWidth);
        record.mHintHeight = sizeLength(hint.mHeight);
    }

    const std::pair<const char*, uint32_t*> paddings[] = {{"Padding", &record.mTrackPadding},
                                                          {"PaddingLeft", &record.mTrackPaddingLeft},
                                                          {"PaddingRight", &record.mTrackPaddingRight},
                                                          {"PaddingTop", &record.mTrackPaddingTop},
                                                          {"PaddingBottom", &record.mTrackPaddingBottom}};
    for (const auto& [name, field] : paddings)
        readValue(findStyleValue(style, state, key(name).c_str()), Kiv::RTTI::typeOf<unsigned int>(), *field);

    // The slide is one for the whole style: its keys are read without a
    // state, from the style's own setters.
    readValue(findStyleValue(style, "", key("AnimationDuration").c_str()), Kiv::RTTI::typeOf<float>(),
              record.mAnimationDuration);
    // An easing name stores its function; one outside the table leaves it.
    const Kiv::Base::String& easingText = findStyleValue(style, "", key("AnimationEasing").c_str());
    const Kiv::RTTI::ITypeInfo* easingType = markupTypeNamed("Kiv::Math::EasingType");
    Kiv::Math::EasingType easing = Kiv::Math::Easing::kLinear;
    if (!easingText.empty() && easingType &&
        assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), &easingText, easingType, &easing))
        record.mpEasing = Kiv::Math::Easing::get(easing);
}

} // namespace Kiv::UI
