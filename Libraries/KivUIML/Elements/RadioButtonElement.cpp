/*
 * Makes radio buttons from markup on top of the toggle button's element; what differs is the node
 * type given to the creator and the table that holds the styles. Both style functions go through
 * RadioButton::styles(), so a key is added to and removed from the same table.
 */
#include "KivUIML/Elements/RadioButtonElement.h"

#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/StyleTable.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"

#include <type_traits>

namespace Kiv::UI {

void RadioButtonElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<RadioButton>);
}

const Kiv::RTTI::ITypeInfo* RadioButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<RadioButtonElement>(); }

bool RadioButtonElement::registerStyle(void* theme, BaseElement* style)
{
    // Its records are the toggle button's eight, so the toggle button's
    // reader fills them.
    static_assert(std::is_same_v<RadioButton::Styles, ToggleButton::Styles>);
    // The reader passed here is written for ToggleButton::Styles, so it fits this table only while
    // the assertion above holds.
    return registerMarkupStyle(RadioButton::styles(), theme, style, &ToggleButtonElement::readStateStyles);
}

void RadioButtonElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(RadioButton::styles(), theme, key);
}

} // namespace Kiv::UI
