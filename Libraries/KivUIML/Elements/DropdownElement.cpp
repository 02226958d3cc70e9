#include "KivUIML/Elements/DropdownElement.h"

#include "KivUI/Controls/Dropdown.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<DropdownElement> sDropdownPointerType("Kiv::UI::DropdownElement*");
// Its scene object is a Dropdown, made by its layout-item creator.
void declareDropdown(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::UI::Dropdown>);
}

ElementDescriptor<DropdownElement, LayoutNodeElement, ElementFactoryKind::Registered, &declareDropdown> sDropdownType("Kiv::UI::DropdownElement");

} // namespace

const Kiv::RTTI::ITypeInfo* DropdownElement::getTypeInfo() const { return &sDropdownType; }

const char* DropdownElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"ENABLED", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

bool DropdownElement::registerStyle(void*, BaseElement*) { return false; }

void DropdownElement::unregisterStyle(void*, const char*) {}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::DropdownElement>() { return &Kiv::UI::sDropdownType; }
template <> const ITypeInfo* typeOf<Kiv::UI::DropdownElement*>() { return &Kiv::UI::sDropdownPointerType; }
} // namespace Kiv::RTTI
