#include "KivUIML/Elements/LayoutElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* LayoutElement::getTypeInfo() const { return Kiv::RTTI::typeOf<LayoutElement>(); }

} // namespace Kiv::UI
