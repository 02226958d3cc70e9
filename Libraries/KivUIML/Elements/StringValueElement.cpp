#include "KivUIML/Elements/StringValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* StringValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StringValueElement>(); }

} // namespace Kiv::UI

