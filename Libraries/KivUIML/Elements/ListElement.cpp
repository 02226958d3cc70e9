#include "KivUIML/Elements/ListElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ListElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ListElement>(); }

const char* ListElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"ENABLED", "DISABLED"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI
