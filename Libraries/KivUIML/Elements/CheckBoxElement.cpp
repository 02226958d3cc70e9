/*
 * Connects the check box tag to the CheckBox control. The declared creator makes the control, and
 * registering a style files the element together with a builder in the check-box style table. When
 * the builder runs, it gets the element back from its word and fills the control's current record,
 * borrowing the push button's reader for each state.
 */
#include "KivUIML/Elements/CheckBoxElement.h"

#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/StyleTable.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"

#include <cstdint>
#include <iterator>

namespace Kiv::UI {

namespace {

// The builder a registered style runs: its word is the style element.
void buildFromStyle(Control& control, uint64_t word)
{
    if (const StyleElement* style = boundStyle(word))
        CheckBoxElement::readStateStyles(*style, control);
}

} // namespace

// Its scene object is a CheckBox, made by its layout-item creator.
void CheckBoxElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::UI::CheckBox>);
}

const Kiv::RTTI::ITypeInfo* CheckBoxElement::getTypeInfo() const { return Kiv::RTTI::typeOf<CheckBoxElement>(); }


bool CheckBoxElement::registerStyle(void* owner, BaseElement* element)
{
    return registerMarkupStyle(CheckBox::styles(), owner, element, &buildFromStyle);
}

void CheckBoxElement::unregisterStyle(void* owner, const char* key)
{
    unregisterMarkupStyle(CheckBox::styles(), owner, key);
}

void CheckBoxElement::readStateStyles(const StyleElement& style, Control& control)
{
    // A control without a current record is left as it is; there is nothing to fill.
    StyleRecord* record = control.currentStyle();
    if (!record)
        return;
    PushButtonStyleStates& states = CheckBox::Styles::of(record)->mData;
    for (uint32_t i = 0; i < PushButtonStyleStates::kStateCount; ++i) {
        // One index picks both the name and the entry, so the two arrays must keep the same order.
        PushButtonElement::readPushButtonStateStyle(control, style, kStateNames[i], states.mStates[i], "");
    }
}

} // namespace Kiv::UI

