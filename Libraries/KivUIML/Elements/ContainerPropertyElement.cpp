#include "KivUIML/Elements/ContainerPropertyElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ContainerPropertyElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ContainerPropertyElement>(); }

} // namespace Kiv::UI
