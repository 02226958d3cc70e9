#include "KivUIML/Elements/ViewNodeElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ViewNodeElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ViewNodeElement>(); }

} // namespace Kiv::UI
