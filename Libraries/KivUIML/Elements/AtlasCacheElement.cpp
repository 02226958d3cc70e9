#include "KivUIML/Elements/AtlasCacheElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* AtlasCacheElement::getTypeInfo() const { return Kiv::RTTI::typeOf<AtlasCacheElement>(); }

} // namespace Kiv::UI

