/*
 * Defines the static descriptors of the setter element and of a pointer to it, and returns them
 * from getTypeInfo and typeOf.
 */
#include "KivUIML/Elements/SetterElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<SetterElement> sSetterPointerType("Kiv::UI::SetterElement*");
ElementDescriptor<SetterElement, BaseElement> sSetterType("Kiv::UI::SetterElement");

} // namespace

const Kiv::RTTI::ITypeInfo* SetterElement::getTypeInfo() const { return &sSetterType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
// The descriptors sit in an unnamed namespace, so these specialisations must be defined in the
// same source file to reach them.
template <> const ITypeInfo* typeOf<Kiv::UI::SetterElement>() { return &Kiv::UI::sSetterType; }
template <> const ITypeInfo* typeOf<Kiv::UI::SetterElement*>() { return &Kiv::UI::sSetterPointerType; }
} // namespace Kiv::RTTI
