#pragma once
// A tab bar control: an image element that makes a Kiv::UI::TabBar. Each
// "TabButton" written inside it adds one button to the bar (see
// TabButtonElement.h); the bar reports a selection through "mSelected" and
// selects "mSelectedIndex" once the whole document is built. Tab-bar styles
// (target "TabBar") have the states "UP", "DOWN" and "DISABLED".
#include "KivUI/Controls/TabBar.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

class Control;
class StyleElement;

class TabBarElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's creator, members and the setter of
    // "mSelectedIndex" (which selects that button; an index outside the
    // buttons selects nothing) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    const char* stateName(uint32_t index) const override;

    // The image element's setup, then the direction (also when markup gives
    // none) and "mSelected" on the bar's selected-tab event.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // The focus links, then the button of "mSelectedIndex" when it is one
    // of the bar's.
    void completeLayoutItem(ViewController* view, Kiv::Composite::LayoutItem* item) override;

    // The style reader and remover of the "TabBar" target, called by a UI
    // theme: a record under the FNV-1a of the style's key in the theme's
    // tab-bar table (the first style of a key stays), read from the style
    // element when a bar first applies it; the remover drops the record of
    // a key.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    // The reader of a registered style: the UP, DOWN and DISABLED records
    // of the bar's style being built, with no key prefix.
    static void readStateStyles(Control& control, uint64_t style);
    // One state of a style into one record, every key the prefix followed
    // by its name: the picture's image keys, "ButtonStyle" (copied), then
    // "Spacing" and the five paddings as unsigned numbers. A key found in
    // neither the state nor the style, empty, or not a number leaves its
    // field.
    static void readTabBarStateStyle(Control& control, const StyleElement& style, const char* stateName,
                                     TabBarStyle& record, const char* prefix);

    UIMLProperty<int32_t> mSelectedIndex{0};
    // Runs on the bar's selected-tab event.
    EventAction mSelected;
    UIMLProperty<TabBar::Direction> mDirection{TabBar::HORIZONTAL};
};

// The index a pushed value names: a text only when it reads as a whole
// number (an optional '+' first), anything else through the converter key.
// False, the index untouched, when it does not convert.
bool readIndexValue(const Kiv::RTTI::ITypeInfo* valueType, const void* value, uint32_t converterKey, int32_t& index);

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TabBarElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TabBarElement*>();
} // namespace Kiv::RTTI
