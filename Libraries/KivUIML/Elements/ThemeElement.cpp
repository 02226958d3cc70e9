/*
 * Supplies the runtime type of theme elements, which otherwise behave as resource elements.
 */
#include "KivUIML/Elements/ThemeElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ThemeElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ThemeElement>(); }

} // namespace Kiv::UI
