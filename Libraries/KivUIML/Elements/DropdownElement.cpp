#include "KivUIML/Elements/DropdownElement.h"

#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

namespace Kiv::UI {

// Its scene object is a Dropdown, made by its layout-item creator.
void DropdownElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::UI::Dropdown>);
}

const Kiv::RTTI::ITypeInfo* DropdownElement::getTypeInfo() const { return Kiv::RTTI::typeOf<DropdownElement>(); }

const char* DropdownElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"ENABLED", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

bool DropdownElement::registerStyle(void*, BaseElement*) { return false; }

void DropdownElement::unregisterStyle(void*, const char*) {}

} // namespace Kiv::UI
