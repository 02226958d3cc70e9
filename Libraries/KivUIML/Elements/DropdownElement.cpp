/*
 * Maps the dropdown tag onto a Dropdown control along three paths. Setup applies the element's
 * members to the control in a fixed order, with the options before the selected index. The
 * run-time setters find the control through its layout item, convert the pushed value and apply
 * it, or answer false. Style registration stores readStateStyles as the builder; when it runs, it
 * gets the style element back from its word and has the control's state records filled through
 * readStateStyle.
 */
#include "KivUIML/Elements/DropdownElement.h"

#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/StringsValueElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Elements/WStringValueElement.h"
#include "KivUIML/Elements/WStringsValueElement.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUI/Events/UIEventIds.h"

#include <string>
#include <utility>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// Null when there is no item, when the item has no node, or when the node is some other control;
// the setters answer false in all three cases.
Dropdown* dropdownOf(C::LayoutItem* item) { return item ? dynamic_cast<Dropdown*>(item->getNode()) : nullptr; }

// A pushed value in the member's type: taken as it is when it has that
// type, else converted; false when it does not convert.
template <class T>
bool convertedValue(const R::ITypeInfo* valueType, const void* value, uint32_t converterKey, T& out)
{
    // The pointers are tested before the conversion, so a missing value or type is refused and the
    // caller's default stays in out.
    return value && valueType && assignPropertyValue(valueType, value, R::typeOf<T>(), &out, converterKey);
}

// Clamps instead of casting: -5 gives 0, where a plain cast would give 4294967291.
uint32_t lengthOf(int32_t value) { return value > 0 ? uint32_t(value) : 0u; }

bool setEnabledMember(BaseElement*, C::LayoutItem* item, const R::ITypeInfo* type, const void* value, uint32_t key)
{
    Dropdown* dropdown = dropdownOf(item);
    bool on = false;
    if (!dropdown || !convertedValue(type, value, key, on))
        return false;
    dropdown->setEnabled(on);
    return true;
}

bool setExpandedListHeightMember(BaseElement*, C::LayoutItem* item, const R::ITypeInfo* type, const void* value,
                                 uint32_t key)
{
    Dropdown* dropdown = dropdownOf(item);
    int32_t height = 0;
    if (!dropdown || !convertedValue(type, value, key, height))
        return false;
    dropdown->setExpandedListHeight(lengthOf(height));
    return true;
}

bool setSelectedIndexMember(BaseElement*, C::LayoutItem* item, const R::ITypeInfo* type, const void* value,
                            uint32_t key)
{
    Dropdown* dropdown = dropdownOf(item);
    int32_t index = 0;
    if (!dropdown || !convertedValue(type, value, key, index))
        return false;
    // Unlike the height, the index is not clamped: -1 is passed on as 4294967295.
    dropdown->setSelectedIndex(uint32_t(index));
    return true;
}

// A pushed option list: an engine array of wide texts, taken as it is or
// converted into one.
bool setOptionsMember(BaseElement*, C::LayoutItem* item, const R::ITypeInfo* type, const void* value, uint32_t key)
{
    Dropdown* dropdown = dropdownOf(item);
    const R::ITypeInfo* arrayType = wideTextArrayType(0);
    if (!dropdown || !arrayType || !type || !value)
        return false;
    R::ArrayOf<Kiv::Base::WString> converted;
    const R::ArrayOf<Kiv::Base::WString>* texts = nullptr;
    // A value that already has the array type is read in place. Any other is converted into the
    // local array, and texts then points there, so that array must live until the options have
    // been gathered.
    if (type->isSameType(arrayType))
        texts = static_cast<const R::ArrayOf<Kiv::Base::WString>*>(value);
    else if (assignPropertyValue(type, value, arrayType, &converted, key))
        texts = &converted;
    // Reached with null texts when the conversion failed; the control then keeps its options. An
    // empty list is not a failure: it is applied and answers true.
    if (texts) {
        Kiv::Base::Array<Kiv::Base::WString> options;
        for (uint32_t i = 0; i < texts->mCount; ++i)
            options.add(texts->elements()[i]);
        dropdown->setOptions(options);
    }
    // Runs after a failed conversion too, so whatever was put into the array is released. When the
    // value was read in place, this array is still empty.
    releaseTextArray(converted);
    return texts != nullptr;
}


} // namespace

DropdownElement::~DropdownElement() { delete mpOptions; }

// Its scene object is a Dropdown, made by its layout-item creator.
void DropdownElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::UI::Dropdown>);
    // Each setter is registered just before the member of the same name. mSelected and mExpanded
    // have no setter here, so they are declared by their type alone.
    registerMemberAccessor(descriptor, "mEnabled", &setEnabledMember);
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&DropdownElement::mEnabled), "mEnabled");
    registerMemberAccessor(descriptor, "mOptions", &setOptionsMember);
    addMember<WStringsValueElement*>(descriptor, elementMemberOffset(&DropdownElement::mpOptions), "mOptions");
    registerMemberAccessor(descriptor, "mExpandedListHeight", &setExpandedListHeightMember);
    addMember<UIMLProperty<int>>(descriptor, elementMemberOffset(&DropdownElement::mExpandedListHeight),
                                 "mExpandedListHeight");
    registerMemberAccessor(descriptor, "mSelectedIndex", &setSelectedIndexMember);
    addMember<UIMLProperty<int>>(descriptor, elementMemberOffset(&DropdownElement::mSelectedIndex), "mSelectedIndex");
    descriptor->addPropertyOfType(elementMemberOffset(&DropdownElement::mSelected), "mSelected", &eventActionType);
    descriptor->addPropertyOfType(elementMemberOffset(&DropdownElement::mExpanded), "mExpanded", &eventActionType);
}

void DropdownElement::setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node)
{
    // Names the layout-node class on purpose: the direct base is the image element, and going
    // through it would bring in the image setup.
    LayoutNodeElement::setupLayoutItem(view, node);
    auto* dropdown = dynamic_cast<Dropdown*>(node);
    if (!dropdown)
        return;
    // The name is resolved through the view first, so the test for empty looks at the effective
    // text and not at what the markup holds.
    const Kiv::Base::String style = effectiveValue(mStyle, view, R::typeOf<Kiv::Base::String>());
    if (!style.empty())
        dropdown->setStyleName(style.c_str());
    dropdown->setEnabled(effectiveBool(mEnabled, view));
    if (isSetInMarkup(mExpandedListHeight))
        dropdown->setExpandedListHeight(lengthOf(effectiveInt(mExpandedListHeight, view)));
    Kiv::Base::Array<Kiv::Base::WString> options;
    // The list gathered its wide-text entries as it was read.
    if (mpOptions)
        for (uint32_t i = 0; i < mpOptions->mValue.mCount; ++i)
            options.add(mpOptions->mValue.elements()[i]);
    dropdown->addOptions(options);
    // Must follow the options: the index refers to an entry of the list that was just added.
    dropdown->setSelectedIndex(uint32_t(effectiveInt(mSelectedIndex, view)));
    EventAction::bind(this, dropdown, view, EVENT_SELECT_ITEM, &mSelected);
    EventAction::bind(this, dropdown, view, EVENT_SELECT, &mExpanded);
}

const Kiv::RTTI::ITypeInfo* DropdownElement::getTypeInfo() const { return Kiv::RTTI::typeOf<Kiv::UI::DropdownElement>(); }

const char* DropdownElement::stateName(uint32_t index) const
{
    // The same names in the same order as the list in readStateStyles; a state added or moved in
    // one must change in the other as well.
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
    // Without a style element or a record being built there is nothing to read or fill, so the
    // control stays as it is.
    if (!style || !control.mpStyle)
        return;
    DropdownStyleStates& states = Dropdown::Styles::of(control.mpStyle)->mData;
    static const char* const kStates[DropdownStyleStates::kStateCount] = {"ENABLED", "DISABLED", "HOVER"};
    readStyleStates<DropdownStyle>(control, *style, kStates, DropdownStyleStates::kStateCount, states.mStates,
                                   &readStateStyle);
}

void DropdownElement::readStateStyle(Control& control, const StyleElement& style, const char* state,
                                     DropdownStyle& record, const char* prefix)
{
    // A null prefix counts as empty. The prefix goes in front of each key name: "Big" would turn
    // "PaddingLeft" into "BigPaddingLeft".
    const std::string base = prefix ? prefix : "";
    // The theme is needed only for the label. A control without a style gives a null theme here,
    // although readStateStyles has already turned such a control away.
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    readImageStyle(style, state, record.mAsset, base.c_str());
    readImageStyle(style, state, record.mHeaderBackground, (base + "BtnBackground").c_str());
    readImageStyle(style, state, record.mArrow, (base + "BtnIcon").c_str());
    readLabelStyle(theme, style, state, record.mText, (base + "Label").c_str());
    const std::pair<const char*, uint32_t*> paddings[] = {
        {"Padding", &record.mPadding},       {"PaddingLeft", &record.mPaddingLeft},
        {"PaddingRight", &record.mPaddingRight}, {"PaddingTop", &record.mPaddingTop},
        {"PaddingBottom", &record.mPaddingBottom},
    };
    // The general padding and the four sides are separate fields. A style that gives only
    // "Padding" leaves the side fields untouched here; nothing is spread over them.
    for (const auto& [name, field] : paddings) {
        const Kiv::Base::String& value = findStyleValue(style, state, (base + name).c_str());
        if (value.empty())
            continue;
        // Converted into a local first, so a text that does not convert cannot disturb the value
        // already in the record.
        uint32_t number = 0;
        if (assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), &value, Kiv::RTTI::typeOf<uint32_t>(), &number))
            *field = number;
    }
    // No test for empty here, unlike the paddings above: an absent key overwrites the field with
    // whatever the lookup gives for it.
    record.mListStyle = findStyleValue(style, state, (base + "ListStyleKey").c_str());
    record.mListItemStyle = findStyleValue(style, state, (base + "ListItemStyleKey").c_str());
}

} // namespace Kiv::UI

