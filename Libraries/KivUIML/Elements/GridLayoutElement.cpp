#include "KivUIML/Elements/GridLayoutElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<GridLayoutElement> sGridLayoutPointerType("Kiv::UI::GridLayoutElement*");
ElementDescriptor<GridLayoutElement, LayoutElement> sGridLayoutType("Kiv::UI::GridLayoutElement");

} // namespace

const Kiv::RTTI::ITypeInfo* GridLayoutElement::getTypeInfo() const { return &sGridLayoutType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::GridLayoutElement>() { return &Kiv::UI::sGridLayoutType; }
template <> const ITypeInfo* typeOf<Kiv::UI::GridLayoutElement*>() { return &Kiv::UI::sGridLayoutPointerType; }
} // namespace Kiv::RTTI
