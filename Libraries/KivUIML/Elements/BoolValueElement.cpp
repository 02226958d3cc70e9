#include "KivUIML/Elements/BoolValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* BoolValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<BoolValueElement>(); }

} // namespace Kiv::UI

