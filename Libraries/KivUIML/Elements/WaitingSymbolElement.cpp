#include "KivUIML/Elements/WaitingSymbolElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* WaitingSymbolElement::getTypeInfo() const { return Kiv::RTTI::typeOf<WaitingSymbolElement>(); }

} // namespace Kiv::UI
