#include "KivUIML/Elements/StackLayoutElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<StackLayoutElement> sStackLayoutPointerType("Kiv::UI::StackLayoutElement*");
ElementDescriptor<StackLayoutElement, LayoutElement> sStackLayoutType("Kiv::UI::StackLayoutElement");

} // namespace

const Kiv::RTTI::ITypeInfo* StackLayoutElement::getTypeInfo() const { return &sStackLayoutType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StackLayoutElement>() { return &Kiv::UI::sStackLayoutType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StackLayoutElement*>() { return &Kiv::UI::sStackLayoutPointerType; }
} // namespace Kiv::RTTI
