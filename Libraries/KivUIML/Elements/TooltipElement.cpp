#include "KivUIML/Elements/TooltipElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<TooltipElement> sTooltipPointerType("Kiv::UI::TooltipElement*");
ElementDescriptor<TooltipElement, LayoutNodeElement> sTooltipType("Kiv::UI::TooltipElement");

} // namespace

const Kiv::RTTI::ITypeInfo* TooltipElement::getTypeInfo() const { return &sTooltipType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TooltipElement>() { return &Kiv::UI::sTooltipType; }
template <> const ITypeInfo* typeOf<Kiv::UI::TooltipElement*>() { return &Kiv::UI::sTooltipPointerType; }
} // namespace Kiv::RTTI
