// The registry: which bits create which service and in what order, the
// stop's order, the forwarders' neutral answers without a service and their
// reach into the service with one. Recording doubles come in through the
// services factory; the last cases run the Apple services over the stand-ins.
#include "KivServices/AnalyticsSwitch.h"
#include "KivServices/DeviceServices.h"
#include "KivServices/MoviePlayer.h"
#include "KivServices/Notifications.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Services.h"
#include "KivServices/ServicesFactory.h"
#include "GameKitRig.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "RecordingListeners.h"
#include "Testing/CloudSandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Services;
using Kiv::Services::Testing::CallLog;

namespace {

// Checks the service registry from outside: start with a flag word, compare the log of what was
// created, then tick, call forwarders, stop and compare again. The recording doubles and their
// factory write to one CallLog, so a single list shows the order of steps across services. The
// fixture owns that log and installs the factory; its run() narrows the log to one call. Two
// groups do without it: one calls the forwarders with no service started, the other runs the Apple
// services on a rig and settles background work before ticking. The registry outlives each test,
// so a test must leave it stopped.
constexpr uint32_t kClientFlags = 0x8993E;
// Equals kClientFlags without bit 19 (0x8993E - 0x80000 = 0x993E); the table below expects the
// same services less the cloud storage.
constexpr uint32_t kKioskFlags = 0x993E;

// The notification center is shared by the whole process, so the tests use differences from an
// earlier count, not the number itself.
size_t observerCount() { return Kiv::Platform::NSNotificationCenter::defaultCenter().observerCount(); }

// A manager whose every operation writes its name into the log and answers
// the opposite of the neutral value.
class RecordingGameConnect : public GameConnectManager {
public:
    // The log is held by reference and written again in the destructor, so it must outlive the
    // manager.
    explicit RecordingGameConnect(CallLog& log) : mLog(log) { mLog.push_back("game connect created"); }
    ~RecordingGameConnect() override { mLog.push_back("game connect destroyed"); }

    void initialize() override { mLog.push_back("game connect initialize"); }
    // Runs the base dispatch as well, so queued records still reach the listeners.
    void dispatchEvents() override
    {
        mLog.push_back("game connect dispatch");
        GameConnectManager::dispatchEvents();
    }
    // The digits are silent, then token: authenticate(true, false) logs "authenticate 10".
    void authenticate(bool silent, bool token) override
    {
        mLog.push_back(std::string("authenticate ") + (silent ? "1" : "0") + (token ? "1" : "0"));
    }
    void loadAchievements() override { mLog.push_back("loadAchievements"); }
    void submitAchievements(const GameConnectAchievements& achievements, bool banner) override
    {
        mLog.push_back("submitAchievements " + std::to_string(achievements.size()) + (banner ? " 1" : " 0"));
    }
    void post(uint32_t code, const char* text) override { mLog.push_back("post " + std::to_string(code) + " " + text); }
    void postCode(uint32_t code) override { mLog.push_back("postCode " + std::to_string(code)); }
    bool isAccessPointAvailable() override { return record("isAccessPointAvailable"); }
    bool isShowingAccessPoint() override { return record("isShowingAccessPoint"); }
    bool isShowingDashboard() override { return record("isShowingDashboard"); }
    // The position is logged as its number: ACCESS_POINT_BOTTOM_RIGHT gives "setAccessPointVisible
    // 1 3".
    void setAccessPointVisible(bool visible, AccessPointPosition position) override
    {
        mLog.push_back(std::string("setAccessPointVisible ") + (visible ? "1 " : "0 ") + std::to_string(position));
    }
    void activateAccessPoint() override { mLog.push_back("activateAccessPoint"); }
    void focusAccessPoint(bool focus) override { mLog.push_back(std::string("focusAccessPoint ") + (focus ? "1" : "0")); }
    bool getAccessPointRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) override
    {
        // Four different values, so that a forwarder mixing up its outputs is noticed.
        x = 1, y = 2, width = 3, height = 4;
        return record("getAccessPointRect");
    }
    void showDashboard() override { mLog.push_back("showDashboard"); }
    void metPlayer(const char* id, bool flag) override
    {
        mLog.push_back(std::string("metPlayer ") + id + (flag ? " 1" : " 0"));
    }
    void viewPlayer(const char* id) override { mLog.push_back(std::string("viewPlayer ") + id); }
    bool isCrossPlayAvailable() override { return record("isCrossPlayAvailable"); }
    // Does not use record(), which answers true: here true is the neutral answer, so only false
    // proves that the call arrived.
    bool hasCrossPlayPrivileges() override
    {
        mLog.push_back("hasCrossPlayPrivileges");
        return false;
    }
    void requestCrossPlayPrivileges() override { mLog.push_back("requestCrossPlayPrivileges"); }
    bool isPlayerUnderAge() override { return record("isPlayerUnderAge"); }
    bool isMultiplayerRestricted() override { return record("isMultiplayerRestricted"); }
    void checkMultiplayerPermission() override { mLog.push_back("checkMultiplayerPermission"); }

private:
    // Serves the queries whose neutral answer is false.
    bool record(const char* operation)
    {
        mLog.push_back(operation);
        return true;
    }
    CallLog& mLog;
};

// Builds its log lines and texts from the arguments, so a forwarder that passes the wrong key or
// the wrong mode shows up in the comparison.
class RecordingCloud : public Kiv::Services::Testing::NeutralCloudStorage {
public:
    RecordingCloud(CallLog& log, bool supported) : mLog(log), mbSupported(supported)
    {
        mLog.push_back("cloud storage created");
    }
    ~RecordingCloud() override { mLog.push_back("cloud storage destroyed"); }

    void initialize() override { mLog.push_back("cloud storage initialize"); }
    void shutdown() override { mLog.push_back("cloud storage shutdown"); }
    void dispatchEvents() override
    {
        // Written before the base dispatch, so this line precedes whatever the listeners log.
        mLog.push_back("cloud storage dispatch");
        CloudStorage::dispatchEvents();
    }
    // Writes no log line, so the registry can ask at any time without changing the expected logs.
    bool isSupported() const override { return mbSupported; }
    bool isAccountAvailable() override
    {
        mLog.push_back("isAccountAvailable");
        return true;
    }
    // The key comes back in the text: "K" gives "text of K", which shows that both the argument
    // and the answer went through.
    Kiv::Base::String loadData(const Kiv::Base::String& key, bool async) override
    {
        mLog.push_back("loadData " + key + (async ? " async" : " sync"));
        return "text of " + key;
    }
    bool storeData(const Kiv::Base::String& key, const Kiv::Base::String& text, bool async) override
    {
        mLog.push_back("storeData " + key + " " + text + (async ? " async" : " sync"));
        return true;
    }
    bool removeData(const Kiv::Base::String& key, bool async) override
    {
        mLog.push_back("removeData " + key + (async ? " async" : " sync"));
        return true;
    }

private:
    CallLog& mLog;
    bool mbSupported;
};

// A player that only records its life.
class RecordingMoviePlayer : public MoviePlayer {
public:
    explicit RecordingMoviePlayer(CallLog& log) : mLog(log) { mLog.push_back("movie player created"); }
    ~RecordingMoviePlayer() override { mLog.push_back("movie player destroyed"); }
    void play(const char*, bool, bool, VideoPlaybackDelegate*) override {}
    void close() override {}
    bool isPlaying() override { return false; }
    void unsetDelegate(VideoPlaybackDelegate*) override {}

private:
    CallLog& mLog;
};

// Records each step of the start and the stop, then takes it as the
// default factory would (the managers being the recording doubles).
class RecordingFactory : public ServicesFactory {
public:
    explicit RecordingFactory(CallLog& log) : mLog(log) {}

    void startPushNotifications() override
    {
        // The real step runs first, since the line reports the observers present after it. With
        // both notification bits set, this step installs 3 and the local one adds none, so both
        // lines say 3.
        ServicesFactory::startPushNotifications();
        mLog.push_back("push notifications, observers " + std::to_string(observerCount() - mObserversBefore));
    }
    // Hands over a new object and keeps no pointer; servicesStop destroys it, which the
    // destructor's log line shows.
    GameConnectManager* createGameConnectManager() override { return new RecordingGameConnect(mLog); }
    MoviePlayer* createMoviePlayer() override { return new RecordingMoviePlayer(mLog); }
    void startAnalyticsSwitch() override
    {
        ServicesFactory::startAnalyticsSwitch();
        mLog.push_back("analytics switch on");
    }
    void startLocalNotifications() override
    {
        ServicesFactory::startLocalNotifications();
        mLog.push_back("local notifications, observers " + std::to_string(observerCount() - mObserversBefore));
    }
    void createShareService() override
    {
        ServicesFactory::createShareService();
        mLog.push_back("share service created");
    }
    // mbCloudSupported is read at creation, so a test must change it before servicesStart.
    CloudStorage* createCloudStorage() override { return new RecordingCloud(mLog, mbCloudSupported); }
    void stopPushNotifications() override
    {
        // After the base step the difference is 0 when as many observers were removed as
        // installed. It is unsigned: removing more would give a huge number and fail the
        // comparison too.
        ServicesFactory::stopPushNotifications();
        mLog.push_back("observers removed, left " + std::to_string(observerCount() - mObserversBefore));
    }
    void stopAnalyticsSwitch() override
    {
        ServicesFactory::stopAnalyticsSwitch();
        mLog.push_back("analytics switch off");
    }
    void destroyShareService() override
    {
        ServicesFactory::destroyShareService();
        mLog.push_back("share service destroyed");
    }

    bool mbCloudSupported = true;
    // Taken when the fixture is built, before the factory is installed and any service starts.
    size_t mObserversBefore = observerCount();

private:
    CallLog& mLog;
};

// Gives each test the recording factory and an empty log, and ends whatever services the test
// leaves running.
class ServicesRegistry : public ::testing::Test {
protected:
    void SetUp() override { ServicesFactory::install(&mFactory); }
    void TearDown() override
    {
        // Harmless for a test that has already stopped, since a second stop does nothing. The stop
        // goes before the uninstall because its steps run through the factory.
        servicesStop();
        ServicesFactory::install(nullptr);
    }
    // The log of what the call did.
    CallLog run(const std::function<void()>& call)
    {
        // Dropping earlier lines lets an expected log list only this call's steps; the return is a
        // copy, so later calls do not change it.
        mLog.clear();
        call();
        return mLog;
    }

    // Declared before mFactory, which holds a reference to it: members are built in this order and
    // destroyed in reverse.
    CallLog mLog;
    RecordingFactory mFactory{mLog};
};

// Global because recordStep is a plain function with no object to keep the log in.
CallLog gSteps;

void recordStep(bool start, const char* service) { gSteps.push_back((start ? "started " : "stopped ") + std::string(service)); }

// Covers the services behind the seven flag bits used here, with one observers check for both
// notification bits. It serves as a precondition and as the check after a stop.
bool nothingExists()
{
    return !serviceGameConnect() && !serviceMoviePlayer() && !serviceCloudStorage() && !serviceShareAvailable()
           && !servicePushNotificationsStarted() && !AnalyticsSwitch::isStarted();
}

} // namespace

TEST_F(ServicesRegistry, TheClientsFlagsCreateEveryServiceInTableOrderAndTheStopEndsThemInItsOwn)
{
    // Each initialize directly follows its own creation, before the next service is made. The push
    // step is absent from the log because its bit is not set.
    EXPECT_EQ(run([] { servicesStart({kClientFlags}); }),
              (CallLog{"game connect created", "game connect initialize", "movie player created",
                       "analytics switch on", "local notifications, observers 3", "share service created",
                       "cloud storage created", "cloud storage initialize"}))
        << "bit 10 is clear: the local notifications install the observers";
    EXPECT_NE(serviceGameConnect(), nullptr);
    EXPECT_NE(serviceMoviePlayer(), nullptr);
    EXPECT_NE(serviceCloudStorage(), nullptr);
    EXPECT_TRUE(serviceShareAvailable());
    // True without the push bit, because the local notifications step installed the same
    // observers.
    EXPECT_TRUE(servicePushNotificationsStarted());
    EXPECT_TRUE(serviceAnalyticsSwitchIsStarted());
    EXPECT_TRUE(serviceAnalyticsSwitchEndProvider1());
    EXPECT_TRUE(serviceAnalyticsSwitchEndProvider2());
    EXPECT_TRUE(serviceAnalyticsSwitchProviderQuery());

    EXPECT_EQ(run([] { servicesStart({kClientFlags}); }), CallLog{}) << "a second start changes nothing";
    // Also nothing for a bit that the first start did not have: the push step would have written a
    // line.
    EXPECT_EQ(run([] { servicesStart({kServicePushNotifications}); }), CallLog{});
    EXPECT_EQ(run(servicesTick), (CallLog{"game connect dispatch", "cloud storage dispatch"}));

    // Not the reverse of the start: the observers go first, and game connect ends before the share
    // service, though it was started earlier. The cloud storage is shut down while it still
    // exists, then destroyed.
    EXPECT_EQ(run(servicesStop), (CallLog{"observers removed, left 0", "analytics switch off", "movie player destroyed",
                                          "game connect destroyed", "share service destroyed",
                                          "cloud storage shutdown", "cloud storage destroyed"}));
    EXPECT_TRUE(nothingExists());
    EXPECT_FALSE(serviceAnalyticsSwitchIsStarted());
    EXPECT_FALSE(serviceAnalyticsSwitchProviderQuery());
    EXPECT_EQ(run(servicesStop), CallLog{}) << "a second stop does nothing";
    EXPECT_EQ(run(servicesTick), CallLog{});
}

TEST_F(ServicesRegistry, TheStepReportNamesEachStepDone)
{
    // The list is global and would still hold lines from an earlier run of this test, for example
    // when tests are repeated in one process.
    gSteps.clear();
    setServicesStepReport(&recordStep);
    // The push bit is added so that the step for the observers is reported too.
    servicesStart({kClientFlags | kServicePushNotifications});
    servicesStart({kClientFlags});
    servicesStop();
    // With the report off, the share service's start and stop add no lines to the 13 expected
    // below.
    setServicesStepReport(nullptr);
    servicesStart({kServiceShare});
    servicesStop();
    // Seven starts but six stops: local notifications have no stop step of their own, as the one
    // for the observers covers both bits.
    EXPECT_EQ(gSteps, (CallLog{"started notification observers", "started game connect manager",
                               "started movie player", "started analytics switch", "started local notifications",
                               "started share service", "started cloud storage", "stopped notification observers",
                               "stopped analytics switch", "stopped movie player", "stopped game connect manager",
                               "stopped share service", "stopped cloud storage"}));
}

// One row per flag word, with the log that its start and its stop must give. Bits without a
// service must be ignored: 0x1038 is bits 3, 4, 5 and 12 together (8 + 16 + 32 + 4096), first
// tried one by one.
TEST_F(ServicesRegistry, FlagWordsTable)
{
    struct Case {
        const char* mpWhat;
        uint32_t mFlags;
        CallLog mStart;
        CallLog mStop;
    };
    const Case cases[] = {
        {"kiosk: all but cloud storage", kKioskFlags,
         {"game connect created", "game connect initialize", "movie player created", "analytics switch on",
          "local notifications, observers 3", "share service created"},
         {"observers removed, left 0", "analytics switch off", "movie player destroyed", "game connect destroyed",
          "share service destroyed"}},
        {"the movie player alone", kServiceMoviePlayer, {"movie player created"}, {"movie player destroyed"}},
        {"both notification bits install the observers once", 0xC00,
         {"push notifications, observers 3", "local notifications, observers 3"},
         {"observers removed, left 0"}},
        {"bit 3", 1u << 3, {}, {}},
        {"bit 4", 1u << 4, {}, {}},
        {"bit 5", 1u << 5, {}, {}},
        {"bit 12", 1u << 12, {}, {}},
        {"bits 3, 4, 5 and 12", 0x1038, {}, {}},
        {"none", 0, {}, {}},
        {"every other bit", ~(kServicePushNotifications | kServiceGameConnect | kServiceMoviePlayer
                              | kServiceAnalyticsSwitch | kServiceLocalNotifications | kServiceShare
                              | kServiceCloudStorage),
         {},
         {}},
        {"cloud storage alone", kServiceCloudStorage, {"cloud storage created", "cloud storage initialize"},
         {"cloud storage shutdown", "cloud storage destroyed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        EXPECT_EQ(run([&] { servicesStart({c.mFlags}); }), c.mStart);
        EXPECT_EQ(run(servicesStop), c.mStop);
        // The rows share one registry and one factory, so each must end with nothing left, or the
        // next row's start would be ignored.
        EXPECT_TRUE(nothingExists());
    }
}

// The tick skips a cloud storage that is not supported; the stop shuts
// only a supported one down but destroys it all the same.
TEST_F(ServicesRegistry, AnUnsupportedCloudStorageIsSkippedByTheTickAndStillDestroyed)
{
    mFactory.mbCloudSupported = false;
    servicesStart({kServiceCloudStorage});
    Kiv::Services::Testing::RecordingCloudListener listener("C", mLog);
    serviceCloudStorageAddListener(&listener);
    // Queues a record first, so the empty log shows that the tick left it alone, not that the
    // queue was empty.
    serviceCloudStorage()->postDataChanged();
    EXPECT_EQ(run(servicesTick), CallLog{});
    EXPECT_EQ(run(servicesStop), CallLog{"cloud storage destroyed"});
    EXPECT_EQ(serviceCloudStorage(), nullptr);
}

TEST_F(ServicesRegistry, ForwardersReachTheirServiceOperation)
{
    // Started once for all rows; run() clears the creation lines before the first of them is
    // compared.
    servicesStart({kServiceGameConnect | kServiceCloudStorage});
    struct Case {
        const char* mpExpected;
        std::function<bool()> mCall; // its answer, true when the forwarder answers nothing
    };
    // Two default entries: only their number appears in the log line.
    const GameConnectAchievements two(2);
    // Calls without an answer use the comma operator to give true. The authenticate forwarder
    // answers true because a service is there, not because a sign-in worked: the double only logs.
    const Case cases[] = {
        {"authenticate 10", [] { return serviceGameConnectAuthenticate(true, false); }},
        {"loadAchievements", [] { return serviceGameConnectLoadAchievements(), true; }},
        {"submitAchievements 2 1", [&] { return serviceGameConnectSubmitAchievements(two, true), true; }},
        {"post 9 $Startup", [] { return serviceGameConnectPost(9, "$Startup"), true; }},
        {"postCode 4", [] { return serviceGameConnectPostCode(4), true; }},
        {"isAccessPointAvailable", serviceGameConnectIsAccessPointAvailable},
        {"isShowingAccessPoint", serviceGameConnectIsShowingAccessPoint},
        {"isShowingDashboard", serviceGameConnectIsShowingDashboard},
        {"setAccessPointVisible 1 3",
         [] { return serviceGameConnectSetAccessPointVisible(true, ACCESS_POINT_BOTTOM_RIGHT), true; }},
        {"activateAccessPoint", [] { return serviceGameConnectActivateAccessPoint(), true; }},
        {"focusAccessPoint 1", [] { return serviceGameConnectFocusAccessPoint(true), true; }},
        {"getAccessPointRect",
         [] {
             // Zero at first, so the comparison holds only when the forwarder has passed on all
             // four outputs.
             int32_t x = 0, y = 0, width = 0, height = 0;
             serviceGameConnectGetAccessPointRect(x, y, width, height);
             return x == 1 && y == 2 && width == 3 && height == 4;
         }},
        {"showDashboard", [] { return serviceGameConnectShowDashboard(), true; }},
        {"metPlayer G:7 1", [] { return serviceGameConnectMetPlayer("G:7", true), true; }},
        {"viewPlayer G:7", [] { return serviceGameConnectViewPlayer("G:7"), true; }},
        {"isCrossPlayAvailable", serviceGameConnectIsCrossPlayAvailable},
        {"hasCrossPlayPrivileges", [] { return !serviceGameConnectHasCrossPlayPrivileges(); }},
        {"requestCrossPlayPrivileges", [] { return serviceGameConnectRequestCrossPlayPrivileges(), true; }},
        {"isPlayerUnderAge", serviceGameConnectIsPlayerUnderAge},
        {"isMultiplayerRestricted", serviceGameConnectIsMultiplayerRestricted},
        {"checkMultiplayerPermission", [] { return serviceGameConnectCheckMultiplayerPermission(), true; }},
        {"isAccountAvailable", serviceCloudStorageIsAccountAvailable},
        {"loadData K sync", [] { return serviceCloudStorageLoadData("K") == "text of K"; }},
        {"loadData K async", [] { return serviceCloudStorageLoadDataAsync("K"), true; }},
        {"storeData K v async", [] { return serviceCloudStorageStoreDataAsync("K", "v"), true; }},
        {"removeData K sync", [] { return serviceCloudStorageRemoveData("K"), true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpExpected);
        bool answer = false;
        // Compares the whole log, so a forwarder that reaches a second operation fails just like
        // one that reaches none.
        EXPECT_EQ(run([&] { answer = c.mCall(); }), CallLog{c.mpExpected});
        EXPECT_TRUE(answer);
    }
    EXPECT_TRUE(serviceGameConnectExists());
}

// Uses no fixture, so this test installs no factory and starts no service; the forwarders must
// cope with the missing service on their own.
TEST(ServicesWithoutStart, EveryForwarderAnswersItsNeutralValue)
{
    // Ends the test here if an earlier one left a service running, as the answers below would then
    // come from it.
    ASSERT_TRUE(nothingExists());
    const std::pair<const char*, std::function<bool()>> falseQueries[] = {
        {"exists", serviceGameConnectExists},
        {"authenticate", [] { return serviceGameConnectAuthenticate(false, true); }},
        {"is authenticated", serviceGameConnectIsAuthenticated},
        {"access point available", serviceGameConnectIsAccessPointAvailable},
        {"showing access point", serviceGameConnectIsShowingAccessPoint},
        {"showing dashboard", serviceGameConnectIsShowingDashboard},
        {"cross-play available", serviceGameConnectIsCrossPlayAvailable},
        {"under age", serviceGameConnectIsPlayerUnderAge},
        {"multiplayer restricted", serviceGameConnectIsMultiplayerRestricted},
        {"cloud account", serviceCloudStorageIsAccountAvailable},
        {"analytics switch", serviceAnalyticsSwitchIsStarted},
        {"analytics provider 1", serviceAnalyticsSwitchEndProvider1},
        {"analytics provider 2", serviceAnalyticsSwitchEndProvider2},
        {"analytics provider query", serviceAnalyticsSwitchProviderQuery},
    };
    for (const auto& [what, query] : falseQueries)
        EXPECT_FALSE(query()) << what;
    // Its answer without a service is true, so it cannot join the table of false answers above.
    EXPECT_TRUE(serviceGameConnectHasCrossPlayPrivileges());
    EXPECT_EQ(serviceGameConnectPlayerId(), "");
    EXPECT_EQ(serviceGameConnectDisplayName().str(), "");
    // Filled beforehand, so that a forwarder that clears its outputs is caught, not only one that
    // answers true.
    Kiv::Base::String id = "id", token = "token";
    EXPECT_FALSE(serviceGameConnectGetPlayerIdAndToken(id, token));
    EXPECT_EQ(id, "id");
    EXPECT_EQ(token, "token");
    int32_t x = 5, y = 6, width = 7, height = 8;
    serviceGameConnectGetAccessPointRect(x, y, width, height);
    EXPECT_EQ((std::vector<int32_t>{x, y, width, height}), (std::vector<int32_t>{5, 6, 7, 8})) << "outputs untouched";
    EXPECT_EQ(serviceCloudStorageLoadData("GameState0"), "");

    // The requests do nothing, null listeners included.
    CallLog log;
    // Both listeners write to the same log, so one check at the end covers them.
    Kiv::Services::Testing::RecordingGameConnectListener game("G", log);
    Kiv::Services::Testing::RecordingCloudListener cloud("C", log);
    serviceGameConnectAddListener(&game);
    serviceGameConnectAddListener(nullptr);
    serviceGameConnectRemoveListener(nullptr);
    serviceGameConnectLoadAchievements();
    serviceGameConnectSubmitAchievements(GameConnectAchievements(1), true);
    serviceGameConnectPost(9, "$Startup");
    serviceGameConnectPostCode(4);
    serviceGameConnectSetAccessPointVisible(true, ACCESS_POINT_TOP_LEFT);
    serviceGameConnectActivateAccessPoint();
    serviceGameConnectFocusAccessPoint(true);
    serviceGameConnectShowDashboard();
    serviceGameConnectMetPlayer("G:1", true);
    serviceGameConnectViewPlayer("G:1");
    serviceGameConnectRequestCrossPlayPrivileges();
    serviceGameConnectCheckMultiplayerPermission();
    serviceCloudStorageAddListener(&cloud);
    serviceCloudStorageAddListener(nullptr);
    serviceCloudStorageRemoveListener(nullptr);
    serviceCloudStorageLoadDataAsync("GameState0");
    serviceCloudStorageStoreDataAsync("GameState0", "text");
    serviceCloudStorageRemoveData("GameState0");
    // The tick and the stop must cope with an empty registry as well.
    servicesTick();
    servicesStop();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(nothingExists());
}

namespace {

// The Apple services over the stand-ins, the test thread being the main
// thread.
class ServicesOverStandIns : public Kiv::Services::Testing::GameKitRig {
protected:
    // Waits for the cloud helper's operations before calling the rig's settle(), so that tickAll()
    // can compare logs without racing the background work.
    void settleAll()
    {
        // The cast is unchecked and holds only while the running cloud storage is the Apple one,
        // so no factory that makes another kind may be installed here. A missing service or helper
        // is skipped.
        if (auto* cloud = static_cast<CloudStorageApple*>(serviceCloudStorage()))
            if (cloud->helper())
                cloud->helper()->waitForOperations();
        settle();
    }
    CallLog tickAll()
    {
        settleAll();
        // Cleared after settling, so the returned log holds only what the tick itself delivered.
        mLog.clear();
        servicesTick();
        return mLog;
    }

    Kiv::Testing::CloudSandbox mSandbox;
    // mLog comes from the rig, so it is built before this listener, and game connect and cloud
    // events end up in one ordered list.
    Kiv::Services::Testing::RecordingCloudListener mCloud{"C", mLog};
};

} // namespace

TEST_F(ServicesOverStandIns, TheClientsServicesAnswerThroughTheForwarders)
{
    set("gc_state", "signed-in");
    set("gc_player", "P1");
    set("gc_alias", "Ada");
    servicesStart({kClientFlags});
    serviceGameConnectAddListener(&mListener);
    serviceCloudStorageAddListener(&mCloud);
    // A signed-in state was set above, so a sign-in begun by the start itself would show up here.
    EXPECT_EQ(tickAll(), CallLog{}) << "the start signs nobody in and loads nothing";
    EXPECT_EQ(serviceGameConnectPlayerId(), "");

    // True means that the request was passed on; the sign-in itself arrives later as an event.
    ASSERT_TRUE(serviceGameConnectAuthenticate(true, false));
    serviceCloudStorageStoreDataAsync("GameState0", "saved text");
    // Both answers queued, then one tick.
    for (int i = 0; i < 500 && (serviceGameConnect()->queuedCount() == 0 || serviceCloudStorage()->queuedCount() == 0);
         ++i) {
        // At most 500 rounds with at least 2 ms of sleep each, so a missing answer ends the wait
        // after a second or more and fails the size check below instead of hanging.
        settleAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const CallLog first = tickAll();
    // Asserted, not just expected, since the next lines index both entries.
    ASSERT_EQ(first.size(), 2u);
    // rfind limited to position 0 is a test for a prefix; whatever follows the name in the line is
    // not compared.
    EXPECT_EQ(first[0].rfind("G: onAuthenticated P1 Ada", 0), 0u) << first[0];
    EXPECT_EQ(first[1], "C: onDataStored GameState0 1") << "game connect events come before cloud events";
    EXPECT_TRUE(serviceGameConnectIsAuthenticated());
    EXPECT_EQ(serviceGameConnectPlayerId(), "P1");
    EXPECT_EQ(serviceGameConnectDisplayName().str(), "Ada");

    // Answers within the call itself, without a tick.
    EXPECT_EQ(serviceCloudStorageLoadData("GameState0"), "saved text");
    // Emptied so that the next check sees only what the load call does; a listener called from
    // within it would leave a line.
    mLog.clear();
    serviceCloudStorageLoadDataAsync("GameState0");
    EXPECT_TRUE(mLog.empty()) << "the text comes as an event";
    EXPECT_EQ(tickAll(), CallLog{"C: onDataLoaded GameState0 'saved text' 1"});
    serviceCloudStorageRemoveData("GameState0");
    EXPECT_EQ(serviceCloudStorageLoadData("GameState0"), "");
    // Covers the synchronous load and remove above, which must leave no record in the queue.
    EXPECT_EQ(tickAll(), CallLog{}) << "synchronous calls post nothing";

    servicesStop();
    EXPECT_TRUE(nothingExists());
}
