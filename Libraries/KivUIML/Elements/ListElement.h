#pragma once
// A list: an image element that makes a Kiv::UI::List. Each "ListItem"
// written inside it becomes a selectable entry, any other node plain
// content, and a layout written inside it content in a node of its own. The
// list reports selection through "mItemSelected" and "mItemDeselected"; none
// of its members can be set by name. List styles (target "List") have the
// states "ENABLED" and "DISABLED".
#include "KivUI/Controls/List.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

class Control;
class StyleElement;

class ListElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the creator and the six members to the descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    const char* stateName(uint32_t index) const override;

    // The image element's setup; the style when given; the enabled switch
    // when given; the hittable flag whatever "mHittable" says; the selection
    // mode (which deselects every selected entry) and the spacing always;
    // the entry of "mSelectedItem" when given and it is a selectable entry
    // not yet selected; then the two events. The walk applies a list before
    // it makes its children, so from markup "mSelectedItem" finds none.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // A list item element's node becomes a selectable entry, any other node
    // plain content; answers the list's item.
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* parentItem,
                                             Kiv::Composite::LayoutNode* node, BaseElement* child) override;
    // The layout goes into a new node of its own (owned by its parent),
    // added as plain content; always taken.
    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item, Kiv::Composite::Layout* layout,
                      BaseElement* layoutElement) override;

    // The style reader and remover of the "List" target, called by a UI
    // theme: the first style of a key stays.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    static void readStateStyles(Control& control, uint64_t style);
    // One state into one record: the image style, then "Padding",
    // "PaddingLeft", "PaddingRight", "PaddingTop" and "PaddingBottom".
    static void readListStateStyle(Control& control, const StyleElement& style, const char* stateName,
                                   ListStyleState& record, const char* prefix);

    UIMLProperty<bool> mEnabled{true};
    UIMLProperty<List::SelectionMode> mSelectionMode{List::SELECT_NONE};
    UIMLProperty<int32_t> mSpacing{0};
    UIMLProperty<int32_t> mSelectedItem{0};
    EventAction mItemSelected;
    EventAction mItemDeselected;
};

// The padding keys of the list and list-item records under the prefix, in
// the order "Padding", "PaddingLeft", "PaddingRight", "PaddingTop",
// "PaddingBottom"; an empty or unreadable value leaves its field.
void readListPadding(const StyleElement& style, const char* stateName, ListPadding& padding, const char* prefix);

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ListElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ListElement*>();
} // namespace Kiv::RTTI
