#include "KivUIML/Elements/PropertyElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<PropertyElement> sPropertyPointerType("Kiv::UI::PropertyElement*");
ElementDescriptor<PropertyElement, BaseElement> sPropertyType("Kiv::UI::PropertyElement");

} // namespace

const Kiv::RTTI::ITypeInfo* PropertyElement::getTypeInfo() const { return &sPropertyType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PropertyElement>() { return &Kiv::UI::sPropertyType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PropertyElement*>() { return &Kiv::UI::sPropertyPointerType; }
} // namespace Kiv::RTTI
