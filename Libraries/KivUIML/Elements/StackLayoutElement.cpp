#include "KivUIML/Elements/StackLayoutElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* StackLayoutElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StackLayoutElement>(); }

} // namespace Kiv::UI
