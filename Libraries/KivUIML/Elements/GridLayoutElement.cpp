#include "KivUIML/Elements/GridLayoutElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* GridLayoutElement::getTypeInfo() const { return Kiv::RTTI::typeOf<GridLayoutElement>(); }

} // namespace Kiv::UI
