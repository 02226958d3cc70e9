#include "KivUIML/Elements/FocusElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<FocusElement> sFocusPointerType("Kiv::UI::FocusElement*");
ElementDescriptor<FocusElement, BaseElement> sFocusType("Kiv::UI::FocusElement");

} // namespace

const Kiv::RTTI::ITypeInfo* FocusElement::getTypeInfo() const { return &sFocusType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::FocusElement>() { return &Kiv::UI::sFocusType; }
template <> const ITypeInfo* typeOf<Kiv::UI::FocusElement*>() { return &Kiv::UI::sFocusPointerType; }
} // namespace Kiv::RTTI
