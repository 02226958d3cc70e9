#include "KivUIML/Elements/RadioButtonElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<RadioButtonElement> sRadioButtonPointerType("Kiv::UI::RadioButtonElement*");
ElementDescriptor<RadioButtonElement, ToggleButtonElement> sRadioButtonType("Kiv::UI::RadioButtonElement");

} // namespace

const Kiv::RTTI::ITypeInfo* RadioButtonElement::getTypeInfo() const { return &sRadioButtonType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::RadioButtonElement>() { return &Kiv::UI::sRadioButtonType; }
template <> const ITypeInfo* typeOf<Kiv::UI::RadioButtonElement*>() { return &Kiv::UI::sRadioButtonPointerType; }
} // namespace Kiv::RTTI
