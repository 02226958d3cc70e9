#include "KivUIML/Elements/ScrollViewElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ScrollViewElement> sScrollViewPointerType("Kiv::UI::ScrollViewElement*");
ElementDescriptor<ScrollViewElement, LayoutNodeElement> sScrollViewType("Kiv::UI::ScrollViewElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ScrollViewElement::getTypeInfo() const { return &sScrollViewType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ScrollViewElement>() { return &Kiv::UI::sScrollViewType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ScrollViewElement*>() { return &Kiv::UI::sScrollViewPointerType; }
} // namespace Kiv::RTTI
