#pragma once
// The choice box: a header showing the selected option's text and an arrow;
// a tap on the header opens a list of every option under it, a tap on an
// option selects it and closes the list. The dropdown is an image (its own
// background) holding the header face, the arrow, the text and the list.
// Opening and closing are announced with "UI::EVENT_SELECT" (data 1 open,
// 0 closed), a choice with "UI::EVENT_SELECT_ITEM" from the dropdown.
// Frame thread only.
#include "KivBase/Containers/Array.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Text/TextNode.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/List.h"
#include "KivUI/TextStyle.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {

// The look of one state; the background is the dropdown's own picture.
struct DropdownStyle : ImageStyleState {
    TextStyle mText;
    ImageAsset mHeaderBackground;
    ImageAsset mArrow;
    std::string mListStyle;
    std::string mListItemStyle;
    // Each side's margin is the larger of its own value and the uniform one.
    uint32_t mPadding = 0;
    uint32_t mPaddingLeft = 0;
    uint32_t mPaddingRight = 0;
    uint32_t mPaddingTop = 0;
    uint32_t mPaddingBottom = 0;
};

struct DropdownStyleStates {
    static constexpr uint32_t kStateCount = 3;
    DropdownStyle mStates[kStateCount];
};

class Dropdown : public Image {
public:
    using Styles = ClassStyles<DropdownStyleStates>;
    static Styles& styles();
    // FNV-1a of "dropdown".
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("dropdown");
    static_assert(kDefaultStyleId == 0x929d72d8u);
    // The states of the style.
    static constexpr uint8_t kEnabled = 0;
    static constexpr uint8_t kDisabled = 1;
    static constexpr uint8_t kHover = 2;
    static constexpr uint8_t kFlagEnabled = 0x01;

    Dropdown();
    ~Dropdown() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    // The record of a state of the style; null beyond the three states.
    const DropdownStyle* stateStyle(uint8_t state) const override;
    const DropdownStyle* currentStateStyle() const { return stateStyle(getState()); }
    const ImageStyle* imageStyle() const override { return nullptr; }
    // The image's look, then the text's font, the header's margins and face,
    // the list's and its items' styles and the arrow.
    void refreshState() override;
    void onSizeChanged(float width, float height) override;

    // The list's select-item event: the choice becomes the selected option
    // and is announced from the dropdown.
    virtual void onListSelectItem(Kiv::Composite::Event& event);
    virtual void onHeaderRelease(Kiv::Composite::Event& event);
    virtual void onHoverChanged(Kiv::Composite::Event& event);
    // HOVER while the dropdown is the hover node, else ENABLED; DISABLED
    // when not enabled.
    virtual void refreshVisualState();

    // Appends an option with a new list item; answers the option count.
    uint32_t addOption(const Kiv::Base::WString& text);
    // addOption for each, then option 0 is selected.
    void addOptions(const Kiv::Base::Array<Kiv::Base::WString>& texts);
    // clearOptions, then addOptions.
    void setOptions(const Kiv::Base::Array<Kiv::Base::WString>& texts);
    // Frees the options and empties the list (its items go at the next
    // update).
    void clearOptions();
    // Shows the option's text (an empty text past the last option) and
    // closes the list.
    void setSelectedIndex(uint32_t index);
    uint32_t selectedIndex() const { return mSelectedIndex; }
    // Applied at once while the list is open, else at the next opening.
    void setExpandedListHeight(uint32_t height);
    uint32_t expandedListHeight() const { return mExpandedListHeight; }
    void setEnabled(bool on);
    bool isEnabled() const { return (mDropdownFlags & kFlagEnabled) != 0; }
    bool isExpanded() const { return mList.isVisible(); }
    uint32_t optionCount() const { return mOptions.count(); }

    Kiv::Base::Array<Kiv::Base::WString> mOptions;
    List mList;
    // Owned by the header, whose layout it is; null when the pool ran out.
    Kiv::Composite::LayoutBox* mpHeaderLayout = nullptr;
    Image mHeader;
    Image mArrow;
    Kiv::Composite::TextNode mTextNode;
    uint32_t mSelectedIndex = 0;
    uint32_t mExpandedListHeight = 400;
    uint8_t mDropdownFlags = kFlagEnabled;

private:
    // The list at (header width, expanded height), its top centre on the
    // header's bottom centre.
    void placeList();
    // Hides the list and announces the closing when it was open.
    void collapse();
    void announceExpanded(bool expanded);
};

} // namespace Kiv::UI
