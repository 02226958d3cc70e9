#include "KivUIML/Elements/SwitchElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* SwitchElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SwitchElement>(); }

} // namespace Kiv::UI

