#include "KivUIML/Elements/RectElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<RectElement> sRectPointerType("Kiv::UI::RectElement*");
ElementDescriptor<RectElement, LayoutNodeElement> sRectType("Kiv::UI::RectElement");

} // namespace

const Kiv::RTTI::ITypeInfo* RectElement::getTypeInfo() const { return &sRectType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::RectElement>() { return &Kiv::UI::sRectType; }
template <> const ITypeInfo* typeOf<Kiv::UI::RectElement*>() { return &Kiv::UI::sRectPointerType; }
} // namespace Kiv::RTTI
