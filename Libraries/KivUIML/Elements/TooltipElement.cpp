#include "KivUIML/Elements/TooltipElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* TooltipElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TooltipElement>(); }

const char* TooltipElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"ENABLED", "DISABLED"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI
