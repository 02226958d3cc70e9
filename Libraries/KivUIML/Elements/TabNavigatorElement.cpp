#include "KivUIML/Elements/TabNavigatorElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<TabNavigatorElement> sTabNavigatorPointerType("Kiv::UI::TabNavigatorElement*");
ElementDescriptor<TabNavigatorElement, ImageElement> sTabNavigatorType("Kiv::UI::TabNavigatorElement");

} // namespace

const Kiv::RTTI::ITypeInfo* TabNavigatorElement::getTypeInfo() const { return &sTabNavigatorType; }

const char* TabNavigatorElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"ENABLED", "DISABLED"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TabNavigatorElement>() { return &Kiv::UI::sTabNavigatorType; }
template <> const ITypeInfo* typeOf<Kiv::UI::TabNavigatorElement*>() { return &Kiv::UI::sTabNavigatorPointerType; }
} // namespace Kiv::RTTI
