// The Game Center form of the game connect manager: achievements through the
// stand-in's per-player file (percent limits, NaN, a later process of the
// same account), the access point's rectangle and position, the account's
// restrictions, friends and their authorization by system version.
#include "GameKitRig.h"
#include "Platform/UIKit/UIApplication.h"

#include <cmath>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <limits>
#include <string>
#include <vector>

using namespace Kiv::Services;
using Kiv::Services::Testing::CallLog;
using Kiv::Services::Testing::GameKitRig;

namespace {

class GameConnectApple : public GameKitRig {
protected:
    GameConnectManagerApple& signedIn(const char* state = "signed-in")
    {
        set("gc_state", state);
        set("gc_player", "P1");
        set("gc_alias", "Ada");
        GameConnectManagerApple& manager = start();
        manager.authenticate(false, false);
        // This tick takes the authentication call, which would otherwise turn up in the first tick
        // of the case. EXPECT is used because gtest's fatal assertions cannot stand in a function
        // that returns a value.
        EXPECT_EQ(tick(), CallLog{"G: onAuthenticated P1 Ada ''"});
        return manager;
    }
};

} // namespace

TEST_F(GameConnectApple, AchievementsBeforeSignInFailAndAfterItLoadAtTheirPercent)
{
    set("gc_state", "signed-in");
    GameConnectManagerApple& early = start();
    early.loadAchievements();
    EXPECT_EQ(tick(), CallLog{"G: onAchievementsLoadFailed"});
    EXPECT_TRUE(early.achievements().empty());
    servicesStop();

    GameConnectManagerApple& manager = signedIn();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Completed at 0.3 counts 100; 1.7 and -0.2 are limited; NaN counts 0.
    manager.submitAchievements({{"done", 0.3f, true}, {"over", 1.7f, false}, {"under", -0.2f, false},
                                {"nan", nan, false}},
                               true);
    // Of the next five calls only this one changes a record. The empty and null identifiers and
    // the empty list add nothing, and the NaN report counts 0, which does not lower the 0.5
    // already there.
    manager.submitAchievement("half", false, 0.5f);
    manager.submitAchievement("", false, 0.5f);
    manager.submitAchievement(nullptr, false, 0.5f);
    manager.submitAchievements({}, false);
    manager.submitAchievement("half", false, nan);
    manager.loadAchievements();
    // Records come back in the order they were first submitted. "over" was submitted as not
    // completed, yet ends in 1 because its limited progress reaches the full percent.
    EXPECT_EQ(tick(), CallLog{"G: onAchievementsLoaded [done:1:1,over:1:1,under:0:0,nan:0:0,half:0.5:0]"});
    EXPECT_EQ(GameConnectManagerApple::percentOf(nan), 0.0);
    EXPECT_EQ(GameConnectManagerApple::percentOf(0.25f), 25.0);
}

TEST_F(GameConnectApple, AchievementsReportedBeforeAreLoadedAfterARestartOnTheSameCloudRoot)
{
    GameConnectManagerApple& first = signedIn();
    first.submitAchievements({{"a", 0.25f, false}, {"b", 1.0f, true}}, false);
    // The report has to get through before the services stop, since the later load has nothing but
    // its file to go by.
    settle();
    const std::string file = Kiv::Platform::GKAchievements::filePath();
    servicesStop();
    // What one process of the account leaves is all a later one has.
    Kiv::Platform::GKLocalPlayer::local().reset();
    GameConnectManagerApple& later = signedIn();
    EXPECT_EQ(Kiv::Platform::GKAchievements::filePath(), file);
    // rfind() with position 0 can match only at the start, so this checks that the path begins
    // with the player's folder under the cloud root.
    EXPECT_EQ(file.rfind(mDir.file("cloud/gamekit/P1/"), 0), 0u) << file;
    later.loadAchievements();
    EXPECT_EQ(tick(), CallLog{"G: onAchievementsLoaded [a:0.25:0,b:1:1]"});
    // A lower report keeps the higher percent; a reset clears them.
    later.submitAchievement("a", false, 0.1f);
    later.loadAchievements();
    EXPECT_EQ(tick(), CallLog{"G: onAchievementsLoaded [a:0.25:0,b:1:1]"});
    later.resetAchievements();
    later.loadAchievements();
    EXPECT_EQ(tick(), CallLog{"G: onAchievementsLoaded []"});
    // A file that is not achievement records fails the load.
    ASSERT_TRUE(mDir.write("cloud/gamekit/P1/achievements.json", "[1"));
    later.loadAchievements();
    // The load before this one succeeded, so the failure shows that each load reads the file again
    // and does not answer from memory.
    EXPECT_EQ(tick(), CallLog{"G: onAchievementsLoadFailed"});
}

// The writing side of the two-process case: runs only when that case starts
// this program again with the shared cloud root in the environment.
TEST_F(GameConnectApple, WriterProcessOfTheSharedCloudRoot)
{
    // In an ordinary run the variable is absent and the case skips. A skipped case does not make
    // the program fail, so the starting side needs the loaded achievements, not just the exit
    // status, as proof of the write.
    const char* root = std::getenv("KIV_TEST_SHARED_CLOUD_ROOT");
    if (!root)
        GTEST_SKIP() << "started by AnotherProcessOfTheAccountLoadsWhatOneReported";
    // Replaces the root that SetUp() chose in this process's own folder; it must happen before the
    // sign-in and the report, or the records land where the other process does not look.
    ASSERT_TRUE(Kiv::Platform::HostProfile::current().setCloudRoot(root));
    GameConnectManagerApple& manager = signedIn();
    manager.submitAchievements({{"a", 0.25f, false}, {"b", 1.0f, true}}, false);
    settle();
}

TEST_F(GameConnectApple, AnotherProcessOfTheAccountLoadsWhatOneReported)
{
    const std::string root = mDir.file("shared");
    // Made before the fork: the child only execs.
    const std::string shared = "KIV_TEST_SHARED_CLOUD_ROOT=" + root;
    std::vector<char*> environment;
    // Only the pointers are copied, so the strings they point to, including shared, must stay
    // alive until the exec. The list has to end in a null pointer.
    for (char** entry = environ; *entry; ++entry)
        environment.push_back(*entry);
    environment.push_back(const_cast<char*>(shared.c_str()));
    environment.push_back(nullptr);
    // The child has only the thread that called fork(). A lock held by another thread at that
    // moment, such as the allocator's, would stay locked there, so nothing may allocate between
    // here and the exec.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // /proc/self/exe is the running test program itself, and the next argument is only its
        // argv[0]. The filter spells out the writer case's full name, so renaming that case means
        // changing it here too.
        execle("/proc/self/exe", "KivServicesTests", "--gtest_filter=GameConnectApple.WriterProcessOfTheSharedCloudRoot",
               static_cast<char*>(nullptr), environment.data());
        // Reached only if the exec fails. _exit() skips the exit handlers and the stream buffers
        // copied from the parent, and the non-zero status fails the check below.
        _exit(127);
    }
    int status = 0;
    // Waiting here orders the two processes: the manager below starts only after the writer has
    // ended. WEXITSTATUS has a meaning only once WIFEXITED holds, hence the order in the next
    // check.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer process failed";

    ASSERT_TRUE(Kiv::Platform::HostProfile::current().setCloudRoot(root));
    GameConnectManagerApple& manager = signedIn();
    manager.loadAchievements();
    EXPECT_EQ(tick(), CallLog{"G: onAchievementsLoaded [a:0.25:0,b:1:1]"});
}

TEST_F(GameConnectApple, AccessPointRectangleAndPosition)
{
    GameConnectManagerApple& manager = signedIn();
    Kiv::Platform::DeviceProfile::current().mScale = 3.0;
    struct Case {
        const char* mpName;
        Kiv::Platform::CGRect mFrame;
        int32_t mX, mY, mWidth, mHeight;
    };
    const double huge = 1e12;
    // Frames are multiplied by the scale and then cut: 10.5 * 3 = 31.5 gives 31, and 20.2 * 3 =
    // 60.6 gives 60.
    const Case cases[] = {
        {"scale 3, truncated toward zero", {1.0, 2.0, 10.5, 20.2}, 3, 6, 31, 60},
        {"beyond the i32 range: limited to it", {-huge, huge, huge, 0.0}, INT32_MIN, INT32_MAX, INT32_MAX, 0},
        {"NaN counts 0", {std::nan(""), 0.0, 1.0, 1.0}, 0, 0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        Kiv::Platform::GKAccessPoint::shared().setFrame(c.mFrame);
        // The outputs start at -1, a value no row expects, so one that is left unwritten shows.
        int32_t x = -1, y = -1, width = -1, height = -1;
        EXPECT_TRUE(manager.getAccessPointRect(x, y, width, height));
        EXPECT_EQ(x, c.mX);
        EXPECT_EQ(y, c.mY);
        EXPECT_EQ(width, c.mWidth);
        EXPECT_EQ(height, c.mHeight);
    }

    EXPECT_TRUE(manager.isAccessPointAvailable());
    manager.setAccessPointVisible(true, AccessPointPosition(3));
    settle();
    EXPECT_TRUE(manager.isShowingAccessPoint());
    EXPECT_EQ(Kiv::Platform::GKAccessPoint::shared().location(), Kiv::Platform::kGKAccessPointLocationBottomTrailing);
    // Position 7 moves the point to top leading; it does not leave it at the bottom trailing
    // corner set just before.
    manager.setAccessPointVisible(true, AccessPointPosition(7));
    settle();
    EXPECT_EQ(Kiv::Platform::GKAccessPoint::shared().location(), Kiv::Platform::kGKAccessPointLocationTopLeading);
    EXPECT_FALSE(manager.isShowingDashboard());
    manager.activateAccessPoint();
    settle();
    EXPECT_TRUE(manager.isShowingDashboard());
    // The dismissal is handed straight to the helper, and the dashboard must count as closed at
    // once, with no settle() in between.
    manager.helper().gameCenterViewControllerDidFinish();
    EXPECT_FALSE(manager.isShowingDashboard());
    manager.setAccessPointVisible(false, ACCESS_POINT_TOP_LEFT);
    settle();
    EXPECT_FALSE(manager.isShowingAccessPoint());

    // Before 14.5 there is no access point: the zero rectangle, still true.
    Kiv::Platform::DeviceProfile::current().mSystemVersion = "14.4.2";
    int32_t x = -1, y = -1, width = -1, height = -1;
    EXPECT_TRUE(manager.getAccessPointRect(x, y, width, height));
    // The last frame set would still give 0 + 0 + 3 + 3 = 6 and untouched outputs -4, so a sum of
    // 0 comes from the system version.
    EXPECT_EQ(x + y + width + height, 0);
    EXPECT_FALSE(manager.isAccessPointAvailable());
}

TEST_F(GameConnectApple, ScreensOnlyForAnAuthenticatedPlayerFrom14)
{
    GameConnectManagerApple& manager = signedIn();
    manager.showDashboard();
    manager.showAchievements();
    settle();
    Kiv::Platform::DeviceProfile::current().mSystemVersion = "13.7";
    manager.showDashboard();
    settle();
    // Three screens were asked for but two are recorded: the request made on 13.7 opens nothing.
    EXPECT_EQ(Kiv::Platform::GameKitHost::screens(), (std::vector<std::string>{"dashboard", "achievements"}));
    manager.openPlatformSettings();
    const std::vector<std::string>& opened = Kiv::Platform::UIApplication::sharedApplication().openedUrls();
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), Kiv::Platform::kUIApplicationOpenSettingsURLString);
}

TEST_F(GameConnectApple, RestrictionsOfTheAccount)
{
    struct Case {
        const char* mpState;
        bool mbUnderAge;
        bool mbRestricted;
        CallLog mPermission;
    };
    // Being under age does not restrict multiplayer by itself: that row still gets the allowed
    // call.
    const Case cases[] = {
        {"signed-in", false, false, {"G: onMultiplayerAllowed"}},
        {"underage", true, false, {"G: onMultiplayerAllowed"}},
        {"restricted", false, true, {"G: onMultiplayerRestricted"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpState);
        // Must come before signedIn(), which sets the values that this clears.
        resetStandIns();
        GameConnectManagerApple& manager = signedIn(c.mpState);
        EXPECT_EQ(manager.isPlayerUnderAge(), c.mbUnderAge);
        EXPECT_EQ(manager.isMultiplayerRestricted(), c.mbRestricted);
        manager.checkMultiplayerPermission();
        EXPECT_EQ(tick(), c.mPermission);
        manager.requestCrossPlayPrivileges();
        EXPECT_EQ(tick(), CallLog{"G: onCrossPlayPrivilegesSuccess"});
        EXPECT_FALSE(manager.isCrossPlayAvailable());
        EXPECT_TRUE(manager.hasCrossPlayPrivileges());
        EXPECT_EQ(manager.getProviderId(), "apple_game_center");
        EXPECT_EQ(manager.getServiceNameKey(), "PLATFORM_CONNECT_NAME_GAME_CENTER");
        servicesStop();
    }
}

TEST_F(GameConnectApple, FriendsAuthorizationByStatusAndSystem)
{
    struct Case {
        const char* mpStatus;
        const char* mpVersion;
        CallLog mRefresh;
        CallLog mFriends;
        std::vector<std::string> mScreens;
    };
    // Friends load in exactly the rows whose refresh reports 1. Status 3 is enough on 17.0 but not
    // on 14.4. F2, set up as transient, is missing from every expected list.
    const Case cases[] = {
        {"0", "17.0", {"G: onFriendsAuthorizationChanged 1"}, {"G: onFriendsLoaded F1/Bo"}, {}},
        {"1", "17.0", {"G: onFriendsAuthorizationChanged 0"}, {"G: onFriendsLoadFailed"}, {}},
        {"2", "17.0", {"G: onFriendsAuthorizationChanged 0"}, {"G: onFriendsLoadFailed"},
         {"banner |Enable 'Connect With Friends' in GameCenter"}},
        {"3", "17.0", {"G: onFriendsAuthorizationChanged 1"}, {"G: onFriendsLoaded F1/Bo"}, {}},
        {"3", "14.4", {"G: onFriendsAuthorizationChanged 0"}, {"G: onFriendsLoadFailed"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mpStatus) + " on " + c.mpVersion);
        resetStandIns();
        set("gc_friends_auth", c.mpStatus);
        set("gc_friends", "F1:Bo,F2:Cy:transient");
        GameConnectManagerApple& manager = signedIn();
        Kiv::Platform::DeviceProfile::current().mSystemVersion = c.mpVersion;
        manager.refreshFriendsAuthorization();
        EXPECT_EQ(tick(), c.mRefresh);
        manager.loadFriends();
        EXPECT_EQ(tick(), c.mFriends);
        // Checked after both the refresh and the load, so the row with a banner allows one for the
        // two calls together.
        EXPECT_EQ(Kiv::Platform::GameKitHost::screens(), c.mScreens);
        servicesStop();
    }
}
