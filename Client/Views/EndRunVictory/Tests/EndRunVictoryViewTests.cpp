// The end-of-run victory view over the shipped layouts: every place found,
// pages filled and cleared, slots and the artifact, the stats page's counts
// (never the hidden one), the paging and player buttons only while active,
// the stats toggles and the call-to-action of the element tagged "2", the
// description panel opened beside the tapped item and closed by a second
// tap or its background, and a layout without any of its places.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/EndRunVictory/EndRunVictoryVC.h"
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Events/TooltipRequestEvent.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// Stands in for the model behind the view. Each callback appends its own name, so a test can
// compare the whole sequence, order and repeats included. The list only grows: a test with several
// phases clears mCalls between them or compares against everything so far.
class RecordingListener : public EndRunListener {
public:
    void refreshView() override { mCalls.push_back("refreshView"); }
    void close() override { mCalls.push_back("close"); }
    void previousPowerPage() override { mCalls.push_back("previousPowerPage"); }
    void nextPowerPage() override { mCalls.push_back("nextPowerPage"); }
    void previousModifierPage() override { mCalls.push_back("previousModifierPage"); }
    void nextModifierPage() override { mCalls.push_back("nextModifierPage"); }
    void previousPlayer() override { mCalls.push_back("previousPlayer"); }
    void nextPlayer() override { mCalls.push_back("nextPlayer"); }
    void refreshStats() override { mCalls.push_back("refreshStats"); }
    void statsClosed() override { mCalls.push_back("statsClosed"); }
    void back() override { mCalls.push_back("back"); }
    std::vector<std::string> mCalls;
};

// The number goes into both name and icon, so a test can tell which entry landed in which place:
// power(2) must read "Power 2". The other fields are the same for every entry.
RunDetailsPowerEntry power(int n)
{
    RunDetailsPowerEntry entry;
    entry.mName = Kiv::Base::WString(("Power " + std::to_string(n)).c_str());
    entry.mIcon = ("Icon_" + std::to_string(n)).c_str();
    // The colour tags are there on purpose: the description test checks that the panel's text has
    // lost them while the item's own copy still has them.
    entry.mDescription = Kiv::Base::WString("Deals [GOLD]5[/GOLD] damage.");
    // The description test expects this category to read "FLAME" in the panel.
    entry.mCategory = 3;
    entry.mLevel = 2;
    return entry;
}

// Sets a name and an icon only. That is enough to count as an item, while a default-made entry
// leaves its place empty, as the artifact checks show.
RunDetailsModifierEntry modifier(int n)
{
    RunDetailsModifierEntry entry;
    entry.mName = Kiv::Base::WString(("Modifier " + std::to_string(n)).c_str());
    entry.mIcon = "Fog";
    return entry;
}

// Drives the view directly, with no model and no player actors: entries and counts are handed to
// it, and what it asks for is read from a RecordingListener.
class EndRunVictoryViewTest : public Testing::HudMarkupTest {
protected:
    // The move the view started on the panel, run at once (the layout pass
    // of the next frame places the panel's stack again).
    static void placeNow(C::LayoutNode* description)
    {
        // A fatal check in a helper ends only the helper, so the step below is never reached on a
        // null pointer, but the calling test goes on and its position checks fail as well.
        ASSERT_NE(description->mpActions, nullptr) << "a move was started";
        // A step of 0 s is enough to put the panel where the position checks expect it, so no
        // frame has to run and lay the stack out again.
        description->mpActions->step(description, 0.0f);
    }
    // Only the three strings the tests read are supplied. Hero number 1 takes its name from
    // UI_CHARACTER_NAME_02, which is why "Zevrakin" is expected in the alias label.
    EndRunVictoryViewTest()
        : HudMarkupTest({"UI/Layouts/EndRunVictory/EndRunVictory.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryDescriptions.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryStats.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryWidget.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"UI_CHARACTER_NAME_02", "Zevrakin"}, {"UI_VIEW_STATS", "View stats"},
                         {"UI_HIDE_STATS", "Hide stats"}},
                        1280, 720)
    {
    }
    // The types are registered before any test body runs, because each test makes its view, and so
    // loads the layouts, in its body.
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        registerGameMarkupTypes();
    }
    static std::string text(Kiv::UI::ViewController* document, const char* name)
    {
        auto* label = document ? dynamic_cast<Kiv::UI::Label*>(document->findNamedNode(hashFnv1a(name))) : nullptr;
        return label ? std::string(label->getText().str().c_str()) : "<none>";
    }
    // The event as a layout's dispatch raises it: carrying the raising
    // element's event when there is one.
    static void send(EndRunVictoryVC& view, const char* name, C::Node* source = nullptr)
    {
        // Lives on this stack frame and is passed on by pointer, so it is only good for the length
        // of the sendEvent call below.
        C::Event trigger(C::eventIdFromName(name));
        trigger.mpTarget = source;
        // Without a source the markup event carries a null trigger, not a trigger with a null
        // target. The call-to-action test uses this for an event that has no element to read a tag
        // from.
        Kiv::UI::MarkupEvent event(C::eventIdFromName(name), Kiv::Base::String(), source ? &trigger : nullptr);
        view.getView()->sendEvent(event, false);
    }
};

TEST_F(EndRunVictoryViewTest, TheShippedLayoutsHaveEveryPlace)
{
    EndRunVictoryVC view;
    ASSERT_NE(view.document(), nullptr);
    // Fatal, because the checks below call through these pointers.
    ASSERT_NE(view.statsDocument(), nullptr);
    ASSERT_NE(view.descriptionsDocument(), nullptr);
    EXPECT_NE(view.statsDocument()->document(), nullptr);
    EXPECT_NE(view.descriptionsDocument()->document(), nullptr);
    EXPECT_NE(view.artifactWidget(), nullptr);
    for (const auto* list : {&view.powerWidgets(), &view.modifierWidgets(), &view.slotWidgets()})
        for (size_t i = 0; i < list->size(); ++i)
            EXPECT_NE((*list)[i], nullptr) << i;
    // The loop above would also pass over empty lists, so the sizes are checked on their own.
    EXPECT_EQ(view.powerWidgets().size(), 12u);
    EXPECT_EQ(view.modifierWidgets().size(), 6u);
    EXPECT_EQ(view.slotWidgets().size(), 4u);
    // The two documents sit in their boxes.
    EXPECT_NE(view.statsDocument()->getView()->mpParent, nullptr);
    EXPECT_NE(view.descriptionsDocument()->getView()->mpParent, nullptr);
    // The stats page starts hidden: the button that opens it is offered, the one that hides it is
    // not.
    EXPECT_TRUE(view.isViewStatsButtonShown());
    EXPECT_FALSE(view.isHideStatsButtonShown());
}

TEST_F(EndRunVictoryViewTest, PagesSlotsAndTheArtifactFillTheirPlaces)
{
    EndRunVictoryVC view;
    // Entries fill the places in order from the first. With three entries for twelve places, 0 to
    // 2 show an item and 3 to 11 stay empty.
    view.showPowerPage({power(0), power(1), power(2)});
    for (size_t i = 0; i < view.powerWidgets().size(); ++i)
        EXPECT_EQ(view.powerWidgets()[i]->mbShowsItem, i < 3) << i;
    EXPECT_EQ(text(view.powerWidgets()[2], "WidgetText"), "Power 2");
    // A shorter page clears what the longer one left.
    view.showPowerPage({power(7)});
    EXPECT_EQ(text(view.powerWidgets()[0], "WidgetText"), "Power 7");
    EXPECT_FALSE(view.powerWidgets()[1]->mbShowsItem);
    EXPECT_EQ(text(view.powerWidgets()[1], "WidgetText"), "");

    view.showModifierPage({modifier(0), modifier(1)});
    EXPECT_TRUE(view.modifierWidgets()[1]->mbShowsModifier);
    EXPECT_FALSE(view.modifierWidgets()[2]->mbShowsItem);

    // Each pair is a slot number and its power. Slots 0 and 2 are filled; 7 lies past the four
    // slots and must be passed over without touching the others.
    view.showSlotPowers({{0, power(10)}, {2, power(12)}, {7, power(17)}});
    const bool slotShown[4] = {true, false, true, false};
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(view.slotWidgets()[k]->mbShowsItem, slotShown[k]) << k;
    view.showSlotPowers({{1, power(11)}});
    EXPECT_FALSE(view.slotWidgets()[0]->mbShowsItem) << "the slots are cleared first";
    EXPECT_TRUE(view.slotWidgets()[1]->mbShowsItem);

    view.showArtifact(modifier(3));
    EXPECT_TRUE(view.artifactWidget()->mbShowsItem);
    view.showArtifact(RunDetailsModifierEntry());
    EXPECT_FALSE(view.artifactWidget()->mbShowsItem) << "an empty entry leaves the slot empty";

    // Slot 1, the first power and two modifiers are still filled at this point, so each of the
    // three lists has something to clear.
    view.clearAllWidgets();
    for (const auto* list : {&view.powerWidgets(), &view.modifierWidgets(), &view.slotWidgets()})
        for (EndRunVictoryWidget* widget : *list)
            EXPECT_FALSE(widget->mbShowsItem);
}

TEST_F(EndRunVictoryViewTest, TheStatsPageShowsEveryCountButTheHiddenOne)
{
    EndRunVictoryVC view;
    int32_t counts[EndRunVictoryVC::kCurrencyCount];
    // Every count is different, so a value written to a neighbour's label is caught: index i must
    // read 100 + i.
    for (uint32_t i = 0; i < EndRunVictoryVC::kCurrencyCount; ++i)
        counts[i] = int32_t(100 + i);
    view.setCurrencyValues(counts);
    for (uint32_t i = 0; i < EndRunVictoryVC::kCurrencyCount; ++i) {
        // The property name is also the name of the label's node in the stats document, so the
        // same string finds the text below.
        const char* property = EndRunVictoryVC::currencyProperty(i);
        if (i == EndRunVictoryVC::kHiddenCurrency) {
            EXPECT_EQ(property, nullptr);
            // The hidden count is passed in with the rest but has no property name, so there is no
            // label to look up.
            continue;
        }
        ASSERT_NE(property, nullptr) << i;
        EXPECT_EQ(text(view.statsDocument(), property), std::to_string(100 + i)) << property;
    }
    // An index past the end gives null just as the hidden one does, so a caller must check the
    // result before using it.
    EXPECT_EQ(EndRunVictoryVC::currencyProperty(20), nullptr);
    view.setHeroState(4);
    EXPECT_EQ(text(view.statsDocument(), "HeroState"), "4");
    // A number out of range is ignored rather than clamped or blanked: the label keeps the 4 set
    // before.
    view.setHeroState(6);
    EXPECT_EQ(text(view.statsDocument(), "HeroState"), "4") << "no hero above 5";
    view.setTimeInGame("1 h 2 min 5 s");
    EXPECT_EQ(text(&view, "TimeInGameValue"), "1 h 2 min 5 s");
    view.setPlayerInfo(Kiv::Base::WString("alias"), 1, 1);
    EXPECT_EQ(text(&view, "Alias"), "Zevrakin") << "the hero's name, never the alias";
    // Numbers with no hero behind them leave the earlier name standing; the alias is not used as a
    // fallback.
    view.setPlayerInfo(Kiv::Base::WString("alias"), 9, 6);
    EXPECT_EQ(text(&view, "Alias"), "Zevrakin");
}

TEST_F(EndRunVictoryViewTest, ButtonsReachTheListenerOnlyWhileActive)
{
    EndRunVictoryVC view;
    RecordingListener listener;
    view.setOwner(&listener);
    // The order here is the order of the listener calls expected further down, so a button wired
    // to the wrong callback shows up as a changed sequence.
    const char* const paging[] = {"onPowersLeftButtonClicked",    "onPowersRightButtonClicked",
                                  "onModifiersLeftButtonClicked", "onModifiersRightButtonClicked",
                                  "onSidePanelLeftButtonClicked", "onSidePanelRightButtonClicked",
                                  "onBackButtonClicked"};
    view.getView()->setFlag(C::kNodeActive, false);
    for (const char* name : paging)
        send(view, name);
    // Opening the stats page is held back as well; otherwise refreshStats would be recorded here.
    send(view, "onViewStatsButtonClicked");
    EXPECT_TRUE(listener.mCalls.empty());
    send(view, "OnCloseClicked");
    EXPECT_EQ(listener.mCalls, std::vector<std::string>{"close"}) << "close needs no active view";

    listener.mCalls.clear();
    view.getView()->setFlag(C::kNodeActive, true);
    for (const char* name : paging)
        send(view, name);
    EXPECT_EQ(listener.mCalls, (std::vector<std::string>{"previousPowerPage", "nextPowerPage", "previousModifierPage",
                                                         "nextModifierPage", "previousPlayer", "nextPlayer", "back"}));
    // With the owner cleared, a button event must not be passed on. The check is simply that
    // sending it does no harm.
    view.setOwner(nullptr);
    send(view, "onPowersLeftButtonClicked"); // no listener: nothing
}

TEST_F(EndRunVictoryViewTest, TheStatsToggleFollowsTheButtonsAndTheTaggedCallToAction)
{
    EndRunVictoryVC view;
    RecordingListener listener;
    view.setOwner(&listener);
    // The view-stats button always shows, twice over.
    send(view, "onViewStatsButtonClicked");
    // This button shows the page, it does not toggle it: the second click refreshes the counts
    // again and leaves the page open.
    send(view, "onViewStatsButtonClicked");
    EXPECT_EQ(listener.mCalls, (std::vector<std::string>{"refreshStats", "refreshStats"}));
    EXPECT_FALSE(view.isViewStatsButtonShown());
    EXPECT_TRUE(view.isHideStatsButtonShown());
    send(view, "onHideStatsButtonClicked");
    EXPECT_TRUE(view.isViewStatsButtonShown());

    // Drops the calls made by the buttons above. The page is hidden at this point, and the
    // sequence expected from the tagged element depends on that.
    listener.mCalls.clear();
    C::Node other;
    // The tag is compared as a hash kept in the node's name hash, so a bare node with that hash is
    // enough to play the tapped element.
    other.setNameHash(Kiv::UI::userTagOf(Kiv::Base::String("3")));
    send(view, "OnCTA", &other);
    send(view, "OnCTA");
    EXPECT_TRUE(listener.mCalls.empty()) << "only the element tagged 2";
    C::Node tagged;
    tagged.setNameHash(Kiv::UI::userTagOf(Kiv::Base::String("2")));
    // Unlike the view-stats button, the tagged element toggles. From hidden, three taps open,
    // close and open again, giving refreshStats, statsClosed, refreshStats.
    send(view, "OnCTA", &tagged);
    send(view, "OnCTA", &tagged);
    send(view, "OnCTA", &tagged);
    EXPECT_EQ(listener.mCalls, (std::vector<std::string>{"refreshStats", "statsClosed", "refreshStats"}));
    view.getView()->setFlag(C::kNodeActive, false);
    send(view, "OnCTA", &tagged);
    EXPECT_EQ(listener.mCalls.size(), 3u) << "not while inactive";
}

TEST_F(EndRunVictoryViewTest, TheDescriptionOpensBesideTheItemAndClosesOnTheNextTap)
{
    EndRunVictoryVC view;
    // The view is hosted and stepped so that its items are laid out: the panel's place is worked
    // out from an item's position and size.
    mHarness.host(*view.getView());
    view.showPowerPage({power(0), power(1)});
    view.showModifierPage({modifier(0)});
    mHarness.step(2);
    Kiv::UI::ViewController* panel = view.descriptionsDocument();
    C::LayoutNode* description = panel->findNamedNode(hashFnv1a("Description"));
    ASSERT_NE(description, nullptr);
    // Kept to show that opening the panel moves it up or down only.
    const float x = description->mPosition.x;

    EndRunVictoryWidget& first = *view.powerWidgets()[1];
    view.onItemSelected(first);
    // Selecting an item only starts the move; the panel's position is not final until the move is
    // stepped.
    placeNow(description);
    EXPECT_TRUE(view.isDescriptionOpen());
    EXPECT_EQ(text(panel, "DescriptionName"), "Power 1");
    EXPECT_EQ(text(panel, "DescriptionCategory"), "FLAME");
    EXPECT_EQ(text(panel, "DescriptionText").find("[GOLD]"), std::string::npos) << "colour markup applied";
    EXPECT_EQ(first.mDescription.str(), "Deals [GOLD]5[/GOLD] damage.") << "the item keeps its text";
    const C::LayoutNode* item = first.getView();
    // For a power the panel goes above the item: from the item's centre up half its height, then
    // 370 more. An item at y 600 and 100 high gives 600 - 50 - 370 = 180.
    EXPECT_FLOAT_EQ(description->mPosition.y, item->mPosition.y - item->getSize().y / 2.0f - 370.0f);
    EXPECT_FLOAT_EQ(description->mPosition.x, x);

    // A second tap anywhere only closes it; the next opens it there.
    EndRunVictoryWidget& fog = *view.modifierWidgets()[0];
    view.onItemSelected(fog);
    EXPECT_FALSE(view.isDescriptionOpen());
    // Closing does not refill the panel, so it still holds the first item's text although another
    // item was tapped.
    EXPECT_EQ(text(panel, "DescriptionName"), "Power 1");
    view.onItemSelected(fog);
    placeNow(description);
    EXPECT_TRUE(view.isDescriptionOpen());
    EXPECT_EQ(text(panel, "DescriptionName"), "Modifier 0");
    EXPECT_FALSE(panel->findNamedNode(hashFnv1a("DescriptionCategory"))->isVisible()) << "a modifier has no family";
    // For a modifier the panel goes below the item, 20 past its lower edge. An item at y 200 and
    // 100 high gives 200 + 50 + 20 = 270.
    EXPECT_FLOAT_EQ(description->mPosition.y, fog.getView()->mPosition.y + fog.getView()->getSize().y / 2.0f + 20.0f);
    // The view is local to the test while the harness belongs to the fixture, so it is taken out
    // before it is destroyed.
    mHarness.unhost(*view.getView());
}

TEST_F(EndRunVictoryViewTest, TheBackgroundClosesThePanelOnlyForAPressThatStartedOnIt)
{
    EndRunVictoryVC view;
    view.showPowerPage({power(0)});
    Kiv::UI::ViewController* panel = view.descriptionsDocument();
    C::LayoutNode* background = panel->findNamedNode(hashFnv1a("DescriptionBackground"));
    ASSERT_NE(background, nullptr);
    auto sendTo = [](C::LayoutNode* node, const char* name) {
        C::Event event(C::eventIdFromName(name));
        node->sendEvent(event, false);
    };
    view.onItemSelected(*view.powerWidgets()[0]);
    // Whether the background takes hits is tracked apart from isDescriptionOpen, and the two can
    // differ, as the steps below show. This test follows the background.
    EXPECT_TRUE(background->hasFlag(C::kNodeHittable));
    // Released here after a press elsewhere: still open.
    sendTo(background, "UI::EVENT_MOUSE_LEFT_RELEASED");
    EXPECT_TRUE(background->hasFlag(C::kNodeHittable));
    // Down and release on the same node make a full tap, and only that pair closes the panel.
    sendTo(background, "UI::EVENT_TOUCH_DOWN");
    sendTo(background, "UI::EVENT_TOUCH_RELEASED");
    EXPECT_FALSE(background->hasFlag(C::kNodeHittable));
    // The panel's own flag stays: the next tap only clears it, the one
    // after opens the panel.
    EXPECT_TRUE(view.isDescriptionOpen());
    view.onItemSelected(*view.powerWidgets()[0]);
    EXPECT_FALSE(background->hasFlag(C::kNodeHittable));
    view.onItemSelected(*view.powerWidgets()[0]);
    EXPECT_TRUE(background->hasFlag(C::kNodeHittable));
    // The panel's own button closes it, active or not.
    view.getView()->setFlag(C::kNodeActive, false);
    send(view, "onDescriptionPanelClicked");
    EXPECT_FALSE(background->hasFlag(C::kNodeHittable));
}

// A tooltip request from the layout shows the screen's tooltip beside its
// anchor; it hides 5 s after the last request, and a second request within
// them starts the 5 s again.
TEST_F(EndRunVictoryViewTest, ATooltipRequestShowsTheTooltipForFiveSeconds)
{
    // The tooltip's hiding runs on the scheduler's clock, which this test moves by hand with tick,
    // so the scheduler is created before the view.
    C::Scheduler::create();
    EndRunVictoryVC view;
    mHarness.host(*view.getView());
    mHarness.step(1);
    ASSERT_NE(view.tooltip(), nullptr);
    EXPECT_FALSE(view.tooltip()->isVisible());
    C::Node* anchor = view.powerWidgets()[0]->getView();
    auto request = [&] {
        Kiv::UI::TooltipRequestEvent event(Kiv::Base::WString("Burns foes"), anchor, 7, 4, false);
        // Sent from the item's node, not from the view's own, so this also covers the request
        // reaching the view from an element inside it.
        view.powerWidgets()[0]->getView()->sendEvent(event, true);
    };
    request();
    EXPECT_TRUE(view.tooltip()->isVisible());
    EXPECT_EQ(view.tooltip()->anchor(), anchor);
    C::Scheduler::tick(4.0);
    request();
    // The clock now stands at 8 s: 8 after the first request but only 4 after the second, so the
    // tooltip must still show. The next 1.5 s bring it to 5.5 after the second, and it hides.
    C::Scheduler::tick(4.0);
    EXPECT_TRUE(view.tooltip()->isVisible()) << "the second request restarted the 5 s";
    C::Scheduler::tick(1.5);
    EXPECT_FALSE(view.tooltip()->isVisible());
    // Another kind of event under the same id is no request.
    C::Event plain(Kiv::UI::EVENT_REQUEST_SHOW_TOOLTIP);
    view.getView()->sendEvent(plain, false);
    EXPECT_FALSE(view.tooltip()->isVisible());
    mHarness.unhost(*view.getView());
}

// A layout without any of the named places: every operation is skipped.
TEST_F(EndRunVictoryViewTest, ALayoutWithoutItsPlacesChangesNothing)
{
    // The bare layouts must be served before the view is made, since making it loads them.
    serve(EndRunVictoryVC::kLayoutPath, "<ContentPage><StackLayout/></ContentPage>");
    serve(EndRunVictoryVC::kDescriptionsPath, "<ContentPage><StackLayout/></ContentPage>");
    serve(EndRunVictoryVC::kStatsPath, "<ContentPage><StackLayout/></ContentPage>");
    EndRunVictoryVC view;
    RecordingListener listener;
    view.setOwner(&listener);
    EXPECT_EQ(view.artifactWidget(), nullptr);
    view.showPowerPage({power(0)});
    view.showModifierPage({modifier(0)});
    view.showSlotPowers({{0, power(1)}});
    view.showArtifact(modifier(1));
    view.clearAllWidgets();
    int32_t counts[EndRunVictoryVC::kCurrencyCount] = {};
    view.setCurrencyValues(counts);
    view.setHeroState(2);
    view.setPlayerInfo(Kiv::Base::WString(), 1, 1);
    view.setSidePanelLeftButtonActive(true);
    view.setSidePanelRightButtonActive(false);
    for (const char* name : {"onPowersLeftButtonClicked", "onSidePanelRightButtonClicked", "onViewStatsButtonClicked",
                             "onHideStatsButtonClicked", "onDescriptionPanelClicked"})
        send(view, name);
    // Five events give four calls: the owner is still told about paging and stats although there
    // is nothing to show them in, while closing the description panel is the view's own business
    // and reports nothing.
    EXPECT_EQ(listener.mCalls, (std::vector<std::string>{"previousPowerPage", "nextPlayer", "refreshStats",
                                                         "statsClosed"}));
    view.reload();
    EXPECT_EQ(listener.mCalls.back(), "refreshView");
}

TEST_F(EndRunVictoryViewTest, AReloadFindsEveryPlaceAgainAndAsksForTheValues)
{
    EndRunVictoryVC view;
    RecordingListener listener;
    view.setOwner(&listener);
    // Filled first, so that the empty item found after the reload proves that the places were made
    // anew.
    view.showPowerPage({power(0)});
    view.reload();
    EXPECT_EQ(listener.mCalls, std::vector<std::string>{"refreshView"});
    // Read from the view again after the reload. A widget pointer kept from before would belong to
    // the old layout.
    ASSERT_NE(view.powerWidgets()[0], nullptr);
    EXPECT_FALSE(view.powerWidgets()[0]->mbShowsItem) << "a new item, to be filled again";
    // The stats and description documents must be put back into their boxes in the new layout, not
    // just found again.
    EXPECT_NE(view.statsDocument()->getView()->mpParent, nullptr);
    EXPECT_NE(view.descriptionsDocument()->getView()->mpParent, nullptr);
}

} // namespace
} // namespace Kiv::Solvane
