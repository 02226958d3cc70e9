#include "KivUIML/Elements/SectionElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* SectionElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SectionElement>(); }

} // namespace Kiv::UI
