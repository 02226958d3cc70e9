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

// The base manager with a multiplayer restriction the test chooses.
class TestGameConnectManager : public GameConnectManager {
public:
    // The answer is read from the flag on each call, so a test can change it between two
    // permission checks.
    bool isMultiplayerRestricted() override { return mbBlocked; }
    bool mbBlocked = false;
};

using TestCloudStorage = Kiv::Services::Testing::NeutralCloudStorage;

// Two listeners, A before B in the managers' sets (members are laid out in
// declaration order, and the sets order by address).
struct GameConnectRig {
    // Declared first because both listeners take a reference to it, and so destroyed last.
    CallLog mLog;
    RecordingGameConnectListener mA{"A", mLog};
    RecordingGameConnectListener mB{"B", mLog};
    // Declared after the listeners, so it is destroyed before them and never holds a pointer to a
    // listener that is already gone.
    TestGameConnectManager mManager;

    GameConnectRig()
    {
        mManager.addListener(&mA);
        mManager.addListener(&mB);
    }
    // The log of one dispatch.
    CallLog dispatch()
    {
        // Clearing first means the returned copy holds the lines of this dispatch alone, including
        // none at all when nothing was delivered.
        mLog.clear();
        mManager.dispatchEvents();
        return mLog;
    }
};

// The storage counterpart of the game rig. It depends on the same member order: log, listeners,
// then manager.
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

// Lets the cases write display names as narrow literals where the reports take a wide string.
Kiv::Base::WString wide(const char* text) { return Kiv::Base::WString(text); }

} // namespace

// Runs each case on a new rig: the posts come first, then two dispatches are compared with the
// expected lines. The second list is mostly empty, which shows that a dispatch consumes its
// events; it is filled only where a listener posted during the first one.
TEST(GameConnectManagerTest, EventsReachTheirListenerOperationsAtTheNextDispatch)
{
    struct Case {
        const char* mpName;
        std::function<void(GameConnectRig&)> mPosts;
        CallLog mFirst;  // the first dispatch after the posts
        CallLog mSecond; // the one after it
    };
    const Case cases[] = {
        {"a listener removing itself inside onAuthenticated gets that event only",
         [](GameConnectRig& rig) {
             // The hook captures the rig by reference, which is fine because the rig lives until
             // both dispatches are done. The removal comes into force before the second event, so
             // A has no failure line while B has one.
             rig.mA.hookOn("onAuthenticated", [&rig] { rig.mManager.removeListener(&rig.mA); });
             rig.mManager.reportAuthenticated(wide("Ada"), "P1", "", {});
             rig.mManager.reportAuthenticationFailed(wide("Ada"), "P1");
         },
         {"A: onAuthenticated P1 Ada ''", "B: onAuthenticated P1 Ada ''", "B: onAuthenticationFailed"},
         {}},
        {"a listener another one removes still gets the event being handed out, then none",
         [](GameConnectRig& rig) {
             // A is called first and removes B while the event is still being handed out. B keeps
             // its place for that event and is missing from the next one. Compare the forget case
             // below, and the storage manager, which drops B at once.
             rig.mA.hookOn("onAuthenticated", [&rig] { rig.mManager.removeListener(&rig.mB); });
             rig.mManager.reportAuthenticated(wide("Ada"), "P1", "", {});
             rig.mManager.reportAuthenticationFailed(wide("Ada"), "P1");
         },
         {"A: onAuthenticated P1 Ada ''", "B: onAuthenticated P1 Ada ''", "A: onAuthenticationFailed"},
         {}},
        {"a listener another one destroys (forgets) is never called again, not even for that event",
         [](GameConnectRig& rig) {
             // Unlike removal, forgetting works immediately: B is skipped even for the event in
             // progress. A listener that is being destroyed needs this, as a call after that would
             // reach a dead object.
             rig.mA.hookOn("onAuthenticated", [&rig] { rig.mManager.forgetListener(&rig.mB); });
             rig.mManager.reportAuthenticated(wide("Ada"), "P1", "", {});
             rig.mManager.reportAuthenticationFailed(wide("Ada"), "P1");
         },
         {"A: onAuthenticated P1 Ada ''", "A: onAuthenticationFailed"},
         {}},
        {"a failure after a success within one tick delivers both, in order",
         [](GameConnectRig& rig) {
             // Delivery goes event by event, not listener by listener: A and B both hear the
             // success before either hears the failure. The later failure does not cancel or
             // replace the queued success.
             rig.mManager.reportAuthenticated(wide("Ada"), "P1", "sub", {{"salt", "s1"}, {"signature", "x"}});
             rig.mManager.reportAuthenticationFailed(wide("Ada"), "P1");
         },
         {"A: onAuthenticated P1 Ada 'sub' salt=s1 signature=x", "B: onAuthenticated P1 Ada 'sub' salt=s1 signature=x",
          "A: onAuthenticationFailed", "B: onAuthenticationFailed"},
         {}},
        {"the base loadFriends, loadAchievements and refreshFriendsAuthorization fail at the next dispatch",
         [](GameConnectRig& rig) {
             // None of the three calls a listener directly; each posts an event. The refresh has
             // no failure operation of its own and reports the flag 0 instead.
             rig.mManager.loadFriends();
             rig.mManager.loadAchievements();
             rig.mManager.refreshFriendsAuthorization();
         },
         {"A: onFriendsLoadFailed", "B: onFriendsLoadFailed", "A: onAchievementsLoadFailed",
          "B: onAchievementsLoadFailed", "A: onFriendsAuthorizationChanged 0", "B: onFriendsAuthorizationChanged 0"},
         {}},
        {"friends success, achievements failure, then success with their records",
         [](GameConnectRig& rig) {
             rig.mManager.reportFriends(true, {{"F1", "Bo"}, {"F2", "Cy"}});
             // The record passed with a failure does not reach the listeners: the failed operation
             // takes no arguments.
             rig.mManager.reportAchievements(false, {{"ach.1", 0.5f, false}});
             rig.mManager.reportAchievements(true, {{"ach.1", 0.25f, false}, {"ach.2", 1.0f, true}});
             // This failure empties the manager's stored list before anything is dispatched, yet
             // the queued success above still prints both achievements. An event therefore carries
             // its own records and does not read the manager's list at delivery.
             rig.mManager.loadAchievements();
         },
         {"A: onFriendsLoaded F1/Bo F2/Cy", "B: onFriendsLoaded F1/Bo F2/Cy", "A: onAchievementsLoadFailed",
          "B: onAchievementsLoadFailed", "A: onAchievementsLoaded [ach.1:0.25:0,ach.2:1:1]",
          "B: onAchievementsLoaded [ach.1:0.25:0,ach.2:1:1]",
          "A: onAchievementsLoadFailed", "B: onAchievementsLoadFailed"},
         {}},
        {"cross-play and multiplayer events choose their operation by the flag",
         [](GameConnectRig& rig) {
             // Outside a dispatch a removal works at once, so only A appears in the expected
             // lines.
             rig.mManager.removeListener(&rig.mB);
             rig.mManager.reportCrossPlayPrivileges(true);
             rig.mManager.reportCrossPlayPrivileges(false);
             // The base request grants the privileges: it accounts for the second success line,
             // after the reported success and failure.
             rig.mManager.requestCrossPlayPrivileges();
             rig.mManager.checkMultiplayerPermission();
             // The restriction is read when the check is made, not when the event is delivered.
             // The first check ran with the flag false and still arrives as allowed, although the
             // flag is true by the time of the dispatch.
             rig.mManager.mbBlocked = true;
             rig.mManager.checkMultiplayerPermission();
         },
         {"A: onCrossPlayPrivilegesSuccess", "A: onCrossPlayPrivilegesFailure", "A: onCrossPlayPrivilegesSuccess",
          "A: onMultiplayerAllowed", "A: onMultiplayerRestricted"},
         {}},
        {"friends authorization carries its flag",
         [](GameConnectRig& rig) {
             rig.mManager.removeListener(&rig.mB);
             // Two reports of the same kind are not merged; both values arrive in the order they
             // were posted.
             rig.mManager.reportFriendsAuthorization(true);
             rig.mManager.reportFriendsAuthorization(false);
         },
         {"A: onFriendsAuthorizationChanged 1", "A: onFriendsAuthorizationChanged 0"},
         {}},
        {"a listener posting during delivery is heard at the next dispatch",
         [](GameConnectRig& rig) {
             // The new event waits although the dispatch is still running when it is posted, so a
             // listener that answers an event with a post cannot keep one dispatch going forever.
             // The second dispatch has no authentication failure, so the hook does not fire again.
             rig.mA.hookOn("onAuthenticationFailed", [&rig] { rig.mManager.reportCrossPlayPrivileges(true); });
             rig.mManager.reportAuthenticationFailed(wide(""), "");
         },
         {"A: onAuthenticationFailed", "B: onAuthenticationFailed"},
         {"A: onCrossPlayPrivilegesSuccess", "B: onCrossPlayPrivilegesSuccess"}},
        {"a listener removing the other during delivery: the other still gets the current event",
         [](GameConnectRig& rig) {
             // The same deferred removal as for onAuthenticated, shown on an event without
             // payload: B hears the success and misses the failure that follows in the same
             // dispatch.
             rig.mA.hookOn("onCrossPlayPrivilegesSuccess", [&rig] { rig.mManager.removeListener(&rig.mB); });
             rig.mManager.reportCrossPlayPrivileges(true);
             rig.mManager.reportCrossPlayPrivileges(false);
         },
         {"A: onCrossPlayPrivilegesSuccess", "B: onCrossPlayPrivilegesSuccess", "A: onCrossPlayPrivilegesFailure"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        // A new rig per case keeps hooks, removed listeners and left-over events from leaking into
        // the next case.
        GameConnectRig rig;
        c.mPosts(rig);
        EXPECT_EQ(rig.dispatch(), c.mFirst);
        // Checked for every case, so an event delivered twice would show here as an unexpected
        // line.
        EXPECT_EQ(rig.dispatch(), c.mSecond);
    }
}

// Checks the state the reports leave in the manager itself. No dispatch takes place in this test:
// the values must be readable right after each report, and the events pile up until the count at
// the end.
TEST(GameConnectManagerTest, ReportsStoreThePlayerAndItsLists)
{
    TestGameConnectManager manager;
    EXPECT_FALSE(manager.isAuthenticated());
    EXPECT_FALSE(manager.hasPlatformToken());

    manager.reportAuthenticated(wide("Ada"), "P1", "token-1", {{"salt", "s"}});
    EXPECT_TRUE(manager.isAuthenticated()) << "authenticated before any dispatch";
    Kiv::Base::String id, token;
    manager.getPlayerIdAndToken(id, token);
    EXPECT_EQ(id, "P1");
    EXPECT_EQ(token, "token-1");
    EXPECT_EQ(manager.getPlayerId(), "P1");
    EXPECT_EQ(manager.getPlayerDisplayName().str(), "Ada");
    EXPECT_TRUE(manager.hasPlatformToken());

    // A failure replaces name and id and keeps the earlier token.
    manager.reportAuthenticationFailed(wide("Bea"), "P2");
    EXPECT_FALSE(manager.isAuthenticated());
    manager.getPlayerIdAndToken(id, token);
    EXPECT_EQ(id, "P2");
    EXPECT_EQ(token, "token-1");
    EXPECT_EQ(manager.getPlayerDisplayName().str(), "Bea");
    EXPECT_TRUE(manager.hasPlatformToken());
    // A success does replace the token, even with an empty one, and an empty token counts as
    // having none. Only the failure above left the old "token-1" in place.
    manager.reportAuthenticated(wide("Bea"), "P2", "", {});
    EXPECT_FALSE(manager.hasPlatformToken());

    manager.reportFriends(true, {{"F1", "Bo"}});
    ASSERT_EQ(manager.friends().size(), 1u);
    EXPECT_EQ(manager.friends()[0].mName, "Bo");
    // The base has no friends source and reports a failure, which replaces the stored entry F1 by
    // an empty list.
    manager.loadFriends();
    EXPECT_TRUE(manager.friends().empty()) << "a failure stores the empty list";
    manager.reportAchievements(true, {{"a", 0.5f, false}, {"b", 1.0f, true}});
    ASSERT_EQ(manager.achievements().size(), 2u);
    EXPECT_EQ(manager.achievements()[1].mIdentifier, "b");
    EXPECT_TRUE(manager.achievements()[1].mbCompleted);
    // Same rule as for friends: the two stored achievements are gone after the failed load.
    manager.loadAchievements();
    EXPECT_TRUE(manager.achievements().empty());
    // Three authentication reports, two friends events and two achievements events, counting the
    // failures posted by loadFriends and loadAchievements: 3 + 2 + 2 = 7.
    EXPECT_EQ(manager.queuedCount(), 7u);
}

TEST(GameConnectManagerTest, TheBaseAnswersNeutralValues)
{
    TestGameConnectManager manager;
    int32_t x = 7, y = 7, width = 7, height = 7;
    EXPECT_FALSE(manager.getAccessPointRect(x, y, width, height));
    EXPECT_FALSE(manager.isAccessPointAvailable());
    EXPECT_FALSE(manager.isCrossPlayAvailable());
    // The privileges are held by default even though cross-play itself is not available; the two
    // answers are independent.
    EXPECT_TRUE(manager.hasCrossPlayPrivileges());
    EXPECT_FALSE(manager.isPlayerUnderAge());
    EXPECT_FALSE(manager.isUserCancelled());
    EXPECT_EQ(manager.getProviderId(), "");
    EXPECT_EQ(manager.getServiceName(), "");
    manager.authenticate(false, true);
    manager.activateAccessPoint();
    // Unlike the base load functions, authenticate and activateAccessPoint post nothing, so a
    // caller that waits for an answer event from the base gets none.
    EXPECT_EQ(manager.queuedCount(), 0u);
}

// Same scheme as the game manager's table: posts, then two dispatches on a new rig. The notable
// difference is removal during delivery, which the storage manager applies to the event in
// progress as well.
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
             // One listener is enough to see how each kind maps to its operation, and it keeps the
             // expected list to one line per post.
             rig.mManager.removeListener(&rig.mB);
             rig.mManager.postKeyValuesChanged({"volume", "hero"});
             rig.mManager.postDocumentsUpdated({"save-1"});
             rig.mManager.postDataChanged();
             rig.mManager.postDataExists("profile", false);
             rig.mManager.postDataStored("profile", true);
             // The contents are passed through as plain text; the quotes and braces of the JSON
             // appear unchanged in the logged line.
             rig.mManager.postDataLoaded("profile", "{\"gold\":5}", true);
         },
         {"A: onKeyValuesChanged [volume,hero]", "A: onDocumentsUpdated [save-1]", "A: onDataChanged",
          "A: onDataExists profile 0", "A: onDataStored profile 1", "A: onDataLoaded profile '{\"gold\":5}' 1"},
         {}},
        {"empty lists and texts",
         [](CloudRig& rig) {
             rig.mManager.removeListener(&rig.mB);
             // An empty list is still an event: the listener is called and logs "[]" instead of
             // the post being dropped.
             rig.mManager.postKeyValuesChanged({});
             rig.mManager.postDocumentsUpdated({});
             rig.mManager.postDataLoaded("", "", false);
         },
         {"A: onKeyValuesChanged []", "A: onDocumentsUpdated []", "A: onDataLoaded  '' 0"},
         {}},
        {"a listener posting during delivery neither deadlocks nor loses its event",
         [](CloudRig& rig) {
             // The post comes from inside a listener call, so the manager must not hold a lock
             // there that posting needs as well. The event is kept for the second dispatch.
             rig.mA.hookOn("onDataChanged", [&rig] { rig.mManager.postDataStored("again", true); });
             rig.mManager.postDataChanged();
         },
         {"A: onDataChanged", "B: onDataChanged"},
         {"A: onDataStored again 1", "B: onDataStored again 1"}},
        {"a listener removing itself gets the current event only",
         [](CloudRig& rig) {
             // Removing the listener that is being called must not upset the walk over the
             // remaining ones: B still gets this event, and then the next one alone.
             rig.mA.hookOn("onDataChanged", [&rig] { rig.mManager.removeListener(&rig.mA); });
             rig.mManager.postDataChanged();
             rig.mManager.postDataExists("n", true);
         },
         {"A: onDataChanged", "B: onDataChanged", "B: onDataExists n 1"},
         {}},
        {"a listener removed by another during delivery is not called again in the dispatch",
         [](CloudRig& rig) {
             // A runs before B, so B has not been called yet when it is removed, and it is left
             // out of the current event too. In the game manager the same steps would still give B
             // this event.
             rig.mA.hookOn("onDataChanged", [&rig] { rig.mManager.removeListener(&rig.mB); });
             rig.mManager.postDataChanged();
             rig.mManager.postDataExists("n", true);
         },
         {"A: onDataChanged", "A: onDataExists n 1"},
         {}},
        {"a listener added during delivery hears the next event",
         [](CloudRig& rig) {
             rig.mManager.removeListener(&rig.mB);
             // B would come after A in the set, yet it is not called for the event during which it
             // was added. It joins from the next event on, within the same dispatch.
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
        // Only the posting case expects lines here; in the others the queue must be empty by now.
        EXPECT_EQ(rig.dispatch(), c.mSecond);
    }
}

// The listeners and their log are declared outside the inner blocks, so they are still alive when
// each manager is destroyed at its closing brace. A call made from a destructor would therefore
// show up in the log.
TEST(ServiceManagersTest, ADestroyedManagerFreesItsQueuedEventsWithoutCalls)
{
    CallLog log;
    RecordingGameConnectListener gameListener("G", log);
    RecordingCloudListener cloudListener("C", log);
    {
        TestGameConnectManager manager;
        manager.addListener(&gameListener);
        // The events carry strings, extras and lists, so freeing them has payloads to release and
        // not just empty entries.
        manager.reportAuthenticated(wide("Ada"), "P1", "", {{"k", "v"}});
        manager.reportFriends(true, {{"F1", "Bo"}});
        manager.reportAchievements(true, {{"a", 1.0f, true}});
        manager.checkMultiplayerPermission();
        manager.reportAuthenticationFailed(wide("Ada"), "P1");
        // Proves that all five events are still waiting when the block ends; without this an empty
        // log could also mean that nothing had been queued. The permission check counts as one of
        // them.
        EXPECT_EQ(manager.queuedCount(), 5u);
    }
    {
        TestCloudStorage manager;
        manager.addListener(&cloudListener);
        manager.postKeyValuesChanged({"k"});
        manager.postDataLoaded("n", "c", true);
        manager.postDataChanged();
        // Again one event per post, covering a list, texts and an event without payload.
        EXPECT_EQ(manager.queuedCount(), 3u);
    }
    EXPECT_TRUE(log.empty());
}

TEST(ServiceManagersTest, NullAndUnknownListenersAreIgnored)
{
    // Used by the two strangers only. The rigs write to logs of their own, so any line in this one
    // means that a listener which was never added got called.
    CallLog log;
    RecordingGameConnectListener stranger("S", log);
    RecordingCloudListener cloudStranger("S", log);
    GameConnectRig game;
    game.mManager.addListener(nullptr);
    game.mManager.removeListener(nullptr);
    // The stranger is a valid listener that this manager does not know; removing it must leave A
    // and B in place.
    game.mManager.removeListener(&stranger);
    game.mManager.addListener(&game.mA); // already there: still called once
    // Inside a dispatch the same calls are deferred and then do nothing.
    game.mA.hookOn("onAuthenticationFailed", [&] {
        // A removal during a dispatch is put off in this manager, so null and the stranger must
        // also be harmless when the deferred removals are carried out.
        game.mManager.removeListener(nullptr);
        game.mManager.removeListener(&stranger);
    });
    game.mManager.reportAuthenticationFailed(wide(""), "");
    // One line for A, although it was added twice, and B is still called after the hook's
    // removals.
    EXPECT_EQ(game.dispatch(), (CallLog{"A: onAuthenticationFailed", "B: onAuthenticationFailed"}));
    EXPECT_TRUE(game.mManager.hasListener(&game.mA));
    EXPECT_TRUE(game.mManager.hasListener(&game.mB));
    // The null passed to addListener was not stored, so a dispatch has no null entry to call.
    EXPECT_FALSE(game.mManager.hasListener(nullptr));
    // The rig clears its log before dispatching, so an empty result means no calls in this round,
    // not merely no new kinds of lines.
    EXPECT_TRUE(game.dispatch().empty()) << "an empty queue delivers nothing";

    CloudRig cloud;
    cloud.mManager.addListener(nullptr);
    cloud.mManager.removeListener(nullptr);
    cloud.mManager.removeListener(&cloudStranger);
    // B is added a second time here, where the game part used A; the expected lines still hold it
    // once.
    cloud.mManager.addListener(&cloud.mB);
    cloud.mManager.postDataChanged();
    EXPECT_EQ(cloud.dispatch(), (CallLog{"A: onDataChanged", "B: onDataChanged"}));
    // Neither stranger was called by either manager.
    EXPECT_TRUE(log.empty());
}
