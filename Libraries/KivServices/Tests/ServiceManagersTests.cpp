// The two service managers' event queues: what posts reach which listener
// operation, in which order and at which dispatch; listeners that remove
// themselves or post while being called; and queued events that a
// destroyed manager frees without calls.
#include "KivServices/CloudStorage.h"
#include "KivServices/GameConnectManager.h"
#include "RecordingListeners.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Kiv::Services;
using Kiv::Services::Testing::CallLog;
using Kiv::Services::Testing::RecordingCloudListener;
using Kiv::Services::Testing::RecordingGameConnectListener;

namespace {

// The base manager with a notify-B query the test chooses.
class TestGameConnectManager : public GameConnectManager {
public:
    bool isNotifyBBlocked() const override { return mbBlocked; }
    bool mbBlocked = false;
};

using TestCloudStorage = Kiv::Services::Testing::NeutralCloudStorage;

// Two listeners, A before B in the managers' sets (members are laid out in
// declaration order, and the sets order by address).
struct GameConnectRig {
    CallLog mLog;
    RecordingGameConnectListener mA{"A", mLog};
    RecordingGameConnectListener mB{"B", mLog};
    TestGameConnectManager mManager;

    GameConnectRig()
    {
        mManager.addListener(&mA);
        mManager.addListener(&mB);
    }
    // The log of one dispatch.
    CallLog dispatch()
    {
        mLog.clear();
        mManager.dispatch();
        return mLog;
    }
};

struct CloudRig {
    CallLog mLog;
    RecordingCloudListener mA{"A", mLog};
    RecordingCloudListener mB{"B", mLog};
    TestCloudStorage mManager;

    CloudRig()
    {
        mManager.addListener(&mA);
        mManager.addListener(&mB);
    }
    CallLog dispatch()
    {
        mLog.clear();
        mManager.dispatchEvents();
        return mLog;
    }
};

Kiv::Base::WString wide(const char* text) { return Kiv::Base::WString(text); }

} // namespace

TEST(GameConnectManagerTest, EventsReachTheirListenerOperationsAtTheNextDispatch)
{
    struct Case {
        const char* mpName;
        std::function<void(GameConnectRig&)> mPosts;
        CallLog mFirst;  // the first dispatch after the posts
        CallLog mSecond; // the one after it
    };
    const Case cases[] = {
        {"a listener removing itself inside onSignedIn gets that event only",
         [](GameConnectRig& rig) {
             rig.mA.hookOn("onSignedIn", [&rig] { rig.mManager.removeListener(&rig.mA); });
             rig.mManager.signIn(wide("Ada"), "P1", "", {});
             rig.mManager.signOut(wide("Ada"), "P1");
         },
         {"A: onSignedIn P1 Ada ''", "B: onSignedIn P1 Ada ''", "B: onSignedOut"},
         {}},
        {"signOut after signIn within one tick delivers both, in order",
         [](GameConnectRig& rig) {
             rig.mManager.signIn(wide("Ada"), "P1", "sub", {{"salt", "s1"}, {"signature", "x"}});
             rig.mManager.signOut(wide("Ada"), "P1");
         },
         {"A: onSignedIn P1 Ada 'sub' salt=s1 signature=x", "B: onSignedIn P1 Ada 'sub' salt=s1 signature=x",
          "A: onSignedOut", "B: onSignedOut"},
         {}},
        {"clearFriends outside dispatch fails at the next dispatch",
         [](GameConnectRig& rig) { rig.mManager.clearFriends(); },
         {"A: onFriendsFailed", "B: onFriendsFailed"},
         {}},
        {"setFriends success and setAchievements failure",
         [](GameConnectRig& rig) {
             rig.mManager.setFriends(true, {{"F1", "Bo"}, {"F2", "Cy"}});
             rig.mManager.setAchievements(false, {"ach.1"});
             rig.mManager.setAchievements(true, {"ach.1", "ach.2"});
             rig.mManager.clearAchievements();
         },
         {"A: onFriendsLoaded F1/Bo F2/Cy", "B: onFriendsLoaded F1/Bo F2/Cy", "A: onAchievementsFailed",
          "B: onAchievementsFailed", "A: onAchievementsLoaded [ach.1,ach.2]", "B: onAchievementsLoaded [ach.1,ach.2]",
          "A: onAchievementsFailed", "B: onAchievementsFailed"},
         {}},
        {"events 5 and 6 choose their operation by the flag",
         [](GameConnectRig& rig) {
             rig.mManager.removeListener(&rig.mB);
             rig.mManager.postNotifyA(1);
             rig.mManager.postNotifyA(0);
             rig.mManager.postNotifyA(-7);
             rig.mManager.postNotifyB();
             rig.mManager.mbBlocked = true;
             rig.mManager.postNotifyB();
         },
         {"A: onNotifyA", "A: onNotifyAFailed", "A: onNotifyA", "A: onNotifyB", "A: onNotifyBFailed"},
         {}},
        {"friends authorisation carries its status; reset posts 0",
         [](GameConnectRig& rig) {
             rig.mManager.removeListener(&rig.mB);
             rig.mManager.setFriendsAuthorization(3);
             rig.mManager.resetFriendsAuthorization();
         },
         {"A: onFriendsAuthorization 3", "A: onFriendsAuthorization 0"},
         {}},
        {"a listener posting during delivery is heard at the next dispatch",
         [](GameConnectRig& rig) {
             rig.mA.hookOn("onSignedOut", [&rig] { rig.mManager.postNotifyA(1); });
             rig.mManager.signOut(wide(""), "");
         },
         {"A: onSignedOut", "B: onSignedOut"},
         {"A: onNotifyA", "B: onNotifyA"}},
        {"a listener removing the other during delivery: the other still gets the current event",
         [](GameConnectRig& rig) {
             rig.mA.hookOn("onNotifyA", [&rig] { rig.mManager.removeListener(&rig.mB); });
             rig.mManager.postNotifyA(1);
             rig.mManager.postNotifyA(0);
         },
         {"A: onNotifyA", "B: onNotifyA", "A: onNotifyAFailed"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        GameConnectRig rig;
        c.mPosts(rig);
        EXPECT_EQ(rig.dispatch(), c.mFirst);
        EXPECT_EQ(rig.dispatch(), c.mSecond);
    }
}

TEST(GameConnectManagerTest, ReportsStoreThePlayerAndFlags)
{
    TestGameConnectManager manager;
    EXPECT_FALSE(manager.isSignedIn());
    EXPECT_FALSE(manager.hasSecondaryText());

    manager.signIn(wide("Ada"), "P1", "team-1", {{"salt", "s"}});
    EXPECT_TRUE(manager.isSignedIn()) << "signed in before any dispatch";
    Kiv::Base::String id, secondary;
    manager.getPlayer(id, secondary);
    EXPECT_EQ(id, "P1");
    EXPECT_EQ(secondary, "team-1");
    EXPECT_EQ(manager.playerAlias().str(), "Ada");
    EXPECT_TRUE(manager.hasSecondaryText());

    // Sign-out replaces alias and id and keeps the secondary text.
    manager.signOut(wide("Bea"), "P2");
    EXPECT_FALSE(manager.isSignedIn());
    manager.getPlayer(id, secondary);
    EXPECT_EQ(id, "P2");
    EXPECT_EQ(secondary, "team-1");
    EXPECT_EQ(manager.playerAlias().str(), "Bea");
    manager.signIn(wide("Bea"), "P2", "", {});
    EXPECT_FALSE(manager.hasSecondaryText()) << "the empty text is the default";

    manager.setFriendsAuthorization(2);
    EXPECT_EQ(manager.friendsAuthorization(), 2);
    manager.resetFriendsAuthorization();
    EXPECT_EQ(manager.friendsAuthorization(), 0);

    manager.setFriends(true, {{"F1", "Bo"}});
    ASSERT_EQ(manager.friends().size(), 1u);
    EXPECT_EQ(manager.friends()[0].mName, "Bo");
    manager.clearFriends();
    EXPECT_TRUE(manager.friends().empty());
    manager.setAchievements(true, {"a", "b"});
    EXPECT_EQ(manager.achievements(), (GameConnectAchievements{"a", "b"}));
    EXPECT_EQ(manager.queuedCount(), 8u);
}

TEST(CloudStorageTest, EventsReachTheirListenerOperationsAtTheNextDispatch)
{
    struct Case {
        const char* mpName;
        std::function<void(CloudRig&)> mPosts;
        CallLog mFirst;
        CallLog mSecond;
    };
    const Case cases[] = {
        {"kinds 0 to 5 with their payloads",
         [](CloudRig& rig) {
             rig.mManager.removeListener(&rig.mB);
             rig.mManager.postKeyValuesChanged({"volume", "hero"});
             rig.mManager.postDocumentsUpdated({"save-1"});
             rig.mManager.postDataChanged();
             rig.mManager.postDataExists("profile", false);
             rig.mManager.postDataStored("profile", true);
             rig.mManager.postDataLoaded("profile", "{\"gold\":5}", true);
         },
         {"A: onKeyValuesChanged [volume,hero]", "A: onDocumentsUpdated [save-1]", "A: onDataChanged",
          "A: onDataExists profile 0", "A: onDataStored profile 1", "A: onDataLoaded profile '{\"gold\":5}' 1"},
         {}},
        {"empty lists and texts",
         [](CloudRig& rig) {
             rig.mManager.removeListener(&rig.mB);
             rig.mManager.postKeyValuesChanged({});
             rig.mManager.postDocumentsUpdated({});
             rig.mManager.postDataLoaded("", "", false);
         },
         {"A: onKeyValuesChanged []", "A: onDocumentsUpdated []", "A: onDataLoaded  '' 0"},
         {}},
        {"a listener posting during delivery neither deadlocks nor loses its event",
         [](CloudRig& rig) {
             rig.mA.hookOn("onDataChanged", [&rig] { rig.mManager.postDataStored("again", true); });
             rig.mManager.postDataChanged();
         },
         {"A: onDataChanged", "B: onDataChanged"},
         {"A: onDataStored again 1", "B: onDataStored again 1"}},
        {"a listener removing itself gets the current event only",
         [](CloudRig& rig) {
             rig.mA.hookOn("onDataChanged", [&rig] { rig.mManager.removeListener(&rig.mA); });
             rig.mManager.postDataChanged();
             rig.mManager.postDataExists("n", true);
         },
         {"A: onDataChanged", "B: onDataChanged", "B: onDataExists n 1"},
         {}},
        {"a listener removed by another during delivery is not called again in the dispatch",
         [](CloudRig& rig) {
             rig.mA.hookOn("onDataChanged", [&rig] { rig.mManager.removeListener(&rig.mB); });
             rig.mManager.postDataChanged();
             rig.mManager.postDataExists("n", true);
         },
         {"A: onDataChanged", "A: onDataExists n 1"},
         {}},
        {"a listener added during delivery hears the next event",
         [](CloudRig& rig) {
             rig.mManager.removeListener(&rig.mB);
             rig.mA.hookOn("onDataChanged", [&rig] { rig.mManager.addListener(&rig.mB); });
             rig.mManager.postDataChanged();
             rig.mManager.postDataStored("n", false);
         },
         {"A: onDataChanged", "A: onDataStored n 0", "B: onDataStored n 0"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        CloudRig rig;
        c.mPosts(rig);
        EXPECT_EQ(rig.dispatch(), c.mFirst);
        EXPECT_EQ(rig.dispatch(), c.mSecond);
    }
}

TEST(ServiceManagersTest, ADestroyedManagerFreesItsQueuedEventsWithoutCalls)
{
    CallLog log;
    RecordingGameConnectListener gameListener("G", log);
    RecordingCloudListener cloudListener("C", log);
    {
        TestGameConnectManager manager;
        manager.addListener(&gameListener);
        manager.signIn(wide("Ada"), "P1", "", {{"k", "v"}});
        manager.setFriends(true, {{"F1", "Bo"}});
        manager.setAchievements(true, {"a"});
        manager.postNotifyB();
        manager.signOut(wide("Ada"), "P1");
        EXPECT_EQ(manager.queuedCount(), 5u);
    }
    {
        TestCloudStorage manager;
        manager.addListener(&cloudListener);
        manager.postKeyValuesChanged({"k"});
        manager.postDataLoaded("n", "c", true);
        manager.postDataChanged();
        EXPECT_EQ(manager.queuedCount(), 3u);
    }
    EXPECT_TRUE(log.empty());
}

TEST(ServiceManagersTest, NullAndUnknownListenersAreIgnored)
{
    CallLog log;
    RecordingGameConnectListener stranger("S", log);
    RecordingCloudListener cloudStranger("S", log);
    GameConnectRig game;
    game.mManager.addListener(nullptr);
    game.mManager.removeListener(nullptr);
    game.mManager.removeListener(&stranger);
    game.mManager.addListener(&game.mA); // already there: still called once
    // Inside a dispatch the same calls are deferred and then do nothing.
    game.mA.hookOn("onSignedOut", [&] {
        game.mManager.removeListener(nullptr);
        game.mManager.removeListener(&stranger);
    });
    game.mManager.signOut(wide(""), "");
    EXPECT_EQ(game.dispatch(), (CallLog{"A: onSignedOut", "B: onSignedOut"}));
    EXPECT_TRUE(game.mManager.hasListener(&game.mA));
    EXPECT_TRUE(game.mManager.hasListener(&game.mB));
    EXPECT_FALSE(game.mManager.hasListener(nullptr));
    EXPECT_TRUE(game.dispatch().empty()) << "an empty queue delivers nothing";

    CloudRig cloud;
    cloud.mManager.addListener(nullptr);
    cloud.mManager.removeListener(nullptr);
    cloud.mManager.removeListener(&cloudStranger);
    cloud.mManager.addListener(&cloud.mB);
    cloud.mManager.postDataChanged();
    EXPECT_EQ(cloud.dispatch(), (CallLog{"A: onDataChanged", "B: onDataChanged"}));
    EXPECT_TRUE(log.empty());
}
