#include "KivUIML/Elements/AtlasElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* AtlasElement::getTypeInfo() const { return Kiv::RTTI::typeOf<AtlasElement>(); }

} // namespace Kiv::UI
