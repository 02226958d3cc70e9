#include "KivUIML/Elements/AttributeReference.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* AttributeReference::getTypeInfo() const { return Kiv::RTTI::typeOf<AttributeReference>(); }

} // namespace Kiv::UI
