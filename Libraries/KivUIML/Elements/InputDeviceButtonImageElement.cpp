#include "KivUIML/Elements/InputDeviceButtonImageElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* InputDeviceButtonImageElement::getTypeInfo() const { return Kiv::RTTI::typeOf<InputDeviceButtonImageElement>(); }

} // namespace Kiv::UI

