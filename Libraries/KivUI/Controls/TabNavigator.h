#pragma once
// One of several screens (layout nodes the navigator does not own) shown
// under a tab bar with one tab per screen, the bar on any side. A tab
// change switches the screen, through a transition when one is installed,
// tells the two screens ("UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_DESELECTED",
// "..._SELECTED", "UI::EVENT_BACKGROUND", "UI::EVENT_FOREGROUND"; these stay
// on the screen's node) and the navigator's ancestors
// ("UI::EVENT_TAB_NAVIGATOR_SCREEN_CHANGED" with the screen's id). The
// navigator is an image (its background). Frame thread only.
#include "KivBase/Containers/Array.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/Controls/Image.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {

class TabBar;

// Runs a screen switch in place of the plain one: two words of bound data
// and the invoker, which receives the record itself, the screen shown so far
// and the one to show (both visible and active when it is called). It does
// the rest of the switch, the old screen's hiding included.
struct ScreenTransition {
    using Invoker = void (*)(const ScreenTransition& self, Kiv::Composite::Node* oldScreen,
                             Kiv::Composite::Node* newScreen);
    void* mpData0 = nullptr;
    void* mpData1 = nullptr;
    Invoker mpInvoke = nullptr;
    explicit operator bool() const { return mpInvoke != nullptr; }
    bool operator==(const ScreenTransition&) const = default;
};

// The record of a plain function of the two screens (no bound data):
// screenTransitionOf<&fadeScreenTransition>().
template <void (*Function)(Kiv::Composite::Node* oldScreen, Kiv::Composite::Node* newScreen)>
ScreenTransition screenTransitionOf()
{
    ScreenTransition transition;
    transition.mpInvoke = [](const ScreenTransition&, Kiv::Composite::Node* oldScreen,
                             Kiv::Composite::Node* newScreen) { Function(oldScreen, newScreen); };
    return transition;
}

struct TabNavigatorStyle : ImageStyleState {
    // Used while the navigator has no transition of its own.
    ScreenTransition mTransition;
    std::string mTabBarStyle;
    // Each side's margin is the larger of its own value and the uniform one.
    uint32_t mPadding = 0;
    uint32_t mPaddingLeft = 0;
    uint32_t mPaddingTop = 0;
    uint32_t mPaddingRight = 0;
    uint32_t mPaddingBottom = 0;
};

struct TabNavigatorStyleStates {
    static constexpr uint32_t kStateCount = 8;
    TabNavigatorStyle mStates[kStateCount];
};

class TabNavigator : public Image {
public:
    enum TabBarPosition : uint32_t {
        LEFT = 0,
        TOP = 1,
        RIGHT = 2,
        BOTTOM = 3,
    };
    // One screen and its tab.
    struct Screen {
        std::string mIconAtlas;
        std::string mIconRegion;
        std::string mTabStyle;
        Kiv::Base::WString mTitle;
        // Not owned; null for a tab without a screen.
        Kiv::Composite::LayoutNode* mpNode = nullptr;
        // Carried by the screen-changed event.
        uint32_t mId = 0;
        // The tab is shown and takes taps.
        uint8_t mbEnabled = 1;
    };

    using Styles = ClassStyles<TabNavigatorStyleStates>;
    static Styles& styles();
    // FNV-1a of "tabnavigator".
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("tabnavigator");
    static_assert(kDefaultStyleId == 0xc0ec2595u);

    // 800 x 800 with a bar of its own on top and no screen.
    TabNavigator();
    ~TabNavigator() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const TabNavigatorStyle* stateStyle(uint8_t state) const override;
    const TabNavigatorStyle* currentStateStyle() const { return stateStyle(getState()); }
    const ImageStyle* imageStyle() const override { return nullptr; }
    // The image's look, then the bar's style name and the margins.
    void refreshState() override;

    // The bar's "UI::EVENT_SELECTED_TAB_CHANGED": switches to the screen of
    // the tab. A tab without a screen is ignored.
    virtual void onSelectedTabChanged(Kiv::Composite::Event& event);

    // A bar of the caller's (never destroyed here, left where the caller put
    // it), or null: a bar of the navigator's own, or, while the caller's is in
    // use, that bar cleared and refilled.
    void setTabBar(TabBar* bar);
    TabBar* tabBar() const { return mpTabBar; }
    void setTabBarPosition(TabBarPosition position);
    TabBarPosition tabBarPosition() const { return TabBarPosition(mTabBarPosition); }
    // insertScreen at the end.
    void addScreen(const uint32_t* id, const Screen& screen, bool enabled);
    // Before the screen at index; -1, or an index past the last screen,
    // appends. The node joins the content hidden and inactive; the tabs are
    // made anew. A node that holds the navigator is refused.
    void insertScreen(const uint32_t* id, const Screen& screen, int32_t index, bool enabled);
    // Selects the tab and answers the screen's node; null outside the
    // screens.
    Kiv::Composite::LayoutNode* selectScreen(int32_t index);
    uint32_t screenCount() const { return mScreens.count(); }
    // Takes every screen out of the content (the nodes stay the caller's)
    // and empties the bar.
    void clearScreens(bool freeStorage);
    int32_t currentScreen() const { return mCurrentScreen; }
    // The screen's node while the content still holds it; null otherwise.
    Kiv::Composite::LayoutNode* screenNode(int32_t index) const;
    void setTransition(const ScreenTransition& transition) { mTransition = transition; }

    std::string mTabBarStyleName = "tabbar";
    TabBar* mpTabBar = nullptr;
    ScreenTransition mTransition;
    Kiv::Composite::LayoutNode mContent;
    Kiv::Base::Array<Screen> mScreens;
    uint32_t mTabBarPosition = TOP;
    int32_t mCurrentScreen = -1;
    uint8_t mbSuppliedBar = 0;
    // Set while the tabs are made anew around a shown screen.
    bool mbFillingTabs = false;
    // Owned by the navigator and by the content node; null when the pool
    // ran out.
    Kiv::Composite::LayoutBox* mpOwnLayout = nullptr;
    Kiv::Composite::LayoutStacked* mpContentLayout = nullptr;

private:
    // Shows screen a, as the tab change asks.
    void showScreen(int32_t index, bool userInitiated);
    // The style id rule: an explicit style stays while the name is
    // "tabbar"; otherwise the name's hash (0 for none).
    void applyTabBarStyle();
    // One tab per screen on the bar in use, then the shown screen's tab
    // selected.
    void fillTabs();
};

} // namespace Kiv::UI
