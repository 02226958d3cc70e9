#include "KivUIML/Elements/WStringValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* WStringValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<WStringValueElement>(); }

} // namespace Kiv::UI

