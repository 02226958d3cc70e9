#pragma once
// An on/off switch: a toggle-button element that makes a switch (track,
// thumb, on and off labels) and keeps its styles in the theme's switch
// table, eight state records per style. It adds no members of its own.
#include "KivUIML/Elements/ToggleButtonElement.h"

#include <cstdint>

namespace Kiv::UI {

class Control;
class StyleElement;
struct SwitchStyle;

class SwitchElement : public ToggleButtonElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Registers the switch creator; nothing else.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // The style reader and remover of the "Switch" tag: a record under the
    // FNV-1a of the style's key in the theme's switch table (false, changing
    // nothing, when the key is there already, or for a missing theme or
    // style); the remover drops the record of a key.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    // The reader of a registered style: the eight state records of the
    // switch's style being built, in state order, with no key prefix.
    static void readStateStyles(Control& control, uint64_t style);
    // Reads one state into one record; every key is the prefix followed by
    // its name, and a key found nowhere, empty or not convertible leaves its
    // field. The push-button part first, then the track and thumb pictures
    // ("TrackFill", "ThumbFill" + "RenderMode"/"Source"), the on and off
    // texts' styles ("LabelOn", "LabelOff" + the text style keys), "Hint",
    // "Padding", "PaddingLeft", "PaddingRight", "PaddingTop" and
    // "PaddingBottom". "AnimationDuration" and "AnimationEasing" (an easing
    // name) come from the style's own setters only: a state cannot change
    // them.
    static void readSwitchStateStyle(Control& control, const StyleElement& style, const char* stateName,
                                     SwitchStyle& record, const char* prefix);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SwitchElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SwitchElement*>();
} // namespace Kiv::RTTI
