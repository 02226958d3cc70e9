// The upgrade station's view over a fixture layout and design-data
// upgrades: tabs of the filled categories and their pages, paging at the
// grid's edges and across tabs, the node states and badges, the side panel
// of a locked, maxed or gated selection, the tutorial's tooltips, clicks
// and focus, the details panel, an entry without a category, and an empty
// list.
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/BasicPage/BasicPage.h"
#include "Client/Views/HUD/CurrencyWidget.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "Client/Views/UpgradeStation/Tests/StationFixture.h"
#include "Client/Views/UpgradeStation/UpgradeStationWidget.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/Toggleable.h"
#include "Platform/GameController/ControllerList.h"
#include "Testing/SourceTree.h"

#include <fstream>
#include <sstream>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Solvane::StationTesting;
using UpgradeStationVCTest = StationFixture;

TEST_F(UpgradeStationVCTest, CategoriesMakeTabsAndTheirListsMakePages)
{
    // Twelve in group 1 and two in group 3: two tabs, the first of two
    // pages without a tab being chosen.
    std::vector<Upgrade> upgrades = numbered("Up_A", 12, 1);
    for (const Upgrade& u : numbered("Up_B", 2, 3))
        upgrades.push_back(u);
    load(upgrades);
    open(upgrades, 500);
    EXPECT_EQ(mpView->tabCategories(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(mpView->selectedCategory(), 1);
    EXPECT_EQ(mpView->pageCount(), 2) << "counted with the list, not only on a tab choice";
    EXPECT_EQ(slot("Tag%d", 0), "Up_A0");
    EXPECT_EQ(slot("Tag%d", 8), "Up_A8");
    EXPECT_TRUE(visible("NextEnabled"));
    EXPECT_TRUE(visible("PrevEnabled")) << "no tab bar: both stay enabled";

    mpView->next();
    EXPECT_EQ(mpView->page(), 1);
    EXPECT_EQ(slot("Tag%d", 0), "Up_A9");
    EXPECT_TRUE(visible("Visible2"));
    for (int n = 3; n < 9; ++n)
        EXPECT_FALSE(visible("Visible" + std::to_string(n))) << n;
    mpView->next();
    EXPECT_EQ(mpView->page(), 1) << "no tab bar: paging stops at the category's pages";

    mpView->chooseTab(1);
    EXPECT_EQ(mpView->selectedCategory(), 3);
    EXPECT_EQ(mpView->pageCount(), 1);
    EXPECT_EQ(mpView->page(), 0) << "kept, within the tab's pages";
    EXPECT_EQ(slot("Tag%d", 0), "Up_B0");
    EXPECT_FALSE(visible("Visible2"));
    EXPECT_GT(mListener.mActivity, 0);
    close();
}

TEST_F(UpgradeStationVCTest, TheGridsEdgesTurnThePageKeepingTheRow)
{
    const std::vector<Upgrade> upgrades = numbered("Up_", 18, 0);
    load(upgrades);
    open(upgrades, 500);
    // Row 1, right column.
    mpView->selectByNodeId(idOf("Up_5"));
    ASSERT_EQ(mpView->selectedIndex(), 5u);
    mpView->onFocusEdge(3);
    EXPECT_EQ(mpView->page(), 1);
    EXPECT_EQ(mpView->selectedIndex(), 3u) << "the row's left column";
    EXPECT_EQ(mpView->focusedNode(), 3);
    // Row 1, left column of page 1 pages back to its right column.
    mpView->onFocusEdge(2);
    EXPECT_EQ(mpView->page(), 0);
    EXPECT_EQ(mpView->selectedIndex(), 5u);
    // Up, down and the middle column change nothing.
    mpView->selectByNodeId(idOf("Up_4"));
    for (uint32_t direction : {0u, 1u, 2u, 3u})
        mpView->onFocusEdge(direction);
    EXPECT_EQ(mpView->page(), 0);
    close();
}

TEST_F(UpgradeStationVCTest, NodesAndSidePanelFollowLevelPriceAndRequirement)
{
    // Owned: Up_Max at 3 (its maximum) and Up_One at 1; Up_Far needs three
    // owned; Up_Gated's next level needs 4 of stat 6.
    const std::vector<Upgrade> upgrades = {
        {"Up_Max", 0}, {"Up_One", 0, 0, true}, {"Up_Far", 0, 3}, {"Up_New", 0}};
    load(upgrades);
    give(mpHero, "Buff_Up_Max", 3);
    give(mpHero, "Buff_Up_One", 1);
    open(upgrades, 120);
    EXPECT_EQ(mpView->ownedCount(), 2);
    EXPECT_EQ(mpView->maxLevel(), 3);
    const struct {
        int mNode;
        int32_t mState;
        bool mbShowBadge;
        bool mbAffordable;
        const char* mpBadge;
    } rows[] = {
        {0, UpgradeStationVC::kMaxLevel, false, true, "badge-ok"}, // at the maximum: no badge
        {1, UpgradeStationVC::kLitUp, false, false, "badge-short"}, // 150 > 120
        {2, UpgradeStationVC::kLockedByRequirement, true, true, "badge-ok"},
        {3, UpgradeStationVC::kLocked, true, true, "badge-ok"}, // not owned yet
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mNode);
        EXPECT_EQ(mpView->nodeState(mpView->category(0)[size_t(r.mNode)]), r.mState);
        EXPECT_EQ(slot("Badge%d", r.mNode), r.mpBadge);
        EXPECT_EQ(visible("ShowBadge" + std::to_string(r.mNode)), r.mbShowBadge);
        EXPECT_EQ(visible("PriceState" + std::to_string(r.mNode)), r.mbAffordable);
    }

    mpView->selectByNodeId(idOf("Up_Max"));
    EXPECT_EQ(shown("SelectedUpgradeCost"), "Max");
    EXPECT_FALSE(visible("PurchaseEnabled"));
    EXPECT_FALSE(visible("ShowNextLevelDescription"));
    EXPECT_EQ(shown("Level"), "Level 3");

    mpView->selectByNodeId(idOf("Up_Far"));
    EXPECT_EQ(shown("SelectedUpgradeName"), "Nothing selected");
    EXPECT_FALSE(visible("PurchaseEnabled"));

    mpView->selectByNodeId(idOf("Up_One"));
    EXPECT_EQ(shown("SelectedUpgradeCost"), "150");
    EXPECT_TRUE(visible("GateVisible"));
    EXPECT_EQ(shown("GateValue"), "Needs 4");
    EXPECT_FALSE(visible("PurchaseEnabled")) << "neither the coins nor the gate";
    EXPECT_TRUE(visible("ShowNextLevelDescription"));

    mpView->selectByNodeId(idOf("Up_New"));
    EXPECT_TRUE(visible("PurchaseEnabled"));
    EXPECT_FALSE(visible("ShowLevel"));
    close();
}

TEST_F(UpgradeStationVCTest, TheCombatTutorialPointsAtTheTabsUntilOneIsChosen)
{
    std::vector<Upgrade> upgrades = numbered("Up_A", 2, 0);
    upgrades.push_back({"Up_B0", 2});
    load(upgrades);
    setLevelInt(GuidanceBuffs::kDragonStep, 1);
    open(upgrades, 500);
    EXPECT_TRUE(mpView->isTutorialPurchasePending());
    EXPECT_TRUE(visible("ArrowTabVisible"));
    EXPECT_TRUE(visible("SecondTutorialTooltipVisible"));
    EXPECT_FALSE(visible("FirstTutorialTooltipVisible"));
    mpView->chooseTab(1);
    EXPECT_FALSE(visible("ArrowTabVisible"));
    EXPECT_TRUE(visible("FirstTutorialTooltipVisible"));
    mpView->buy();
    EXPECT_EQ(mListener.mCalls, (std::vector<std::string>{"buy Up_B0"}));
    // The list comes back unchanged (the purchase refused): the tooltip shows.
    mpView->setUpgrades(entries(upgrades), 500);
    EXPECT_TRUE(visible("TutorialPurchaseTooltipVisible"));
    setLevelInt(GuidanceBuffs::kDragonStep, 0);
    EXPECT_FALSE(mpView->isTutorialPurchasePending());
    close();
}

TEST_F(UpgradeStationVCTest, AMouseClickSelectsAndAnActivationAlsoBuys)
{
    const std::vector<Upgrade> upgrades = numbered("Up_", 3, 0);
    load(upgrades);
    open(upgrades, 500);
    const struct {
        int32_t mInputKind;
        std::vector<std::string> mCalls;
    } rows[] = {{1, {}}, {2, {}}, {4, {"buy Up_2"}}, {0, {"buy Up_2"}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mInputKind);
        mpView->resetSelection(false);
        mListener.mCalls.clear();
        mpView->clickNode(idOf("Up_2"), r.mInputKind);
        EXPECT_EQ(mpView->selectedIndex(), 2u);
        EXPECT_EQ(mListener.mCalls, r.mCalls);
    }
    // Hovering or touching does not move the selection; the focus engine does.
    mpView->resetSelection(false);
    mpView->focusNode(idOf("Up_1"), 1);
    EXPECT_EQ(mpView->selectedIndex(), 0u);
    mpView->focusNode(idOf("Up_1"), 4);
    EXPECT_EQ(mpView->selectedIndex(), 1u);
    // A node id of no upgrade changes nothing.
    mpView->selectByNodeId(idOf("Up_None"));
    EXPECT_EQ(mpView->selectedIndex(), 1u);
    // Not visible for input: no purchase.
    mpView->setVisibleForInput(false);
    mListener.mCalls.clear();
    mpView->clickNode(idOf("Up_1"), 4);
    EXPECT_TRUE(mListener.mCalls.empty());
    close();
}

TEST_F(UpgradeStationVCTest, EntriesWithoutACategoryAndEmptyListsShowNothing)
{
    load({{"Up_Good", 0}, {"Up_Stray", 6}, {"Up_Far", 9}});
    Kiv::Testing::LogCapture log;
    open({{"Up_Good", 0}, {"Up_Stray", 6}, {"Up_Far", 9}}, 500);
    EXPECT_EQ(mpView->category(0).size(), 1u);
    EXPECT_TRUE(log.contains("Up_Stray has no category"));
    EXPECT_TRUE(log.contains("Up_Far has no category"));
    EXPECT_EQ(mpView->tabCategories(), (std::vector<int32_t>{0}));

    mpView->setUpgrades({}, 0);
    EXPECT_TRUE(mpView->tabCategories().empty());
    EXPECT_EQ(mpView->pageCount(), 1);
    for (int n = 0; n < 9; ++n)
        EXPECT_FALSE(visible("Visible" + std::to_string(n))) << n;
    EXPECT_EQ(shown("SelectedUpgradeName"), "Nothing selected");
    const int32_t focused = mpView->focusedNode();
    mpView->onFocusEdge(3);
    mpView->buy();
    EXPECT_EQ(mpView->focusedNode(), focused) << "no node to take the focus";
    close();
}

// The shipped layout gives the view its nine nodes, the tab bar (a tab per
// filled category) and the console bar.
class ShippedStationLayoutTest : public StationFixture {
protected:
    // The game's markup types after the core ones, as the game registers
    // them.
    void SetUp() override
    {
        StationFixture::SetUp();
        registerGameMarkupTypes();
        // The station lives in the shipped page frame.
        std::ifstream file(Kiv::Testing::sourcePath("Data/UI/Layouts/Core/BasicPage.xaml"));
        std::stringstream frame;
        frame << file.rdbuf();
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(frame.str(), bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(BasicPage::kLayoutPath, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
        // And the nodes' own layout.
        std::ifstream node(Kiv::Testing::sourcePath("Data/UI/Layouts/UpgradeStation/UpgradeStationWidget.xaml"));
        std::stringstream nodeText;
        nodeText << node.rdbuf();
        ASSERT_TRUE(Kiv::Testing::compileUiml(nodeText.str(), bytes, error)) << error;
        ASSERT_TRUE(Kiv::VFS::hashedPath(UpgradeStationWidget::kLayoutPath, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
        // And the console bar's.
        std::ifstream bar(Kiv::Testing::sourcePath("Data/UI/Layouts/Core/ConsoleBar.xaml"));
        std::stringstream barText;
        barText << bar.rdbuf();
        ASSERT_TRUE(Kiv::Testing::compileUiml(barText.str(), bytes, error)) << error;
        ASSERT_TRUE(Kiv::VFS::hashedPath(ConsoleBarElement::kLayoutPath, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    // The button of node n, which takes the focus.
    C::LayoutNode* nodeButton(int n) const
    {
        const std::string name = "UpgradeNode_" + std::to_string(n);
        auto* node = dynamic_cast<UI::ControllerView*>(mpView->getView()->existingMember(hashFnv1a(name.c_str())));
        return node ? node->existingMember(UpgradeStationVC::kFocusChild) : nullptr;
    }
    std::string layoutSource() const override
    {
        std::ifstream file(Kiv::Testing::sourcePath("Data/UI/Layouts/UpgradeStation/UpgradeStation.xaml"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(ShippedStationLayoutTest, ItBindsItsNodesTabsAndConsoleBar)
{
    const std::vector<Upgrade> upgrades = {{"Up_A", 0}, {"Up_B", 2}, {"Up_C", 2}};
    load(upgrades);
    open(upgrades, 500);
    EXPECT_EQ(mpView->boundNodeCount(), 9u);
    EXPECT_TRUE(mpView->hasConsoleBar());
    EXPECT_EQ(mpView->tabCount(), 2);
    mpView->next();
    EXPECT_EQ(mpView->selectedCategory(), 2) << "past the first tab's only page, the next tab";
    close();
}

// With a pad the station's own engine leads: the highlight sits on the
// selected node's button, the engine's moves select, and its confirmation
// (a click of input kind 4) buys the highlighted upgrade at once, where a
// mouse click only selects. Closing takes the engine out of the stack.
TEST_F(ShippedStationLayoutTest, APadsConfirmationBuysTheHighlightedNode)
{
    const std::vector<Upgrade> upgrades = numbered("Up_", 3, 0);
    load(upgrades);
    open(upgrades, 500);
    C::FocusEngine* engine = mpView->getView()->getFocusEngine();
    ASSERT_NE(engine, nullptr) << "the layout gives the station an engine";
    EXPECT_TRUE(C::isTopFocusEngine(engine));
    for (int n = 0; n < 3; ++n)
        ASSERT_NE(nodeButton(n), nullptr) << n;
    ASSERT_NE(C::getHoverNode(), nullptr) << "the open highlights the selection";
    EXPECT_EQ(C::getHoverNode(), nodeButton(0));
    EXPECT_EQ(uint16_t(C::getHoverNode()->getNameHash()), idOf("Up_0")) << "the button carries the upgrade's tag";

    // The buttons' dispatches run as actions, at the next update.
    C::setHoverNode(nodeButton(2), C::kPointerFocusClick);
    mHarness.step(1);
    EXPECT_EQ(mpView->selectedIndex(), 2u) << "an engine move selects";
    const struct {
        int mNode;
        int32_t mInputKind;
        std::vector<std::string> mCalls;
    } rows[] = {{2, C::kPointerFocusClick, {"buy Up_2"}}, {1, C::kPointerMouse, {}}, {1, C::kPointerFocusClick, {"buy Up_1"}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mNode);
        mListener.mCalls.clear();
        C::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, r.mInputKind);
        nodeButton(r.mNode)->sendEvent(click, true);
        mHarness.step(1);
        EXPECT_EQ(mpView->selectedIndex(), uint32_t(r.mNode));
        EXPECT_EQ(mListener.mCalls, r.mCalls);
    }
    mpView->setVisibleForInput(false);
    EXPECT_FALSE(C::isTopFocusEngine(engine));
    close();
}

// The tab bar answers a tap on a tab and the pad's shoulders: each chooses
// the tab's category for the nodes.
TEST_F(ShippedStationLayoutTest, ATapOnATabAndThePadsShouldersChooseTheCategory)
{
    const std::vector<Upgrade> upgrades = {{"Up_A", 0}, {"Up_B", 2}, {"Up_C", 3}};
    load(upgrades);
    open(upgrades, 500);
    auto* bar = dynamic_cast<UI::TabBar*>(mpView->getView()->existingMember(hashFnv1a("TabBar")));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->tabCount(), 3u);
    // The fixture has no font: the tabs get a size to be tapped.
    for (uint32_t i = 0; i < bar->tabCount(); ++i)
        if (auto* tab = dynamic_cast<C::LayoutNode*>(bar->tab(i)))
            tab->setFixedSize({40, 30});
    mHarness.step(1);
    auto* second = dynamic_cast<C::LayoutNode*>(bar->tab(1));
    ASSERT_NE(second, nullptr);
    mHarness.tap(*second);
    mHarness.step(2);
    EXPECT_EQ(bar->selectedIndex(), 1);
    EXPECT_EQ(mpView->selectedCategory(), 2) << "the tapped tab's category";

    // Each shoulder's glyph watches its own button and, pressed, steps the
    // tabs as the page buttons do past a tab's last page.
    const struct {
        const char* mpGlyph;
        uint32_t mButton;
        int32_t mTab;
        int32_t mCategory;
    } rows[] = {{"NextTabGlyph", Kiv::Input::GAMEPAD_BUTTON_RBUMP, 2, 3},
                {"NextTabGlyph", Kiv::Input::GAMEPAD_BUTTON_RBUMP, 2, 3},
                {"PrevTabGlyph", Kiv::Input::GAMEPAD_BUTTON_LBUMP, 1, 2},
                {"PrevTabGlyph", Kiv::Input::GAMEPAD_BUTTON_LBUMP, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpGlyph);
        auto* glyph =
            dynamic_cast<UI::InputDeviceButtonImage*>(mpView->getView()->existingMember(hashFnv1a(r.mpGlyph)));
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->mGamepadButton, r.mButton);
        UI::InputButtonEvent press(UI::EVENT_GAMEPAD_BUTTON_TRIGGERED, r.mButton, 0, 0.0f, 0.0f);
        glyph->sendEvent(press, false);
        mHarness.step(2);
        EXPECT_EQ(bar->selectedIndex(), r.mTab);
        EXPECT_EQ(mpView->selectedCategory(), r.mCategory);
    }
    close();
}

// A tap on the console bar's left prompt (the currency information's), or
// a press of the pad's X, which the prompt answers to, opens the currency
// information; the bar's OK prompt (A) does not.
TEST_F(ShippedStationLayoutTest, TheConsoleBarsLeftPromptOpensTheCurrencyInformation)
{
    Kiv::Platform::resetGameControllers();
    Kiv::Input::initInput(Kiv::Input::INPUT_INIT_GAMEPADS);
    ASSERT_TRUE(mHarness.connectPad(1));
    const std::vector<Upgrade> upgrades = {{"Up_A", 0}};
    load(upgrades);
    open(upgrades, 500);
    C::LayoutNode* bar = ConsoleBarElement::findIn(*mpView, hashFnv1a(ConsoleBarElement::kBarName));
    ASSERT_NE(bar, nullptr);
    auto* barView = dynamic_cast<UI::ControllerView*>(bar);
    ASSERT_NE(barView, nullptr);
    const struct {
        const char* mpPrompt;
        std::vector<std::string> mCalls;
    } rows[] = {{ConsoleBarElement::kLeftButton, {"info"}}, {ConsoleBarElement::kOkayButton, {}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpPrompt);
        C::LayoutNode* prompt = barView->existingMember(hashFnv1a(r.mpPrompt));
        ASSERT_NE(prompt, nullptr);
        mListener.mCalls.clear();
        C::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, C::kPointerTouch);
        prompt->sendEvent(click, true);
        mHarness.step(2);
        EXPECT_EQ(mListener.mCalls, r.mCalls);
    }
    const struct {
        const char* mpElement;
        std::vector<std::string> mCalls;
    } pads[] = {{"buttonX", {"info"}}, {"buttonA", {}}};
    for (const auto& r : pads) {
        SCOPED_TRACE(r.mpElement);
        mListener.mCalls.clear();
        ASSERT_TRUE(mHarness.pad(1, r.mpElement, true));
        mHarness.step(1);
        ASSERT_TRUE(mHarness.pad(1, r.mpElement, false));
        mHarness.step(2);
        // The OK prompt's A also confirms the focused node, which buys.
        std::vector<std::string> calls;
        for (const std::string& call : mListener.mCalls)
            if (call == "info")
                calls.push_back(call);
        EXPECT_EQ(calls, r.mCalls);
    }
    close();
    Kiv::Input::shutdownInput();
    Kiv::Platform::resetGameControllers();
}

// The game's focus engine reports each step on the input map: a right step
// from the grid's right column goes on to the next tab's left column of the
// same row, a left step from the left column back to the previous tab's
// right column; a step from the middle column pages nothing.
TEST_F(ShippedStationLayoutTest, AFocusStepPastTheGridsEdgeGoesOnToTheNeighbouringTab)
{
    InputMap* map = InputMap::create();
    ASSERT_NE(map, nullptr);
    std::vector<Upgrade> upgrades = numbered("Up_A", 6, 0);
    for (const Upgrade& u : numbered("Up_B", 6, 2))
        upgrades.push_back(u);
    load(upgrades);
    open(upgrades, 500);
    const auto step = [&](int32_t direction) { map->mOnTabScroll.raise(&direction); };
    mpView->selectByNodeId(idOf("Up_A4"));
    step(3);
    EXPECT_EQ(mpView->selectedCategory(), 0) << "from the middle column";
    mpView->selectByNodeId(idOf("Up_A5"));
    step(3);
    EXPECT_EQ(mpView->selectedCategory(), 2);
    EXPECT_EQ(mpView->selectedIndex(), 3u) << "row 1's left column";
    step(2);
    EXPECT_EQ(mpView->selectedCategory(), 0);
    EXPECT_EQ(mpView->selectedIndex(), 5u) << "row 1's right column";
    close();
    step(3);
    InputMap::destroy();
}

// The info button toggles the details panel over the selection's tips; a
// shown panel follows the selection, and a selection without tips leaves
// its item view inactive.
TEST_F(ShippedStationLayoutTest, TheInfoButtonTogglesTheSelectionsTipsInTheDetailsPanel)
{
    const std::vector<Upgrade> upgrades = {{"Up_A", 0}, {"Up_B", 0}, {"Up_C", 0}};
    load(upgrades);
    open(upgrades, 500);
    std::vector<UpgradeStationEntry> list = entries(upgrades);
    list[0].addTip({Kiv::Base::WString("Reach"), Kiv::Base::WString("Hits further")});
    list[0].addTip({Kiv::Base::WString("Speed"), Kiv::Base::WString("Swings faster")});
    list[1].addTip({Kiv::Base::WString("Guard"), Kiv::Base::WString("Blocks once")});
    mpView->setUpgrades(list, 500);
    mpView->resetSelection(false);

    auto* panel = dynamic_cast<RewardsDetailWidget*>(mpView->getView()->existingMember(hashFnv1a("Details")));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(mpView->isDetailsShown()) << "hidden until asked for";
    const auto tips = [&] {
        std::vector<std::string> out;
        for (const RewardsDetailItem::Tip& tip : panel->item().tips())
            out.push_back(std::string(tip.mTitle.str().c_str()) + "|" + tip.mText.str().c_str());
        return out;
    };
    const auto click = [&] {
        C::Event event(C::eventIdFromName("OnInfoClicked"), mpView->getView());
        mpView->getView()->sendEvent(event, false);
    };

    const int activity = mListener.mActivity;
    click();
    EXPECT_EQ(mListener.mActivity, activity + 1);
    EXPECT_TRUE(mpView->isDetailsShown());
    EXPECT_TRUE(panel->isShowing()) << "the item view is active with tips";
    EXPECT_EQ(tips(), (std::vector<std::string>{"Reach|Hits further", "Speed|Swings faster"}));

    mpView->selectByNodeId(idOf("Up_B"));
    EXPECT_EQ(tips(), (std::vector<std::string>{"Guard|Blocks once"})) << "the shown panel follows the selection";
    mpView->selectByNodeId(idOf("Up_C"));
    EXPECT_TRUE(mpView->isDetailsShown());
    EXPECT_TRUE(tips().empty());
    EXPECT_FALSE(panel->isShowing()) << "no tip: the item view stays inactive";

    click();
    EXPECT_FALSE(mpView->isDetailsShown());
    EXPECT_FALSE(panel->isShowing());
    mpView->selectByNodeId(idOf("Up_A"));
    EXPECT_TRUE(tips().empty()) << "a hidden panel is not refilled";
    close();
}

// The station inside a page frame: the page takes the kind's title, and its
// currency slot holds the view's currency
// widget, which shows the station's coins and the selection's gate stat.
class StationPageTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        registerGameMarkupTypes();
        BasicPage::registerMarkup();
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(
            "<ContentPage><StackLayout Mode=\"STACK_ALL\"><LayoutNode Name=\"Content\"/>"
            "<LayoutNode Name=\"ContentSlot0_nXq5Tg\"/><LayoutNode Name=\"ContentSlot1_aJtKhQ\"/>"
            "<LayoutNode Name=\"ContentSlot2_mfvdlu\"/><Label Name=\"PageTitle\"/>"
            "<LayoutNode Name=\"HealthBar\"/></StackLayout></ContentPage>",
            bytes, error))
            << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(BasicPage::kLayoutPath, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
        std::string table;
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"#1F289805", "Nothing selected"}, {"#A4BFA015", "Combat"}, {"#C8354E72", "Fortune"}})
            table += Kiv::Testing::stringsRecord(key, value);
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    }
    std::string layoutSource() const override
    {
        std::string xml = stationLayout();
        xml.replace(0, std::string("<ContentPage>").size(), "<BasicPage>");
        xml.replace(xml.rfind("</ContentPage>"), std::string("</ContentPage>").size(), "</BasicPage>");
        return xml;
    }
    std::string title() const
    {
        auto* label = dynamic_cast<UI::Label*>(frame()->getView()->existingMember(hashFnv1a("PageTitle")));
        return label ? std::string(label->getText().str().c_str()) : "<none>";
    }
    BasicPage* frame() const { return dynamic_cast<BasicPage*>(BasicPageElement::pageOf(*mpView)); }
    std::vector<uint32_t> currencies() const
    {
        std::vector<uint32_t> shown;
        for (const auto& [kind, entry] : mpView->currencyWidget()->entries())
            if (entry.mbVisible)
                shown.push_back(kind);
        return shown;
    }
};

TEST_F(StationPageTest, ThePageShowsTheTitleTheActorAndTheCurrencies)
{
    const std::vector<Upgrade> upgrades = {{"Up_One", 0, 0, true}, {"Up_New", 0}};
    load(upgrades);
    give(mpHero, "Buff_Up_One", 1);
    open(upgrades, 500);
    ASSERT_NE(frame(), nullptr);
    ASSERT_NE(mpView->currencyWidget(), nullptr);
    EXPECT_EQ(frame()->slotContent(UpgradeStationVC::kCurrencySlot), mpView->currencyWidget()->getView());
    EXPECT_EQ(title(), "Combat");
    EXPECT_EQ(currencies(), (std::vector<uint32_t>{0, 6})) << "dragon coins and the selection's gate stat";
    mpView->selectByNodeId(idOf("Up_New"));
    EXPECT_EQ(currencies(), (std::vector<uint32_t>{0})) << "no gate: only the station's coins";

    mpView->setKind(1);
    EXPECT_EQ(title(), "Fortune");
    EXPECT_EQ(currencies(), (std::vector<uint32_t>{1}));
    mpView->setKind(7);
    EXPECT_EQ(title(), "") << "another kind: no title";
    EXPECT_TRUE(currencies().empty());
    close();
}

// The page's close button is the station's back: the listener hears it
// (and decides, as the tutorial's purchase may block it); the page does
// not pop the screen on its own.
TEST_F(StationPageTest, ThePagesCloseButtonIsTheStationsBack)
{
    const std::vector<Upgrade> upgrades = {{"Up_One", 0}};
    load(upgrades);
    open(upgrades, 500);
    ASSERT_NE(frame(), nullptr);
    mListener.mCalls.clear();
    C::Event event(C::eventIdFromName("OnCloseClicked"), frame()->getView());
    frame()->getView()->sendEvent(event, false);
    EXPECT_EQ(frame()->closeClicks(), 1u);
    EXPECT_EQ(mListener.mCalls, (std::vector<std::string>{"back"}));
    close();
}

// The fixture layout has no nodes, tab bar or console bar: the view skips
// them, and paging stops at the category's pages.
TEST_F(UpgradeStationVCTest, ALayoutWithoutItsNamedPartsIsSkipped)
{
    const std::vector<Upgrade> upgrades = {{"Up_A", 0}, {"Up_B", 2}};
    load(upgrades);
    open(upgrades, 500);
    EXPECT_EQ(mpView->boundNodeCount(), 0u);
    EXPECT_EQ(mpView->tabCount(), -1);
    EXPECT_FALSE(mpView->hasConsoleBar());
    mpView->toggleDetails();
    EXPECT_FALSE(mpView->isDetailsShown()) << "no details panel";
    mpView->next();
    EXPECT_EQ(mpView->selectedCategory(), 0);
    mpView->onPurchaseCompleted();
    close();
}

} // namespace
} // namespace Kiv::Solvane
