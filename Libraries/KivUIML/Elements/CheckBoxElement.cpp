#include "KivUIML/Elements/CheckBoxElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<CheckBoxElement> sCheckBoxPointerType("Kiv::UI::CheckBoxElement*");
ElementDescriptor<CheckBoxElement, ToggleButtonElement> sCheckBoxType("Kiv::UI::CheckBoxElement");

} // namespace

const Kiv::RTTI::ITypeInfo* CheckBoxElement::getTypeInfo() const { return &sCheckBoxType; }

const char* CheckBoxElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER", "SELECTED_UP", "SELECTED_DOWN", "SELECTED_DISABLED", "SELECTED_HOVER"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::CheckBoxElement>() { return &Kiv::UI::sCheckBoxType; }
template <> const ITypeInfo* typeOf<Kiv::UI::CheckBoxElement*>() { return &Kiv::UI::sCheckBoxPointerType; }
} // namespace Kiv::RTTI
