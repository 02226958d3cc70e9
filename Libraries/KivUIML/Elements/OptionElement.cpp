#include "KivUIML/Elements/OptionElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* OptionElement::getTypeInfo() const { return Kiv::RTTI::typeOf<OptionElement>(); }

} // namespace Kiv::UI
