#include "KivUIML/Elements/ActionNodeElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ActionNodeElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ActionNodeElement>(); }

} // namespace Kiv::UI

