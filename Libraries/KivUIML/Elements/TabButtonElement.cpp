#include "KivUIML/Elements/TabButtonElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* TabButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TabButtonElement>(); }

} // namespace Kiv::UI
