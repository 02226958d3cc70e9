#include "KivUIML/Elements/BoxLayoutElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* BoxLayoutElement::getTypeInfo() const { return Kiv::RTTI::typeOf<BoxLayoutElement>(); }

} // namespace Kiv::UI
