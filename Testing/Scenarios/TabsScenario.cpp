// A tab navigator with three screens (ids 300, 301, 302) and a test
// transition on the UI bench at 60 frames a second: the mouse taps tab 1,
// tab 1 again and tab 2, then selectScreen(0) switches back. Each screen's
// own events (deselected, selected, foreground, background, with data,
// user flag and index), the navigator's screen-changed event that reaches
// its parent, the bar's tab-change callback and each transition call are
// trace lines, and so are the current screen, the bar's selected tab and
// which screens are shown after each step.
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUI/Controls/Toggleable.h"
#include "KivUI/Events/UIEventIds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <string>

namespace Kiv::Testing {

namespace {

using Kiv::UI::SelectItemEvent;
using Kiv::UI::TabBar;
using Kiv::UI::TabNavigator;
namespace C = Kiv::Composite;

// Sizes the screen and watch arrays and bounds the loops. The initialiser lists in runTabs spell
// out three entries by hand, so a larger count here would leave null entries in mpScreens and in
// the watches unless those lists grow too.
constexpr uint32_t kScreenCount = 3;

// Shared context that the event listeners, the transition and the bar callback reach through raw
// pointers. It owns nothing, so the trace, harness, navigator and screens must outlive each use.
// mpScreens is in the order the screens are added, so position i goes with tab i and screen id 300
// + i.
struct Bench {
    ScenarioTrace* mpTrace;
    UiHarness* mpHarness;
    TabNavigator* mpNavigator;
    C::LayoutNode* mpScreens[kScreenCount];

    // Names a node by comparing addresses, so it never dereferences the pointer it is given. Null
    // gives "none", and a node that is neither the navigator nor one of the screens gives "?",
    // which keeps an unexpected sender visible in the trace.
    std::string nameOf(const C::Node* node) const
    {
        if (!node)
            return "none";
        if (node == mpNavigator)
            return "navigator";
        for (uint32_t i = 0; i < kScreenCount; ++i)
            if (node == mpScreens[i])
                return "screen" + std::to_string(i);
        return "?";
    }
};

// A listener here carries a single 64-bit value, so the bench and the name of the node listened on
// are bundled and the address of the bundle is stored. A Watch must stay at the same address for
// as long as its listener can fire.
struct Watch {
    Bench* mpBench;
    std::string mName;
};

// Shared by the parent and all the screens; the stored value is the address of a Watch, and the
// name in it tells the listeners apart.
void onEvent(uint64_t stored, C::Event& event, uint64_t)
{
    const Watch& watch = *reinterpret_cast<const Watch*>(uintptr_t(stored));
    const Bench& bench = *watch.mpBench;
    // This test must come before the static_cast below, which has no runtime check: reading the
    // select fields of another kind of event would be undefined. Other events are traced by name
    // alone.
    if (!event.isType(Kiv::UI::EVENT_SELECT)) {
        bench.mpTrace->line("frame %u %s %s", bench.mpHarness->frame(), watch.mName.c_str(),
                            UiHarness::eventName(event.mId));
        return;
    }
    const auto& select = static_cast<const SelectItemEvent&>(event);
    bench.mpTrace->line("frame %u %s %s data=%u user=%u sender=%s index=%d", bench.mpHarness->frame(),
                        watch.mName.c_str(), UiHarness::eventName(event.mId), select.data(),
                        uint32_t(select.isUserInitiated()), bench.nameOf(select.mpSender).c_str(), select.mIndex);
}

// The bench comes from mpData0, the first field of the callback set up in runTabs.
void onTabChange(const TabBar::TabChangeCallback& self, int32_t index, bool changed)
{
    const Bench& bench = *static_cast<const Bench*>(self.mpData0);
    bench.mpTrace->line("frame %u bar callback index=%d changed=%u", bench.mpHarness->frame(), index,
                        uint32_t(changed));
}

// Finishes the switch at once: the old screen leaves, the new one stays.
void onTransition(const Kiv::UI::ScreenTransition& self, C::Node* oldScreen, C::Node* newScreen)
{
    const Bench& bench = *static_cast<const Bench*>(self.mpData0);
    // Both shown states are read before the old screen is hidden below, so the line records what
    // the navigator handed over. Both screens are dereferenced and must not be null.
    bench.mpTrace->line("frame %u transition %s(shown=%u) -> %s(shown=%u)", bench.mpHarness->frame(),
                        bench.nameOf(oldScreen).c_str(), uint32_t(oldScreen->isShown()),
                        bench.nameOf(newScreen).c_str(), uint32_t(newScreen->isShown()));
    oldScreen->setFlag(C::kNodeActive, false);
    Kiv::UI::setNodeVisible(oldScreen, false);
}

// The shown field holds one digit per screen in index order, so "010" means that only screen 1 is
// shown.
void traceState(const Bench& bench)
{
    std::string shown;
    for (C::LayoutNode* screen : bench.mpScreens)
        shown += screen->isShown() ? '1' : '0';
    bench.mpTrace->line("frame %u current=%d tab=%d shown=%s", bench.mpHarness->frame(),
                        bench.mpNavigator->currentScreen(), bench.mpNavigator->tabBar()->selectedIndex(),
                        shown.c_str());
}

// Sends the mouse to the centre of the tab's current pixel rectangle, so the tap follows the
// layout instead of fixed coordinates; a tab from x 68 to 128 is pressed at x 98. The index must
// be below the bar's tab count, as nothing checks it here.
void tap(Bench& bench, uint32_t index)
{
    C::Node* tab = bench.mpNavigator->tabBar()->tab(index)->getUserData();
    Kiv::Math::Vector2 topLeft, bottomRight;
    tab->getPixelRect(topLeft, bottomRight);
    const float x = (topLeft.x + bottomRight.x) / 2, y = (topLeft.y + bottomRight.y) / 2;
    bench.mpTrace->line("-- tap tab%u at (%.0f, %.0f)", index, x, y);
    bench.mpHarness->press(x, y);
    // Press and release are each followed by a frame of their own, so the events they cause carry
    // the frame number in which they were handled.
    bench.mpHarness->step();
    bench.mpHarness->release(x, y);
    bench.mpHarness->step();
    traceState(bench);
}

} // namespace

void runTabs(ScenarioTrace& trace)
{
    // Declared outside the inner block, so the harness is destroyed after the nodes added to it.
    UiHarness harness(256, 128);
    {
        C::LayoutNode parent;
        TabNavigator navigator;
        C::LayoutNode screens[kScreenCount];
        // The bench and the watches are declared after the nodes and so are destroyed before them,
        // while the navigator and the screens still hold their addresses. Nothing may raise a
        // traced event once the block starts to unwind.
        Bench bench{&trace, &harness, &navigator, {&screens[0], &screens[1], &screens[2]}};
        Watch parentWatch{&bench, "parent"};
        Watch screenWatches[kScreenCount] = {{&bench, "screen0"}, {&bench, "screen1"}, {&bench, "screen2"}};
        harness.add(parent);
        parent.addChild(&navigator, true);
        navigator.setPosition({8, 8});
        navigator.setSize(240, 112);
        parent.addListener(Kiv::UI::EVENT_TAB_NAVIGATOR_SCREEN_CHANGED,
                           C::EventHandler::function(&onEvent, uint64_t(uintptr_t(&parentWatch))));
        const uint32_t screenEvents[] = {Kiv::UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_DESELECTED,
                                         Kiv::UI::EVENT_TAB_NAVIGATOR_THIS_SCREEN_SELECTED,
                                         Kiv::UI::EVENT_FOREGROUND, Kiv::UI::EVENT_BACKGROUND};
        Kiv::UI::ScreenTransition transition;
        transition.mpData0 = &bench;
        transition.mpInvoke = &onTransition;
        // Set before the first screen is added, so a switch made while adding already goes through
        // onTransition.
        navigator.setTransition(transition);

        trace.line("-- three screens added");
        for (uint32_t i = 0; i < kScreenCount; ++i) {
            // The listeners go on before addScreen, so events that adding a screen raises on it
            // are traced as well.
            for (uint32_t id : screenEvents)
                screens[i].addListener(id,
                                       C::EventHandler::function(&onEvent, uint64_t(uintptr_t(&screenWatches[i]))));
            TabNavigator::Screen screen;
            screen.mTitle = Kiv::Base::WString(("Tab " + std::to_string(i)).c_str());
            screen.mpNode = &screens[i];
            const uint32_t id = 300 + i;
            navigator.addScreen(&id, screen, true);
        }
        // Tabs of a fixed size, so that they can be tapped without a font;
        // the navigator's bar is the last one made, with all three tabs.
        TabBar& bar = *navigator.tabBar();
        // The size can only be set on a LayoutNode; a tab whose node is of another type is skipped
        // and keeps its own size.
        for (uint32_t i = 0; i < bar.tabCount(); ++i)
            if (auto* node = dynamic_cast<C::LayoutNode*>(bar.tab(i)->getUserData()))
                node->setFixedSize({60, 24});
        // Added after the screens, so the trace holds no bar callback lines for the adding itself.
        bar.addTabChangeCallback(TabBar::TabChangeCallback{&bench, nullptr, &onTabChange});
        harness.step();
        traceState(bench);

        tap(bench, 1);
        // Tab 1 is already selected here, which shows how a repeated tap is reported compared with
        // a real change.
        tap(bench, 1);
        tap(bench, 2);

        trace.line("-- selectScreen(0)");
        // Switches without any mouse input, so its events can be compared with those of the taps;
        // the returned node is traced by name.
        C::LayoutNode* shown = navigator.selectScreen(0);
        trace.line("frame %u selectScreen answered %s", harness.frame(), bench.nameOf(shown).c_str());
        harness.step();
        traceState(bench);

        // The screens, the navigator and the parent are locals, not heap objects, so they are
        // taken out of the tree from the inside outwards while all of them are still alive.
        navigator.clearScreens(true);
        navigator.removeFromParent(false);
        parent.removeFromParent(false);
    }
}

} // namespace Kiv::Testing
