// The data-collection consent of the settings against the test server in
// the process (its session service and PlayFab side, over HTTPS), the Game
// Center and cloud stand-ins and the session driver, with the settings over
// their shipped layout on the UI bench's clock: giving the consent, the
// confirmation and its cancel, withdrawing offline, without Game Center, a
// refused deletion, a deletion that succeeds, a connectivity check that
// never answers, a second change during a chain and the settings destroyed
// during a chain; and the failure texts.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/StartupSettings.h"
#include "Client/Models/ConnectivityCheck.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/Tests/SignInRig.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Settings/ConsentTasks.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Settings/SettingsVC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivPlatform2/SimpleHttpClient.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Lines = std::vector<std::string>;
namespace Http = Kiv::Platform::SimpleHttpClient;

// The settings' markup bench, set up and torn down by the consent fixture
// inside its own set-up.
class SettingsBench : public Testing::HudMarkupTest {
public:
    // The popup messages and button labels the tests expect are the texts of this table, so a
    // changed text here has to be changed in the expectations too.
    SettingsBench()
        : HudMarkupTest({"UI/Layouts/Settings/Settings.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"UI_SELECT", "Select"},
                         {"#244E8A9C", "Delete the account?"},
                         {"#923B623F", "Continue"},
                         {"#902BBA99", "Cancel"},
                         {"#6B7B0D45", "No internet"},
                         {"#232B652F", "No Game Center"},
                         {"#6B2F05D9", "Sign in"},
                         {"#A9E84136", "Not now"},
                         {"#0B4CB5E3", "Not deleted"}},
                        1600, 900)
    {
    }
    // The fixture creates this bench itself instead of through TEST_F, and the test base class
    // cannot be instantiated without a body.
    void TestBody() override {}
    // Opens the inherited set-up and tear-down to the owning fixture, which has to place them
    // between its own steps.
    void start() { HudMarkupTest::SetUp(); }
    void stop() { HudMarkupTest::TearDown(); }
    Kiv::Testing::UiHarness& harness() { return mHarness; }
};

// The sign-in rig is the base and the settings bench a member, as each brings a set-up of its own.
// The optional delays building the bench until the servers and the session driver are up, and lets
// it go before the rig is torn down.
class ConsentChainTest : public Testing::SignInRig {
protected:
    void SetUp() override
    {
        mRegions.clear(); // no probe thread
        SignInRig::SetUp();
        // An ASSERT that fails inside a called function leaves only that function, so the set-up
        // has to ask for itself whether to go on.
        if (HasFatalFailure())
            return;
        mBackend.addPage("/hotspot", "Success");
        ASSERT_TRUE(Http::create());
        SessionDriver::create();
        mBench.emplace();
        mBench->start();
        if (HasFatalFailure())
            return;
        // The tag has to be known before present() loads the settings layout, which uses the
        // console bar; the registry's key is the FNV-1a hash of the tag.
        Kiv::UI::registerElementType<ConsoleBarElement>(Kiv::Base::hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mBench->harness().root());
        ASSERT_NE(mpPopups, nullptr);
        // With this factory each popup made from a template records its message and buttons, which
        // the tests read and press through RecordingPopup::top().
        mpPopups->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        // The address of mErrors is both the subscriber's identity and the pointer handed to
        // onError, so the tear-down must unsubscribe with the same address.
        Kiv::Base::gClientEventBus.subscribe(&mErrors, kEventAnalyticsRecoverableError, &onError);
    }
    // Undoes the set-up roughly backwards. The popups go first and get two frames to finish, then
    // their manager, and only then the bench whose root the manager was created on. The checks on
    // the manager and the bench let this run after a set-up that stopped halfway.
    void TearDown() override
    {
        Kiv::Base::gClientEventBus.unsubscribeAll(&mErrors);
        if (Kiv::UI::PopupManager::get()) {
            Kiv::UI::PopupManager::get()->dismissAll();
            mBench->harness().step(2);
            Kiv::UI::destroyPopupManager();
        }
        SessionDriver::destroy();
        if (mBench) {
            mBench->stop();
            mBench.reset();
        }
        ConnectivityCheck::destroy();
        StartupSettings::reset();
        Http::destroy();
        SignInRig::TearDown();
    }
    // The bus passes back the untyped pointer given at the subscription; it must be a Lines. The
    // text is copied into a string, so the list does not depend on the publisher's buffer.
    static void onError(void* self, const char* text) { static_cast<Lines*>(self)->push_back(text); }

    // The connectivity check asks the server's page: the hotspot answers
    // reachable, a missing page not.
    void makeConnectivityCheck(const char* path)
    {
        // Appends a section to the rig's Startup.ini and keeps what is already there. The settings
        // have to be loaded again before the check is created, or it would not find the new
        // address.
        ASSERT_TRUE(mDir.write("Startup.ini", mDir.read("Startup.ini") + "[Connectivity]\nurl=" +
                                                  mBackend.url(path) + "\n"));
        releaseBootConfigPaths();
        StartupSettings::resetAndLoad();
        ConnectivityCheck::create();
        // Lets the probe started at creation finish, so that the test begins with a settled
        // result. The wait ends after 2000 rounds without failing the test.
        for (int round = 0; round < 2000 && ConnectivityCheck::get()->hasPendingProbe(); ++round)
            pumpOnce();
    }
    // One frame of the bench and one pass of the services, the platform and
    // the simple client.
    void pumpOnce()
    {
        mBench->harness().step(1);
        pump();
        Http::poll();
        // The server's answers need real time, which the bench's clock does not supply; the short
        // sleep gives it to them without a busy loop.
        Kiv::Base::sleepMs(2);
    }
    // Tests the condition before each round, so one that already holds costs no frame, and once
    // more after the last round. With 2 ms of sleep a round, 4000 rounds wait at least 8 seconds.
    // A timeout only returns false; the caller has to assert it.
    bool pumpUntilDone(const std::function<bool()>& done)
    {
        for (int round = 0; round < 4000; ++round) {
            if (done())
                return true;
            pumpOnce();
        }
        return done();
    }
    // The full sign-in, as the game makes it at its start.
    void signIn()
    {
        SessionDriver::startFullSignIn();
        ASSERT_TRUE(pumpUntilDone([] { return SessionDriver::hasBackendSession(); })) << "no backend session";
        // Requests that trail the sign-in get five more rounds before the log is cleared, so that
        // the log a test reads afterwards starts with the chain's own calls.
        for (int round = 0; round < 5; ++round)
            pumpOnce();
        mBackend.clearLog();
    }
    // Shows the settings as a popup with the home screen's options and runs two frames. The popup
    // owns the controller returned, so the pointer is good only while the settings are open; null
    // means that nothing was presented.
    SettingsMC* present()
    {
        ScreenPopup<SettingsMC>* popup = presentScreenPopup<SettingsMC>(true, true, false);
        if (!popup)
            return nullptr;
        popup->controller()->setScreenOptions(SettingsMC::kHomeOptions);
        mBench->harness().step(2);
        return popup->controller();
    }
    std::string topName() const
    {
        Kiv::UI::Popup* top = mpPopups->topPopupObject();
        return top ? top->identifier() : std::string("(none)");
    }
    // Runs a button of the top popup as a tap would, then dismisses it.
    void press(uint32_t button)
    {
        Kiv::Testing::RecordedPopupContent* shown = Kiv::Testing::RecordingPopup::top();
        ASSERT_NE(shown, nullptr);
        // The action is copied out first, since running it may change the popup whose record holds
        // it. The dismissal afterwards takes whatever popup is then on top, so this helper suits
        // actions that do not open another one at once.
        const Kiv::UI::PopupCallback action = shown->mButtons[button].mAction;
        action();
        mpPopups->dismissPopup(mpPopups->topPopup());
        // Thirty frames let the dismissal finish. They run the bench alone, without the service
        // and HTTP passes of pumpOnce.
        mBench->harness().step(30);
    }
    // Withdraws the consent as a tap on the deny box does (the tap has
    // ticked it), and confirms it.
    void withdrawAndConfirm(SettingsMC& mc)
    {
        // The view's setter changes the boxes without telling the model, so the model's own call
        // has to follow, as it would from the tap's handler.
        mc.view()->setDataCollectionConsent(false);
        mc.setDataCollectionConsent(false);
        ASSERT_EQ(topName(), SettingsMC::kConfirmDeletePopup);
        press(0);
    }
    static int32_t consentState()
    {
        StateCounterRecord record;
        ConsentModel::getState(ConsentModel::DataCollection, record);
        return record.mState;
    }
    // The pair as "accept deny".
    static std::string pair(const SettingsMC& mc)
    {
        const SettingsVC* view = mc.view();
        if (!view->dataCollectionAccept() || !view->dataCollectionDeny())
            return "(missing)";
        return std::string(view->dataCollectionAccept()->isToggled() ? "1" : "0") + " " +
               (view->dataCollectionDeny()->isToggled() ? "1" : "0");
    }
    Lines serverRequests() const { return serviceCalls(); }

    // Filled in SetUp and emptied in TearDown. mpPopups points to the manager that
    // destroyPopupManager frees, so it must not be used after that.
    std::optional<SettingsBench> mBench;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    Lines mErrors;
};

TEST_F(ConsentChainTest, GivingTheConsentRunsOnlyTheConsentTaskAndSendsTheRecord)
{
    // Starts from a denied consent, so that the boxes, the record and the cloud copy all have to
    // change.
    setConsent(2);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(pair(*mc), "0 1");
    mc->setDataCollectionConsent(true);
    // No frame runs between the call and this check: giving the consent is finished by the time
    // the setter returns, and no busy overlay is left behind.
    EXPECT_EQ(mc->consentTasks(), nullptr) << "the one task ends at once";
    EXPECT_FALSE(mpPopups->isBusy());
    EXPECT_EQ(pair(*mc), "1 0");
    EXPECT_EQ(consentState(), 1);
    // The cloud copy is written apart from the local record, so it has to settle before its text
    // is read.
    settleCloud();
    const std::string cloud = cloudText(ConsentModel::documentName(ConsentModel::DataCollection));
    EXPECT_NE(cloud.find("\"state\":1"), std::string::npos) << cloud;
    EXPECT_EQ(serverRequests(), Lines{}) << "no network";
    // The settings are a popup themselves, so with nothing above them the top popup is their own
    // view.
    EXPECT_EQ(mpPopups->topPopup(), mc->view()->getView()) << "no popup over the settings: " << topName();
    EXPECT_EQ(mErrors, Lines{});
    mBench->harness().step(2);
}

TEST_F(ConsentChainTest, CancellingOrClosingTheConfirmationRestoresTheBoxesAndRunsNothing)
{
    setConsent(1);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    // Button 1 is the cancel and button 2 the close. Both rounds use the same settings, so the
    // second also shows that a cancelled confirmation can be asked for again.
    for (uint32_t button : {1u, 2u}) {
        SCOPED_TRACE(button);
        // The tap on the deny box has ticked it.
        mc->view()->setDataCollectionConsent(false);
        mc->setDataCollectionConsent(false);
        ASSERT_EQ(topName(), SettingsMC::kConfirmDeletePopup);
        Kiv::Testing::RecordedPopupContent* shown = Kiv::Testing::RecordingPopup::top();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->mMessage, "Delete the account?");
        EXPECT_EQ(shown->mButtons[0].mLabel, "Continue");
        EXPECT_EQ(shown->mButtons[1].mLabel, "Cancel");
        press(button);
        EXPECT_EQ(pair(*mc), "1 0");
        EXPECT_EQ(mc->consentTasks(), nullptr);
        EXPECT_FALSE(mpPopups->isBusy());
    }
    EXPECT_EQ(consentState(), 1);
    EXPECT_EQ(serverRequests(), Lines{});
}

TEST_F(ConsentChainTest, WithdrawingOfflineShowsTheNoInternetPopupAndKeepsTheRecord)
{
    makeConnectivityCheck("/missing");
    setConsent(1);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    withdrawAndConfirm(*mc);
    // These checks come before any pumping, so the chain is still waiting for its connectivity
    // answer: overlay up, tasks alive, boxes on the requested state.
    EXPECT_TRUE(mpPopups->isBusy());
    EXPECT_NE(mc->consentTasks(), nullptr);
    EXPECT_EQ(pair(*mc), "0 1") << "the requested state while the chain runs";
    ASSERT_TRUE(pumpUntilDone([&] { return mc->consentTasks() == nullptr; }));
    EXPECT_EQ(topName(), SettingsMC::kNoInternetPopup);
    EXPECT_EQ(Kiv::Testing::RecordingPopup::top()->mMessage, "No internet");
    EXPECT_FALSE(mpPopups->isBusy());
    EXPECT_EQ(pair(*mc), "1 0") << "the accept box checked again";
    EXPECT_EQ(consentState(), 1);
    EXPECT_EQ(mErrors, Lines{"delete_account_failed_no_internet"});
    const Lines calls = serverRequests();
    EXPECT_FALSE(calls.empty());
    // Builds a list of as many copies as there were calls. The number of checks stays open, but a
    // single request to another path, such as the deletion, fails the comparison.
    EXPECT_EQ(calls, Lines(calls.size(), "GET /missing")) << "the checks alone";
}

TEST_F(ConsentChainTest, WithoutGameCenterTheSignInPopupStartsTheInteractiveSignIn)
{
    set("gc_state", "signed-out");
    set("gc_login", "screen");
    // The hotspot page makes the connectivity step pass, so the chain gets as far as the Game
    // Center step and fails there.
    makeConnectivityCheck("/hotspot");
    setConsent(1);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    withdrawAndConfirm(*mc);
    ASSERT_TRUE(pumpUntilDone([&] { return mc->consentTasks() == nullptr; }));
    EXPECT_EQ(topName(), SettingsMC::kNoGameCenterPopup);
    Kiv::Testing::RecordedPopupContent* shown = Kiv::Testing::RecordingPopup::top();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->mMessage, "No Game Center");
    EXPECT_EQ(shown->mButtons[0].mLabel, "Sign in");
    EXPECT_EQ(shown->mButtons[1].mLabel, "Not now");
    EXPECT_EQ(pair(*mc), "1 0");
    EXPECT_EQ(consentState(), 1);
    EXPECT_EQ(mErrors, Lines{"delete_account_failed_no_gamecenter"});
    // Checked before the button is pressed: the failed chain only offers the sign-in, and the
    // screen must come from the player's choice.
    EXPECT_EQ(Kiv::Platform::GameKitHost::topScreen(), "");
    press(0);
    ASSERT_TRUE(pumpUntilDone([] { return Kiv::Platform::GameKitHost::topScreen() == "sign-in"; }))
        << "the stand-in's sign-in screen";
}

TEST_F(ConsentChainTest, ADeletionRefusedByTheServerReportsItsTextAndStatus)
{
    makeConnectivityCheck("/hotspot");
    setConsent(1);
    signIn();
    // The server answers the deletion with status 403 and an error body. The expected text takes
    // the body's message, "account_locked", and the status, giving the ending
    // "account_locked_403"; the body's code, "forbidden", does not appear in it.
    Kiv::Backend::Fault refused;
    refused.mStatus = 403;
    refused.mBody = R"({"error": {"message": "account_locked", "code": "forbidden"}})";
    refused.mbHasBody = true;
    mBackend.setFault("/auth/0/compliance/player", refused);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    withdrawAndConfirm(*mc);
    ASSERT_TRUE(pumpUntilDone([&] { return mc->consentTasks() == nullptr; }));
    EXPECT_EQ(topName(), SettingsMC::kPlatformFailurePopup);
    EXPECT_EQ(Kiv::Testing::RecordingPopup::top()->mMessage, "Not deleted");
    EXPECT_EQ(mErrors, Lines{"delete_account_failed_platform_account_locked_403"});
    EXPECT_EQ(pair(*mc), "1 0");
    EXPECT_EQ(consentState(), 1);
    // A refusal keeps the consent but not the session: the record is still 1 while the backend
    // session is gone.
    EXPECT_FALSE(SessionDriver::hasBackendSession()) << "the session the chain used is signed out";
    EXPECT_FALSE(mpPopups->isBusy());
}

TEST_F(ConsentChainTest, ASuccessfulDeletionSignsOutAndRecordsTheWithdrawal)
{
    // The capture starts before the sign-in, so the search for the token at the end covers the
    // messages of the sign-in as well as those of the chain.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    makeConnectivityCheck("/hotspot");
    setConsent(1);
    signIn();
    // Copied while the session exists; the chain signs out, and the token could not be read from
    // it afterwards.
    const std::string token = SessionDriver::get()->sessionInfo().mToken;
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    withdrawAndConfirm(*mc);
    ASSERT_TRUE(pumpUntilDone([&] { return mc->consentTasks() == nullptr; }));
    // The sign-out's request goes out after the chain; on a loaded machine
    // it reaches the server some rounds later.
    const auto signedOut = [&] {
        for (const std::string& call : serverRequests())
            if (call.rfind("DELETE /auth/0/session/", 0) == 0)
                return true;
        return false;
    };
    // The twenty rounds run even if the sign-out has already arrived, so that a late failure popup
    // or error text would still be seen below.
    for (int round = 0; round < 20; ++round)
        pumpOnce();
    // The result is left unused here because the same condition is asserted further down, after
    // the checks on the client's side.
    pumpUntilDone(signedOut);
    EXPECT_EQ(mpPopups->topPopup(), mc->view()->getView()) << "no failure popup: " << topName();
    EXPECT_EQ(mErrors, Lines{});
    EXPECT_EQ(pair(*mc), "0 1");
    EXPECT_EQ(consentState(), 2);
    EXPECT_FALSE(SessionDriver::hasBackendSession());
    EXPECT_FALSE(mpPopups->isBusy());
    const Lines calls = serverRequests();
    ASSERT_GE(calls.size(), 2u);
    // The sign-in cleared the log, so the first entry is the chain's own connectivity check, made
    // before the deletion is sent.
    EXPECT_EQ(calls[0], "GET /hotspot");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DELETE /auth/0/compliance/player"), calls.end());
    EXPECT_TRUE(signedOut()) << "signed out on the server";
    settleCloud();
    const std::string cloud = cloudText(ConsentModel::documentName(ConsentModel::DataCollection));
    EXPECT_NE(cloud.find("\"state\":2"), std::string::npos) << cloud;
    // An empty token would be found in every string and a very short one could turn up by chance,
    // so the searches below need a token of some length.
    ASSERT_GT(token.size(), 16u);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_EQ(message.text.find(token), std::string::npos) << message.text;
    for (const std::string& line : mBackend.requestLog())
        EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(ConsentChainTest, AConnectivityCheckThatNeverAnswersFailsAfterThirtySeconds)
{
    // No connectivity check: nobody answers.
    setConsent(1);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    withdrawAndConfirm(*mc);
    // One-second steps of the bench's clock make the wait quick in real time. After 28 of them the
    // 30-second limit has not passed; the three steps further down bring the total to 31 and end
    // the chain.
    mBench->harness().step(28, 1.0f);
    EXPECT_NE(mc->consentTasks(), nullptr) << "still waiting after 28 s";
    EXPECT_TRUE(mpPopups->isBusy());

    // A second change while the chain runs does nothing: the pair goes on
    // showing the withdrawal.
    const TaskSequence* running = mc->consentTasks();
    const uint32_t popups = mpPopups->popupCount();
    // Ticks the accept box as a tap would, so the pair "0 1" further down shows that the model put
    // the boxes back, not merely that nothing moved.
    mc->view()->setDataCollectionConsent(true);
    mc->setDataCollectionConsent(true);
    mc->setDataCollectionConsent(false);
    EXPECT_EQ(mc->consentTasks(), running);
    EXPECT_EQ(mpPopups->popupCount(), popups);
    EXPECT_EQ(pair(*mc), "0 1");
    EXPECT_FALSE(mc->consentTarget());

    mBench->harness().step(3, 1.0f);
    EXPECT_EQ(mc->consentTasks(), nullptr);
    EXPECT_EQ(topName(), SettingsMC::kNoInternetPopup);
    EXPECT_EQ(mErrors, Lines{"delete_account_failed_no_internet"});
    EXPECT_EQ(pair(*mc), "1 0");
    EXPECT_EQ(consentState(), 1);
}

// Closes the settings while their chain waits, then supplies both things that could wake it: the
// connectivity answer and 40 seconds, past the 30-second limit. A subscription or timer left
// behind would act on a destroyed controller or show up as a popup or an error text.
TEST_F(ConsentChainTest, SettingsDestroyedDuringAChainRunNoCallback)
{
    setConsent(1);
    SettingsMC* mc = present();
    ASSERT_NE(mc, nullptr);
    withdrawAndConfirm(*mc);
    ASSERT_NE(mc->consentTasks(), nullptr);
    mpPopups->dismissAll();
    mBench->harness().step(30);
    EXPECT_EQ(mpPopups->popupCount(), 0u) << "the settings are gone";
    EXPECT_FALSE(mpPopups->isBusy()) << "their overlay with them";
    // The answer the gone chain waited for, and its time limit.
    Kiv::Base::gClientEventBus.publish(kEventConnectivityUpdated, false);
    mBench->harness().step(40, 1.0f);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    EXPECT_EQ(mErrors, Lines{});
    EXPECT_EQ(consentState(), 1);
}

// Needs neither server nor screen, since classify and formatErrorText work on their arguments
// alone.
TEST(ConsentChainTexts, EachReasonHasItsPopupAndErrorText)
{
    using ConsentChain::Failure;
    const std::string longReason(400, 'x');
    struct Case {
        const char* mpReason;
        uint32_t mCode;
        Failure mFailure;
        std::string mText;
    };
    // The reason is matched by its beginning: "no_internet_at_all" still counts as no internet,
    // while the shorter "no_inter" falls to the platform case. The first two kinds have fixed
    // texts, so code 7 is dropped. A null or empty reason leaves out its own part with its
    // underscore, as in "platform_500". The 400-character reason is cut to the buffer's size less
    // one for the terminator, which loses the code.
    const Case cases[] = {
        {"no_internet", 0, Failure::NoInternet, "delete_account_failed_no_internet"},
        {"no_internet_at_all", 7, Failure::NoInternet, "delete_account_failed_no_internet"},
        {"no_game_center", 0, Failure::NoGameCenter, "delete_account_failed_no_gamecenter"},
        {"no_inter", 0, Failure::Platform, "delete_account_failed_platform_no_inter_0"},
        {"account_locked", 403, Failure::Platform, "delete_account_failed_platform_account_locked_403"},
        {"", 500, Failure::Platform, "delete_account_failed_platform_500"},
        {nullptr, 401, Failure::Platform, "delete_account_failed_platform_401"},
        {"session_timeout", 0, Failure::Platform, "delete_account_failed_platform_session_timeout_0"},
        {longReason.c_str(), 403, Failure::Platform,
         ("delete_account_failed_platform_" + longReason).substr(0, ConsentChain::kErrorTextSize - 1)},
    };
    for (const Case& row : cases) {
        // The trace message needs a real string, and one row has a null reason.
        SCOPED_TRACE(row.mpReason ? row.mpReason : "(none)");
        EXPECT_EQ(ConsentChain::classify(row.mpReason), row.mFailure);
        char text[ConsentChain::kErrorTextSize];
        // Filling the buffer first makes a missing terminator visible: the string read back would
        // run on into the '#' characters and differ from the expected text.
        std::memset(text, '#', sizeof(text));
        ConsentChain::formatErrorText(text, row.mpReason, row.mCode);
        EXPECT_EQ(std::string(text), row.mText);
    }
}

} // namespace
} // namespace Kiv::Solvane
