#include "KivUIML/Elements/Vector4ValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* Vector4ValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<Vector4ValueElement>(); }

} // namespace Kiv::UI

