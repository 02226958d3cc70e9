/*
 * Turns a tab navigator written in markup into a live control. declareMembers registers the node
 * creator and the fields; setupLayoutItem sets the bar's side and the event, addChildItem turns
 * child nodes into screens, and completeLayoutItem comes last, because the named bar and the
 * selected page must exist by then. A child's title, icon and style are looked up by member name
 * through reflection, with the written attribute as fallback. The static style functions work
 * apart from the element tree and fill the per-state records of a control's style.
 */
#include "KivUIML/Elements/TabNavigatorElement.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/MarkupEnums.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Elements/ExternalElement.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/TabBarElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <iterator>
#include <string>
#include <utility>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// Shared by stateName and readStateStyles, so a state's index and its style name come from one
// list: 0 is ENABLED, 1 is DISABLED.
const char* const kTabNavigatorStates[] = {"ENABLED", "DISABLED"};

TabNavigator* navigatorOf(C::LayoutItem* item)
{
    return item ? dynamic_cast<TabNavigator*>(item->getNode()) : nullptr;
}

// Acts on the live navigator, not on the element's field. The answer tells whether the value could
// be read, not whether the page changed: an index past the last page still gives true.
bool setSelectedIndexMember(BaseElement*, C::LayoutItem* item, const R::ITypeInfo* valueType, const void* value,
                            uint32_t converterKey)
{
    TabNavigator* navigator = navigatorOf(item);
    int32_t index = 0;
    if (!navigator || !readIndexValue(valueType, value, converterKey, index))
        return false;
    navigator->selectScreen(index);
    return true;
}

// The child's member of the name as a Value: a plain member as it is, a
// holder only when markup gives it. False for a member that is absent, of
// another type or not given.
template <class Value>
bool readChildMember(const BaseElement& child, const char* name, ViewController* view, Value& out)
{
    // The lookup uses the child's run-time type, so an element takes part by declaring a member of
    // the right name and type; no common base class is needed.
    const R::PropertyAccessor* member = child.getTypeInfo()->findProperty(name);
    if (!member || !member->getType())
        return false;
    void* address = nullptr;
    member->getAddress(const_cast<BaseElement*>(&child), &address);
    if (!address)
        return false;
    // The exact type match is what makes the cast from the untyped address valid. Nothing is
    // converted, and out keeps its old value on each path that returns false.
    if (member->getType() == R::typeOf<Value>()) {
        out = *static_cast<const Value*>(address);
        return true;
    }
    if (member->getType() != R::typeOf<UIMLProperty<Value>>())
        return false;
    const auto& holder = *static_cast<const UIMLProperty<Value>*>(address);
    // An unset holder still contains its default; reporting that as given would keep the caller
    // from falling back to the attribute.
    if (!isSetInMarkup(holder))
        return false;
    out = effectiveValue(holder, view, R::typeOf<Value>());
    return true;
}

// The text of the child's attribute of the name, evaluated when it has a
// source; empty when the child has none.
Kiv::Base::String childAttribute(const BaseElement& child, const char* name, ViewController* view)
{
    const auto* item = child.asLayoutItemElement();
    const auto* reference =
        item ? dynamic_cast<const AttributeReference*>(item->findAttribute(Kiv::Base::hashFnv1a(name))) : nullptr;
    return reference ? effectiveValue(reference->mValue, view, R::typeOf<Kiv::Base::String>()) : Kiv::Base::String();
}

// A text of the member of the name when the child gives a non-empty one,
// else the attribute of the tab name.
Kiv::Base::String childText(const BaseElement& child, const char* member, const char* attribute,
                            ViewController* view)
{
    Kiv::Base::String text;
    // A plain member is reported even when it is empty, so the second test is needed to reach the
    // attribute.
    if (readChildMember(child, member, view, text) && !text.empty())
        return text;
    return childAttribute(child, attribute, view);
}

} // namespace

void TabNavigatorElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = TabNavigatorElement;
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<TabNavigator>);
    addMember<Kiv::Base::HashedString>(descriptor, elementMemberOffset(&E::mTabBar), "mTabBar");
    descriptor->addPropertyOfType(elementMemberOffset(&E::mScreenChanged), "mScreenChanged", &eventActionType);
    addMember<UIMLProperty<TabNavigator::TabBarPosition>>(descriptor, elementMemberOffset(&E::mPosition),
                                                          "mPosition");
    // One name, two routes: the accessor sends a value to a live navigator, while the member below
    // is the element's own field, which completeLayoutItem reads.
    registerMemberAccessor(descriptor, "mSelectedIndex", &setSelectedIndexMember);
    addMember<UIMLProperty<int>>(descriptor, elementMemberOffset(&E::mSelectedIndex), "mSelectedIndex");
}

const Kiv::RTTI::ITypeInfo* TabNavigatorElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TabNavigatorElement>(); }

const char* TabNavigatorElement::stateName(uint32_t index) const { return stateNameAt(kTabNavigatorStates, index); }

void TabNavigatorElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    ImageElement::setupLayoutItem(view, node);
    auto* navigator = dynamic_cast<TabNavigator*>(node);
    // For another kind of node the image setup is all that happens. The selected index is not
    // applied here, because addChildItem has yet to add the pages it refers to.
    if (!navigator)
        return;
    navigator->setTabBarPosition(effectiveValue(mPosition, view, R::typeOf<TabNavigator::TabBarPosition>()));
    EventAction::bind(this, navigator, view, EVENT_TAB_NAVIGATOR_SCREEN_CHANGED, &mScreenChanged);
}

C::LayoutItem* TabNavigatorElement::addChildItem(ViewController* view, C::LayoutItem* parentItem,
                                                 C::LayoutNode* node, BaseElement* child)
{
    TabNavigator* navigator = navigatorOf(parentItem);
    if (!navigator || !node || !child)
        return nullptr;
    TabNavigator::Screen screen;
    // Only the title differs for an external page: its Title attribute is not consulted, and
    // without a controller the title stays empty. Icon and style are read below for both kinds.
    if (dynamic_cast<const ExternalElement*>(child)) {
        // An external page is named by the view it shows.
        const auto* shown = dynamic_cast<const ControllerView*>(node);
        if (shown && shown->controller())
            screen.mTitle = shown->controller()->title();
    } else {
        Kiv::Base::WString title;
        if (readChildMember(*child, "mTitle", view, title) && title.length() != 0)
            screen.mTitle = title;
        else
            screen.mTitle = Kiv::Base::WString(childAttribute(*child, "Title", view).c_str());
    }
    const Kiv::Base::String icon = childText(*child, "mIcon", "Icon", view);
    screen.mTabStyle = childText(*child, "mStyle", "Style", view);
    char atlas[kImageSourceFieldSize] = {};
    char image[kImageSourceFieldSize] = {};
    // Atlas and region are set together or not at all, and an empty icon skips the resolver.
    if (!icon.empty() && resolveImageSource(icon.c_str(), atlas, image)) {
        screen.mIconAtlas = atlas;
        screen.mIconRegion = image;
    }
    screen.mpNode = node;
    const auto* named = child ? child->asLayoutItemElement() : nullptr;
    const uint32_t id = named ? named->mName.mHash : 0;
    // The count is the sign of success: with 2 screens before, 3 afterwards means accepted and 2
    // means refused.
    const uint32_t before = navigator->screenCount();
    navigator->addScreen(&id, screen, true);
    // A refused page leaves the node out of the navigator's content.
    if (navigator->screenCount() == before)
        return nullptr;
    return node->mOwnerItem.mpItem;
}

bool TabNavigatorElement::attachLayout(ViewController*, C::LayoutItem*, C::Layout*, BaseElement*) { return false; }

void TabNavigatorElement::completeLayoutItem(ViewController* view, C::LayoutItem* item)
{
    LayoutNodeElement::completeLayoutItem(view, item);
    TabNavigator* navigator = navigatorOf(item);
    if (!navigator || !view)
        return;
    if (mTabBar.mHash) {
        const NamedItem* entry = view->findNamedItem(mTabBar.mHash);
        // The element's type is tested first because a null node has a meaning of its own for
        // setTabBar. Without the test, the name of a label would also end in null and replace the
        // bar in use.
        if (entry && dynamic_cast<const TabBarElement*>(entry->mpElement))
            navigator->setTabBar(dynamic_cast<TabBar*>(view->findNamedNode(mTabBar.mHash)));
    }
    const int32_t index = effectiveInt(mSelectedIndex, view);
    // With 3 pages, 2 is selected, while 3 and -1 leave the current page alone.
    if (index >= 0 && uint32_t(index) < navigator->screenCount())
        navigator->selectScreen(index);
}

bool TabNavigatorElement::registerStyle(void* theme, BaseElement* style)
{
    // readStateStyles is handed over as the callback; unregisterStyle has to name the same
    // TabNavigator::styles() table to find the entry again.
    return registerMarkupStyle(TabNavigator::styles(), theme, style, &readStateStyles);
}

void TabNavigatorElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(TabNavigator::styles(), theme, key);
}

void TabNavigatorElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    TabNavigatorStyleStates& states = TabNavigator::Styles::of(control.mpStyle)->mData;
    readStyleStates<TabNavigatorStyle>(control, *style, kTabNavigatorStates,
                                       uint32_t(std::size(kTabNavigatorStates)), states.mStates,
                                       &readTabNavigatorStateStyle);
}

void TabNavigatorElement::readTabNavigatorStateStyle(Control& control, const StyleElement& style,
                                                     const char* stateName, TabNavigatorStyle& record,
                                                     const char* prefix)
{
    // A null prefix becomes empty text, since building a std::string from null is undefined. The
    // prefix goes in front of each key: "Tab" with "Padding" looks up "TabPadding".
    const std::string base = prefix ? prefix : "";
    const char* state = stateName ? stateName : "";
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    readImageAssetStyle(theme, style, state, record.mAsset, base.c_str());
    readImageStyle(style, state, record.mAsset, base.c_str());
    // The record keeps its own copy, so it does not depend on the style
    // element's lifetime.
    const Kiv::Base::String& barStyle = findStyleValue(style, state, (base + "TabBarStyle").c_str());
    if (!barStyle.empty())
        record.mTabBarStyle = barStyle;
    const std::pair<const char*, uint32_t*> paddings[] = {
        {"Padding", &record.mPadding},         {"PaddingLeft", &record.mPaddingLeft},
        {"PaddingRight", &record.mPaddingRight}, {"PaddingTop", &record.mPaddingTop},
        {"PaddingBottom", &record.mPaddingBottom}};
    // Each key has a field of its own, so the general padding and the four sides do not overwrite
    // one another here.
    for (const auto& [key, field] : paddings)
        readStyleValue(style, state, (base + key).c_str(), R::typeOf<uint32_t>(), field);
}

} // namespace Kiv::UI
