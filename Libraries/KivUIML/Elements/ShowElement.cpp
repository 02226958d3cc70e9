#include "KivUIML/Elements/ShowElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ShowElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ShowElement>(); }

} // namespace Kiv::UI

