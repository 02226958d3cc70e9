#include "KivUIML/Elements/LayoutElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<LayoutElement> sLayoutPointerType("Kiv::UI::LayoutElement*");
ElementDescriptor<LayoutElement, LayoutItemElement> sLayoutType("Kiv::UI::LayoutElement");

} // namespace

const Kiv::RTTI::ITypeInfo* LayoutElement::getTypeInfo() const { return &sLayoutType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutElement>() { return &Kiv::UI::sLayoutType; }
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutElement*>() { return &Kiv::UI::sLayoutPointerType; }
} // namespace Kiv::RTTI
