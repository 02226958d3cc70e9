#include "KivUIML/Elements/PushButtonElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* PushButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<PushButtonElement>(); }

const char* PushButtonElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI
