#include "KivUIML/Elements/CheckBoxElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<CheckBoxElement> sCheckBoxPointerType("Kiv::UI::CheckBoxElement*");
ElementDescriptor<CheckBoxElement, ToggleButtonElement> sCheckBoxType("Kiv::UI::CheckBoxElement");

} // namespace

const Kiv::RTTI::ITypeInfo* CheckBoxElement::getTypeInfo() const { return &sCheckBoxType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::CheckBoxElement>() { return &Kiv::UI::sCheckBoxType; }
template <> const ITypeInfo* typeOf<Kiv::UI::CheckBoxElement*>() { return &Kiv::UI::sCheckBoxPointerType; }
} // namespace Kiv::RTTI
