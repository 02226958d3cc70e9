#include "KivUIML/Elements/StateElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* StateElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StateElement>(); }

} // namespace Kiv::UI
