#include "KivUIML/Elements/StretchElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<StretchElement> sStretchPointerType("Kiv::UI::StretchElement*");
ElementDescriptor<StretchElement, BaseElement> sStretchType("Kiv::UI::StretchElement");

} // namespace

const Kiv::RTTI::ITypeInfo* StretchElement::getTypeInfo() const { return &sStretchType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StretchElement>() { return &Kiv::UI::sStretchType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StretchElement*>() { return &Kiv::UI::sStretchPointerType; }
} // namespace Kiv::RTTI
