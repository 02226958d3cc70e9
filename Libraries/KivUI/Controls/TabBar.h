#pragma once
// A row (or column) of turn-on-only toggle buttons of which exactly one is
// selected once a tab exists. The bar makes its tab buttons itself, keeps
// them in a toggle group and reports each selection with
// "UI::EVENT_SELECTED_TAB_CHANGED" (through the bar and its ancestors) and
// to its tab-change callbacks. The bar is an image (its background).
// Frame thread only.
#include "KivBase/Containers/Array.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/ToggleGroup.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {

class Toggleable;

struct TabBarStyle : ImageStyleState {
    // Each side's margin is the larger of its own value and the uniform one.
    uint32_t mPadding = 0;
    uint32_t mPaddingLeft = 0;
    uint32_t mPaddingTop = 0;
    uint32_t mPaddingRight = 0;
    uint32_t mPaddingBottom = 0;
    // The gap between tab buttons.
    int32_t mSpacing = 0;
    // The style name of every tab button.
    std::string mButtonStyle;
};

struct TabBarStyleStates {
    static constexpr uint32_t kStateCount = 8;
    TabBarStyle mStates[kStateCount];
};

class TabBar : public Image {
public:
    enum Direction : uint32_t {
        HORIZONTAL = 0,
        VERTICAL = 1,
    };
    // Called with the selected index and whether it differs from the one
    // before: two words of bound data and the invoker, which receives the
    // record itself. Two callbacks are equal when all three words are.
    struct TabChangeCallback {
        using Invoker = void (*)(const TabChangeCallback& self, int32_t index, bool changed);
        void* mpData0 = nullptr;
        void* mpData1 = nullptr;
        Invoker mpInvoke = nullptr;
        bool operator==(const TabChangeCallback&) const = default;
    };

    using Styles = ClassStyles<TabBarStyleStates>;
    static Styles& styles();
    // FNV-1a of "tabbar".
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("tabbar");
    static_assert(kDefaultStyleId == 0xfe1cfc19u);

    // 400 x 100, horizontal, no tab.
    TabBar();
    ~TabBar() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const TabBarStyle* stateStyle(uint8_t state) const override;
    const TabBarStyle* currentStateStyle() const { return stateStyle(getState()); }
    const ImageStyle* imageStyle() const override { return nullptr; }
    // The image's look, then the margins, the tab buttons' style and the
    // spacing.
    void refreshState() override;

    // Turns the tab on; the group turns the previous one off. An index
    // outside the tabs does nothing.
    virtual void selectTab(int32_t index, bool userInitiated);
    // -1 while there is no tab.
    virtual int32_t selectedIndex() const { return mSelectedIndex; }
    virtual void setTabEnabled(int32_t index, bool on);
    // False outside the tabs.
    virtual bool isTabEnabled(int32_t index) const;
    virtual void setTabAcceptsFocus(int32_t index, bool on);
    // Both the bar and its row of buttons; another value is ignored.
    virtual void setDirection(Direction direction);
    virtual Direction direction() const;
    // The group's select-item event: a tab that was turned on becomes the
    // selected one and is reported.
    virtual void onGroupSelectItem(Kiv::Composite::Event& event);
    // A new toggle button (released with its parent) with the caption, the
    // icon when both the atlas and the region are named, and the style: the
    // given one, else the bar's "ButtonStyle", else none.
    virtual Toggleable* createTabButton(Kiv::Composite::Node* parent, const Kiv::Base::WString& caption,
                                        const std::string& atlas, const std::string& region,
                                        const std::string& style);

    // A turn-on-only tab at the end; the first tab of an empty bar is
    // selected. Null when it could not be made.
    Toggleable* addTab(const Kiv::Base::WString& caption, const std::string& atlas, const std::string& region,
                       const std::string& style);
    // Removes every tab (their buttons go at the next update); nothing is
    // selected afterwards.
    void clearTabs();
    uint32_t tabCount() const { return mButtons.count(); }
    Toggleable* tab(uint32_t index) const { return index < mButtons.count() ? mButtons[index] : nullptr; }

    // An equal callback is not added twice.
    void addTabChangeCallback(const TabChangeCallback& callback);
    void removeTabChangeCallback(const TabChangeCallback& callback);

    Kiv::Base::Array<TabChangeCallback> mCallbacks;
    // Owned by the bar; null when the pool ran out.
    Kiv::Composite::LayoutBox* mpBarLayout = nullptr;
    Kiv::Composite::LayoutItem* mpRowItem = nullptr;
    // Owned by the row node; null when the pool ran out.
    Kiv::Composite::LayoutBox* mpRowLayout = nullptr;
    // Released with the bar.
    Kiv::Composite::LayoutNode* mpRow = nullptr;
    ToggleGroup mGroup;
    Kiv::Base::Array<Toggleable*> mButtons;
    int16_t mSelectedIndex = -1;
};

} // namespace Kiv::UI
