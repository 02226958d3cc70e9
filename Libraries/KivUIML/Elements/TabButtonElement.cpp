#include "KivUIML/Elements/TabButtonElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<TabButtonElement> sTabButtonPointerType("Kiv::UI::TabButtonElement*");
ElementDescriptor<TabButtonElement, BaseElement> sTabButtonType("Kiv::UI::TabButtonElement");

} // namespace

const Kiv::RTTI::ITypeInfo* TabButtonElement::getTypeInfo() const { return &sTabButtonType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TabButtonElement>() { return &Kiv::UI::sTabButtonType; }
template <> const ITypeInfo* typeOf<Kiv::UI::TabButtonElement*>() { return &Kiv::UI::sTabButtonPointerType; }
} // namespace Kiv::RTTI
