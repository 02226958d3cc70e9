#include "KivUIML/Elements/ContainerPropertyElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ContainerPropertyElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ContainerPropertyElement>(); }

} // namespace Kiv::UI

