#include "KivUIML/Elements/TemplateElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* TemplateElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TemplateElement>(); }

} // namespace Kiv::UI
