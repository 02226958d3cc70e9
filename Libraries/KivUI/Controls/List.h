#pragma once
// A vertical list of controls inside a scroll view (List), with a selection
// over the items added as selectable, and its standard item (ListItem): a
// background picture with one text, a press-and-release click and a
// selected flag the list drives. The items stack from the top of the scroll
// content; the list does not own their controls. Frame thread only.
#include "KivBase/Containers/Array.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Text/TextNode.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/TextStyle.h"

#include <cstdint>

namespace Kiv::UI {

// The padding block of the list's and the list item's records: each side
// is the larger of the uniform value and its own.
struct ListPadding {
    uint32_t mPadding = 0;
    uint32_t mPaddingLeft = 0;
    uint32_t mPaddingTop = 0;
    uint32_t mPaddingRight = 0;
    uint32_t mPaddingBottom = 0;
    void applyTo(Kiv::Composite::Layout& layout) const;
};

struct ListStyleState : ImageStyleState {
    ListPadding mPadding;
};

struct ListStyleStates {
    static constexpr uint32_t kStateCount = 8;
    ListStyleState mStates[kStateCount];
};

struct ListItemStyleState : ImageStyleState {
    // The icon's picture.
    ImageAsset mIcon;
    TextStyle mText;
    // 0 = none.
    uint32_t mMinWidth = 0;
    uint32_t mMinHeight = 0;
    ListPadding mPadding;
};

struct ListItemStyleStates {
    static constexpr uint32_t kStateCount = 8;
    ListItemStyleState mStates[kStateCount];
};

class ListItem : public Image {
public:
    using Styles = ClassStyles<ListItemStyleStates>;
    static Styles& styles();
    // FNV-1a of "listitem".
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("listitem");
    // The item's own states.
    static constexpr uint8_t kItemNormal = 0;
    static constexpr uint8_t kItemDisabled = 1;
    static constexpr uint8_t kItemSelected = 2;
    static constexpr uint8_t kItemSelectedDisabled = 3;

    ListItem();
    ~ListItem() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const ListItemStyleState* stateStyle(uint8_t state) const override;
    const ImageStyle* imageStyle() const override { return nullptr; }
    // The image's look, then the padding, the minimum size and the text's
    // font and colour.
    void refreshState() override;

    virtual bool isSelected() const { return mbSelected; }
    virtual void setSelected(bool on);
    virtual void onPress(Kiv::Composite::Event& event);
    virtual void onRelease(Kiv::Composite::Event& event);
    virtual void onFocusKill(Kiv::Composite::Event& event);
    virtual void onSelectionChanged() {}
    virtual void refreshVisualState();

    // An empty text hides the text node; the item takes its preferred size.
    void setText(const Kiv::Base::WString& text);
    void setEnabled(bool on);
    bool isEnabled() const { return mbEnabled; }
    bool isPressed() const { return mbPressed; }

    Kiv::Composite::TextNode mTextNode;
    bool mbEnabled = true;
    bool mbPressed = false;
    bool mbSelected = false;
    // The pointer of the press in progress.
    const void* mpPressPointer = nullptr;
};

class List : public Image {
public:
    enum SelectionMode : uint32_t {
        SELECT_NONE = 0,
        SELECT_SINGLE = 1,
        SELECT_MULTI = 2,
    };
    struct Entry {
        Kiv::Composite::LayoutItem* mpLayoutItem;
        Kiv::Composite::LayoutNode* mpControl;
        bool mbSelectable;
    };
    using Styles = ClassStyles<ListStyleStates>;
    static Styles& styles();
    // FNV-1a of "list".
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("list");

    List();
    ~List() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const ListStyleState* stateStyle(uint8_t state) const override;
    const ImageStyle* imageStyle() const override { return nullptr; }
    // The image's look, then the padding of the list's box layout.
    void refreshState() override;

    // Adds the control below the others (wrapped in an item wrapper when
    // asked) and answers its layout item; null when it could not be added.
    virtual Kiv::Composite::LayoutItem* addItem(Kiv::Composite::LayoutNode* control, bool wrap);
    virtual Kiv::Composite::LayoutItem* addSelectableItem(Kiv::Composite::LayoutNode* control, bool wrap);
    virtual void scrollTo(Kiv::Composite::Easing easing, Kiv::Math::Vector2 point, float duration);
    virtual void onEnabledChanged() {}

    void setEnabled(bool on);
    bool isEnabled() const { return mbEnabled; }
    void setSpacing(uint32_t spacing);
    // Stores the mode and deselects every selected item, in index order.
    void setSelectionMode(SelectionMode mode);
    SelectionMode selectionMode() const { return mSelectionMode; }
    // Selects the selectable item at the index; never deselects another.
    // The list's select and deselect events are select-item events with the
    // index in the data word, sent by the list, index field -1.
    void selectItem(uint32_t index);
    uint32_t itemCount() const { return mItems.count(); }
    const Entry* entry(uint32_t index) const { return index < mItems.count() ? &mItems[index] : nullptr; }
    bool isItemSelected(uint32_t index) const;
    // The click on one of the list's controls: selects (and, with a single
    // selection, deselects) by the mode. A control not in the list does
    // nothing.
    void onItemClick(Kiv::Composite::LayoutNode* control);

    Kiv::Base::Array<Entry> mItems;
    ScrollView mScrollView;
    Kiv::Composite::LayoutNode mEndSpacer;
    SelectionMode mSelectionMode = SELECT_SINGLE;
    bool mbEnabled = true;
    // The content layout of the scroll view; null when the pool ran out.
    Kiv::Composite::LayoutBox* mpContentLayout = nullptr;

private:
    Kiv::Composite::LayoutItem* add(Kiv::Composite::LayoutNode* control, bool wrap, bool selectable);
    void setItemSelected(uint32_t index, bool on);
};

} // namespace Kiv::UI
