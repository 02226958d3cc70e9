#include "KivUIML/Elements/ListItemElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ListItemElement> sListItemPointerType("Kiv::UI::ListItemElement*");
ElementDescriptor<ListItemElement, ImageElement> sListItemType("Kiv::UI::ListItemElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ListItemElement::getTypeInfo() const { return &sListItemType; }

const char* ListItemElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UNSELECTED", "UNSELECTED_DISABLED", "SELECTED", "SELECTED_DISABLED"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ListItemElement>() { return &Kiv::UI::sListItemType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ListItemElement*>() { return &Kiv::UI::sListItemPointerType; }
} // namespace Kiv::RTTI
