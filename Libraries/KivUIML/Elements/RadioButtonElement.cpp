#include "KivUIML/Elements/RadioButtonElement.h"

#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/StyleTable.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"

#include <iterator>

namespace Kiv::UI {

namespace {

const char* const kRadioStates[] = {"UP",          "DOWN",          "DISABLED",          "HOVER",
                                    "SELECTED_UP", "SELECTED_DOWN", "SELECTED_DISABLED", "SELECTED_HOVER"};
static_assert(std::size(kRadioStates) == PushButtonStyleStates::kStateCount);

} // namespace

void RadioButtonElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<RadioButton>);
}

const Kiv::RTTI::ITypeInfo* RadioButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<RadioButtonElement>(); }

bool RadioButtonElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(RadioButton::styles(), theme, style, &readStateStyles);
}

void RadioButtonElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(RadioButton::styles(), theme, key);
}

void RadioButtonElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    PushButtonStyleStates& states = RadioButton::Styles::of(control.mpStyle)->mData;
    readStyleStates<PushButtonStyle>(control, *style, kRadioStates, PushButtonStyleStates::kStateCount,
                                     states.mStates, &PushButtonElement::readPushButtonStateStyle);
}

} // namespace Kiv::UI
