#include "KivUIML/Elements/RadioButtonElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* RadioButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<RadioButtonElement>(); }

} // namespace Kiv::UI
