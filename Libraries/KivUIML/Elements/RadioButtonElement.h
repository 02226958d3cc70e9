#pragma once
// A radio button: a toggle-button element that makes a radio button and
// keeps its styles in the theme's radio-button table, eight push-button
// records per style (a toggle button's style of the same key is another
// table's). Selection, group and the other members are the toggle
// button's; it adds none.
#include "KivUIML/Elements/ToggleButtonElement.h"

namespace Kiv::UI {

class RadioButtonElement : public ToggleButtonElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Registers the radio-button creator; nothing else.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // The style reader and remover of the "RadioButton" tag: a record under
    // the FNV-1a of the style's key in the theme's radio-button table (false,
    // changing nothing, when the key is there already, or for a missing
    // theme or style); the remover drops the record of a key. A registered
    // style is read as a toggle button's: eight states, "UP" to
    // "SELECTED_HOVER", with no key prefix.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::RadioButtonElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::RadioButtonElement*>();
} // namespace Kiv::RTTI
