#include "KivUIML/Elements/SwitchElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<SwitchElement> sSwitchPointerType("Kiv::UI::SwitchElement*");
ElementDescriptor<SwitchElement, ToggleButtonElement> sSwitchType("Kiv::UI::SwitchElement");

} // namespace

const Kiv::RTTI::ITypeInfo* SwitchElement::getTypeInfo() const { return &sSwitchType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SwitchElement>() { return &Kiv::UI::sSwitchType; }
template <> const ITypeInfo* typeOf<Kiv::UI::SwitchElement*>() { return &Kiv::UI::sSwitchPointerType; }
} // namespace Kiv::RTTI
