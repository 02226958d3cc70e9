#include "KivUIML/Elements/ToggleButtonElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ToggleButtonElement> sToggleButtonPointerType("Kiv::UI::ToggleButtonElement*");
ElementDescriptor<ToggleButtonElement, PushButtonElement> sToggleButtonType("Kiv::UI::ToggleButtonElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ToggleButtonElement::getTypeInfo() const { return &sToggleButtonType; }

const char* ToggleButtonElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER", "SELECTED_UP", "SELECTED_DOWN", "SELECTED_DISABLED", "SELECTED_HOVER"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ToggleButtonElement>() { return &Kiv::UI::sToggleButtonType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ToggleButtonElement*>() { return &Kiv::UI::sToggleButtonPointerType; }
} // namespace Kiv::RTTI
