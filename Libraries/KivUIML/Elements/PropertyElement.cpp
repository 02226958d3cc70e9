#include "KivUIML/Elements/PropertyElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* PropertyElement::getTypeInfo() const { return Kiv::RTTI::typeOf<PropertyElement>(); }

} // namespace Kiv::UI
