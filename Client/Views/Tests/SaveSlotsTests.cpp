// The save-slot screen over the shipped layout: empty slots, the slot in
// use, a click after the screen has closed, the two delete confirmations
// (cancelled, deleting a slot with others left, deleting the only save,
// answered after the screen has gone) and the scroll into view that only a controller's focus moves.
#include "Client/Models/ProgressionModel.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/SaveSlots/SaveSlotsMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Testing/RecordingPopup.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// Counts the requests for the main menu. The listener is a plain function without state of its
// own, so the count lives here and SetUp sets it back to 0.
uint32_t gRequests = 0;

// The cast holds because the handler is registered for requestScreenEventId() alone. Requests for
// other screens are let through uncounted.
void onRequest(uint64_t, C::Event& event, uint64_t)
{
    if (static_cast<RequestScreenEvent&>(event).mKind == OutOfGameScreen::MainMenu)
        ++gRequests;
}

// Hosts a real SaveSlotsMC under mHost, with the progression model, the popup manager and the
// scheduler running. Tests prepare the saves first, then call open(), then act through click() and
// answer(), both of which settle before returning.
class SaveSlotsTest : public Testing::HudMarkupTest {
protected:
    // Names the layouts to serve and gives the four button texts. The tests recognise a slot's
    // state by these words: "Playing" for the slot in use, "Load" for another save, "New game" for
    // an empty slot.
    SaveSlotsTest()
        : HudMarkupTest({"UI/Layouts/SaveSlots/SaveSlots.xaml", "UI/Layouts/SaveSlots/SaveSlot.xaml",
                         "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"SAVE_SLOT_BUTTON_CURRENT", "Playing"},
                         {"SAVE_SLOT_BUTTON_LOAD", "Load"},
                         {"SAVE_SLOT_BUTTON_CONFLICT", "Conflict"},
                         {"SAVE_SLOT_BUTTON_CREATE", "New game"}},
                        1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        // Popups built from this factory can be reached through RecordingPopup::top(), which is
        // how answer() gets at their buttons.
        mpPopups->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        // A scheduler may already exist. The flag remembers whether this fixture made its own, so
        // TearDown destroys only that one.
        mbOwnScheduler = !C::Scheduler::exists();
        if (mbOwnScheduler)
            C::Scheduler::create();
        ProgressionModel::create();
        // No saves left behind by an earlier test.
        for (uint32_t slot = 0; slot < ProgressionModel::kSlotCount; ++slot)
            ProgressionModel::deleteSlot(slot);
        gRequests = 0;
        // The listener sits on the host, the parent of the screen's view, and so hears the
        // requests the screen sends when it leaves.
        mHost.addListener(requestScreenEventId(), C::EventHandler::function(&onRequest), 0);
        mHost.setSize(1600.0f, 900.0f);
        mHarness.host(mHost);
    }
    // The screen goes first, while the model, the popup manager and the scheduler it works with
    // still exist; the base fixture's services go last.
    void TearDown() override
    {
        mScreen.reset();
        mHarness.unhost(mHost);
        ProgressionModel::destroy();
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        if (mbOwnScheduler)
            C::Scheduler::destroy();
        HudMarkupTest::TearDown();
    }
    // Frames with the scheduler's ticks: deferred steps, the refresh.
    void settle(int frames = 4)
    {
        // Each round is one harness frame plus a scheduler tick of a thirtieth of a second. The
        // default four rounds make about 0.13 s of scheduler time, and settle(20) about 0.67 s.
        for (int i = 0; i < frames; ++i) {
            mHarness.step(1);
            C::Scheduler::tick(1.0 / 30.0);
        }
    }
    // Saves must be in place before this call, as the slots are read while the screen opens and
    // settles. mScreen owns the controller; the pointer returned is only borrowed and dies with
    // mScreen.
    SaveSlotsMC* open()
    {
        mScreen = std::make_unique<SaveSlotsMC>();
        mHost.addChild(mScreen->view()->getView(), true);
        settle();
        return mScreen.get();
    }
    std::string text(int32_t slot, const char* name) const
    {
        const std::string path = "SaveSlot_" + std::to_string(slot) + "/" + name;
        auto* label = dynamic_cast<Kiv::UI::Label*>(mScreen->view()->findInstanceNode(path.c_str()));
        return label ? label->getText().str() : "<none>";
    }
    // Looks only at the node's own flag; a hidden parent goes unnoticed here. seen() covers that
    // case.
    bool shown(int32_t slot, const char* name) const
    {
        const std::string path = "SaveSlot_" + std::to_string(slot) + "/" + name;
        C::Node* node = mScreen->view()->findInstanceNode(path.c_str());
        return node && node->isVisible();
    }
    // Shown with every node above it up to the screen.
    bool seen(int32_t slot, const char* name) const
    {
        const std::string path = "SaveSlot_" + std::to_string(slot) + "/" + name;
        C::Node* node = mScreen->view()->findInstanceNode(path.c_str());
        if (!node)
            return false;
        // Climbs from the node through its parents and stops at the screen's root, whose own flag
        // is not checked. One hidden node on the way is enough to return false.
        for (; node && node != mScreen->view()->getView(); node = node->mpParent)
            if (!node->isVisible())
                return false;
        return true;
    }
    // The handler name is the same for every slot, so the event is sent from the button itself,
    // which is what sets one slot apart from another.
    void click(C::Node* button, const char* handler)
    {
        ASSERT_NE(button, nullptr);
        C::Event event(C::eventIdFromName(handler));
        button->sendEvent(event, true);
        settle();
    }
    std::string topPopup() const { return Kiv::Testing::RecordingPopup::topIdentifier(); }
    // Runs the action of a button on the topmost popup, by index. In the first delete
    // confirmation, button 0 leads on to the second; in the second, 0 cancels and 1 deletes.
    void answer(uint32_t button)
    {
        Kiv::Testing::RecordedPopupContent* content = Kiv::Testing::RecordingPopup::top();
        ASSERT_NE(content, nullptr);
        content->mButtons[button].mAction();
        settle();
    }
    // A slot counts as saved when either copy exists, local or cloud.
    static bool hasSave(uint32_t slot)
    {
        const SlotSummary copies = ProgressionModel::slotSummary(slot);
        return copies.mbHasLocal || copies.mbHasCloud;
    }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    bool mbOwnScheduler = false;
    // Declared before mScreen, so the screen would be destroyed first even without the reset in
    // TearDown.
    C::LayoutNode mHost;
    std::unique_ptr<SaveSlotsMC> mScreen;
};

TEST_F(SaveSlotsTest, EmptySlotsOfferANewGameAndNoneIsCurrent)
{
    SaveSlotsMC* mc = open();
    ASSERT_EQ(mc->view()->slotElementCount(), 4u);
    for (int32_t slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(text(slot, "ButtonText"), "New game");
        // An empty slot has nothing to delete, so its delete area stays hidden, while the slot
        // button itself must still be there for starting a new game.
        EXPECT_FALSE(shown(slot, "DeleteArea")) << "CanLoad false";
        EXPECT_FALSE(shown(slot, "ConflictLabel"));
        EXPECT_NE(mc->view()->slotButton(slot), nullptr);
    }
    EXPECT_FALSE(mpPopups->isBusy()) << "the refresh hides the busy overlay";
    EXPECT_EQ(mc->view()->styleText(SaveSlotsVC::kEmptyStyle), "SaveSlotEmpty");
    EXPECT_EQ(mc->view()->styleText(SaveSlotsVC::kCurrentStyle), "SaveSlotCurrent");
}

TEST_F(SaveSlotsTest, TheSlotInUseAndAnotherSaveShowTheirSummaries)
{
    // Loading an empty slot creates a save in it and makes it the current one. Slot 0 is loaded
    // last, so it is in use and slot 1 is merely saved; the asserts confirm both saves.
    ProgressionModel::loadSlot(1, false);
    ProgressionModel::loadSlot(0, false);
    ASSERT_TRUE(hasSave(0));
    ASSERT_TRUE(hasSave(1));
    open();
    EXPECT_EQ(text(0, "ButtonText"), "Playing");
    EXPECT_EQ(text(1, "ButtonText"), "Load");
    EXPECT_EQ(text(2, "ButtonText"), "New game");
    EXPECT_TRUE(shown(0, "DeleteArea"));
    EXPECT_EQ(text(0, "Kills"), "0");
    EXPECT_EQ(text(2, "Kills"), "");
}

TEST_F(SaveSlotsTest, ASlotClickSwitchesAndLeavesButNotAfterClosing)
{
    ProgressionModel::loadSlot(1, false);
    ProgressionModel::loadSlot(0, false);
    SaveSlotsMC* mc = open();
    click(mc->view()->slotButton(1), "OnSlotButtonClicked");
    EXPECT_EQ(ProgressionModel::currentSlot(), 1u);
    EXPECT_TRUE(mc->isClosing());
    EXPECT_EQ(gRequests, 1u);
    // The screen is closing but its nodes still exist, so these clicks do reach it. Neither may
    // switch the slot, send a second request, open a popup or mark a slot for deletion.
    click(mc->view()->slotButton(0), "OnSlotButtonClicked");
    click(mc->view()->deleteButton(0), "OnSlotDeleteButtonClicked");
    EXPECT_EQ(ProgressionModel::currentSlot(), 1u) << "ignored after close";
    EXPECT_EQ(gRequests, 1u);
    EXPECT_EQ(topPopup(), "");
    EXPECT_EQ(mc->view()->pendingDeleteSlot(), -1);
}

TEST_F(SaveSlotsTest, CancellingTheSecondConfirmationDeletesNothing)
{
    ProgressionModel::loadSlot(0, false);
    SaveSlotsMC* mc = open();
    click(mc->view()->deleteButton(0), "OnSlotDeleteButtonClicked");
    EXPECT_EQ(topPopup(), "Popup_Save_Reset_Confirm");
    // Button 0 of the first confirmation does not delete anything yet; it brings up the second
    // one.
    answer(0);
    EXPECT_EQ(topPopup(), "Popup_Save_Reset_Double_Confirm");
    // The overlay stays above every popup and takes their input: left up,
    // it would keep the player from answering.
    EXPECT_FALSE(mpPopups->isBusy()) << "the second confirmation can be answered";
    answer(0);
    EXPECT_FALSE(mpPopups->isBusy());
    EXPECT_TRUE(hasSave(0));
    EXPECT_FALSE(mc->isClosing());
    EXPECT_EQ(mc->view()->pendingDeleteSlot(), 0) << "kept until the next delete click";
}

TEST_F(SaveSlotsTest, DeletingASlotSwitchesToTheLowestSlotLeft)
{
    // The loop ends on slot 2, so the slot about to be deleted is also the one in use, and the
    // screen has to pick another.
    for (uint32_t slot : {0u, 1u, 2u})
        ProgressionModel::loadSlot(slot, false);
    ASSERT_EQ(ProgressionModel::currentSlot(), 2u);
    SaveSlotsMC* mc = open();
    click(mc->view()->deleteButton(2), "OnSlotDeleteButtonClicked");
    answer(0);
    answer(1);
    settle();
    EXPECT_FALSE(hasSave(2));
    EXPECT_TRUE(hasSave(0));
    EXPECT_TRUE(hasSave(1));
    // With 0 and 1 both left, the choice falls on 0 and not on the nearer slot 1.
    EXPECT_EQ(ProgressionModel::currentSlot(), 0u);
    EXPECT_FALSE(mc->isClosing()) << "the screen stays open";
    EXPECT_EQ(gRequests, 0u);
    EXPECT_FALSE(mpPopups->isBusy());
    EXPECT_EQ(mc->view()->pendingDeleteSlot(), -1);
    EXPECT_EQ(text(0, "ButtonText"), "Playing");
    EXPECT_EQ(text(2, "ButtonText"), "New game");
}

TEST_F(SaveSlotsTest, AnEmptiedSlotShowsNoneOfItsOldSummary)
{
    // Emptying only marks a slot unloadable; what the old save wrote into
    // its summary stays behind and must not show.
    ProgressionModel::loadSlot(1, false);
    // Makes slot 0 the current one, so that slot 1 can be emptied without a change of slot.
    ProgressionModel::loadSlot(0, false);
    SaveSlotsMC* mc = open();
    // Makes sure that the summary was on screen and had text before the delete; otherwise the
    // later check that it is hidden would prove nothing.
    ASSERT_TRUE(seen(1, "Timestamp"));
    ASSERT_NE(text(1, "Timestamp"), "");
    click(mc->view()->deleteButton(1), "OnSlotDeleteButtonClicked");
    answer(0);
    answer(1);
    settle();
    ASSERT_FALSE(hasSave(1));
    EXPECT_EQ(text(1, "ButtonText"), "New game");
    // Slot 0 is the control: its labels must stay in view, so hiding the summaries of all slots
    // would fail. Slot 2 had no save at all and must look the same as the emptied slot 1.
    for (const char* name : {"LevelName", "Handle", "Timestamp", "Kills"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(seen(1, name)) << text(1, name);
        EXPECT_TRUE(seen(0, name));
        EXPECT_FALSE(seen(2, name));
    }
}

TEST_F(SaveSlotsTest, DeletingTheOnlySaveLeavesWithANewGameInSlotZero)
{
    ProgressionModel::loadSlot(2, false);
    // The case depends on slot 2 holding the only save, so the other three are checked first.
    for (uint32_t slot : {0u, 1u, 3u})
        ASSERT_FALSE(hasSave(slot)) << slot;
    SaveSlotsMC* mc = open();
    click(mc->view()->deleteButton(2), "OnSlotDeleteButtonClicked");
    answer(0);
    answer(1);
    EXPECT_TRUE(mc->isClosing());
    EXPECT_EQ(gRequests, 1u);
    // With no slot left to switch to, the game moves to slot 0, although the deleted save was in
    // slot 2, and the screen closes with one request for the main menu.
    EXPECT_EQ(ProgressionModel::currentSlot(), 0u);
    EXPECT_TRUE(hasSave(0)) << "a new default game is saved there";
    EXPECT_FALSE(hasSave(2));
    EXPECT_FALSE(mpPopups->isBusy());
}

TEST_F(SaveSlotsTest, AConfirmationAnsweredAfterTheScreenHasGoneDeletesNothing)
{
    ProgressionModel::loadSlot(0, false);
    SaveSlotsMC* mc = open();
    click(mc->view()->deleteButton(0), "OnSlotDeleteButtonClicked");
    answer(0);
    ASSERT_EQ(topPopup(), "Popup_Save_Reset_Double_Confirm");
    // The view is taken out of the host before its controller is destroyed, so the host keeps no
    // child from a dead screen.
    mScreen->view()->getView()->removeFromParent(false);
    mScreen.reset();
    // The popup has outlived the screen, and its action runs now. It has to cope with the missing
    // screen: the save stays and the busy overlay does not come up for good.
    answer(1);
    EXPECT_TRUE(hasSave(0));
    EXPECT_FALSE(mpPopups->isBusy());
}

TEST_F(SaveSlotsTest, OnlyAControllersFocusScrollsASlotIntoView)
{
    SaveSlotsMC* mc = open();
    auto* scroll = dynamic_cast<Kiv::UI::ScrollView*>(mc->view()->findInstanceNode("SaveSlotsScrollView"));
    ASSERT_NE(scroll, nullptr);
    const float contentWidth = scroll->contentSize().x;
    const float width = scroll->getSize().x;
    ASSERT_GT(contentWidth, width) << "the slots overflow the view";
    // The furthest the content can move: what sticks out beyond the view's width.
    const float room = std::max(contentWidth - width, 0.0f);
    struct Case {
        int32_t mSource;
        int32_t mSlot;
        float mOffset;
    };
    // The target is the slot's left edge, slot * width / 4, capped at the room left. With a
    // content width of 2000 in a view of 1600 the room is 400, so slot 1 (500) and slot 3 (1500)
    // would both stop at 400. The rows run in order on one screen: the last expects the offset
    // that the row before it left.
    const Case cases[] = {
        {1, 1, 0.0f}, // a pointer's hover does not scroll
        {4, 1, std::min(room, contentWidth / 4.0f)},
        {4, 3, std::min(room, contentWidth * 3.0f / 4.0f)},
        {4, 4, std::min(room, contentWidth * 3.0f / 4.0f)}, // no such slot: stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mSlot);
        C::HoverEvent event(Kiv::UI::EVENT_HOVER_CHANGED, c.mSource, true, -1.0f, -1.0f);
        // The index is capped at 3 so that the lookup stays in range for the row with slot 4; that
        // row then swaps in the back button.
        C::Node* button = mc->view()->slotButton(std::min(c.mSlot, 3));
        if (c.mSlot > 3) // a node that is no slot's button
            button = mc->view()->findInstanceNode("BackButton");
        button->sendEvent(event, false);
        // More frames than usual, to give the scroll time to arrive before its position is read.
        settle(20);
        int32_t x = 0;
        int32_t y = 0;
        scroll->contentPosition(x, y);
        // Content scrolled to the right lies at a negative position, hence the minus sign. The
        // position comes in whole pixels while the target is a fraction, so a difference of up to
        // one pixel is allowed.
        EXPECT_NEAR(float(x), -c.mOffset, 1.0f);
    }
}

} // namespace
} // namespace Kiv::Solvane
