// The tab bar and the tab navigator on a UI harness root: the selection and
// its events and callbacks, taps on the tabs, clearing, direction; the
// navigator's per-screen events, screen switches with and without a
// transition, the bar's side, disabled tabs, a bar of the caller's, index
// fall-backs and screens that went away.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/ListenerBinding.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
using Kiv::Base::WString;
using Lines = std::vector<std::string>;

// Notes the events a node hears as "name EVENT data=D user=U index=I"
// (select-item events) or "name EVENT".
struct Ear {
    // The binding is given this, so an Ear must keep its address while its node can send events;
    // NavigatorTest holds its ears by unique_ptr because its vector grows. The name is copied into
    // a string, the output vector is not, so that one has to outlive the Ear.
    Ear(Lines& out, C::Node& node, const char* name, std::initializer_list<uint32_t> ids) : mpOut(&out), mName(name)
    {
        for (uint32_t id : ids)
            bindPlainListener<&Ear::hear>(node, id, this);
    }
    void hear(C::Event& event)
    {
        std::string line = mName + " " + Kiv::Testing::UiHarness::eventName(event.mId);
        // The cast below is valid just for select-item events, which is what the type test guards.
        // Foreground and background events fail it and are noted by name alone.
        if (event.isType(EVENT_SELECT)) {
            const auto& select = static_cast<const SelectItemEvent&>(event);
            line += " data=" + std::to_string(select.data()) + " user=" + std::to_string(select.isUserInitiated()) +
                    " index=" + std::to_string(select.mIndex);
        }
        mpOut->push_back(line);
    }
    // Several ears may write to one vector, which is what lets a test check the order of events
    // across different nodes.
    Lines* mpOut;
    std::string mName;
};

// A cast across from the Toggleable side of a tab to its node side. It gives null for a null tab
// as well as for one that is no LayoutNode.
C::LayoutNode* nodeOf(Toggleable* tab) { return dynamic_cast<C::LayoutNode*>(tab); }

// Uses the laid out pixel rectangle, so a frame has to be stepped after adding or resizing a tab
// before this point is of use. A tab from (60, 0) to (120, 30) gives (90, 15).
Kiv::Math::Vector2 centre(C::Node& node)
{
    Kiv::Math::Vector2 topLeft, bottomRight;
    node.getPixelRect(topLeft, bottomRight);
    return {(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
}

// Edges instead of a size, so that two neighbours can be compared edge to edge without adding
// floats.
struct Rect {
    float mLeft, mTop, mRight, mBottom;
};
Rect rectOf(C::Node& node)
{
    Kiv::Math::Vector2 topLeft, bottomRight;
    node.getPixelRect(topLeft, bottomRight);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

class TabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The task system comes up before the harness and goes down after it, last in TearDown.
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256);
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("tab-test"));
        ASSERT_NE(mpTheme, nullptr);
        // As large as the harness, so the bars and navigators placed in it lie where presses can
        // reach them.
        mHost.setSize(512, 256);
        harness().add(mHost);
    }
    void TearDown() override
    {
        // The host is a member and lives longer than the harness reset below, so it lets go of its
        // children and leaves the root first.
        mHost.detachChildren(false, false);
        mHost.removeFromParent(false);
        mpHarness.reset();
        // The style tables are reached through static functions and are shared by the tests of
        // this process. A record registered for this test's theme would otherwise still be there
        // for the next test, after its theme registry was destroyed.
        TabBar::styles().clear();
        TabNavigator::styles().clear();
        ToggleButton::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        Kiv::Base::TaskSystem::destroy();
    }

    Kiv::Testing::UiHarness& harness() { return *mpHarness; }
    void tap(C::Node& node)
    {
        // The point is taken once, before the press, so the release lands on the same spot even if
        // the frame between them changes the layout.
        const Kiv::Math::Vector2 at = centre(node);
        harness().press(at.x, at.y);
        harness().step();
        harness().release(at.x, at.y);
        harness().step();
    }
    // Tabs of 60 x 30 so that they can be tapped without a font.
    static Toggleable* addTab(TabBar& bar, const char* caption)
    {
        // The last argument is the tab's own style name; left empty, the button takes the style
        // the bar's look names.
        Toggleable* tab = bar.addTab(WString(caption), "", "", "");
        if (C::LayoutNode* node = nodeOf(tab))
            node->setFixedSize({60, 30});
        return tab;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
    C::LayoutNode mHost;
    Lines mHeard;
};

// Tab bar.

TEST_F(TabTest, BarConstructionAndTheFirstTabOfAnEmptyBar)
{
    TabBar bar;
    EXPECT_EQ(bar.defaultStyleId(), 0xfe1cfc19u);
    EXPECT_EQ(bar.selectedIndex(), -1);
    EXPECT_EQ(bar.tabCount(), 0u);
    EXPECT_EQ(bar.getSize().x, 400.0f);
    EXPECT_EQ(bar.getSize().y, 100.0f);
    EXPECT_EQ(bar.getLayoutFlags(), 0x1800);
    EXPECT_EQ(bar.direction(), TabBar::HORIZONTAL);

    mHost.addChild(&bar, true);
    // The ear sits on the host and not on the bar, so the event must also travel up from the bar
    // to its parent.
    Ear ear(mHeard, mHost, "host", {EVENT_SELECTED_TAB_CHANGED});
    for (const char* caption : {"a", "b", "c"})
        ASSERT_NE(addTab(bar, caption), nullptr);
    // Three tabs but one event: the first add moves the selection from -1 to 0, the other two find
    // a tab selected already. user=0 because no tap was behind it.
    EXPECT_EQ(mHeard, (Lines{"host UI::EVENT_SELECTED_TAB_CHANGED data=0 user=0 index=0"}));
    EXPECT_EQ(bar.selectedIndex(), 0);
    EXPECT_TRUE(bar.tab(0)->isToggled());
    EXPECT_FALSE(bar.tab(1)->isToggled());
    EXPECT_EQ(bar.mpRowLayout->getItemCount(), 3u);
    // The buttons hang under the bar's inner row and not under the bar itself.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(nodeOf(bar.tab(i))->mpParent, bar.mpRow) << i;
    // The bar is a local of the test, so it leaves the fixture's host before it is destroyed.
    bar.removeFromParent(false);
}

TEST_F(TabTest, TappingATabMovesTheSelectionAndTappingItAgainChangesNothing)
{
    TabBar bar;
    mHost.addChild(&bar, true);
    for (const char* caption : {"a", "b", "c"})
        addTab(bar, caption);
    std::vector<std::pair<int32_t, bool>> calls;
    TabBar::TabChangeCallback note;
    note.mpData0 = &calls;
    // The lambda captures nothing; what it needs travels in mpData0 of the callback it is handed.
    // Each call is noted as the index and whether the selection changed.
    note.mpInvoke = [](const TabBar::TabChangeCallback& self, int32_t index, bool changed) {
        static_cast<std::vector<std::pair<int32_t, bool>>*>(self.mpData0)->push_back({index, changed});
    };
    bar.addTabChangeCallback(note);
    bar.addTabChangeCallback(note); // an equal one is not added twice
    // Bound after the three adds, as is the callback, so the first tab's own selection is not
    // among the lines or calls.
    Ear ear(mHeard, mHost, "host", {EVENT_SELECTED_TAB_CHANGED});
    // Lays the tabs out; tap needs their rectangles.
    harness().step();

    tap(*nodeOf(bar.tab(2)));
    EXPECT_EQ(bar.selectedIndex(), 2);
    EXPECT_TRUE(bar.tab(2)->isToggled());
    EXPECT_FALSE(bar.tab(0)->isToggled()) << "the group turns the old tab off";
    tap(*nodeOf(bar.tab(2)));
    EXPECT_TRUE(bar.tab(2)->isToggled()) << "turn-on-only";
    // Both taps send the same event with the same values. What tells a change from a tap on the
    // current tab is the callback's flag: true for the first, false for the second.
    EXPECT_EQ(mHeard, (Lines{"host UI::EVENT_SELECTED_TAB_CHANGED data=2 user=1 index=2",
                             "host UI::EVENT_SELECTED_TAB_CHANGED data=2 user=1 index=2"}));
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, bool>>{{2, true}, {2, false}}));

    // selectTab: outside the tabs nothing; a tab, as not user-initiated.
    mHeard.clear();
    // One past the last of three tabs, one below the first, and far outside.
    for (int32_t index : {3, -1, 1000})
        bar.selectTab(index, true);
    EXPECT_EQ(mHeard, Lines{});
    EXPECT_EQ(bar.selectedIndex(), 2);
    bar.selectTab(1, false);
    EXPECT_EQ(mHeard, (Lines{"host UI::EVENT_SELECTED_TAB_CHANGED data=1 user=0 index=1"}));
    // Removal goes by equal value, like the check for doubles. The three calls counted below are
    // the two taps and selectTab(1); selectTab(0) comes after the removal and adds none.
    bar.removeTabChangeCallback(note);
    bar.selectTab(0, false);
    EXPECT_EQ(calls.size(), 3u) << "removed";
    bar.removeFromParent(false);
}

// Holds the callbacks next to the log, so that a callback given just the log's address can name
// itself for removal.
struct CallbackLog {
    TabBar* mpBar = nullptr;
    std::vector<std::string> mCalls;
    TabBar::TabChangeCallback mSelf, mOther, mThird;
};

TEST_F(TabTest, ACallbackThatRemovesItselfLeavesTheOthersCalled)
{
    TabBar bar;
    addTab(bar, "a");
    addTab(bar, "b");
    CallbackLog log;
    log.mpBar = &bar;
    log.mSelf.mpData0 = &log;
    log.mSelf.mpInvoke = [](const TabBar::TabChangeCallback& self, int32_t, bool) {
        auto* log = static_cast<CallbackLog*>(self.mpData0);
        log->mCalls.push_back("self");
        // This changes the bar's list while the bar is going through it.
        log->mpBar->removeTabChangeCallback(log->mSelf);
    };
    log.mOther = log.mSelf;
    log.mOther.mpData1 = &log; // differs in one word: a callback of its own
    log.mOther.mpInvoke = [](const TabBar::TabChangeCallback& self, int32_t, bool) {
        static_cast<CallbackLog*>(self.mpData0)->mCalls.push_back("other");
    };
    // Shares its function and first data word with mOther, so mpData1 has to differ or the bar
    // would take it for a double and the count would be 2.
    log.mThird = log.mOther;
    log.mThird.mpData1 = nullptr;
    bar.addTabChangeCallback(log.mSelf);
    bar.addTabChangeCallback(log.mOther);
    bar.addTabChangeCallback(log.mThird);
    EXPECT_EQ(bar.mCallbacks.count(), 3u);
    bar.selectTab(1, false);
    bar.selectTab(0, false);
    // The first selection calls all three: self, then other twice, since mThird logs the same
    // word. The second calls the two that are left. Had the removal made the bar skip the next
    // entry, the first round would show one "other" fewer.
    EXPECT_EQ(log.mCalls, (std::vector<std::string>{"self", "other", "other", "other", "other"}));
}

TEST_F(TabTest, ClearTabsThenAddSelectsTheNewTab)
{
    TabBar bar;
    mHost.addChild(&bar, true);
    addTab(bar, "a");
    addTab(bar, "b");
    bar.selectTab(1, false);
    bar.clearTabs();
    EXPECT_EQ(bar.selectedIndex(), -1);
    EXPECT_EQ(bar.tabCount(), 0u);
    // Checked before a frame is stepped: the layout and the toggle group must be empty as soon as
    // clearTabs returns, while the row's child nodes are looked at after the step.
    EXPECT_EQ(bar.mpRowLayout->getItemCount(), 0u);
    EXPECT_EQ(bar.mGroup.count(), 0u);
    harness().step(); // the old buttons go
    EXPECT_EQ(bar.mpRow->mpFirstChild, nullptr);
    Ear ear(mHeard, mHost, "host", {EVENT_SELECTED_TAB_CHANGED});
    // With the index back at -1 this add counts as the first tab of an empty bar again, and
    // selects and announces itself.
    addTab(bar, "c");
    EXPECT_EQ(bar.selectedIndex(), 0);
    EXPECT_EQ(mHeard, (Lines{"host UI::EVENT_SELECTED_TAB_CHANGED data=0 user=0 index=0"}));
    bar.removeFromParent(false);
}

TEST_F(TabTest, DirectionTurnsBothLayoutsAndTabIndicesOutsideAreIgnored)
{
    TabBar bar;
    addTab(bar, "a");
    // The bar keeps two layouts, one for itself and one for the row that holds the tabs. Both must
    // turn together.
    bar.setDirection(TabBar::VERTICAL);
    EXPECT_EQ(bar.mpBarLayout->getDirection(), C::LayoutBox::VERTICAL);
    EXPECT_EQ(bar.mpRowLayout->getDirection(), C::LayoutBox::VERTICAL);
    EXPECT_EQ(bar.direction(), TabBar::VERTICAL);
    bar.setDirection(TabBar::Direction(7));
    EXPECT_EQ(bar.direction(), TabBar::VERTICAL) << "an unknown value is ignored";
    bar.setDirection(TabBar::HORIZONTAL);
    EXPECT_EQ(bar.mpRowLayout->getDirection(), C::LayoutBox::HORIZONTAL);

    bar.setTabEnabled(0, false);
    EXPECT_FALSE(bar.isTabEnabled(0));
    // Accepting focus is set apart from being enabled: the tab disabled just above still takes the
    // flag.
    bar.setTabAcceptsFocus(0, true);
    EXPECT_TRUE(nodeOf(bar.tab(0))->hasByteFlag(C::kNodeAcceptsFocus));
    // With one tab, 1 is the first index outside. The setters must do nothing there, and asking
    // reports disabled even right after enabling was asked for.
    for (int32_t index : {-1, 1, 99}) {
        bar.setTabEnabled(index, true);
        bar.setTabAcceptsFocus(index, true);
        EXPECT_FALSE(bar.isTabEnabled(index)) << index;
    }
}

TEST_F(TabTest, BarStyleGivesMarginsSpacingAndTheButtonStyle)
{
    // Registered before the bar exists, under the name a bar uses when it is given none, so the
    // bar finds it without setStyleName.
    StyleRecord* record = TabBar::styles().registerStyle(mpTheme, "tabbar", StyleBuilder{}, nullptr);
    ASSERT_NE(record, nullptr);
    for (TabBarStyle& state : TabBar::Styles::of(record)->mData.mStates) {
        // mPadding covers the sides that have no value of their own and mPaddingTop replaces it
        // for the top, hence the 3, 8, 3, 3 expected below.
        state.mPadding = 3;
        state.mPaddingTop = 8;
        state.mSpacing = 5;
        state.mButtonStyle = "tab";
    }
    TabBar bar;
    mHost.addChild(&bar, true);
    ASSERT_NE(bar.currentStateStyle(), nullptr);
    Toggleable* plain = addTab(bar, "a");
    Toggleable* own = bar.addTab(WString("b"), "", "", "special");
    // The empty style name falls back to the look's button style, the named one wins. That holds
    // until refreshState, which puts the look's style on both.
    EXPECT_EQ(static_cast<ToggleButton*>(plain)->mStyleId, Kiv::Base::hashFnv1a("tab"));
    EXPECT_EQ(static_cast<ToggleButton*>(own)->mStyleId, Kiv::Base::hashFnv1a("special"));
    uint32_t left, top, right, bottom;
    bar.mpBarLayout->getPadding(&left, &top, &right, &bottom);
    EXPECT_EQ((std::vector<uint32_t>{left, top, right, bottom}), (std::vector<uint32_t>{3, 8, 3, 3}));
    EXPECT_EQ(bar.mpRowLayout->getSpacing(), 5u);
    bar.refreshState();
    EXPECT_EQ(static_cast<ToggleButton*>(own)->mStyleId, Kiv::Base::hashFnv1a("tab"))
        << "a refresh gives every tab the bar's button style";
    bar.removeFromParent(false);
}

// Tab navigator.

// Three screens (ids 100, 101, 102) under a navigator of 400 x 200 at the
// host's origin, their events and the navigator's heard in order.
class NavigatorTest : public TabTest {
protected:
    // Leaves the events of adding the screens in mHeard, which the test of the first screen relies
    // on; tests that look at later events clear it first. Of the screens, just the second can be
    // added disabled.
    void build(uint32_t count = 3, bool secondEnabled = true)
    {
        mpNavigator = std::make_unique<TabNavigator>();
        mHost.addChild(mpNavigator.get(), true);
        mpNavigator->setSize(400, 200);
        mpEars.push_back(std::make_unique<Ear>(mHeard, mHost, "host", std::initializer_list<uint32_t>{
                                                                           EVENT_TAB_NAVIGATOR_SCREEN_CHANGED}));
        for (uint32_t i = 0; i < count; ++i)
            addScreen(i, i != 1 || secondEnabled);
        // The navigator's own bar is made anew with every screen.
        mpNavigator->tabBar()->setSize(400, 40);
        harness().step();
    }
    void addScreen(uint32_t i, bool enabled = true, int32_t at = -1)
    {
        // mScreens is in order of creation, which is not the navigator's order once a screen was
        // inserted at a given place. The nodes are held by pointer so that their addresses stay as
        // the vector grows.
        mScreens.push_back(std::make_unique<C::LayoutNode>());
        C::LayoutNode& node = *mScreens.back();
        const std::string name = "s" + std::to_string(i);
        // Bound before the insert, because adding the first screen already sends it events.
        mpEars.push_back(std::make_unique<Ear>(
            mHeard, node, name.c_str(),
            std::initializer_list<uint32_t>{EVENT_TAB_NAVIGATOR_THIS_SCREEN_DESELECTED,
                                            EVENT_TAB_NAVIGATOR_THIS_SCREEN_SELECTED, EVENT_FOREGROUND,
                                            EVENT_BACKGROUND}));
        TabNavigator::Screen screen;
        screen.mTitle = WString(name.c_str());
        screen.mpNode = &node;
        // The id comes back as the data of the screen-changed event, so screen 2 shows up there as
        // 102.
        const uint32_t id = 100 + i;
        mpNavigator->insertScreen(&id, screen, at, enabled);
        // Adding a screen refills the bar with new buttons, which lose the size given to the
        // earlier ones.
        sizeTabs();
    }
    void sizeTabs()
    {
        TabBar& bar = *mpNavigator->tabBar();
        for (uint32_t i = 0; i < bar.tabCount(); ++i)
            nodeOf(bar.tab(i))->setFixedSize({60, 30});
    }
    // The navigator goes before the screens it refers to, and both before the base tears down the
    // host, the harness and the style tables.
    void TearDown() override
    {
        mpEars.clear();
        mpNavigator.reset();
        mScreens.clear();
        TabTest::TearDown();
    }
    TabNavigator& navigator() { return *mpNavigator; }
    // Looks the tab up anew at each call, since adding a screen replaces the buttons; a reference
    // kept across an add would go stale. The index must be below the bar's tab count.
    C::LayoutNode& tabNode(uint32_t i) { return *nodeOf(navigator().tabBar()->tab(i)); }

    std::unique_ptr<TabNavigator> mpNavigator;
    std::vector<std::unique_ptr<C::LayoutNode>> mScreens;
    std::vector<std::unique_ptr<Ear>> mpEars;
};

TEST_F(NavigatorTest, ConstructionGivesABarOfItsOwnOnTop)
{
    TabNavigator fresh;
    EXPECT_EQ(fresh.defaultStyleId(), 0xc0ec2595u);
    EXPECT_EQ(fresh.getSize().x, 800.0f);
    EXPECT_EQ(fresh.getLayoutFlags(), 0x1877);
    EXPECT_EQ(fresh.mContent.getLayoutFlags(), 0x1877);
    EXPECT_EQ(fresh.tabBarPosition(), TabNavigator::TOP);
    ASSERT_NE(fresh.tabBar(), nullptr);
    EXPECT_EQ(fresh.tabBar()->mpParent, &fresh);
    EXPECT_EQ(fresh.tabBar()->mStyleId, Kiv::Base::hashFnv1a("tabbar"));
    // First in a layout running from top to bottom is what puts the bar above the content.
    EXPECT_EQ(fresh.mpOwnLayout->getItemAt(0)->getNode(), fresh.tabBar());
    EXPECT_EQ(fresh.mpOwnLayout->getDirection(), C::LayoutBox::TOP_TO_BOTTOM);
    EXPECT_EQ(fresh.screenCount(), 0u);
    EXPECT_EQ(fresh.currentScreen(), -1);
    EXPECT_EQ(fresh.selectScreen(0), nullptr);
}

TEST_F(NavigatorTest, TheFirstScreenIsDeselectedThenSelectedAndBroughtForward)
{
    build(1);
    // No screen was shown before, yet the first one hears a deselect ahead of its select. It gets
    // a foreground event without a background one, and the host hears last, with the id and an
    // index of -1.
    EXPECT_EQ(mHeard, (Lines{"s0 UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_DESELECTED data=0 user=0 index=0",
                             "s0 UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_SELECTED data=0 user=0 index=0",
                             "s0 UI::EVENT_FOREGROUND",
                             "host UI::EVENT_TAB_NAVIGATOR_SCREEN_CHANGED data=100 user=0 index=-1"}));
    EXPECT_EQ(navigator().currentScreen(), 0);
    EXPECT_TRUE(mScreens[0]->isShown());
}

TEST_F(NavigatorTest, TapsSwitchScreensAndTheCurrentTabOnlySaysSelected)
{
    build();
    EXPECT_TRUE(mScreens[0]->isShown());
    EXPECT_FALSE(mScreens[1]->isVisible());
    EXPECT_FALSE(mScreens[2]->isActive());
    mHeard.clear();
    tap(tabNode(2));
    // The two tab events come first, then the old screen goes to the background before the new one
    // comes forward, and the host hears last. The tap's user flag is carried through to the screen
    // events that have one.
    EXPECT_EQ(mHeard, (Lines{"s0 UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_DESELECTED data=0 user=1 index=0",
                             "s2 UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_SELECTED data=0 user=1 index=2",
                             "s0 UI::EVENT_BACKGROUND", "s2 UI::EVENT_FOREGROUND",
                             "host UI::EVENT_TAB_NAVIGATOR_SCREEN_CHANGED data=102 user=1 index=-1"}));
    EXPECT_FALSE(mScreens[0]->isVisible());
    EXPECT_FALSE(mScreens[0]->isActive());
    EXPECT_TRUE(mScreens[2]->isShown());

    mHeard.clear();
    tap(tabNode(2));
    // data=1 marks a select of the screen already current, where a real switch sends 0. Nothing is
    // deselected and the host hears nothing.
    EXPECT_EQ(mHeard, (Lines{"s2 UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_SELECTED data=1 user=1 index=2"}));
    EXPECT_EQ(navigator().currentScreen(), 2);

    mHeard.clear();
    // Gives back the node of the screen now shown; a call from code is announced with user=0,
    // unlike a tap.
    EXPECT_EQ(navigator().selectScreen(1), mScreens[1].get());
    EXPECT_EQ(navigator().currentScreen(), 1);
    EXPECT_EQ(mHeard.back(), "host UI::EVENT_TAB_NAVIGATOR_SCREEN_CHANGED data=101 user=0 index=-1");
    for (int32_t index : {-1, 3, 1000})
        EXPECT_EQ(navigator().selectScreen(index), nullptr) << index;
    EXPECT_EQ(navigator().currentScreen(), 1);
}

TEST_F(NavigatorTest, TheBarSitsOnTheSideAsked)
{
    build();
    struct Case {
        TabNavigator::TabBarPosition mPosition;
        TabBar::Direction mRow;
    };
    // After BOTTOM, which keeps the row of the default TOP, each step turns the tabs between row
    // and column, so both turns are covered.
    for (const Case& c : {Case{TabNavigator::BOTTOM, TabBar::HORIZONTAL}, Case{TabNavigator::LEFT, TabBar::VERTICAL},
                          Case{TabNavigator::TOP, TabBar::HORIZONTAL}, Case{TabNavigator::RIGHT, TabBar::VERTICAL}}) {
        // Taken before the move and used after it: changing the side must keep the same bar and
        // its tabs.
        TabBar& bar = *navigator().tabBar();
        const bool across = c.mRow == TabBar::VERTICAL;
        navigator().setTabBarPosition(c.mPosition);
        // The rectangles below come from the layout of this frame.
        harness().step();
        const Rect barRect = rectOf(bar);
        const Rect content = rectOf(navigator().mContent);
        const Rect first = rectOf(tabNode(0));
        const Rect second = rectOf(tabNode(1));
        const std::string what = "position " + std::to_string(c.mPosition);
        EXPECT_EQ(bar.direction(), c.mRow) << what;
        // The navigator is 400 x 200 at the origin, so its far edges are 200 and 400. The content
        // must share an edge with the bar, with neither gap nor overlap, and reach the opposite
        // side.
        switch (c.mPosition) {
        case TabNavigator::BOTTOM:
            EXPECT_EQ(barRect.mBottom, 200.0f) << what;
            EXPECT_EQ(content.mTop, 0.0f) << what;
            EXPECT_EQ(content.mBottom, barRect.mTop) << what;
            break;
        case TabNavigator::TOP:
            EXPECT_EQ(barRect.mTop, 0.0f) << what;
            EXPECT_EQ(content.mTop, barRect.mBottom) << what;
            EXPECT_EQ(content.mBottom, 200.0f) << what;
            break;
        case TabNavigator::LEFT:
            EXPECT_EQ(barRect.mLeft, 0.0f) << what;
            EXPECT_EQ(content.mLeft, barRect.mRight) << what;
            EXPECT_EQ(content.mRight, 400.0f) << what;
            break;
        case TabNavigator::RIGHT:
            EXPECT_EQ(barRect.mRight, 400.0f) << what;
            EXPECT_EQ(content.mLeft, 0.0f) << what;
            EXPECT_EQ(content.mRight, barRect.mLeft) << what;
            break;
        }
        // The edge checks above would also hold for a content squeezed to nothing by a bar filling
        // the navigator, so its size is checked on its own.
        EXPECT_GT(content.mRight - content.mLeft, 0.0f) << what;
        EXPECT_GT(content.mBottom - content.mTop, 0.0f) << what;
        if (across) {
            EXPECT_EQ(first.mLeft, second.mLeft) << what << ": a column of tabs";
            EXPECT_LT(first.mBottom, second.mBottom) << what;
        } else {
            EXPECT_EQ(first.mTop, second.mTop) << what << ": a row of tabs";
            EXPECT_LT(first.mRight, second.mRight) << what;
        }
        // The screen fills the content.
        const Rect screen = rectOf(*mScreens[0]);
        EXPECT_EQ(screen.mLeft, content.mLeft) << what;
        EXPECT_EQ(screen.mBottom, content.mBottom) << what;
    }
}

TEST_F(NavigatorTest, AScreenAddedDisabledHasATabThatCannotBeTapped)
{
    build(3, false);
    // Disabling a screen hides its tab altogether and does not merely stop it from reacting.
    EXPECT_FALSE(tabNode(1).isVisible());
    EXPECT_TRUE(tabNode(0).isVisible());
    const Kiv::Math::Vector2 at = centre(tabNode(1));
    EXPECT_NE(harness().root().hitTest(at, true), &tabNode(1));
    mHeard.clear();
    tap(tabNode(1));
    EXPECT_EQ(navigator().currentScreen(), 0);
    // The tap may well hit whatever else lies at that point, so the list need not be empty; it
    // just must hold no line of the disabled screen. The space keeps the match to the ear's whole
    // name.
    for (const std::string& line : mHeard)
        EXPECT_EQ(line.find("s1 "), std::string::npos) << line;
    EXPECT_FALSE(mScreens[1]->isVisible());
}

struct TransitionLog {
    std::vector<std::string> mCalls;
    C::Node* mpScreens[3] = {};
};

// A plain function has no data word to carry a log, so its calls go to a global, which the test
// clears before use.
std::vector<std::pair<C::Node*, C::Node*>> gPlainCalls;
void plainTransition(C::Node* oldScreen, C::Node* newScreen) { gPlainCalls.push_back({oldScreen, newScreen}); }

TEST_F(NavigatorTest, ATransitionFindsBothScreensShownAndDoesTheRest)
{
    build();
    TransitionLog log;
    for (uint32_t i = 0; i < 3; ++i)
        log.mpScreens[i] = mScreens[i].get();
    ScreenTransition transition;
    transition.mpData0 = &log;
    transition.mpInvoke = [](const ScreenTransition& self, C::Node* oldScreen, C::Node* newScreen) {
        auto* log = static_cast<TransitionLog*>(self.mpData0);
        const auto name = [log](C::Node* node) {
            for (int i = 0; i < 3; ++i)
                if (log->mpScreens[i] == node)
                    return "s" + std::to_string(i);
            // Spelled as a std::string so that both returns of the lambda have one type, which its
            // deduced return type requires.
            return std::string("?");
        };
        log->mCalls.push_back(name(oldScreen) + (oldScreen->isShown() ? " shown" : " hidden") + " -> " +
                              name(newScreen) + (newScreen->isShown() ? " shown" : " hidden"));
    };
    navigator().setTransition(transition);
    mHeard.clear();
    tap(tabNode(1));
    EXPECT_EQ(log.mCalls, (std::vector<std::string>{"s0 shown -> s1 shown"}));
    // Compared with a switch without a transition, the background and foreground events are
    // absent, while the tab events and the host's event stay the same.
    EXPECT_EQ(mHeard, (Lines{"s0 UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_DESELECTED data=0 user=1 index=0",
                             "s1 UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_SELECTED data=0 user=1 index=1",
                             "host UI::EVENT_TAB_NAVIGATOR_SCREEN_CHANGED data=101 user=1 index=-1"}))
        << "the transition, not the navigator, hides the old screen";
    EXPECT_EQ(navigator().currentScreen(), 1);

    // Without a transition of its own the navigator takes its style's.
    navigator().setTransition(ScreenTransition{});
    // This look is registered after the navigator was built, so applyStyle is called to make it
    // current. The empty transition set before clears the navigator's own, which would go ahead of
    // the style's.
    StyleRecord* record = TabNavigator::styles().registerStyle(mpTheme, "tabnavigator", StyleBuilder{}, nullptr);
    ASSERT_NE(record, nullptr);
    for (TabNavigatorStyle& state : TabNavigator::Styles::of(record)->mData.mStates)
        state.mTransition = transition;
    navigator().applyStyle();
    navigator().selectScreen(2);
    EXPECT_EQ(log.mCalls.back(), "s1 shown -> s2 shown");

    // A plain function of the two screens, as the built-in theme's fade is.
    gPlainCalls.clear();
    navigator().setTransition(screenTransitionOf<&plainTransition>());
    navigator().selectScreen(0);
    EXPECT_EQ(gPlainCalls, (std::vector<std::pair<C::Node*, C::Node*>>{{mScreens[2].get(), mScreens[0].get()}}));
}

TEST_F(NavigatorTest, ABarOfTheCallersIsClearedAndRefilledNeverDestroyed)
{
    build(2);
    TabBar supplied;
    supplied.setStyleName("mine");
    mHost.addChild(&supplied, true);
    // Fills the bar from the screens the navigator already has and keeps the current one: two
    // tabs, the first selected.
    navigator().setTabBar(&supplied);
    EXPECT_EQ(navigator().tabBar(), &supplied);
    EXPECT_EQ(supplied.mpParent, &mHost) << "left where the caller put it";
    EXPECT_EQ(supplied.mStyleId, Kiv::Base::hashFnv1a("mine")) << "its own style stays while the name is tabbar";
    EXPECT_EQ(supplied.tabCount(), 2u);
    EXPECT_EQ(supplied.selectedIndex(), 0);

    // The navigator's own bar would be replaced by a new one here; the caller's has to stay the
    // same object and be refilled.
    addScreen(2);
    EXPECT_EQ(navigator().tabBar(), &supplied);
    EXPECT_EQ(supplied.tabCount(), 3u);
    harness().step();

    // A tab with no screen behind it changes nothing.
    Toggleable* extra = supplied.addTab(WString("extra"), "", "", "");
    ASSERT_NE(extra, nullptr);
    mHeard.clear();
    // The bar now has four tabs and the navigator three screens, so index 3 is valid for the bar
    // but has no screen.
    supplied.selectTab(3, true);
    EXPECT_EQ(mHeard, Lines{});
    EXPECT_EQ(navigator().currentScreen(), 0);

    // The navigator goes first: the bar no longer calls it.
    mpNavigator.reset();
    supplied.selectTab(1, true);
    supplied.selectTab(0, true);
    supplied.removeFromParent(false);
}

TEST_F(NavigatorTest, InsertPastTheEndAppendsAndTheShownScreenKeepsItsTab)
{
    build(2);
    navigator().selectScreen(1);
    // Place 10 with two screens ends up as index 2, and the shown screen keeps index 1.
    addScreen(2, true, 10);
    ASSERT_EQ(navigator().screenCount(), 3u);
    EXPECT_EQ(navigator().mScreens[2].mpNode, mScreens[2].get());
    EXPECT_EQ(navigator().currentScreen(), 1);

    addScreen(3, true, 0);
    // The navigator's order is now s3, s0, s1, s2, so the shown s1 went from 1 to 2. The index and
    // the bar's selection follow the screen and do not stay on the old number.
    EXPECT_EQ(navigator().mScreens[0].mpNode, mScreens[3].get());
    EXPECT_EQ(navigator().currentScreen(), 2) << "the shown screen moved up one place";
    EXPECT_EQ(navigator().tabBar()->selectedIndex(), 2);
    EXPECT_TRUE(mScreens[1]->isShown());
    EXPECT_FALSE(mScreens[3]->isVisible());
}

TEST_F(NavigatorTest, ScreensThatWentAwayAreSkipped)
{
    build(2);
    navigator().selectScreen(1);
    mScreens[0].reset(); // destroyed while in the navigator
    mHeard.clear();
    // Null here does not mean the call was refused, as it does for an index outside: the selection
    // moves to the place of the destroyed screen, and there is merely no node to return.
    EXPECT_EQ(navigator().selectScreen(0), nullptr);
    EXPECT_EQ(navigator().currentScreen(), 0);
    // s1 is left as usual and the host still gets the id 100 of the destroyed screen; no screen
    // comes forward.
    EXPECT_EQ(mHeard, (Lines{"s1 UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_DESELECTED data=0 user=0 index=1",
                             "s1 UI::EVENT_BACKGROUND",
                             "host UI::EVENT_TAB_NAVIGATOR_SCREEN_CHANGED data=100 user=0 index=-1"}));
    navigator().selectScreen(1);
    EXPECT_TRUE(mScreens[1]->isShown());

    // A screen without a node: a tab alone.
    TabNavigator::Screen bare;
    bare.mTitle = WString("bare");
    navigator().addScreen(nullptr, bare, true);
    // This screen was added directly and not through the fixture's addScreen, so the new buttons
    // need their size here, and a frame, before the tap.
    sizeTabs();
    harness().step();
    tap(tabNode(2));
    EXPECT_EQ(navigator().currentScreen(), 2);
    EXPECT_FALSE(mScreens[1]->isVisible());

    // The navigator itself, its content or its parent as a screen: refused.
    for (C::LayoutNode* holder : {static_cast<C::LayoutNode*>(&navigator()), &navigator().mContent, &mHost}) {
        TabNavigator::Screen loop;
        loop.mpNode = holder;
        navigator().addScreen(nullptr, loop, true);
    }
    EXPECT_EQ(navigator().screenCount(), 3u);
    EXPECT_EQ(navigator().mpParent, &mHost);

    // Counts all three places, among them the destroyed screen and the one without a node. The
    // test still owns s1, which must come back alive and without a parent.
    navigator().clearScreens(true);
    EXPECT_EQ(navigator().screenCount(), 0u);
    EXPECT_EQ(navigator().currentScreen(), -1);
    EXPECT_EQ(navigator().tabBar()->tabCount(), 0u);
    EXPECT_EQ(mScreens[1]->mpParent, nullptr) << "the caller has its screen back";
    harness().step();
}

} // namespace
