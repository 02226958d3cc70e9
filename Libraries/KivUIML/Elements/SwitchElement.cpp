#include "KivUIML/Elements/SwitchElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* SwitchElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SwitchElement>(); }

} // namespace Kiv::UI
