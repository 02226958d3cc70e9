/*
 * Makes switches as the element's layout items and feeds markup styles into the switch style
 * table. Registering a style passes readStateStyles along as its reader. That reader finds the
 * bound style element and hands readStyleStates the toggle button's state names, the record array
 * and readSwitchStateStyle, which fills one record key by key. A key that cannot be read leaves
 * the value the record already had.
 */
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

// readStyleStates gets one count for both the names and the records, so the two must be equally
// long; a mismatch stops the build.
static_assert(std::size(ToggleButtonElement::kStateNames) == SwitchStyleStates::kStateCount);

// A size component as an unsigned length: negative reads as 0.
uint32_t sizeLength(float value)
{
    // Written as a negation so that NaN, for which the comparison is false, also gives 0. The
    // upper bound is tested before the cast because converting a float beyond the range of
    // uint32_t is undefined: -3 gives 0, 12.7 gives 12 and 5e9 gives 0xffffffff.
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
    // Without a bound style element there is nothing to read from, and without a style on the
    // control there are no records to fill.
    if (!style || !control.mpStyle)
        return;
    SwitchStyleStates& states = Switch::Styles::of(control.mpStyle)->mData;
    readStyleStates<SwitchStyle>(control, *style, ToggleButtonElement::kStateNames, SwitchStyleStates::kStateCount,
                                 states.mStates, &readSwitchStateStyle);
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
    // Starts from the record's present size and is written back only after a successful read. A
    // failed read thus skips the round trip through float, which cannot hold every whole number
    // above 2^24.
    Kiv::Base::Size hint{float(record.mHintWidth), float(record.mHintHeight)};
    if (readStyleValue(style, state, key("Hint").c_str(), sizeType, &hint)) {
        record.mHintWidth = sizeLength(hint.mWidth);
        record.mHintHeight = sizeLength(hint.mHeight);
    }

    const std::pair<const char*, uint32_t*> paddings[] = {{"Padding", &record.mTrackPadding},
                                                          {"PaddingLeft", &record.mTrackPaddingLeft},
                                                          {"PaddingRight", &record.mTrackPaddingRight},
                                                          {"PaddingTop", &record.mTrackPaddingTop},
                                                          {"PaddingBottom", &record.mTrackPaddingBottom}};
    for (const auto& [name, field] : paddings)
        readStyleValue(style, state, key(name).c_str(), Kiv::RTTI::typeOf<unsigned int>(), field);

    // The slide is one for the whole style: its keys are read without a
    // state, from the style's own setters.
    readStyleValue(style, "", key("AnimationDuration").c_str(), Kiv::RTTI::typeOf<float>(), &record.mAnimationDuration);
    // An easing name stores its function; one outside the table leaves it.
    Kiv::Math::EasingType easing = Kiv::Math::Easing::kLinear;
    // The function pointer changes only when the read succeeds; kLinear above merely initialises
    // the local and is not a fallback for a missing key.
    if (readStyleValue(style, "", key("AnimationEasing").c_str(), markupTypeNamed("Kiv::Math::EasingType"), &easing))
        record.mpEasing = Kiv::Math::Easing::get(easing);
}

} // namespace Kiv::UI
