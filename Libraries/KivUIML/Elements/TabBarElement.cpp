/*
 * Makes tab bars from markup and reads their styles. Setup applies the direction and binds the
 * selection action; the initial index waits for completeLayoutItem, since it can only be checked
 * against buttons that have been added. An index pushed to an existing bar goes through
 * setSelectedIndexMember instead, which converts it with readIndexValue. Styles take a separate
 * path: registering one passes readStateStyles along, which has readTabBarStateStyle fill the
 * record of each state.
 */
#include "KivUIML/Elements/TabBarElement.h"

#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/MarkupEnums.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <charconv>
#include <string>
#include <system_error>
#include <utility>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// The order matters: a name's position is the index of its state, both for stateName and for the
// records filled in readStateStyles.
const char* const kTabBarStates[] = {"UP", "DOWN", "DISABLED"};


// A pushed index selects that button; a value that does not convert
// answers false and selects nothing.
bool setSelectedIndexMember(BaseElement*, C::LayoutItem* item, const R::ITypeInfo* valueType, const void* value,
                            uint32_t converterKey)
{
    auto* bar = item ? dynamic_cast<TabBar*>(item->getNode()) : nullptr;
    int32_t index = 0;
    if (!bar || !readIndexValue(valueType, value, converterKey, index))
        return false;
    bar->selectTab(index, false);
    // True says that the value converted and was passed to the bar, not that the index named one
    // of its buttons.
    return true;
}

} // namespace

bool readIndexValue(const R::ITypeInfo* valueType, const void* value, uint32_t converterKey, int32_t& index)
{
    if (!valueType || !value)
        return false;
    // A text must read as a whole number: the markup's text conversion
    // would take "x" as 0 and select the first entry.
    if (valueType == R::typeOf<Kiv::Base::String>()) {
        const Kiv::Base::String& text = *static_cast<const Kiv::Base::String*>(value);
        // std::from_chars does not accept a leading '+', so it is stepped over here: "+2" is read
        // from the "2". The empty test guards text[0].
        const char* first = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
        const char* last = text.data() + text.size();
        int32_t read = 0;
        const auto result = std::from_chars(first, last, read);
        // All three tests are needed for a whole number: an empty text or a lone "+" leaves no
        // digits, "3000000000" overflows int32_t and sets an error, and "12px" stops at the "p"
        // before the end. The result sits in a local until then, so a refused text leaves the
        // caller's index alone.
        if (first == last || result.ec != std::errc() || result.ptr != last)
            return false;
        index = read;
        return true;
    }
    // Values of other types, such as a number or an enum, take the general conversion, which gets
    // the caller's index as its target.
    return assignPropertyValue(valueType, value, R::typeOf<int32_t>(), &index, converterKey);
}

void TabBarElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = TabBarElement;
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<TabBar>);
    addMember<UIMLProperty<int>>(descriptor, elementMemberOffset(&E::mSelectedIndex), "mSelectedIndex");
    descriptor->addPropertyOfType(elementMemberOffset(&E::mSelected), "mSelected", &eventActionType);
    addMember<UIMLProperty<TabBar::Direction>>(descriptor, elementMemberOffset(&E::mDirection), "mDirection");
    // The member declared above holds the index that completeLayoutItem applies once; this setter
    // is what makes a value pushed to a built bar change the selection.
    registerMemberAccessor(descriptor, "mSelectedIndex", &setSelectedIndexMember);
}

const Kiv::RTTI::ITypeInfo* TabBarElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TabBarElement>(); }

const char* TabBarElement::stateName(uint32_t index) const { return stateNameAt(kTabBarStates, index); }

void TabBarElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    ImageElement::setupLayoutItem(view, node);
    auto* bar = dynamic_cast<TabBar*>(node);
    if (!bar)
        return;
    bar->setDirection(effectiveValue(mDirection, view, R::typeOf<TabBar::Direction>()));
    EventAction::bind(this, bar, view, EVENT_SELECTED_TAB_CHANGED, &mSelected);
}

void TabBarElement::completeLayoutItem(ViewController* view, C::LayoutItem* item)
{
    LayoutNodeElement::completeLayoutItem(view, item);
    auto* bar = item ? dynamic_cast<TabBar*>(item->getNode()) : nullptr;
    if (!bar)
        return;
    const int32_t index = effectiveInt(mSelectedIndex, view);
    // The sign is tested first because the cast would turn -1 into 4294967295. With 3 buttons, 0
    // to 2 select one, while -1 and 3 leave the bar's selection as it is.
    if (index >= 0 && uint32_t(index) < bar->tabCount())
        bar->selectTab(index, false);
}

bool TabBarElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(TabBar::styles(), theme, style, &readStateStyles);
}

void TabBarElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(TabBar::styles(), theme, key);
}

void TabBarElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    // The records belong to the style of this control, so mpStyle has to be checked before this
    // line.
    TabBarStyleStates& states = TabBar::Styles::of(control.mpStyle)->mData;
    readStyleStates<TabBarStyle>(control, *style, kTabBarStates, uint32_t(std::size(kTabBarStates)), states.mStates,
                                 &readTabBarStateStyle);
}

void TabBarElement::readTabBarStateStyle(Control& control, const StyleElement& style, const char* stateName,
                                         TabBarStyle& record, const char* prefix)
{
    const std::string base = prefix ? prefix : "";
    const char* state = stateName ? stateName : "";
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    readImageAssetStyle(theme, style, state, record.mAsset, base.c_str());
    readImageStyle(style, state, record.mAsset, base.c_str());
    // The record keeps its own copy, so it does not depend on the style
    // element's lifetime.
    const Kiv::Base::String& buttonStyle = findStyleValue(style, state, (base + "ButtonStyle").c_str());
    // An empty result means that no name was found, so the record keeps the one it had.
    if (!buttonStyle.empty())
        record.mButtonStyle = buttonStyle;
    // The record's spacing is signed while the table below holds pointers to unsigned fields, so
    // it is read through a local and copied back after the loop. When no "Spacing" key is read,
    // the same value returns: 8 goes out and comes back as 8.
    uint32_t spacing = uint32_t(record.mSpacing);
    const std::pair<const char*, uint32_t*> counts[] = {
        {"Spacing", &spacing},
        {"Padding", &record.mPadding},
        {"PaddingLeft", &record.mPaddingLeft},
        {"PaddingRight", &record.mPaddingRight},
        {"PaddingTop", &record.mPaddingTop},
        {"PaddingBottom", &record.mPaddingBottom},
    };
    for (const auto& [key, field] : counts)
        readStyleValue(style, state, (base + key).c_str(), R::typeOf<uint32_t>(), field);
    record.mSpacing = int32_t(spacing);
}

} // namespace Kiv::UI
