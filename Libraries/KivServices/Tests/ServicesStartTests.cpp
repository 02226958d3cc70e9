// The services start, tick and stop: which flag bits create which manager,
// the Apple managers' answers from the platform stand-ins (no sign-in at the
// start, the record zone made once, loads failing before a sign-in) reaching
// listeners on the tick after their callback, the stand-in's settings, and
// the forwarders' neutral answers without a manager.
#include "KivServices/CloudStorage.h"
#include "KivServices/GameConnectManager.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"
#include "KivServices/Services.h"
#include "Platform/GameKit/GameKitHost.h"
#include "RecordingListeners.h"
#include "Testing/CloudSandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Services;
using Kiv::Services::Testing::CallLog;
using Kiv::Services::Testing::RecordingCloudListener;
using Kiv::Services::Testing::RecordingGameConnectListener;

namespace {

// The two masks differ in a single bit, 0x80000, which the client has and the kiosk lacks.
// FlagBitsChooseTheServices expects cloud storage for the first and not for the second, so here
// that bit decides it.
constexpr uint32_t kClientFlags = 0x8993E;
constexpr uint32_t kKioskFlags = 0x993E;

// The host's settings and the services are process-wide, reached through static and free
// functions, so both are cleared around each test. Tests add the listeners themselves, after
// servicesStart(), because adding one without a manager does nothing.
class ServicesStartTest : public ::testing::Test {
protected:
    void SetUp() override { Kiv::Platform::GameKitHost::reset(); }
    void TearDown() override
    {
        // Runs even when an ASSERT left the test body early, so no manager survives into the next
        // test, where servicesStart() would then change nothing.
        servicesStop();
        Kiv::Platform::GameKitHost::reset();
    }

    // Waits for the stand-ins' callbacks asked for so far.
    static void waitForCallbacks()
    {
        // The casts are unchecked and hold only while the services create the Apple managers. A
        // missing manager stays null through the cast and is skipped; cloud storage may also exist
        // without a helper.
        if (auto* game = static_cast<GameConnectManagerApple*>(serviceGameConnect()))
            game->helper().waitForCallbacks();
        if (auto* cloud = static_cast<CloudStorageApple*>(serviceCloudStorage()))
            if (cloud->helper())
                cloud->helper()->waitForOperations();
    }
    CallLog tick()
    {
        // Emptied first, so the returned copy holds just what this tick delivered. A listener
        // called before the tick would lose its entry here, and the test's comparison would show
        // it missing.
        mLog.clear();
        servicesTick();
        return mLog;
    }

    Kiv::Testing::CloudSandbox mCloudSandbox;
    // Declared ahead of the two listeners that write into it, so it is built before them and
    // destroyed after them. All three outlive TearDown(), where the managers are stopped.
    CallLog mLog;
    RecordingGameConnectListener mGame{"G", mLog};
    RecordingCloudListener mCloud{"C", mLog};
};

} // namespace

TEST_F(ServicesStartTest, TheClientsFlagsCreateBothManagersAndTheirAnswersArriveOnTheNextTick)
{
    // The start signs nobody in: a sign-in comes when the game asks for one.
    for (const char* state : {"signed-in", "signed-out"}) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(Kiv::Platform::GameKitHost::setValue("gc_state", state));
        ASSERT_TRUE(Kiv::Platform::GameKitHost::setValue("gc_player", "P1"));
        ASSERT_TRUE(Kiv::Platform::GameKitHost::setValue("gc_alias", "Ada"));
        servicesStart({kClientFlags});
        ASSERT_TRUE(serviceGameConnectExists());
        ASSERT_NE(serviceCloudStorage(), nullptr);
        serviceGameConnectAddListener(&mGame);
        serviceCloudStorageAddListener(&mCloud);
        waitForCallbacks();
        EXPECT_TRUE(tick().empty()) << "nothing answers a start";
        serviceCloudStorage()->initialize();
        waitForCallbacks();
        EXPECT_TRUE(tick().empty()) << "a second initialize posts nothing";
        EXPECT_FALSE(serviceGameConnect()->isAuthenticated());
        servicesStop();
        EXPECT_FALSE(serviceGameConnectExists());
        EXPECT_EQ(serviceCloudStorage(), nullptr);
    }
}

TEST_F(ServicesStartTest, LoadsAnswerOnGameKitsThreadAndFailAtOnceBeforeSignIn)
{
    servicesStart({kServiceGameConnect});
    auto* game = static_cast<GameConnectManagerApple*>(serviceGameConnect());
    ASSERT_NE(game, nullptr);
    serviceGameConnectAddListener(&mGame);
    game->loadFriends();
    game->loadAchievements();
    game->refreshFriendsAuthorization();
    // No waitForCallbacks() stands before this tick: without a sign-in the three answers are
    // already waiting when the calls return, in call order.
    EXPECT_EQ(tick(), (CallLog{"G: onFriendsLoadFailed", "G: onAchievementsLoadFailed",
                               "G: onFriendsAuthorizationChanged 0"}));
    // A GameKit answer comes on the helper's GameKit thread.
    std::thread::id thread;
    bool onQueue = false;
    // The block writes to locals by reference, so waitForCallbacks() has to return before they are
    // read or go out of scope.
    game->helper().gameKitQueue().addOperation([&] {
        thread = std::this_thread::get_id();
        onQueue = game->helper().gameKitQueue().isCurrent();
    });
    game->helper().waitForCallbacks();
    // Proves that the block ran. The thread comparison below cannot do so by itself, as a default
    // std::thread::id, left in place if the block never ran, also differs from this thread's.
    EXPECT_TRUE(onQueue);
    EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(ServicesStartTest, FlagBitsChooseTheServices)
{
    struct Case {
        uint32_t mFlags;
        bool mbGameConnect;
        bool mbCloud;
    };
    const Case cases[] = {
        {kClientFlags, true, true},
        {kKioskFlags, true, false},
        {kServiceCloudStorage, false, true},
        {0, false, false},
        {~(kServiceGameConnect | kServiceCloudStorage), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mFlags);
        servicesStart({c.mFlags});
        EXPECT_EQ(serviceGameConnectExists(), c.mbGameConnect);
        EXPECT_EQ(serviceCloudStorage() != nullptr, c.mbCloud);
        waitForCallbacks();
        servicesStop();
    }
}

TEST_F(ServicesStartTest, WithoutServicesEveryCallDoesNothing)
{
    servicesTick();
    servicesStop();
    EXPECT_FALSE(serviceGameConnectExists());
    EXPECT_EQ(serviceGameConnect(), nullptr);
    EXPECT_EQ(serviceCloudStorage(), nullptr);
    serviceGameConnectAddListener(&mGame);
    serviceGameConnectRemoveListener(&mGame);
    serviceGameConnectAddListener(nullptr);
    serviceCloudStorageAddListener(&mCloud);
    serviceCloudStorageRemoveListener(nullptr);

    // A second start while services exist changes nothing.
    servicesStart({kServiceGameConnect});
    GameConnectManager* first = serviceGameConnect();
    // Asks for cloud storage as well, yet the first set stays as it is: the same game manager and
    // still no cloud manager. Changing the set takes a servicesStop() first.
    servicesStart({kClientFlags});
    EXPECT_EQ(serviceGameConnect(), first);
    EXPECT_EQ(serviceCloudStorage(), nullptr);
    serviceGameConnectAddListener(nullptr);
    serviceCloudStorageAddListener(nullptr);
    serviceGameConnectRemoveListener(&mGame);
    waitForCallbacks();
    EXPECT_EQ(tick(), CallLog{}) << "signed out by default, and no listener";
    EXPECT_TRUE(mLog.empty());
}

TEST(GameKitHostTest, SettingsAreCheckedAndKept)
{
    struct Case {
        const char* mpKey;
        const char* mpValue;
        bool mbAccepted;
    };
    // The rows run in order against one shared state: an accepted value replaces the earlier one
    // and a refused one must leave it alone. For gc_friends the first row stores two friends, then
    // "F1", ":Bo" and "F1:B:o" are refused, and the two friends remain for the checks below.
    const Case cases[] = {
        {"gc_state", "signed-in", true},    {"gc_state", "offline", true},        {"gc_state", "underage", true},
        {"gc_state", "restricted", true},   {"gc_state", "signed-out", true},     {"gc_state", "yes", false},
        {"gc_state", "", false},            {"gc_player", "G:123", true},         {"gc_player", "", false},
        {"gc_alias", "", true},             {"gc_alias", "Zoë", true},            {"gc_other", "1", false},
        {"gc_friends", "F1:Bo,F2:Cy:transient", true}, {"gc_friends", "F1", false}, {"gc_friends", ":Bo", false},
        {"gc_friends", "F1:B:o", false},    {"gc_friends_auth", "3", true},       {"gc_friends_auth", "4", false},
        {"gc_friends_auth", "", false},     {"gc_login", "screen", true},         {"gc_login", "always", false},
        {"gc_key", "", false},              {"gc_key", "/k.pem", true},           {"gc_signature", "fail", true},
        {"gc_signature", "no", false},      {"gc_public_key_url", "https://k.test/key", true},
        {"", "", false},
    };
    // This test has no fixture, so it clears the process-wide settings itself, here and at the
    // end.
    Kiv::Platform::GameKitHost::reset();
    const Kiv::Platform::GameKitHost::Settings defaults = Kiv::Platform::GameKitHost::settings();
    EXPECT_EQ(defaults.mState, Kiv::Platform::GameKitHost::PlayerState::SignedOut);
    EXPECT_EQ(defaults.mPlayerId, "local-player");
    EXPECT_EQ(defaults.mAlias, "Player");
    EXPECT_FALSE(defaults.mbLoginScreen);
    for (const Case& c : cases)
        EXPECT_EQ(Kiv::Platform::GameKitHost::setValue(c.mpKey, c.mpValue), c.mbAccepted) << c.mpKey << "=" << c.mpValue;
    const Kiv::Platform::GameKitHost::Settings settings = Kiv::Platform::GameKitHost::settings();
    EXPECT_EQ(settings.mState, Kiv::Platform::GameKitHost::PlayerState::SignedOut);
    EXPECT_EQ(settings.mPlayerId, "G:123");
    EXPECT_EQ(settings.mAlias, "Zoë");
    ASSERT_EQ(settings.mFriends.size(), 2u);
    EXPECT_TRUE(settings.mFriends[0].mbPersistent);
    EXPECT_EQ(settings.mFriends[1].mName, "Cy");
    EXPECT_FALSE(settings.mFriends[1].mbPersistent);
    EXPECT_EQ(settings.mFriendsAuthorization, 3);
    EXPECT_TRUE(settings.mbLoginScreen);
    EXPECT_EQ(settings.mKeyPath, "/k.pem");
    EXPECT_TRUE(settings.mbSignatureFails);
    EXPECT_EQ(settings.mPublicKeyUrl, "https://k.test/key");
    Kiv::Platform::GameKitHost::reset();
}

namespace {

// Both instances append to one vector owned by the test, which makes the order between the
// services visible. The vector has to outlive them.
struct RecordingStatusService : Kiv::Services::StatusService {
    explicit RecordingStatusService(std::vector<std::string>& heard, const char* name) : mHeard(heard), mName(name) {}
    void onStatus(uint32_t code, const char* text) override
    {
        // A post of a code alone arrives with a null text, which std::string cannot be built from,
        // so it is written as "(none)": code 4 gives "first 4 (none)".
        mHeard.push_back(mName + " " + std::to_string(code) + " " + (text ? text : "(none)"));
    }
    std::vector<std::string>& mHeard;
    std::string mName;
};

} // namespace

TEST(HubStatus, NotificationsReachTheRegisteredServicesInOrderAndNothingWithoutAHub)
{
    std::vector<std::string> heard;
    RecordingStatusService first(heard, "first");
    RecordingStatusService second(heard, "second");
    serviceGameConnectPost(9, "$Startup"); // no hub: nothing, no crash
    servicesStart({kServiceGameConnect});
    ASSERT_NE(serviceGameConnect(), nullptr);
    serviceGameConnect()->addStatusService(&first);
    serviceGameConnect()->addStatusService(&second);
    serviceGameConnect()->addStatusService(&first); // held once
    serviceGameConnect()->addStatusService(nullptr);
    serviceGameConnectPostCode(4);
    serviceGameConnectPost(9, "$Startup");
    // One removal is enough although this service was added twice, because the second add left a
    // single entry.
    serviceGameConnect()->removeStatusService(&first);
    serviceGameConnectPost(3, "$StatusSolo");
    // Delivery needs no servicesTick(). Two posts to two services give four entries, and the third
    // post reaches only the second service, which makes five.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 4 (none)", "second 4 (none)", "first 9 $Startup",
                                               "second 9 $Startup", "second 3 $StatusSolo"}));
    servicesStop();
    serviceGameConnectPostCode(4);
    EXPECT_EQ(heard.size(), 5u);
}
