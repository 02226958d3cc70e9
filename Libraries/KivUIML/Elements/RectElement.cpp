#include "KivUIML/Elements/RectElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* RectElement::getTypeInfo() const { return Kiv::RTTI::typeOf<RectElement>(); }

} // namespace Kiv::UI
