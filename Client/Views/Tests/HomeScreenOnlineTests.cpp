// The home screen's online entry on scripted services and a fake clock:
// each state's answers with its popups and analytics reasons, the platform
// session's failures, the join-match deep links and the remembered PIN, the
// ping polls and their process-wide counter, kiosk mode, the in-game
// flow's tasks run one after the other, and the other start-up steps: the
// cloud-save notice, the analytics consent question and the review prompt.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/SolvaneDeepLinks.h"
#include "Client/Views/HomeScreen/HomeScreenMC.h"
#include "Client/Views/HomeScreen/HomeScreenTasks.h"
#include "Client/Views/HomeScreen/OnlineEntryServices.h"
#include "Client/Views/Multiplayer/JoinPinOrigin.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPopup.h"
#include "Testing/ScriptedOnlineEntry.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Testing::LogCapture;
using Kiv::Testing::RecordingPopup;

using Kiv::Testing::ScriptedOnlineEntry;
using ScriptedServices = ScriptedOnlineEntry;
// The scripted present in seconds. Deep links and stored PINs get their time stamps as this minus
// an age, so expiry limits can be tested to the second.
constexpr int64_t kNow = ScriptedOnlineEntry::kNow;

// The reasons and join requests the entry published.
struct Heard {
    // The bus holds this object's address, and each plain function handler casts it back, so a
    // copy or a moved object would not be the one that hears events. The fixture therefore keeps
    // it as a member for its whole life.
    Heard()
    {
        Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
        bus.subscribe(this, kEventAnalyticsRecoverableError, +[](void* self, const char* reason) {
            static_cast<Heard*>(self)->mReasons.emplace_back(reason);
        });
        // A join is stored as one text, the PIN, a slash and the origin number, so a single
        // comparison checks both: AB12CD from a deep link becomes "AB12CD/2", ZX98YW from the
        // stored PIN "ZX98YW/1".
        bus.subscribe(this, Kiv::Base::hashFnv1a(kEventRequestJoinPinName),
                      +[](void* self, const char* pin, uint32_t origin) {
                          static_cast<Heard*>(self)->mJoins.push_back(std::string(pin) + "/" +
                                                                      std::to_string(origin));
                      });
        bus.subscribe(this, Kiv::Base::hashFnv1a("clientevent_onProcessDeepLinkCompleted"),
                      +[](void* self) { ++static_cast<Heard*>(self)->mDeepLinksCompleted; });
    }
    // Without this the bus would keep pointers into a dead fixture, and the next test's events
    // would write through them.
    ~Heard() { Kiv::Base::gClientEventBus.unsubscribeAll(this); }

    // Reasons and joins pile up in the order of publishing. SetUp does not empty them, so tests
    // that loop over cases clear them by hand.
    std::vector<std::string> mReasons;
    std::vector<std::string> mJoins;
    uint32_t mDeepLinksCompleted = 0;
};

// The fixture plays the services, the popup manager and the connectivity events around a real home
// screen. Tests press a button, step frames, hand in the answer being waited for and then read the
// state, the log and what was published. Several loops call TearDown and SetUp themselves to get a
// fresh screen for each case, so the two must stay exact opposites that can be repeated.
class HomeScreenOnlineTest : public ::testing::Test {
protected:
    // The popup manager and the services are in place before the home screen is built, so it finds
    // both from its constructor on. The poll counter and the cloud notice belong to the process,
    // not the screen, and are reset here so that the order of the tests does not matter.
    void SetUp() override
    {
        mHarness.host(mPopupHost);
        Kiv::UI::createPopupManager(&mPopupHost);
        Kiv::UI::PopupManager::get()->setTemplateFactory(RecordingPopup::factory());
        OnlineEntryServices::install(&mServices);
        HomeScreenTasks::clear();
        HomeScreenMC::resetPingPollCounterForTest();
        HomeScreenMC::forgetCloudNoticeForTest();
        mpHome = std::make_unique<HomeScreenMC>();
    }
    // The home screen goes first, while the services and the popup manager it works with still
    // exist. The tasks are cleared because their queue outlives the screen and would run in the
    // next test.
    void TearDown() override
    {
        mpHome.reset();
        HomeScreenTasks::clear();
        OnlineEntryServices::install(nullptr);
        Kiv::UI::destroyPopupManager();
        mHarness.unhost(mPopupHost);
    }

    HomeScreenMC& home() { return *mpHome; }
    // The multiplayer button with its controller-count answer.
    void pressMultiplayer()
    {
        // The press asks for the controller count first. The test gives that answer itself,
        // through the static callback that takes the screen as its context.
        home().onMultiplayer();
        HomeScreenMC::onControllerCountRequestResult(mpHome.get(), true);
    }
    void connectivity(bool connected)
    {
        Kiv::Base::gClientEventBus.publish(kEventConnectivityUpdated, connected);
    }
    // The names of the popups shown, in order.
    std::vector<std::string> popups() const
    {
        // The names are read back from the log lines starting with the prefix, so clearing the log
        // also forgets the popups shown so far. "HomeScreenMC: popup Popup_MP_TIMEOUT" gives
        // "Popup_MP_TIMEOUT".
        std::vector<std::string> names;
        const std::string prefix = "HomeScreenMC: popup ";
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
            if (message.text.rfind(prefix, 0) == 0)
                names.push_back(message.text.substr(prefix.size()));
        return names;
    }
    // The states the entry stepped through, in order.
    std::vector<uint32_t> states() const
    {
        // Read from the log like popups(). The rest of the line must begin with a number, or stoul
        // throws and the test fails.
        std::vector<uint32_t> list;
        const std::string prefix = "HomeScreenMC: online entry state ";
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
            if (message.text.rfind(prefix, 0) == 0)
                list.push_back(uint32_t(std::stoul(message.text.substr(prefix.size()))));
        return list;
    }
    bool busy() const { return Kiv::UI::PopupManager::get()->isBusy(); }
    // The start-up steps up to the join offer, done: the start-up
    // connectivity answer lets the cloud-save notice pass quietly.
    void finishStartupSteps()
    {
        // The order matters: the visibility change starts the steps and asks for connectivity, and
        // the answer then releases the cloud-save step, which waits for it.
        home().onVisibilityChanged(true);
        connectivity(true);
    }
    // A deferred multiplayer press runs the entry to its end: the
    // controller count and the connectivity test answer.
    void completeEntry()
    {
        // Each answer is given only if the screen waits for it at that moment, so tests can also
        // call this after a link that was turned down. The last six frames carry the entry from
        // the connectivity answer through its remaining states.
        mHarness.step(1);
        if (home().deferredAction() == HomeScreenMC::kDeferredOnline)
            HomeScreenMC::onControllerCountRequestResult(mpHome.get(), true);
        mHarness.step(2);
        if (home().onlineEntryState() == 3u)
            connectivity(true);
        mHarness.step(6);
    }

    // popups() and states() read this log, so a narrower level could hide the lines they look for.
    LogCapture mLog{LogCapture::kAllLevels};
    Kiv::Testing::UiHarness mHarness{256, 128};
    C::LayoutNode mPopupHost;
    ScriptedServices mServices;
    Heard mHeard;
    // Declared last and so destroyed first. TearDown has normally reset it by then, and tests
    // replace it to act as a new home screen in the same process.
    std::unique_ptr<HomeScreenMC> mpHome;
};

TEST_F(HomeScreenOnlineTest, TheEntryStepsThroughEveryStateToTheLobby)
{
    // Zero for both makes the entry stop at each question on the way: the sign-in in state 5 and
    // the consent in state 6.
    mServices.mSignInState = 0;
    mServices.mConsentState = 0;
    pressMultiplayer();
    EXPECT_TRUE(busy());
    mHarness.step(3);
    EXPECT_EQ(home().onlineEntryState(), 3u);
    EXPECT_EQ(mServices.mConnectivityTests, 1u);
    connectivity(true);
    mHarness.step(2);
    // Not signed in to Game Center: the sign-in popup waits in state 5.
    EXPECT_EQ(home().onlineEntryState(), 5u);
    EXPECT_FALSE(busy());
    ASSERT_NE(RecordingPopup::top(), nullptr);
    // In the recorded popups button 0 is the main action, button 1 the refusal and button 2 the
    // close button. The tests below use the same indices.
    RecordingPopup::top()->mButtons[0].mAction();
    EXPECT_EQ(mServices.mGameCenterSignIns, 1u);
    // The scripted sign-in state is changed before the callback, as the entry goes on from what
    // the services then report.
    mServices.mSignInState = 1;
    home().onGameCenterSignedIn();
    mHarness.step(2);
    // No data-sharing consent yet: its popup waits in state 6.
    EXPECT_EQ(home().onlineEntryState(), 6u);
    RecordingPopup::top()->mButtons[0].mAction();
    EXPECT_EQ(mServices.mConsentState, 1);
    mHarness.step(2);
    EXPECT_EQ(home().onlineEntryState(), 8u);
    EXPECT_EQ(mServices.mPlatformSessions, 1u);
    // State 2 stands for a running platform session, 1 for Game Center alone. It is set before the
    // event so that the states after 8 find the session there.
    mServices.mSignInState = 2;
    Kiv::Base::gClientEventBus.publish(kEventSessionStart);
    mHarness.step(5);
    EXPECT_EQ(home().onlineEntryState(), 0u);
    EXPECT_FALSE(busy());
    EXPECT_EQ(home().multiplayerScreenOpens(), 1u);
    // The waiting states 3, 5 and 8 are missing because the log names the states the entry steps
    // from, and those three are left by an outside answer. State 6 is listed once although the
    // consent popup held the entry there.
    EXPECT_EQ(states(), (std::vector<uint32_t>{0, 2, 4, 6, 7, 9, 10, 11}));
    EXPECT_EQ(popups(), (std::vector<std::string>{"Popup_Gamecenter_SignIn_Request", "data sharing consent"}));
    // The need for a sign-in is reported even though the entry later succeeds, so a reason alone
    // does not mean that the entry failed.
    EXPECT_EQ(mHeard.mReasons, (std::vector<std::string>{"online_match_need_gamecenter"}));
    EXPECT_TRUE(mHeard.mJoins.empty());
}

TEST_F(HomeScreenOnlineTest, EachFailingAnswerShowsItsPopupReportsItsReasonAndReturnsToIdle)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table can capture nothing and change the
        // services through their argument.
        void (*setUp)(ScriptedServices&);
        bool connected;
        const char* popup;  // null: none
        const char* reason; // null: none
    };
    const Case cases[] = {
        {"sockets", [](ScriptedServices& s) { s.mbNetworkReady = false; }, true, nullptr,
         "multiplayer_sockets_not_available"},
        {"no internet", [](ScriptedServices&) {}, false, "Popup_No_Internet", "multiplayer_no_internet"},
        {"no identity", [](ScriptedServices& s) { s.mUserId.clear(); }, true, "Popup_No_Platform",
         "multiplayer_no_platform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the set-up made by the test framework or by the case before. The services are
        // replaced while no screen uses them, and the last case's set-up is left for the
        // framework's own TearDown.
        TearDown();
        mLog.clear();
        mHeard.mReasons.clear();
        mServices = ScriptedServices();
        SetUp();
        c.setUp(mServices);
        pressMultiplayer();
        mHarness.step(3);
        // Only a case that has come as far as the wait in state 3 gets the connectivity answer.
        // One that ended earlier must be idle without it.
        if (home().onlineEntryState() == 3u)
            connectivity(c.connected);
        mHarness.step(8);
        EXPECT_EQ(home().onlineEntryState(), 0u);
        EXPECT_FALSE(busy());
        EXPECT_EQ(home().multiplayerScreenOpens(), 0u);
        EXPECT_EQ(popups(), c.popup ? std::vector<std::string>{c.popup} : std::vector<std::string>{});
        EXPECT_EQ(mHeard.mReasons, std::vector<std::string>{c.reason});
    }
}

TEST_F(HomeScreenOnlineTest, ARestrictedPlayerIsReportedAndToldOnce)
{
    mServices.mbRestricted = true;
    pressMultiplayer();
    mHarness.step(3);
    connectivity(true);
    mHarness.step(3);
    EXPECT_EQ(home().onlineEntryState(), 6u);
    // Three frames pass in state 6 and the report is still made once, so waiting there does not
    // repeat it.
    EXPECT_EQ(mServices.mRestrictionReports, 1u);
    // The entry stays in state 6 until this callback, which brings it back to idle and takes the
    // busy overlay down.
    home().onMultiplayerRestricted();
    EXPECT_EQ(home().onlineEntryState(), 0u);
    EXPECT_FALSE(busy());
    EXPECT_EQ(popups(), std::vector<std::string>{"Popup_Multiplayer_Restricted"});
    EXPECT_EQ(mHeard.mReasons, std::vector<std::string>{"multiplayer_restricted"});
}

TEST_F(HomeScreenOnlineTest, PlatformSessionFailuresShowThePopupOfTheirCode)
{
    struct Case {
        uint32_t code;
        const char* text;
        const char* popup;
        bool closable;
        const char* reason;
    };
    // The reason is built from the failure text and the code, and the text is left out when it is
    // null: "locked" with 401 gives platform_session_failed_locked_401, null with 403 gives
    // platform_session_failed_403. The popups for 401, 403 and 426 have no close button, the other
    // three have one.
    const Case cases[] = {
        {401, "locked", "Popup_Failed_Session_Locked", false, "platform_session_failed_locked_401"},
        {403, nullptr, "Popup_Failed_Custom_Provider_Not_Allowed", false, "platform_session_failed_403"},
        {426, "https://example.org/update", "Popup_Failed_Version_Check", false,
         "platform_session_failed_https://example.org/update_426"},
        {1322, nullptr, "Popup_Session_Failure_Account_Deletion", true, "platform_session_failed_1322"},
        {1429, "busy", "Popup_Session_Failure", true, "platform_session_failed_busy_1429"},
        {500, nullptr, "Popup_No_Platform", true, "platform_session_failed_500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        mLog.clear();
        mHeard.mReasons.clear();
        // Signed in to Game Center but without a platform session, so advancing from state 7 has
        // to ask for one and wait in state 8.
        mServices.mSignInState = 1;
        home().setOnlineEntryState(7);
        home().advanceOnlineEntry();
        ASSERT_EQ(home().onlineEntryState(), 8u);
        EXPECT_TRUE(busy());
        // The failure is handled inside publish, so the checks follow without a frame in between.
        Kiv::Base::gClientEventBus.publish(kEventSessionFailed, c.code, c.text);
        EXPECT_FALSE(busy());
        EXPECT_EQ(home().onlineEntryState(), 0u);
        EXPECT_EQ(popups(), std::vector<std::string>{c.popup});
        ASSERT_NE(RecordingPopup::top(), nullptr);
        EXPECT_EQ(RecordingPopup::top()->mButtons[2].mbShown, c.closable);
        EXPECT_EQ(mHeard.mReasons, std::vector<std::string>{c.reason});
    }
    // The version check's button opens the failure text when it is a web
    // address, and nothing else.
    mServices.mSignInState = 1;
    // Both texts come with code 426 and get the same popup, and both buttons are pressed. Only the
    // web address reaches the services, and the file address leaves a log line instead.
    const char* texts[] = {"https://example.org/update", "file:///etc/passwd"};
    for (const char* text : texts) {
        home().setOnlineEntryState(8);
        Kiv::Base::gClientEventBus.publish(kEventSessionFailed, uint32_t(426), text);
        RecordingPopup::top()->mButtons[0].mAction();
    }
    EXPECT_EQ(mServices.mOpened, std::vector<std::string>{"https://example.org/update"});
    EXPECT_TRUE(mLog.contains("names no web address"));
    // Outside state 8 a failure only hides the busy overlay.
    mLog.clear();
    // The overlay is put up by hand so that there is something to hide. With the entry in state 0,
    // hiding it is the failure's one visible effect.
    Kiv::UI::PopupManager::get()->showBusy("");
    home().setOnlineEntryState(0);
    // The casts give the same argument types as the code and text fields published in the loop
    // above, since a bare 401 or nullptr would have other types.
    Kiv::Base::gClientEventBus.publish(kEventSessionFailed, uint32_t(401), static_cast<const char*>(nullptr));
    EXPECT_FALSE(busy());
    EXPECT_TRUE(popups().empty());
}

TEST_F(HomeScreenOnlineTest, ASecondPressDuringTheSignInPopupStartsOver)
{
    mServices.mSignInState = 0;
    pressMultiplayer();
    mHarness.step(3);
    connectivity(true);
    mHarness.step(2);
    ASSERT_EQ(home().onlineEntryState(), 5u);
    // The press in state 5 gives up the waiting sign-in with its own reason and drops to state 0.
    // The new attempt begins on the next frame and comes to the connectivity wait again.
    pressMultiplayer();
    EXPECT_EQ(home().onlineEntryState(), 0u);
    EXPECT_EQ(mHeard.mReasons.back(), "multiplayer_no_gameconnect");
    mHarness.step(1);
    EXPECT_EQ(home().onlineEntryState(), 3u);
    EXPECT_TRUE(busy());
    // A failed sign-in in state 5 reports and idles; elsewhere it is ignored.
    home().setOnlineEntryState(5);
    home().onGameCenterSignInFailed();
    EXPECT_EQ(home().onlineEntryState(), 0u);
    EXPECT_EQ(mHeard.mReasons.back(), "multiplayer_gameconnect_sign_in_failed");
    // Sign-in answers count in state 5 alone. A late success or failure in state 3 must not move
    // an entry that is waiting for something else.
    home().setOnlineEntryState(3);
    home().onGameCenterSignInFailed();
    home().onGameCenterSignedIn();
    EXPECT_EQ(home().onlineEntryState(), 3u);
}

TEST_F(HomeScreenOnlineTest, TheDataSharingPopupClosedLeavesStateSixAndNotNowIdles)
{
    mServices.mConsentState = 0;
    home().setOnlineEntryState(6);
    home().advanceOnlineEntry();
    EXPECT_EQ(home().onlineEntryState(), 6u);
    EXPECT_FALSE(busy());
    // Closing is not a refusal: no reason is reported and the state stays 6, but the entry does
    // not go on by itself either.
    RecordingPopup::top()->mButtons[2].mAction(); // close: nothing
    mHarness.step(2);
    EXPECT_EQ(home().onlineEntryState(), 6u);
    home().advanceOnlineEntry(); // the next press asks again
    EXPECT_EQ(popups(), (std::vector<std::string>{"data sharing consent", "data sharing consent"}));
    RecordingPopup::top()->mButtons[1].mAction(); // not now
    EXPECT_EQ(home().onlineEntryState(), 0u);
    EXPECT_EQ(mHeard.mReasons, std::vector<std::string>{"multiplayer_denied_data_sharing"});
    // The refusal is not stored as an answer. The consent state stays at 0, the value for which
    // the popup was shown.
    EXPECT_EQ(mServices.mConsentState, 0);
}

TEST_F(HomeScreenOnlineTest, FourteenPollsWithoutAPingTimeOutAndLaterEntriesTimeOutAtOnce)
{
    // No ping answers, so state 10 polls until the counter runs out.
    mServices.mbPing = false;
    home().setOnlineEntryState(10);
    home().advanceOnlineEntry();
    // 0.2 s apart: 14 polls, the fifteenth attempt times out.
    mHarness.step(60 * 4);
    EXPECT_EQ(home().onlineEntryState(), 0u);
    // Each attempt logs its state: 14 polls and the fifteenth that times out make 15 lines.
    EXPECT_EQ(states().size(), 15u);
    EXPECT_EQ(popups(), std::vector<std::string>{"Popup_MP_TIMEOUT"});
    EXPECT_EQ(mHeard.mReasons, std::vector<std::string>{"multiplayer_transition_stuck"});
    // The counter is the process's: a new home screen does not reset it.
    mpHome = std::make_unique<HomeScreenMC>();
    mLog.clear();
    home().setOnlineEntryState(10);
    // The used-up counter makes this call time out before it returns, with no frame stepped.
    home().advanceOnlineEntry();
    EXPECT_EQ(home().onlineEntryState(), 0u);
    EXPECT_EQ(popups(), std::vector<std::string>{"Popup_MP_TIMEOUT"});
    // With a ping the lobby opens.
    mServices.mbPing = true;
    home().setOnlineEntryState(10);
    home().advanceOnlineEntry();
    mHarness.step(1);
    EXPECT_EQ(home().multiplayerScreenOpens(), 1u);
}

TEST_F(HomeScreenOnlineTest, TheTwentySecondTimeOutFiresWhileTheConnectivityAnswerIsLate)
{
    pressMultiplayer();
    mHarness.step(3);
    ASSERT_EQ(home().onlineEntryState(), 3u);
    // With the three frames before, this is just over 19 s, still inside the limit. The two
    // seconds below take it past 20.
    mHarness.step(60 * 19);
    EXPECT_EQ(home().onlineEntryState(), 3u);
    mHarness.step(60 * 2);
    EXPECT_EQ(home().onlineEntryState(), 0u);
    EXPECT_EQ(popups(), std::vector<std::string>{"Popup_MP_TIMEOUT"});
    // An answer in time cancels it.
    mLog.clear();
    pressMultiplayer();
    mHarness.step(3);
    connectivity(true);
    // Well beyond the limit after the press, so a timer that was left running would have shown its
    // popup by now.
    mHarness.step(60 * 25);
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(home().multiplayerScreenOpens(), 1u);
}

TEST_F(HomeScreenOnlineTest, KioskModeOnlyShowsItsPopup)
{
    mServices.mbKiosk = true;
    // The second press must show the popup again, which proves that the first left nothing
    // pending.
    for (int press = 0; press < 2; ++press)
        pressMultiplayer();
    mHarness.step(5);
    EXPECT_EQ(home().onlineEntryState(), 0u);
    EXPECT_FALSE(busy());
    EXPECT_EQ(mServices.mConnectivityTests, 0u);
    EXPECT_EQ(popups(), (std::vector<std::string>{"Popup_Kiosk_No_Multiplayer", "Popup_Kiosk_No_Multiplayer"}));
    EXPECT_TRUE(mHeard.mReasons.empty());
}

TEST_F(HomeScreenOnlineTest, ASaveConflictStaysIdle)
{
    mServices.mbConflict = true;
    pressMultiplayer();
    // Without the conflict three frames would have brought the entry to state 3 and its
    // connectivity test, as in the first test.
    mHarness.step(3);
    EXPECT_EQ(home().onlineEntryState(), 0u);
    EXPECT_FALSE(busy());
    EXPECT_EQ(mServices.mConnectivityTests, 0u);
}

TEST_F(HomeScreenOnlineTest, JoinMatchDeepLinksByAgeAndPinLength)
{
    struct Case {
        const char* pin;
        int64_t age; // seconds before now; negative: in the future
        bool taken;
        const char* popup;  // null: none
        const char* reason; // null: none
        const char* join;   // null: none
    };
    // A link is good from 0 to 1800 seconds of age, both included. 1801 is too old, and a stamp
    // one second in the future is refused in the same way. The PIN must have exactly six
    // characters, and a wrong length shows a popup but reports no reason. The link counts as taken
    // in each row, also when it is then refused.
    const Case cases[] = {
        {"AB12CD", 1800, true, nullptr, nullptr, "AB12CD/2"},
        {"AB12CD", 0, true, nullptr, nullptr, "AB12CD/2"},
        {"AB12CD", 1801, true, "Popup_Joining_Deeplink_Expired", "multiplayer_join_cancelled", nullptr},
        {"AB12CD", -1, true, "Popup_Joining_Deeplink_Expired", "multiplayer_join_cancelled", nullptr},
        {"AB12C", 0, true, "Popup_Invite_Pin_Invalid", nullptr, nullptr},
        {"AB12CDE", 0, true, "Popup_Invite_Pin_Invalid", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pin) + " " + std::to_string(c.age));
        // The new screen is built before the old one is destroyed, so for a moment both exist. The
        // same holds wherever the tests replace it like this.
        mpHome = std::make_unique<HomeScreenMC>();
        // The steps are finished first because a link that comes earlier is held until they reach
        // the join offer, and the case would then test the wait as well.
        finishStartupSteps();
        mLog.clear();
        mHeard.mReasons.clear();
        mHeard.mJoins.clear();
        mHeard.mDeepLinksCompleted = 0;
        DeepLinkJoinMatch link;
        link.mMatchPin = c.pin;
        // A negative age gives a time after now: -1 makes it kNow + 1.
        link.mTimestamp = kNow - c.age;
        EXPECT_EQ(home().handleDeepLink(&link), c.taken);
        completeEntry();
        EXPECT_EQ(popups(), c.popup ? std::vector<std::string>{c.popup} : std::vector<std::string>{});
        EXPECT_EQ(mHeard.mReasons, c.reason ? std::vector<std::string>{c.reason} : std::vector<std::string>{});
        EXPECT_EQ(mHeard.mJoins, c.join ? std::vector<std::string>{c.join} : std::vector<std::string>{});
        // The completion event goes out with a join, not for a link that was refused. The request
        // is back to 0 in both cases, so a later link can be taken.
        EXPECT_EQ(mHeard.mDeepLinksCompleted, c.join ? 1u : 0u);
        EXPECT_EQ(home().joinRequest(), 0u);
    }
}

TEST_F(HomeScreenOnlineTest, ADeepLinkWaitsForTheStartupStepsAndASecondOneIsRefused)
{
    DeepLinkJoinMatch link;
    link.mMatchPin = "AB12CD";
    link.mTimestamp = kNow;
    // The link is accepted before the screen has become visible, but it is only remembered. The
    // start-up steps below set it going.
    EXPECT_TRUE(home().handleDeepLink(&link));
    EXPECT_EQ(home().joinRequest(), HomeScreenMC::kJoinDeepLink);
    EXPECT_EQ(home().joinOrigin(), JoinPinOriginDeepLink);
    EXPECT_FALSE(home().handleDeepLink(&link)); // a join is pending
    link.mConsumed = 1;
    home().setOnlineEntryState(0);
    EXPECT_FALSE(home().handleDeepLink(&link));
    EXPECT_FALSE(home().handleDeepLink(nullptr));
    // The start-up steps reach the offer: the join goes on.
    finishStartupSteps();
    EXPECT_EQ(home().joinRequest(), HomeScreenMC::kJoinUnderWay);
}

TEST_F(HomeScreenOnlineTest, ARememberedPinIsOfferedWhileYoungerThanSixHours)
{
    struct Case {
        int64_t age;
        bool offered;
    };
    // The limit of six hours is exclusive: 21599 seconds is offered, 21600 is not. Unlike a deep
    // link, a PIN stamped in the future is still offered.
    const Case cases[] = {{21599, true}, {21600, false}, {-50, true}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        mpHome = std::make_unique<HomeScreenMC>();
        mLog.clear();
        mServices.mStoredPin = "ZX98YW";
        mServices.mStoredPinTime = kNow - c.age;
        finishStartupSteps();
        EXPECT_EQ(popups(), c.offered ? std::vector<std::string>{"Popup_Joining_StoredPIn_offered"}
                                      : std::vector<std::string>{});
        // An offered PIN is forgotten; one not offered stays stored.
        EXPECT_EQ(mServices.mStoredPin, c.offered ? "" : "ZX98YW");
        EXPECT_EQ(home().offerPopup() != nullptr, c.offered);
    }
}

TEST_F(HomeScreenOnlineTest, TheOfferAcceptedJoinsWithTheStoredOriginAndDeclinedForgetsIt)
{
    mServices.mStoredPin = "ZX98YW";
    mServices.mStoredPinTime = kNow - 60;
    finishStartupSteps();
    ASSERT_NE(home().offerPopup(), nullptr);
    // Accepting removes the popup and starts the join at once, with the PIN kept by the screen,
    // because the offer has already cleared the stored one.
    RecordingPopup::top()->mButtons[0].mAction(); // accept
    EXPECT_EQ(home().offerPopup(), nullptr);
    EXPECT_EQ(home().joinRequest(), HomeScreenMC::kJoinUnderWay);
    EXPECT_EQ(home().joinOrigin(), JoinPinOriginStoredPin);
    EXPECT_EQ(home().joinPin(), "ZX98YW");
    completeEntry();
    EXPECT_EQ(mHeard.mJoins, std::vector<std::string>{"ZX98YW/1"});
    // The completion event is published for a stored PIN too, not just for a deep link.
    EXPECT_EQ(mHeard.mDeepLinksCompleted, 1u);

    // Declined: nothing joins.
    mpHome = std::make_unique<HomeScreenMC>();
    // Stored again because making an offer forgets the PIN.
    mServices.mStoredPin = "QW12ER";
    mServices.mStoredPinTime = kNow;
    finishStartupSteps();
    RecordingPopup::top()->mButtons[1].mAction();
    EXPECT_EQ(home().joinRequest(), 0u);
    mHarness.step(6);
    // The one join is the accepted PIN from above, as the list is not cleared in between.
    EXPECT_EQ(mHeard.mJoins.size(), 1u);

    // Dismissed another way (a dismiss-all): the screen forgets the popup.
    mpHome = std::make_unique<HomeScreenMC>();
    mServices.mStoredPin = "QW12ER";
    mServices.mStoredPinTime = kNow;
    finishStartupSteps();
    ASSERT_NE(home().offerPopup(), nullptr);
    // Neither button's action runs here, so the screen must learn of the dismissal another way or
    // keep a pointer to a popup that is gone.
    Kiv::UI::PopupManager::get()->dismissAll();
    EXPECT_EQ(home().offerPopup(), nullptr);
    mHarness.step(2); // ASan: the record is freed once
}

TEST_F(HomeScreenOnlineTest, TwoTasksRunOneAfterTheOther)
{
    HomeScreenTasks::push(nullptr);
    HomeScreenTasks::push(
        std::make_unique<ShowErrorPopupTask>(Kiv::Base::WString("Kicked"), Kiv::Base::WString("The host left.")));
    HomeScreenTasks::push(std::make_unique<OpenMPScreenTask>());
    // The null task was dropped and not queued, so the count is 2.
    EXPECT_EQ(HomeScreenTasks::count(), 2u);
    // Becoming visible runs the first task at once. The second waits until the first is completed.
    home().onVisibilityChanged(true);
    EXPECT_EQ(home().executedTasks(), std::vector<std::string>{"ShowErrorPopup"});
    EXPECT_EQ(home().blockingStep(), HomeScreenMC::kStepTasks);
    EXPECT_EQ(mLog.countExact(Kiv::Base::kLogInfo, "Scheduled Task ShowErrorPopup executing"), 1u);
    Kiv::Testing::RecordedPopupContent* popup = RecordingPopup::top();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->mTitle, "Kicked");
    EXPECT_EQ(popup->mMessage, "The host left.");
    EXPECT_TRUE(popup->mButtons[2].mbShown);
    EXPECT_EQ(Kiv::UI::PopupManager::get()->topPopupObject()->id(), Kiv::Base::hashFnv1a("Popup_Player_Kicked"));
    // Nothing more until the button; the close button only closes.
    popup->mButtons[2].mAction();
    mHarness.step(3);
    EXPECT_EQ(home().executedTasks().size(), 1u);
    EXPECT_EQ(home().onlineEntryState(), 0u);
    // Button 0 is what completes the task. The next frame logs the completion and starts the
    // second task, and so the online entry.
    popup->mButtons[0].mAction();
    EXPECT_EQ(home().executedTasks().size(), 1u); // the completion waits a frame
    mHarness.step(1);
    EXPECT_EQ(mLog.countExact(Kiv::Base::kLogInfo, "Scheduled Task Completed"), 1u);
    EXPECT_EQ(home().executedTasks(), (std::vector<std::string>{"ShowErrorPopup", "OpenMPScreen"}));
    EXPECT_EQ(HomeScreenTasks::count(), 0u);
    // The online entry has started; the steps stay held.
    EXPECT_EQ(home().onlineEntryState(), 3u);
    EXPECT_EQ(home().blockingStep(), HomeScreenMC::kStepTasks);
    // A visibility change lets them go on.
    home().onVisibilityChanged(true);
    EXPECT_EQ(home().blockingStep(), 0u);
    EXPECT_EQ(home().doneSteps() & HomeScreenMC::kStepTasks, HomeScreenMC::kStepTasks);
}

TEST_F(HomeScreenOnlineTest, TasksPushedWithoutAHomeScreenWaitForTheNext)
{
    // The queue belongs to the process, so a task can be pushed with no screen. Building the next
    // screen leaves it queued, and becoming visible takes it.
    mpHome.reset();
    HomeScreenTasks::push(std::make_unique<OpenMPScreenTask>());
    mpHome = std::make_unique<HomeScreenMC>();
    EXPECT_EQ(HomeScreenTasks::count(), 1u);
    home().onVisibilityChanged(true);
    EXPECT_EQ(HomeScreenTasks::count(), 0u);
    mHarness.step(1);
    EXPECT_EQ(home().onlineEntryState(), 3u);
}

// The consent question and the review prompt, from the visibility change
// alone (the cloud-save notice waits for the connectivity answer).
TEST_F(HomeScreenOnlineTest, TheConsentQuestionAndTheReviewPromptByTable)
{
    struct Case {
        const char* name;
        bool kiosk;
        bool underAge;
        bool busy;
        int32_t counter;
        int32_t state;
        int32_t sessions;
        int32_t answer; // the button pressed when asked; -1: not asked
        bool review;
    };
    // The question is due at counter 2 with state 0, and counters 1 and 3 do not ask. Kiosk mode,
    // an under-age player, a busy overlay or an earlier answer hold it back. The review depends on
    // the session count instead: it comes in the rows with 5 sessions and not in those with 1 or
    // 4, whether or not the question was asked.
    const Case cases[] = {
        {"due, accepted", false, false, false, 2, 0, 1, 0, false},
        {"due, declined, fifth session", false, false, false, 2, 0, 5, 1, true},
        {"counter 1", false, false, false, 1, 0, 5, -1, true},
        {"counter 3, fourth session", false, false, false, 3, 0, 4, -1, false},
        {"already answered", false, false, false, 2, 1, 5, -1, true},
        {"kiosk", true, false, false, 2, 0, 5, -1, true},
        {"under age", false, true, false, 2, 0, 1, -1, false},
        {"busy", false, false, true, 2, 0, 1, -1, false},
    };
    const uint32_t review = Kiv::Base::hashFnv1a("gameEvent_AttemptPromptForReview");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        mServices = ScriptedServices();
        SetUp();
        uint32_t reviews = 0;
        // The address of the counter is both the subscriber and the handler's context, so it has
        // to be unsubscribed before the case ends and the variable goes.
        Kiv::Base::gClientEventBus.subscribe(&reviews, review, +[](void* count) { ++*static_cast<uint32_t*>(count); });
        mServices.mbKiosk = c.kiosk;
        mServices.mbUnderAge = c.underAge;
        mServices.mAnalyticsCounter = c.counter;
        mServices.mAnalyticsState = c.state;
        mServices.mSessionCount = c.sessions;
        // The overlay is up only during the visibility change. The question is decided at that
        // moment and is not made up for once the overlay is gone.
        if (c.busy)
            Kiv::UI::PopupManager::get()->showBusy("");
        home().onVisibilityChanged(true);
        if (c.busy)
            Kiv::UI::PopupManager::get()->hideBusy();
        const Kiv::UI::Popup* top = Kiv::UI::PopupManager::get()->topPopupObject();
        const bool asked = top && top->identifier() == "Popup_Analytics_Consent";
        EXPECT_EQ(asked, c.answer >= 0);
        if (asked) {
            // The question holds the later steps, the review among them.
            EXPECT_EQ(home().blockingStep(), HomeScreenMC::kStepAnalyticsConsent);
            EXPECT_EQ(reviews, 0u);
            EXPECT_FALSE(RecordingPopup::top()->mButtons[2].mbShown);
            RecordingPopup::top()->mButtons[c.answer].mAction();
            // Accepting stores 1 and declining 2, both different from the 0 of an open question.
            // Either answer is also passed on once as a grant of true or false.
            EXPECT_EQ(mServices.mAnalyticsState, c.answer == 0 ? 1 : 2);
            EXPECT_EQ(mServices.mAnalyticsGrants, std::vector<bool>{c.answer == 0});
            EXPECT_EQ(home().blockingStep(), HomeScreenMC::kStepAnalyticsConsent); // the end waits a frame
            mHarness.step(1);
        } else {
            EXPECT_TRUE(mServices.mAnalyticsGrants.empty());
        }
        EXPECT_EQ(home().blockingStep(), 0u);
        // The cloud-save step is left out on purpose: no connectivity answer was given, so it is
        // not done, yet it does not hold these steps back.
        const uint32_t done = HomeScreenMC::kStepNone | HomeScreenMC::kStepAnalyticsConsent |
                              HomeScreenMC::kStepReview | HomeScreenMC::kStepTasks;
        EXPECT_EQ(home().doneSteps(), done);
        EXPECT_EQ(reviews, c.review ? 1u : 0u);
        Kiv::Base::gClientEventBus.unsubscribeAll(&reviews);
    }
}

TEST_F(HomeScreenOnlineTest, TheCloudSaveNoticeWaitsForTheConnectivityAnswerAndShowsOncePerProcess)
{
    struct Case {
        const char* name;
        bool reachable;
        bool cloudAccount;
        bool kiosk;
        bool shown;
    };
    // Either a missing connection or a missing cloud account is enough for the notice. The kiosk
    // row has neither, and still nothing is shown.
    const Case cases[] = {
        {"reachable with a cloud account", true, true, false, false},
        {"unreachable", false, true, false, true},
        {"no cloud account", true, false, false, true},
        {"kiosk", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        mServices = ScriptedServices();
        SetUp();
        mServices.mbReachable = c.reachable;
        mServices.mbCloudAccount = c.cloudAccount;
        mServices.mbKiosk = c.kiosk;
        // This local name hides the fixture's popups() helper for the rest of the loop. The checks
        // here count open popups in the manager and do not read the log.
        Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
        home().onVisibilityChanged(true);
        // The visibility change asks for the answer, except in kiosk mode.
        EXPECT_EQ(mServices.mConnectivityTests, c.kiosk ? 0u : 1u);
        EXPECT_EQ(popups->popupCount(), 0u);
        EXPECT_EQ(home().doneSteps() & HomeScreenMC::kStepCloudNotice, 0u);
        connectivity(c.reachable);
        EXPECT_EQ(popups->popupCount(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(home().blockingStep(), HomeScreenMC::kStepCloudNotice);
            EXPECT_TRUE(RecordingPopup::top()->mButtons[2].mbShown);
            // The button ends the notice's step on the next frame. Dismissing what is left brings
            // the popup count to 0, which the check on the second screen relies on.
            RecordingPopup::top()->mButtons[0].mAction();
            mHarness.step(1);
            popups->dismissAll();
            mHarness.step(2);
        }
        EXPECT_EQ(home().blockingStep(), 0u);
        EXPECT_EQ(home().doneSteps() & HomeScreenMC::kStepCloudNotice, HomeScreenMC::kStepCloudNotice);
        // Shown or not, a later answer (the next visibility change, a new
        // home screen) shows it no more in this process when it was shown.
        mpHome = std::make_unique<HomeScreenMC>();
        home().onVisibilityChanged(true);
        connectivity(c.reachable);
        EXPECT_EQ(popups->popupCount(), 0u);
        EXPECT_EQ(home().doneSteps() & HomeScreenMC::kStepCloudNotice, HomeScreenMC::kStepCloudNotice);
    }
}

// Closed by its close button instead of its own, the notice lets the later
// steps run all the same: here the remembered PIN's offer.
TEST_F(HomeScreenOnlineTest, TheCloudSaveNoticeClosedByItsCloseButtonLetsTheLaterStepsRun)
{
    mServices.mbReachable = false;
    // A fresh PIN makes the later steps visible: its offer can appear only after the notice has
    // let go.
    mServices.mStoredPin = "QW12ER";
    mServices.mStoredPinTime = kNow;
    home().onVisibilityChanged(true);
    connectivity(false);
    ASSERT_EQ(home().blockingStep(), HomeScreenMC::kStepCloudNotice);
    ASSERT_NE(RecordingPopup::top(), nullptr);
    EXPECT_TRUE(RecordingPopup::top()->mButtons[2].mbShown);
    // The PIN is already due for an offer, but the notice's step comes first and holds it.
    EXPECT_EQ(home().offerPopup(), nullptr);
    RecordingPopup::top()->mButtons[2].mAction();
    mHarness.step(1);
    EXPECT_EQ(home().blockingStep(), 0u);
    EXPECT_EQ(home().doneSteps() & HomeScreenMC::kStepCloudNotice, HomeScreenMC::kStepCloudNotice);
    EXPECT_NE(home().offerPopup(), nullptr);
    Kiv::UI::PopupManager::get()->dismissAll();
    mHarness.step(2);
}
// Each return to the home screen ends online play: with a platform session
// (sign-in state above 1) its matchmaking ticket is cancelled and the
// session ended, and the queue is reset in every case; leaving the home
// screen does none of it.
TEST_F(HomeScreenOnlineTest, AReturnToVisibleEndsAPlatformSessionAndResetsTheQueue)
{
    struct Case {
        const char* name;
        int32_t signInState;
        bool kiosk;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> resetOnly = {"reset queue"};
    // The lists are compared in order: the ticket is cancelled while the session still exists,
    // then the session ends, and the queue is reset last.
    const std::vector<std::string> all = {"cancel matchmaking", "end session", "reset queue"};
    const Case cases[] = {
        {"not signed in", 0, false, resetOnly},
        {"Game Center only", 1, false, resetOnly},
        {"a platform session", 2, false, all},
        {"a platform session, kiosk", 2, true, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        mServices = ScriptedServices();
        SetUp();
        mServices.mSignInState = c.signInState;
        mServices.mbKiosk = c.kiosk;
        // Leaving comes first so that the empty list proves it does nothing. The calls compared
        // below then belong to the return alone.
        home().onVisibilityChanged(false);
        EXPECT_TRUE(mServices.mSessionCalls.empty());
        home().onVisibilityChanged(true);
        EXPECT_EQ(mServices.mSessionCalls, c.calls);
        // Kiosk mode skips the connectivity test but not the end of online play, as its row
        // expects all three calls.
        EXPECT_EQ(mServices.mConnectivityTests, c.kiosk ? 0u : 1u);
    }
}

// The Game Center, community and quit buttons, and the three with nothing to
// do on this build, by their handler names on the
// view.
TEST_F(HomeScreenOnlineTest, TheGameCenterCommunityAndQuitButtons)
{
    struct Case {
        const char* handler;
        const char* communityUrl;
        uint32_t dashboards;
        std::vector<std::string> opened;
        uint32_t quits;
    };
    // Each row names the one counter or list its button may change, and the others must stay at
    // zero. An empty community address opens nothing.
    const Case cases[] = {
        {"OnGameCenterClicked", "", 1, {}, 0},
        {"OnDiscordClicked", "https://community.example/", 0, {"https://community.example/"}, 0},
        {"OnDiscordClicked", "", 0, {}, 0},
        {"OnQuitGameClicked", "", 0, {}, 1},
        // Bound, and nothing to do on this build.
        {"OnWishlistClicked", "", 0, {}, 0},
        {"OnLetMeInClicked", "", 0, {}, 0},
        {"OnLetMeInSelectClicked", "", 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " " + c.communityUrl);
        TearDown();
        mServices = ScriptedServices();
        SetUp();
        mServices.mCommunityUrl = c.communityUrl;
        // The event is made from the handler's name and sent through the view, so the test also
        // covers the binding from name to handler.
        C::Event event(C::eventIdFromName(c.handler));
        home().view()->getView()->dispatch(event, false);
        // The home screen takes each of its buttons' events.
        EXPECT_TRUE(event.isHandled());
        EXPECT_EQ(mServices.mDashboards, c.dashboards);
        EXPECT_EQ(mServices.mOpened, c.opened);
        EXPECT_EQ(mServices.mQuits, c.quits);
        // Without a listener the view does nothing.
        home().view()->setListener(nullptr);
        C::Event again(C::eventIdFromName(c.handler));
        home().view()->getView()->dispatch(again, false);
        EXPECT_EQ(mServices.mDashboards, c.dashboards);
        EXPECT_EQ(mServices.mQuits, c.quits);
        // Put back so that the screen is torn down with the same listener it had when it was
        // built.
        home().view()->setListener(mpHome.get());
    }
}
} // namespace
} // namespace Kiv::Solvane
