#include "KivUIML/Elements/DropdownElement.h"

#include "KivUI/Controls/Dropdown.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <string>
#include <utility>

namespace Kiv::UI {

namespace {

// Its scene object is a Dropdown, made by its layout-item creator.

} // namespace

void DropdownElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::UI::Dropdown>);
}

const Kiv::RTTI::ITypeInfo* DropdownElement::getTypeInfo() const { return Kiv::RTTI::typeOf<Kiv::UI::DropdownElement>(); }

const char* DropdownElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"ENABLED", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

bool DropdownElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(Dropdown::styles(), theme, style, &readStateStyles);
}

void DropdownElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(Dropdown::styles(), theme, key);
}

void DropdownElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    DropdownStyleStates& states = Dropdown::Styles::of(control.mpStyle)->mData;
    static const char* const kStates[DropdownStyleStates::kStateCount] = {"ENABLED", "DISABLED", "HOVER"};
    readStyleStates<DropdownStyle>(control, *style, kStates, DropdownStyleStates::kStateCount, states.mStates,
                                   &readStateStyle);
}

void DropdownElement::readStateStyle(Control&, const StyleElement& style, const char*, DropdownStyle& record,
                                     const char* prefix)
{
    const std::string base = prefix ? prefix : "";
    const std::pair<const char*, uint32_t*> paddings[] = {
        {"Padding", &record.mPadding},       {"PaddingLeft", &record.mPaddingLeft},
        {"PaddingRight", &record.mPaddingRight}, {"PaddingTop", &record.mPaddingTop},
        {"PaddingBottom", &record.mPaddingBottom},
    };
    for (const auto& [name, field] : paddings) {
        const Kiv::Base::String* value = markupStyleValue(style, base + name);
        if (!value || value->empty())
            continue;
        uint32_t number = 0;
        if (assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), value, Kiv::RTTI::typeOf<uint32_t>(), &number))
            *field = number;
    }
    const Kiv::Base::String* list = markupStyleValue(style, base + "ListStyleKey");
    record.mListStyle = list ? *list : Kiv::Base::String();
    const Kiv::Base::String* item = markupStyleValue(style, base + "ListItemStyleKey");
    record.mListItemStyle = item ? *item : Kiv::Base::String();
}

} // namespace Kiv::UI

