#include "KivUIML/Elements/Vector2ValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* Vector2ValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<Vector2ValueElement>(); }

} // namespace Kiv::UI

