#include "KivUIML/Elements/TabBarElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<TabBarElement> sTabBarPointerType("Kiv::UI::TabBarElement*");
ElementDescriptor<TabBarElement, ImageElement> sTabBarType("Kiv::UI::TabBarElement");

} // namespace

const Kiv::RTTI::ITypeInfo* TabBarElement::getTypeInfo() const { return &sTabBarType; }

const char* TabBarElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TabBarElement>() { return &Kiv::UI::sTabBarType; }
template <> const ITypeInfo* typeOf<Kiv::UI::TabBarElement*>() { return &Kiv::UI::sTabBarPointerType; }
} // namespace Kiv::RTTI
