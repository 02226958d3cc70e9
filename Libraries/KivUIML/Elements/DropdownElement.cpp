#include "KivUIML/Elements/DropdownElement.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <string>
#include <utility>

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<DropdownElement> sDropdownPointerType("Kiv::UI::DropdownElement*");
// Its scene object is a Dropdown, made by its layout-item creator.
void declareDropdown(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::UI::Dropdown>);
}

ElementDescriptor<DropdownElement, LayoutNodeElement, ElementFactoryKind::Registered, &declareDropdown> sDropdownType("Kiv::UI::DropdownElement");

} // namespace

const Kiv::RTTI::ITypeInfo* DropdownElement::getTypeInfo() const { return &sDropdownType; }

const char* DropdownElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"ENABLED", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

namespace {

uint32_t keyHash(const char* text) { return text && *text ? Kiv::Base::hashFnv1a(text) : 0; }

// The style's value of the key, or null when it sets none.
const Kiv::Base::String* styleValue(const StyleElement& style, const std::string& key)
{
    const auto found = style.setters().find(key);
    return found == style.setters().end() ? nullptr : &found->second;
}

} // namespace

bool DropdownElement::registerStyle(void* owner, BaseElement* entry)
{
    auto* theme = static_cast<Theme*>(owner);
    const auto* style = dynamic_cast<const StyleElement*>(entry);
    if (!theme || !style)
        return false;
    const uint32_t key = keyHash(style->mKey.c_str());
    StyleTable* table = Dropdown::styles().tableForTheme(theme->getId());
    if (!table || table->contains(key))
        return false;
    const StyleBuilder reader{&readStateStyles, uint64_t(reinterpret_cast<uintptr_t>(style))};
    return Dropdown::styles().registerStyle(theme, key, reader, 0) != nullptr;
}

void DropdownElement::unregisterStyle(void* owner, const char* key)
{
    auto* theme = static_cast<Theme*>(owner);
    StyleTable* table = theme ? Dropdown::styles().findTable(theme->getId()) : nullptr;
    if (!table)
        return;
    const uint32_t id = keyHash(key);
    for (uint32_t i = 0; i < table->mStyleIds.count(); ++i) {
        if (table->mStyleIds[i] != id)
            continue;
        delete table->mStyles[i];
        table->mStyleIds.eraseAt(i);
        table->mStyles.eraseAt(i);
        return;
    }
}

void DropdownElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const auto* style = reinterpret_cast<const StyleElement*>(uintptr_t(styleWord));
    if (!style || !control.mpStyle)
        return;
    DropdownStyleStates& states = Dropdown::Styles::of(control.mpStyle)->mData;
    static const char* const kStates[DropdownStyleStates::kStateCount] = {"ENABLED", "DISABLED", "HOVER"};
    for (uint32_t i = 0; i < DropdownStyleStates::kStateCount; ++i)
        readStateStyle(control, *style, kStates[i], states.mStates[i], "");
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
        const Kiv::Base::String* value = styleValue(style, base + name);
        if (!value || value->empty())
            continue;
        uint32_t number = 0;
        if (assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), value, Kiv::RTTI::typeOf<uint32_t>(), &number))
            *field = number;
    }
    const Kiv::Base::String* list = styleValue(style, base + "ListStyleKey");
    record.mListStyle = list ? *list : Kiv::Base::String();
    const Kiv::Base::String* item = styleValue(style, base + "ListItemStyleKey");
    record.mListItemStyle = item ? *item : Kiv::Base::String();
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::DropdownElement>() { return &Kiv::UI::sDropdownType; }
template <> const ITypeInfo* typeOf<Kiv::UI::DropdownElement*>() { return &Kiv::UI::sDropdownPointerType; }
} // namespace Kiv::RTTI
