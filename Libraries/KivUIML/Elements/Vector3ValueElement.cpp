#include "KivUIML/Elements/Vector3ValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* Vector3ValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<Vector3ValueElement>(); }

} // namespace Kiv::UI

