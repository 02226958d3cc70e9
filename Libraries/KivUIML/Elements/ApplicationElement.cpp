/*
 * Answers the runtime type descriptor of the application element.
 */
#include "KivUIML/Elements/ApplicationElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ApplicationElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ApplicationElement>(); }

} // namespace Kiv::UI
