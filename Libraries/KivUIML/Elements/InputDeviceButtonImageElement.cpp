#include "KivUIML/Elements/InputDeviceButtonImageElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* InputDeviceButtonImageElement::getTypeInfo() const { return Kiv::RTTI::typeOf<InputDeviceButtonImageElement>(); }

} // namespace Kiv::UI
