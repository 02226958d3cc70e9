#include "KivUIML/Elements/SliderElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* SliderElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SliderElement>(); }

const char* SliderElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"HORIZONTAL", "VERTICAL"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI
