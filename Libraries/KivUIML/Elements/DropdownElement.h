#pragma once
// A dropdown control.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class DropdownElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    const char* stateName(uint32_t index) const override;

    // The style reader and remover of the dropdown tag: a theme takes a markup
    // style for dropdowns, or drops the style of a key. Styles are not read
    // yet: no style is taken (false).
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::DropdownElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::DropdownElement*>();
} // namespace Kiv::RTTI
