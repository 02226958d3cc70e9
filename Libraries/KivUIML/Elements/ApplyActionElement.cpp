#include "KivUIML/Elements/ApplyActionElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ApplyActionElement> sApplyActionPointerType("Kiv::UI::ApplyActionElement*");
ElementDescriptor<ApplyActionElement, ActionElement> sApplyActionType("Kiv::UI::ApplyActionElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ApplyActionElement::getTypeInfo() const { return &sApplyActionType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ApplyActionElement>() { return &Kiv::UI::sApplyActionType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ApplyActionElement*>() { return &Kiv::UI::sApplyActionPointerType; }
} // namespace Kiv::RTTI
