#include "KivUIML/Elements/TooltipElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<TooltipElement> sTooltipPointerType("Kiv::UI::TooltipElement*");
ElementDescriptor<TooltipElement, LayoutNodeElement> sTooltipType("Kiv::UI::TooltipElement");

} // namespace

const Kiv::RTTI::ITypeInfo* TooltipElement::getTypeInfo() const { return &sTooltipType; }

const char* TooltipElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"ENABLED", "DISABLED"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TooltipElement>() { return &Kiv::UI::sTooltipType; }
template <> const ITypeInfo* typeOf<Kiv::UI::TooltipElement*>() { return &Kiv::UI::sTooltipPointerType; }
} // namespace Kiv::RTTI
