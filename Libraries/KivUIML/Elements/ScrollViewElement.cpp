#include "KivUIML/Elements/ScrollViewElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ScrollViewElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ScrollViewElement>(); }

} // namespace Kiv::UI
