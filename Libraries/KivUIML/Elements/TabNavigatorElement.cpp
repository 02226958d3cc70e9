#include "KivUIML/Elements/TabNavigatorElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<TabNavigatorElement> sTabNavigatorPointerType("Kiv::UI::TabNavigatorElement*");
ElementDescriptor<TabNavigatorElement, ImageElement> sTabNavigatorType("Kiv::UI::TabNavigatorElement");

} // namespace

const Kiv::RTTI::ITypeInfo* TabNavigatorElement::getTypeInfo() const { return &sTabNavigatorType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TabNavigatorElement>() { return &Kiv::UI::sTabNavigatorType; }
template <> const ITypeInfo* typeOf<Kiv::UI::TabNavigatorElement*>() { return &Kiv::UI::sTabNavigatorPointerType; }
} // namespace Kiv::RTTI
