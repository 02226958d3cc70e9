#include "KivUIML/Elements/PlaqueBarElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* PlaqueBarElement::getTypeInfo() const { return Kiv::RTTI::typeOf<PlaqueBarElement>(); }

} // namespace Kiv::UI
