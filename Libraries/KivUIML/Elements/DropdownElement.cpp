#include "KivUIML/Elements/DropdownElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* DropdownElement::getTypeInfo() const { return Kiv::RTTI::typeOf<DropdownElement>(); }

const char* DropdownElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"ENABLED", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

bool DropdownElement::registerStyle(void*, BaseElement*) { return false; }

void DropdownElement::unregisterStyle(void*, const char*) {}

} // namespace Kiv::UI

