#include "KivUIML/Elements/ColorValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ColorValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ColorValueElement>(); }

} // namespace Kiv::UI

