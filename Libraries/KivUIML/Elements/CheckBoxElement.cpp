#include "KivUIML/Elements/CheckBoxElement.h"

#include "KivUI/Controls/CheckBox.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<CheckBoxElement> sCheckBoxPointerType("Kiv::UI::CheckBoxElement*");
// Its scene object is a CheckBox, made by its layout-item creator.
void declareCheckBox(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::UI::CheckBox>);
}

ElementDescriptor<CheckBoxElement, ToggleButtonElement, ElementFactoryKind::Registered, &declareCheckBox> sCheckBoxType("Kiv::UI::CheckBoxElement");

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
