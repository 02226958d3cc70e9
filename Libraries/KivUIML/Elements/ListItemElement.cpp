#include "KivUIML/Elements/ListItemElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ListItemElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ListItemElement>(); }

const char* ListItemElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UNSELECTED", "UNSELECTED_DISABLED", "SELECTED", "SELECTED_DISABLED"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI
