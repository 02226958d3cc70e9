#include "KivUIML/Elements/CheckBoxElement.h"

#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

namespace Kiv::UI {

// Its scene object is a CheckBox, made by its layout-item creator.
void CheckBoxElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::UI::CheckBox>);
}

const Kiv::RTTI::ITypeInfo* CheckBoxElement::getTypeInfo() const { return Kiv::RTTI::typeOf<CheckBoxElement>(); }

const char* CheckBoxElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER", "SELECTED_UP", "SELECTED_DOWN", "SELECTED_DISABLED", "SELECTED_HOVER"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI
