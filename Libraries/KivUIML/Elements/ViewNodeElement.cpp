#include "KivUIML/Elements/ViewNodeElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ViewNodeElement> sViewNodePointerType("Kiv::UI::ViewNodeElement*");
ElementDescriptor<ViewNodeElement, LayoutNodeElement> sViewNodeType("Kiv::UI::ViewNodeElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ViewNodeElement::getTypeInfo() const { return &sViewNodeType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ViewNodeElement>() { return &Kiv::UI::sViewNodeType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ViewNodeElement*>() { return &Kiv::UI::sViewNodePointerType; }
} // namespace Kiv::RTTI
