#include "KivUIML/Elements/BoxLayoutElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<BoxLayoutElement> sBoxLayoutPointerType("Kiv::UI::BoxLayoutElement*");
ElementDescriptor<BoxLayoutElement, LayoutElement> sBoxLayoutType("Kiv::UI::BoxLayoutElement");

} // namespace

const Kiv::RTTI::ITypeInfo* BoxLayoutElement::getTypeInfo() const { return &sBoxLayoutType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::BoxLayoutElement>() { return &Kiv::UI::sBoxLayoutType; }
template <> const ITypeInfo* typeOf<Kiv::UI::BoxLayoutElement*>() { return &Kiv::UI::sBoxLayoutPointerType; }
} // namespace Kiv::RTTI
