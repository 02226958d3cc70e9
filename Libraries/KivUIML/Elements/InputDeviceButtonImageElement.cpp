#include "KivUIML/Elements/InputDeviceButtonImageElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<InputDeviceButtonImageElement> sInputDeviceButtonImagePointerType("Kiv::UI::InputDeviceButtonImageElement*");
ElementDescriptor<InputDeviceButtonImageElement, ImageElement> sInputDeviceButtonImageType("Kiv::UI::InputDeviceButtonImageElement");

} // namespace

const Kiv::RTTI::ITypeInfo* InputDeviceButtonImageElement::getTypeInfo() const { return &sInputDeviceButtonImageType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::InputDeviceButtonImageElement>() { return &Kiv::UI::sInputDeviceButtonImageType; }
template <> const ITypeInfo* typeOf<Kiv::UI::InputDeviceButtonImageElement*>() { return &Kiv::UI::sInputDeviceButtonImagePointerType; }
} // namespace Kiv::RTTI
