#include "KivUIML/Elements/AtlasCacheElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* AtlasCacheElement::getTypeInfo() const { return Kiv::RTTI::typeOf<AtlasCacheElement>(); }

} // namespace Kiv::UI
