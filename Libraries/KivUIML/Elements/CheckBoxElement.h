#pragma once
// A check box control: a toggle-button element that makes a check box,
// names its eight visual states and registers check-box styles in the
// owner theme's check-box style table. A registered style is read into a
// control's record the first time a control applies it.
#include "KivUIML/Elements/ToggleButtonElement.h"

namespace Kiv::UI {

class Control;
class StyleElement;
class Theme;

class CheckBoxElement : public ToggleButtonElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // Its state names are the toggle button's.

    // The style's record under the hash of its key, with the parent key's
    // hash (0 for none) and this reader bound to the style; false when the
    // theme already has a check-box style of that key (the first stays) or
    // when owner or style is missing.
    static bool registerStyle(void* owner, BaseElement* style);
    // Frees the record of the key's hash; nothing when there is none.
    static void unregisterStyle(void* owner, const char* key);
    // Reads the eight state entries of the control's current record from
    // the style, in state order.
    static void readStateStyles(const StyleElement& style, Control& control);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::CheckBoxElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::CheckBoxElement*>();
} // namespace Kiv::RTTI
