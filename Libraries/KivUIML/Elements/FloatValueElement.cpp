#include "KivUIML/Elements/FloatValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* FloatValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<FloatValueElement>(); }

} // namespace Kiv::UI

