#include "KivUIML/Elements/StrutElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<StrutElement> sStrutPointerType("Kiv::UI::StrutElement*");
ElementDescriptor<StrutElement, BaseElement> sStrutType("Kiv::UI::StrutElement");

} // namespace

const Kiv::RTTI::ITypeInfo* StrutElement::getTypeInfo() const { return &sStrutType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StrutElement>() { return &Kiv::UI::sStrutType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StrutElement*>() { return &Kiv::UI::sStrutPointerType; }
} // namespace Kiv::RTTI
