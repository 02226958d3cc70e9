#include "KivUIML/Elements/FocusElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* FocusElement::getTypeInfo() const { return Kiv::RTTI::typeOf<FocusElement>(); }

} // namespace Kiv::UI
