/*
 * Answers the runtime type that identifies a stretch element.
 */
#include "KivUIML/Elements/StretchElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* StretchElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StretchElement>(); }

} // namespace Kiv::UI
