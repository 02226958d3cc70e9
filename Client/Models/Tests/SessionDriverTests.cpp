// The session driver against the test server: what each flow's end leaves
// in the state, the settings and the events, the failures with and without
// the network, abandoned and destroyed flows, the analytics consent counter
// and upload consent, "session_start", the expiry check and sign-out, and
// that the session token reaches no file and no log line.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "Client/Models/ClientAuthenticator.h"
#include "Client/Models/ConnectivityCheck.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/Tests/SignInRig.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Ini/IniSettings.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivPlatform2/SimpleHttpClient.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Lines = std::vector<std::string>;
using Kiv::Composite::Scheduler;
namespace Http = Kiv::Platform::SimpleHttpClient;

// The client bus as the driver's listeners hear it, and the analytics the
// driver hands on.
struct Heard {
    // One line per event in order of arrival. The tests compare the whole list, so an extra,
    // missing or reordered event fails them too.
    Lines mEvents;
    // The pointer from the latest session start, null after a light sign-in. It is not owned here:
    // it points into the driver's record.
    const ClientSessionInfo* mpRecord = nullptr;
    // The listeners are static, so self carries the object: SetUp subscribes with &mHeard, and
    // that address comes back here.
    static void started(void* self, const ClientSessionInfo* record)
    {
        auto* heard = static_cast<Heard*>(self);
        heard->mpRecord = record;
        heard->mEvents.push_back(record ? "started record" : "started null");
    }
    // Joins code and text into one line, so code 0 with "no_data_collection_consent" becomes
    // "failed 0 no_data_collection_consent". The text is appended to a std::string and must not be
    // null.
    static void failed(void* self, uint32_t code, const char* text)
    {
        static_cast<Heard*>(self)->mEvents.push_back("failed " + std::to_string(code) + " " + text);
    }
    static void exited(void* self) { static_cast<Heard*>(self)->mEvents.push_back("splash exit"); }
    static void ended(void* self) { static_cast<Heard*>(self)->mEvents.push_back("ended"); }
};

// A global, because the analytics hooks are plain functions with no object to write to. It
// outlives a test, so SetUp clears it, and tests that sign in repeatedly clear it between rounds.
Lines gAnalytics;
void recordUploadConsent(bool allowed) { gAnalytics.push_back(allowed ? "upload allowed" : "upload refused"); }
// The two 64-bit arguments are left out, so the expected line depends on the ftux flag alone.
void recordSessionStart(bool ftux, int64_t, int64_t)
{
    gAnalytics.push_back(std::string("session_start ftux=") + (ftux ? "1" : "0"));
}

// Builds the singletons the driver works with around the sign-in rig and listens on the client
// bus. A test starts a flow through the helpers, waits for "ended" and then compares mHeard,
// gAnalytics, the driver's state and the server's request log.
class SessionDriverFlows : public Testing::SignInRig {
protected:
    void SetUp() override
    {
        mRegions.clear(); // no probe thread
        SignInRig::SetUp();
        // A fatal assertion in the base set-up returns only from that function. Without this check
        // the rest would run on a half-built rig.
        if (HasFatalFailure())
            return;
        mBackend.addPage("/hotspot", "Success");
        Scheduler::create();
        ASSERT_TRUE(Http::create());
        ConsentModel::create(ConsentModel::Analytics);
        DifficultyModel::create();
        gAnalytics.clear();
        // The mark of the first light sign-in is static and outlives the driver object. An earlier
        // test's mark would suppress "session_start" here.
        SessionDriver::forgetFirstLightSignIn();
        SessionDriver::setAnalyticsHooks({&recordUploadConsent, &recordSessionStart});
        SessionDriver::create();
        Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
        bus.subscribe(&mHeard, kEventSessionStart, &Heard::started);
        bus.subscribe(&mHeard, kEventSessionFailed, &Heard::failed);
        bus.subscribe(&mHeard, kEventSplashExit, &Heard::exited);
        bus.subscribe(&mHeard, kEventSignInEnded, &Heard::ended);
    }
    void TearDown() override
    {
        // Unsubscribing comes first: the bus is global while mHeard dies with the fixture, and
        // nothing the tear-down sets off should be recorded. The driver then goes before the
        // scheduler, which may still hold its expiry check and flow removal.
        Kiv::Base::gClientEventBus.unsubscribeAll(&mHeard);
        SessionDriver::destroy();
        SessionDriver::setAnalyticsHooks({});
        SessionDriver::forgetFirstLightSignIn();
        DifficultyModel::destroy();
        ConsentModel::destroy(ConsentModel::Analytics);
        ConnectivityCheck::destroy();
        StartupSettings::reset();
        Http::destroy();
        Scheduler::destroy();
        SignInRig::TearDown();
    }

    // The connectivity check asks the server's page and answers reachable.
    void makeReachable()
    {
        // Appends a [Connectivity] section that points at the page SetUp registered. The settings
        // are reloaded before the check is created, so the new address is in place by then.
        ASSERT_TRUE(mDir.write("Startup.ini", mDir.read("Startup.ini") + "[Connectivity]\nurl=" +
                                                  mBackend.url("/hotspot") + "\n"));
        releaseBootConfigPaths();
        StartupSettings::resetAndLoad();
        ConnectivityCheck::create();
        // The HTTP client is polled in each round of the wait, so the answer can arrive while the
        // test waits for it.
        ASSERT_TRUE(pumpUntil([] {
            Http::poll();
            return ConnectivityCheck::isReachable();
        }));
    }
    // Looks only at the last event. The driver reports the outcome before "ended", so once this
    // holds the list is complete.
    bool signInEnded() const { return !mHeard.mEvents.empty() && mHeard.mEvents.back() == "ended"; }
    // The assertion leaves only this helper. After a timeout the calling test goes on and its own
    // comparisons fail as well.
    void waitForEnd() { ASSERT_TRUE(pumpUntil([this] { return signInEnded(); })) << "no sign-in end"; }
    void fullSignIn()
    {
        // Without the clearing, the "ended" of an earlier sign-in would satisfy the wait at once,
        // before the new flow had done anything.
        mHeard.mEvents.clear();
        SessionDriver::startFullSignIn();
        waitForEnd();
    }
    void lightSignIn()
    {
        mHeard.mEvents.clear();
        SessionDriver::startLightSignIn();
        waitForEnd();
    }
    // A value of the current player's section of "User.ini".
    static std::string userValue(const char* key)
    {
        // A missing section gives "(no current player)" and a missing or emptied key gives "", so
        // a test can tell the two apart.
        std::string section;
        if (!ClientSettings::currentPlayerSection(section))
            return "(no current player)";
        return Kiv::Base::IniSettings::getString(userIniPathC(), section.c_str(), key, "");
    }
    static StateCounterRecord analyticsConsent()
    {
        StateCounterRecord record;
        ConsentModel::getState(ConsentModel::Analytics, record);
        return record;
    }
    // In these tests state 1 is consent given, 2 refused and 0 never asked. The counter is the one
    // a run's first light sign-in may raise.
    void setAnalyticsConsent(int32_t counter, int32_t state)
    {
        StateCounterRecord record;
        record.mCounter = counter;
        record.mState = state;
        ConsentModel::setState(ConsentModel::Analytics, record, true);
        settleCloud();
    }
    // Every file under the test's folder holding the text.
    std::vector<std::string> filesHolding(const std::string& text) const
    {
        // Reads whole files in binary mode, so a match does not depend on line breaks or on the
        // kind of file. An empty text would match each file, so callers need a non-empty one.
        std::vector<std::string> holding;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mDir.file(""))) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << file.rdbuf();
            if (bytes.str().find(text) != std::string::npos)
                holding.push_back(entry.path().string());
        }
        return holding;
    }

    Heard mHeard;
};

TEST_F(SessionDriverFlows, AFullSignInWithTheGameServiceGivesABackendSession)
{
    // Capturing starts before the sign-in and at all levels, so the token search below also covers
    // the messages of the flow itself.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    setConsent(1);
    // Cleared after the consent is set, so the request list below holds only what the sign-in
    // sends.
    mBackend.clearLog();
    fullSignIn();
    SessionDriver* driver = SessionDriver::get();
    EXPECT_EQ(mHeard.mEvents, (Lines{"started record", "ended"}));
    // Compares addresses, not contents: listeners get a pointer into the driver, which is valid
    // only while the driver lives.
    EXPECT_EQ(mHeard.mpRecord, &driver->sessionInfo()) << "the driver's own record";
    EXPECT_EQ(driver->state(), SessionDriver::kBackendSession);
    EXPECT_TRUE(SessionDriver::hasBackendSession());
    EXPECT_TRUE(SessionDriver::hasSessionId());
    const ClientSessionInfo& record = driver->sessionInfo();
    ASSERT_FALSE(record.mPlayerId.empty());
    EXPECT_EQ(SessionDriver::getPlayerId(), record.mPlayerId);
    EXPECT_FALSE(record.mProviderEntity.empty());
    // The order counts as well: the provider login, the server list, the status query, and last
    // the POST that opens the session.
    EXPECT_EQ(serviceCalls(), (Lines{"POST /KIVT/Client/LoginWithGameCenter",
                                     "POST /KIVT/MultiplayerServer/ListQosServersForTitle", "GET /auth/0/status",
                                     "POST /auth/0/session"}));

    // The ids in the current player's section; the token nowhere.
    EXPECT_EQ(ClientSettings::currentPlayer(), Kiv::Services::serviceGameConnectPlayerId());
    EXPECT_EQ(userValue("multiplayer_id"), Kiv::Services::serviceGameConnectPlayerId());
    EXPECT_EQ(userValue("platform_id"), record.mPlayerId);
    EXPECT_EQ(userValue("linked_principal"), record.mExtra);
    // Guards the searches below: an empty token would be found in any file and any message.
    ASSERT_GT(record.mToken.size(), 16u);
    EXPECT_EQ(filesHolding(record.mToken), std::vector<std::string>{}) << "User.ini, the keychain, every file";
    EXPECT_EQ(filesHolding(kDeskToken), std::vector<std::string>{}) << "the title data's help-desk token";
    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        EXPECT_EQ(message.text.find(record.mToken), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find(kDeskToken), std::string::npos) << message.text;
    }

    // The expiry check is scheduled; the flow goes with the next tick.
    EXPECT_TRUE(Scheduler::isScheduled(driver));
    EXPECT_EQ(driver->flow(), nullptr);
    // A finished flow is not deleted on the spot. It leaves flow() and waits in the retired list
    // until the scheduler runs.
    EXPECT_EQ(driver->retiredFlowCount(), 1u);
    // A step of zero seconds is enough, so the removal is due at the very next tick.
    Scheduler::tick(0.0);
    EXPECT_EQ(driver->retiredFlowCount(), 0u);
}

TEST_F(SessionDriverFlows, AFullFlowEndingWithoutTheGameServiceStaysLocal)
{
    // The flow waits at the sign-in screen; the service is gone when it ends.
    set("gc_login", "screen");
    SessionDriver::startFullSignIn();
    ASSERT_NE(SessionDriver::get()->flow(), nullptr);
    Kiv::Services::servicesStop();
    // Called directly in place of the flow's own end, which cannot come while the login screen is
    // unanswered. The handler therefore runs with the game service already stopped.
    SessionDriver::onFullSignInFinished();
    SessionDriver* driver = SessionDriver::get();
    EXPECT_EQ(mHeard.mEvents, (Lines{"started record", "ended"}));
    EXPECT_EQ(driver->state(), SessionDriver::kNotSignedIn);
    EXPECT_EQ(userValue("multiplayer_id"), "local");
    // A backend session would add the expiry check and make this 2.
    EXPECT_EQ(Scheduler::getPendingCount(), 1u) << "no expiry check, only the flow's removal";
}

TEST_F(SessionDriverFlows, ALightSignInGivesThePlatformIdentity)
{
    setAnalyticsConsent(0, 1);
    mBackend.clearLog();
    lightSignIn();
    EXPECT_EQ(mHeard.mEvents, (Lines{"started null", "ended"}));
    EXPECT_EQ(SessionDriver::get()->state(), SessionDriver::kPlatformIdentity);
    EXPECT_FALSE(SessionDriver::hasBackendSession());
    // At most one entry: the finished flow's removal, which may or may not still be pending here.
    EXPECT_LE(Scheduler::getPendingCount(), 1u) << "no expiry check";
    EXPECT_EQ(userValue("multiplayer_id"), Kiv::Services::serviceGameConnectPlayerId());
    // With no backend session there is no backend player id, so both keys hold the game service's
    // id. After a full sign-in platform_id holds the record's player id instead.
    EXPECT_EQ(userValue("platform_id"), Kiv::Services::serviceGameConnectPlayerId());
    EXPECT_EQ(userValue("linked_principal"), "Ada");
    EXPECT_EQ(ClientSettings::lastUserId(), "Ada");
    // The upload answer is handed on before "session_start".
    EXPECT_EQ(gAnalytics, (Lines{"upload allowed", "session_start ftux=0"}));
    EXPECT_EQ(serviceCalls(), Lines{}) << "the light flow sends nothing";
}

TEST_F(SessionDriverFlows, AFailureReportsByReachabilityAndKeepsStateAndRecord)
{
    // The unreachable round has to come first: once makeReachable has created the check, it stays
    // until TearDown.
    for (bool reachable : {false, true}) {
        SCOPED_TRACE(reachable);
        if (reachable)
            makeReachable();
        setConsent(1);
        mHeard.mEvents.clear();
        fullSignIn();
        ASSERT_EQ(SessionDriver::get()->state(), SessionDriver::kBackendSession);
        // A copy, to show that the failed second sign-in leaves the first session's record
        // untouched.
        const std::string sessionId = SessionDriver::get()->sessionInfo().mSessionId;
        setConsent(2);
        mHeard.mEvents.clear();
        fullSignIn();
        // The same refusal is reported as a failure only when the network is reachable. Otherwise
        // the driver sends the splash exit and no error.
        EXPECT_EQ(mHeard.mEvents, reachable ? (Lines{"failed 0 no_data_collection_consent", "ended"})
                                            : (Lines{"splash exit", "ended"}));
        EXPECT_EQ(SessionDriver::get()->state(), SessionDriver::kPlatformIdentity) << "the full start's 2 -> 1 stays";
        EXPECT_EQ(SessionDriver::get()->sessionInfo().mSessionId, sessionId);
        // Clears the session, so the second round starts without the first round's record.
        SessionDriver::signOut();
    }
}

TEST_F(SessionDriverFlows, AStartWhileAFlowRunsAbandonsItSilently)
{
    set("gc_login", "screen");
    SessionDriver::startFullSignIn();
    ClientAuthenticator* first = SessionDriver::get()->flow();
    ASSERT_NE(first, nullptr);
    // The first flow is still waiting at the login screen, so this start has to replace it.
    SessionDriver::startLightSignIn();
    EXPECT_NE(SessionDriver::get()->flow(), nullptr);
    ASSERT_TRUE(pumpUntil([] { return !Kiv::Platform::GameKitHost::screens().empty(); }));
    ASSERT_TRUE(Kiv::Platform::GKLocalPlayer::local().answerLoginScreen("ok"));
    waitForEnd();
    // A report from the abandoned full flow would show up as an additional line such as "started
    // record" or a second "ended".
    EXPECT_EQ(mHeard.mEvents, (Lines{"started null", "ended"})) << "only the light flow's end";
    EXPECT_EQ(SessionDriver::get()->state(), SessionDriver::kPlatformIdentity);
}

TEST_F(SessionDriverFlows, DestroyedMidFlowOrBeforeTheFlowsRemovalNothingIsCalled)
{
    set("gc_login", "screen");
    SessionDriver::startFullSignIn();
    ASSERT_NE(SessionDriver::get()->flow(), nullptr);
    SessionDriver::destroy();
    ASSERT_TRUE(pumpUntil([] { return !Kiv::Platform::GameKitHost::screens().empty(); }));
    Kiv::Platform::GKLocalPlayer::local().answerLoginScreen("ok");
    // Leaves time for the late answer to arrive. The driver is gone by then, so a flow still
    // attached to it would call into a destroyed object.
    pumpFor(300);
    EXPECT_EQ(mHeard.mEvents, Lines{});

    // A finished flow not yet removed, and the expiry check, go with the
    // driver.
    set("gc_login", "none");
    setConsent(1);
    SessionDriver::create();
    fullSignIn();
    ASSERT_EQ(SessionDriver::get()->retiredFlowCount(), 1u);
    // Two entries belong to the driver now: the removal of the finished flow and the expiry check.
    ASSERT_GE(Scheduler::getPendingCount(), 2u);
    SessionDriver::destroy();
    EXPECT_EQ(Scheduler::getPendingCount(), 0u);
    // Moves two minutes on, past the time when a check is due. An entry left behind would run here
    // against the destroyed driver.
    Scheduler::tick(120.0);
}

TEST_F(SessionDriverFlows, TheConsentCounterRisesOncePerRunAndSessionStartIsSentOnce)
{
    setAnalyticsConsent(0, 1);
    struct Run {
        int32_t mCounterAfter;
    };
    // Traced from counter 0: the first run raises it to 1, the second to 2, and the third leaves
    // it at 2, where it stops.
    const Run runs[] = {{1}, {2}, {2}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.mCounterAfter);
        SessionDriver::forgetFirstLightSignIn(); // a new run
        gAnalytics.clear();
        lightSignIn();
        EXPECT_EQ(analyticsConsent().mCounter, run.mCounterAfter);
        EXPECT_TRUE(SessionDriver::isFirstLightSignInDone());
        mHeard.mEvents.clear();
        lightSignIn();
        EXPECT_EQ(analyticsConsent().mCounter, run.mCounterAfter) << "a second light sign-in in the run";
        // Two sign-ins in one run: the upload consent is handed on both times, "session_start"
        // only with the first.
        EXPECT_EQ(gAnalytics, (Lines{"upload allowed", "session_start ftux=0", "upload allowed"}));
    }
}

TEST_F(SessionDriverFlows, UploadConsentFollowsTheAnswerUnlessRefused)
{
    struct Case {
        const char* mpWhat;
        int32_t mConsent;
        const char* mpGameCenter;
        bool mbKiosk;
        Lines mExpected;
    };
    // Under age and kiosk override a consent that was given. "Never asked" expects an empty list:
    // the upload hook is not called at all, which differs from a refusal.
    const Case cases[] = {
        {"given", 1, "signed-in", false, {"upload allowed"}},
        {"refused", 2, "signed-in", false, {"upload refused"}},
        {"never asked", 0, "signed-in", false, {}},
        {"under age", 1, "underage", false, {"upload refused"}},
        {"kiosk", 1, "signed-in", true, {"upload refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        set("gc_state", c.mpGameCenter);
        Kiv::Platform::GKLocalPlayer::local().reset();
        std::vector<std::string> words = {"--config", mDir.file("Startup.ini")};
        if (c.mbKiosk)
            words.push_back("--kiosk");
        mArguments.set(words);
        setAnalyticsConsent(2, c.mConsent); // the counter does not rise
        SessionDriver::forgetFirstLightSignIn();
        // Drops the previous round's finished flow directly, without a scheduler tick.
        SessionDriver::get()->destroyRetiredFlows();
        lightSignIn();
        // Each round counts as a new run and so may send "session_start". That line is taken out
        // because the cases are about the upload consent only.
        gAnalytics.erase(std::remove(gAnalytics.begin(), gAnalytics.end(), "session_start ftux=0"), gAnalytics.end());
        EXPECT_EQ(gAnalytics, c.mExpected);
        gAnalytics.clear();
    }

    // Without a game service sign-in: refused.
    set("gc_state", "signed-in");
    mArguments.set({"--config", mDir.file("Startup.ini")});
    setAnalyticsConsent(2, 1);
    set("gc_login", "screen");
    SessionDriver::startLightSignIn();
    Kiv::Services::servicesStop();
    SessionDriver::onLightSignInFinished();
    EXPECT_EQ(SessionDriver::get()->state(), SessionDriver::kNotSignedIn);
    // Consent was given, yet the missing sign-in refuses the upload. No "session_start" is
    // expected, since the run's first light sign-in took place in the loop's last round.
    EXPECT_EQ(gAnalytics, (Lines{"upload refused"}));
}

class SessionDriverExpiry : public SessionDriverFlows {
protected:
    void SetUp() override
    {
        // Set ahead of the base set-up, so the short lifetime is in place before the rig is built.
        mTokenLifetime = 90;
        SessionDriverFlows::SetUp();
    }
};

TEST_F(SessionDriverExpiry, AnExpiredTokenIsSignedOutByTheNextCheck)
{
    setConsent(1);
    fullSignIn();
    SessionDriver* driver = SessionDriver::get();
    ASSERT_EQ(driver->state(), SessionDriver::kBackendSession);
    // Copied now because the sign-out empties the record, while the expected DELETE path needs the
    // id.
    const std::string sessionId = driver->sessionInfo().mSessionId;
    ASSERT_EQ(driver->sessionInfo().mTokenExpiry, uint64_t(kServerNow + 90));
    mBackend.clearLog();

    // The first check: not yet expired.
    Scheduler::tick(60.0);
    // Two clocks are at work: the tick decides when the check runs, mWall whether the token has
    // expired. The wall clock still stands before kServerNow + 90, so the session stays.
    EXPECT_EQ(driver->state(), SessionDriver::kBackendSession);
    // The token expires; the next check (at most 60 s later) signs out.
    mWall.set(double(kServerNow + 90));
    Scheduler::tick(60.0);
    // The state falls from 2 to 1 and not to 0: the expiry ends the backend session, while the
    // game service sign-in remains.
    EXPECT_EQ(driver->state(), SessionDriver::kPlatformIdentity);
    EXPECT_TRUE(ClientNetworkPing::isPaused());
    EXPECT_TRUE(driver->sessionInfo().mSessionId.empty()) << "record reset";
    EXPECT_TRUE(driver->sessionInfo().mToken.empty());
    EXPECT_EQ(userValue("platform_id"), "");
    EXPECT_EQ(userValue("linked_principal"), "");
    EXPECT_FALSE(Scheduler::isScheduled(driver)) << "the check is cancelled";
    // The DELETE is sent asynchronously, so the test waits for a request to arrive. A timeout
    // shows up in the comparison that follows.
    pumpUntil([this] { return !mBackend.requestLog().empty(); });
    EXPECT_EQ(serviceCalls(), (Lines{"DELETE /auth/0/session/" + sessionId}));
}

class SessionDriverWithoutExpiry : public SessionDriverFlows {
protected:
    void SetUp() override
    {
        mbTokenWithoutExpiry = true;
        SessionDriverFlows::SetUp();
    }
};

TEST_F(SessionDriverWithoutExpiry, ASessionTokenWithoutExpiryIsNeverSignedOutByTheChecks)
{
    setConsent(1);
    fullSignIn();
    SessionDriver* driver = SessionDriver::get();
    ASSERT_EQ(driver->state(), SessionDriver::kBackendSession);
    // Only the provider's entity token bounds the session now.
    const uint64_t expiry = driver->sessionInfo().mTokenExpiry;
    // A token without expiry does not leave the record without one: the field still holds a time
    // more than an hour ahead.
    EXPECT_GT(expiry, uint64_t(kServerNow + 3600));
    mBackend.clearLog();

    // Twelve hours of checks, one a minute, with the clocks moving along.
    for (int minute = 1; minute <= 12 * 60; ++minute) {
        // The wall clock moves before the tick, so each check sees the new minute. After 720
        // rounds it stands 43200 seconds past kServerNow.
        mWall.set(double(kServerNow + 60 * minute));
        Scheduler::tick(60.0);
    }
    EXPECT_EQ(driver->state(), SessionDriver::kBackendSession);
    EXPECT_FALSE(driver->sessionInfo().mSessionId.empty());
    EXPECT_TRUE(Scheduler::isScheduled(driver)) << "the check keeps running";
    // A wrongly sent DELETE would need time to reach the server, so the empty list means something
    // only after this wait.
    pumpFor(300);
    EXPECT_EQ(serviceCalls(), Lines{}) << "no sign-out reached the server";
}

TEST_F(SessionDriverFlows, SignOutInStateZeroResetsTheRecordAndSendsNothing)
{
    SessionDriver* driver = SessionDriver::get();
    // Gives the record a value, so the empty id after the sign-out proves that a reset took place
    // even without a session.
    driver->setPlayerId("P-17");
    ASSERT_EQ(driver->state(), SessionDriver::kNotSignedIn);
    SessionDriver::signOut();
    EXPECT_EQ(driver->state(), SessionDriver::kNotSignedIn);
    EXPECT_EQ(SessionDriver::getPlayerId(), "");
    EXPECT_TRUE(ClientNetworkPing::isPaused());
    pumpFor(300);
    EXPECT_EQ(serviceCalls(), Lines{}) << "no DELETE for an empty session id";
}

TEST_F(SessionDriverFlows, RefreshFollowsTheGameServiceSignIn)
{
    lightSignIn();
    SessionDriver* driver = SessionDriver::get();
    ASSERT_EQ(driver->state(), SessionDriver::kPlatformIdentity);
    // Each row is the state before and after a refresh. With the game service signed in, 0 rises
    // to 1, while 1 and 2 stay, so a refresh does not cost a backend session.
    const int32_t kept[][2] = {{0, 1}, {1, 1}, {2, 2}};
    for (const auto& row : kept) {
        driver->setState(row[0]);
        SessionDriver::refreshPlatformState();
        EXPECT_EQ(driver->state(), row[1]) << row[0];
    }
    // The loop leaves the state at 2, so this also shows that losing the game service sign-in
    // takes a backend session straight down to 0.
    Kiv::Services::servicesStop();
    SessionDriver::refreshPlatformState();
    EXPECT_EQ(driver->state(), SessionDriver::kNotSignedIn) << "no sign-in any more";
}

} // namespace
} // namespace Kiv::Solvane
