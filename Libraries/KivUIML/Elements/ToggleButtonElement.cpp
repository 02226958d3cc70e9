#include "KivUIML/Elements/ToggleButtonElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ToggleButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ToggleButtonElement>(); }

const char* ToggleButtonElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER", "SELECTED_UP", "SELECTED_DOWN", "SELECTED_DISABLED", "SELECTED_HOVER"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI
