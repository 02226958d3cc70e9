#include "KivUIML/Elements/TabNavigatorElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* TabNavigatorElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TabNavigatorElement>(); }

const char* TabNavigatorElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"ENABLED", "DISABLED"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI
