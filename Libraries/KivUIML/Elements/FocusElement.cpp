#include "KivUIML/Elements/FocusElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* FocusElement::getTypeInfo() const { return Kiv::RTTI::typeOf<FocusElement>(); }

} // namespace Kiv::UI

