#pragma once
// A tab navigator: an image element that makes a Kiv::UI::TabNavigator.
// Every node element written inside it becomes one page, whose tab takes
// its title, icon and style from the child ("mTitle", "mIcon", "mStyle", or
// the "Title", "Icon" and "Style" attributes written on it; an external
// page takes its view's title). The navigator shows its own bar on the side
// "mPosition" names, or the "TabBar" of the same view that "mTabBar" names.
// Tab-navigator styles (target "TabNavigator") have the states "ENABLED"
// and "DISABLED".
#include "KivBase/Hash/HashedString.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

class Control;
class StyleElement;

class TabNavigatorElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the creator, then the members and the setter of
    // "mSelectedIndex" (which shows that page; an index outside the pages
    // shows nothing new).
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    const char* stateName(uint32_t index) const override;

    // The image element's setup; the bar's side (also when markup gives
    // none); then "mScreenChanged" on the screen-changed event.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // Adds the child's node as an enabled page under the child's name hash,
    // with its tab's title, icon and style; answers the page's item, or null
    // when the navigator refuses the page. An icon that does not resolve
    // leaves the tab without a picture.
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* parentItem,
                                             Kiv::Composite::LayoutNode* node, BaseElement* child) override;
    // A layout cannot be a page: always refused.
    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item, Kiv::Composite::Layout* layout,
                      BaseElement* layoutElement) override;
    // Once the whole document is built: the focus links, the bar "mTabBar"
    // names when it is a tab bar of the view (one without a node brings the
    // own bar back; any other name changes nothing), then the page of
    // "mSelectedIndex" when it is one of the pages.
    void completeLayoutItem(ViewController* view, Kiv::Composite::LayoutItem* item) override;

    // The style reader and remover of the "TabNavigator" target.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    static void readStateStyles(Control& control, uint64_t style);
    // One state into one record: the image style, "TabBarStyle" (copied),
    // then "Padding", "PaddingLeft", "PaddingRight", "PaddingTop" and
    // "PaddingBottom".
    static void readTabNavigatorStateStyle(Control& control, const StyleElement& style, const char* stateName,
                                           TabNavigatorStyle& record, const char* prefix);

    // The name hash of the tab bar element to use; 0 keeps the own bar.
    Kiv::Base::HashedString mTabBar{0};
    EventAction mScreenChanged;
    UIMLProperty<TabNavigator::TabBarPosition> mPosition{TabNavigator::TOP};
    UIMLProperty<int32_t> mSelectedIndex{0};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TabNavigatorElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TabNavigatorElement*>();
} // namespace Kiv::RTTI
