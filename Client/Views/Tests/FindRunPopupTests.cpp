// The find-run popup over the shipped layout, opened from the lobby: the
// whole-second counter and its "%.3g" text, the ticket failures (401 keeps
// the popup under the session popup; any other closes it under the ticket
// error), a back press or a cancel ending the search, and an allocated
// server closing it.
#include "Client/App/ClientEventKeys.h"
#include "Client/Models/QueueingModel.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Multiplayer/MultiplayerFindRunPopupMC.h"
#include "Client/Views/Multiplayer/MultiplayerMC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::RecordingPopup;

// Runs the popup on the real layouts at 1600 by 900, with a popup manager and a queueing model
// made anew for each test.
class FindRunPopupTest : public Testing::HudMarkupTest {
protected:
    FindRunPopupTest()
        : HudMarkupTest({"UI/Layouts/MultiPlayer/MultiplayerFindRunPopup.xaml", "UI/Layouts/MultiPlayer/MultiPlayer.xaml",
                         "UI/Layouts/Core/ConsoleBar.xaml"},
                        {}, 1600, 900)
    {
    }
    void SetUp() override
    {
        // The base comes first because the popup manager needs the harness root. The ConsoleBar
        // element is registered and the model created before any test opens the popup.
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        // Popups built from a template become RecordingPopup objects, so the error popups can be
        // checked by id alone.
        mpPopups->setTemplateFactory(RecordingPopup::factory());
        QueueingModel::create();
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at its ASSERT, so the manager may not exist. It is
        // destroyed before the base takes down the harness it was created on.
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        QueueingModel::destroy();
        HudMarkupTest::TearDown();
    }
    // Returns null if no popup was presented, which callers assert on. The controller is reached
    // through its popup, so tests call open() again after a close instead of keeping the old
    // pointer.
    MultiplayerFindRunPopupMC* open()
    {
        ScreenPopup<MultiplayerFindRunPopupMC>* popup =
            presentScreenPopup<MultiplayerFindRunPopupMC>(true, true, false);
        mHarness.step(2);
        return popup ? popup->controller() : nullptr;
    }
    static std::string elapsed(MultiplayerFindRunPopupMC* mc)
    {
        Kiv::UI::Label* label = mc->view()->elapsedLabel();
        return label ? label->getText().str() : "<none>";
    }
    // The find-run popup is the one with id 0; the error popups carry the hash of their name.
    // popupCount() still includes a popup that is closing, so the flag has to be checked as well.
    bool findRunShown() const
    {
        for (uint32_t i = 0; i < mpPopups->popupCount(); ++i)
            if (mpPopups->popupAt(i)->id() == 0 && !mpPopups->popupAt(i)->isClosing())
                return true;
        return false;
    }

    Kiv::Testing::LogCapture mLog{Kiv::Testing::LogCapture::kAllLevels};
    Kiv::UI::PopupManager* mpPopups = nullptr;
};

TEST_F(FindRunPopupTest, WholeSecondStepsAdvanceTheCounterAndTheFractionIsDropped)
{
    MultiplayerFindRunPopupMC* mc = open();
    ASSERT_NE(mc, nullptr);
    ASSERT_NE(mc->view()->elapsedLabel(), nullptr);
    EXPECT_EQ(elapsed(mc), "0");
    // 0.6 s steps: 1.2 reaches a second, 0.2 is dropped.
    const char* shown[] = {"0", "0", "1", "1", "2", "2"};
    // The text is read before each tick, so the first "0" is at time zero. The sixth reading
    // follows 3.0 s of ticks but shows 2, since each full second drops 0.2 s; carrying the
    // fraction over would give 3.
    for (const char* text : shown) {
        EXPECT_EQ(elapsed(mc), text);
        mc->tick(0.6f);
    }
}

TEST_F(FindRunPopupTest, FromOneThousandTheCounterShowsThreeSignificantDigits)
{
    MultiplayerFindRunPopupMC* mc = open();
    ASSERT_NE(mc, nullptr);
    std::vector<std::string> texts;
    for (int second = 1; second <= 1006; ++second) {
        mc->tick(1.0f);
        // Keeps the eight readings from 999 to 1006. Three significant digits turn 1000 to 1004
        // into "1e+03"; 1005 is an exact tie that rounds to the even digit and gives the same, and
        // 1006 is the first to show "1.01e+03".
        if (second >= 999)
            texts.push_back(elapsed(mc));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"999", "1e+03", "1e+03", "1e+03", "1e+03", "1e+03", "1e+03",
                                               "1.01e+03"}));
}

TEST_F(FindRunPopupTest, A401KeepsThePopupUnderTheSessionPopupAndOtherFailuresCloseIt)
{
    MultiplayerFindRunPopupMC* mc = open();
    ASSERT_NE(mc, nullptr);
    Kiv::Base::gClientEventBus.publish(kEventMatchTicketPollFailed, int32_t(401));
    // Checked without a step in between, so the handler must have put up its popup before
    // publish() returned.
    EXPECT_EQ(mpPopups->popupCount(), 2u);
    EXPECT_EQ(mpPopups->topPopupObject()->id(), hashFnv1a("Popup_Failed_Session_Expired"));
    EXPECT_TRUE(findRunShown());
    mpPopups->dismissAll();
    // Gives the dismissed popups time to finish closing, so the count of 2 below holds only the
    // new pair.
    mHarness.step(40);

    mc = open();
    ASSERT_NE(mc, nullptr);
    Kiv::Base::gClientEventBus.publish(kEventMatchTicketCreateFailed, int32_t(500));
    // The find-run popup is still counted although it is already closing.
    EXPECT_EQ(mpPopups->popupCount(), 2u);
    EXPECT_EQ(mpPopups->topPopupObject()->id(), hashFnv1a("Popup_Find_Run_Ticket_Error"));
    // Marked to close as soon as the error popup above it closes.
    EXPECT_FALSE(findRunShown());
}

TEST_F(FindRunPopupTest, CancelBackAndAllocationCloseThePopup)
{
    const char* ways[] = {"cancel", "back", "allocated"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        MultiplayerFindRunPopupMC* mc = open();
        ASSERT_NE(mc, nullptr);
        // A count of 1 also shows that the popup from the previous way is gone.
        EXPECT_EQ(mpPopups->popupCount(), 1u);
        if (std::string(way) == "cancel") {
            // Sent to the view by event name, the way a layout's button would dispatch it, so no
            // pointer press is needed.
            C::Event cancel(C::eventIdFromName(MultiplayerFindRunPopupVC::kCancelClicked), nullptr);
            mc->view()->getView()->sendEvent(cancel, false);
        } else if (std::string(way) == "back") {
            // The coordinator publishes the back press, then dismisses the top popup.
            Kiv::Base::gClientEventBus.publish(kEventPreGlobalBackClicked, int32_t(0));
            mpPopups->dismissPopup(nullptr);
        } else {
            Kiv::Base::gClientEventBus.publish(kEventMatchAllocated);
        }
        mHarness.step(40);
        EXPECT_EQ(mpPopups->popupCount(), 0u);
        // Every way out must leave the ticket idle, the allocated one included, or the next search
        // would start from a stale state.
        EXPECT_EQ(QueueingModel::getTicket()->mState, MatchTicket::kIdle);
    }
}

TEST_F(FindRunPopupTest, TheLobbysFindRunButtonOpensItEvenWhileLocked)
{
    MultiplayerMC lobby;
    // Locked before the event is sent, so the popup must open in spite of the lock.
    lobby.view()->lockButtons();
    C::Event findRun(C::eventIdFromName("onFindRunButtonClicked"), nullptr);
    lobby.view()->getView()->sendEvent(findRun, false);
    mHarness.step(2);
    EXPECT_EQ(mpPopups->popupCount(), 1u);
    EXPECT_TRUE(mLog.contains("MultiplayerMC: find-run popup"));
}

} // namespace
} // namespace Kiv::Solvane
