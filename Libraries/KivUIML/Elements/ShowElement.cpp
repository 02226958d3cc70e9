/*
 * Reports the show element's reflected type, taken from typeOf.
 */
#include "KivUIML/Elements/ShowElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ShowElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ShowElement>(); }

} // namespace Kiv::UI
