#include "KivUIML/Elements/RectElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* RectElement::getTypeInfo() const { return Kiv::RTTI::typeOf<RectElement>(); }

} // namespace Kiv::UI

