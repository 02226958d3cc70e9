#include "KivUIML/Elements/StateElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* StateElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StateElement>(); }

} // namespace Kiv::UI

