#include "KivUIML/Elements/TabBarElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* TabBarElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TabBarElement>(); }

const char* TabBarElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI
