#include "KivUIML/Elements/PartElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* PartElement::getTypeInfo() const { return Kiv::RTTI::typeOf<PartElement>(); }

} // namespace Kiv::UI
