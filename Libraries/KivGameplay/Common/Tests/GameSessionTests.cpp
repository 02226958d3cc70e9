// The game session: its delegate calls, the level it holds, peers joining
// before a level, the mode switch over four updates, the reconnection wait
// and the match state.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingSessionDelegate.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Testing::RecordingSessionDelegate;
using Calls = std::vector<std::string>;

// Used both to add peers and to check the remembered ones, so index i means the same peer in both
// places.
std::string uuidOf(int i) { return "peer-" + std::to_string(i); }

// The deferred destroys of levels and their locator sets.
void sweepLevels()
{
    processPendingDestroys(getComponentType(CLevel::sTypeIndex));
}

class GameSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpSession = static_cast<CGameSession*>(spawnComponent(CGameSession::sTypeIndex, nullptr));
        ASSERT_NE(mpSession, nullptr);
        // The fixture's address is both the subscription key and the self pointer the handlers
        // receive. They write to the same list as the delegate, so a test can check the order of
        // events against delegate calls.
        Kiv::Base::gGameEventBus.subscribe(this, CGameSession::kEventOnGameSessionJoined, &onJoined);
        Kiv::Base::gGameEventBus.subscribe(this, CGameSession::kEventOnGameSessionLeft, &onLeft);
    }
    // The bus and the local player list outlive the fixture; a handler left subscribed would be
    // called with a dangling pointer.
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        ActorHelpers::clearLocalPlayers();
    }

    static void onJoined(void* self) { static_cast<GameSessionTest*>(self)->mCalls.push_back("event joined"); }
    static void onLeft(void* self) { static_cast<GameSessionTest*>(self)->mCalls.push_back("event left"); }

    // The session takes over the delegate and deletes it, so tests must not. The calls made by
    // starting are dropped, leaving only what the test itself causes.
    void start(const char* mode = "Arena")
    {
        mpSession->start(new RecordingSessionDelegate(&mCalls), mode, "extra");
        mCalls.clear();
    }
    CLevel* spawnLevel() { return static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr)); }
    void addPeers(int count)
    {
        // Peer ids begin at 1 while the uuids count from 0: id 1 is "peer-0".
        for (int i = 0; i < count; ++i) {
            PeerInfo peer;
            peer.mUuid = uuidOf(i);
            ASSERT_TRUE(PeerInfoManager::addPeer(i + 1, peer));
        }
    }
    void update() { CGameSession::update(mpSession); }
    // A switch is requested through the bus, not by a call on the session.
    void switchMode(const char* name) { Kiv::Base::gGameEventBus.publish(CGameSession::kEventOnSwitchMode, name); }

    // Declared before the scene and therefore destroyed after it, since delegates keep this list's
    // address.
    Calls mCalls;
    Kiv::Testing::ActorScene mScene{{{"Walker", 0.5f, {}, {}, ""}}};
    CGameSession* mpSession = nullptr;
};

TEST_F(GameSessionTest, StartKeepsTheTextsClearsPeersAndEnablesTheQueue)
{
    addPeers(2);
    // Peers and a disabled queue are set up beforehand, so the checks below show that start itself
    // cleared the one and enabled the other.
    ActionQueue::setEnabled(false);
    mpSession->start(new RecordingSessionDelegate(&mCalls), "Arena", "ranked");
    EXPECT_EQ(mCalls, (Calls{"start Arena ranked"}));
    EXPECT_EQ(mpSession->mModeName, "Arena");
    EXPECT_EQ(mpSession->mModeExtra, "ranked");
    EXPECT_EQ(PeerInfoManager::peerCount(), 0u);
    ASSERT_NE(ActionQueue::instance(), nullptr);
    EXPECT_TRUE(ActionQueue::instance()->isEnabled());
    EXPECT_TRUE(mpSession->isFirstStart());
    EXPECT_EQ(mpSession->getMatchState(), CGameSession::kMatchStatePre);
}

TEST_F(GameSessionTest, SettingLevels)
{
    start();
    CLevel* first = spawnLevel();
    ASSERT_NE(first, nullptr);
    mpSession->setLevel(first);
    EXPECT_EQ(first->parent(), mpSession);
    EXPECT_EQ(mpSession->getLevel(), first);
    // The same level again: told, nothing destroyed.
    mpSession->setLevel(first);
    EXPECT_FALSE(first->isPendingDestroy());
    EXPECT_EQ(mCalls, (Calls{"onLevelSet", "onLevelSetAgain"}));

    // Another level: the first goes.
    mCalls.clear();
    // Freed behind the session's back, which also makes room in the pool for the second level.
    // setLevel must notice that its old level is gone and report no destruction.
    freeComponentNow(first);
    CLevel* second = spawnLevel();
    ASSERT_NE(second, nullptr);
    mpSession->setLevel(second);
    EXPECT_EQ(mCalls, (Calls{"onLevelSet"})) << "a level already gone is not destroyed again";
    EXPECT_EQ(mpSession->getLevel(), second);
}

TEST_F(GameSessionTest, ReplacingALiveLevelDestroysIt)
{
    start();
    CLevel* first = spawnLevel();
    mpSession->setLevel(first);
    mCalls.clear();
    // The level pool holds one level, so no second one: null replaces it.
    mpSession->setLevel(nullptr);
    // The level is only marked here and is freed by a later sweep, so the pointer can still be
    // read.
    EXPECT_TRUE(first->isPendingDestroy());
    EXPECT_EQ(mCalls, (Calls{"onLevelDestroyed"}));
    EXPECT_EQ(mpSession->getLevel(), nullptr);
}

// The cases share one session, so each must leave it as the next expects. A join is queued only
// when a delegate is there but no level is; the delegate hears of a peer before the event goes
// out.
TEST_F(GameSessionTest, PeersJoining)
{
    struct Case {
        const char* name;
        bool withLevel;
        bool withDelegate;
        Calls expected;
        uint32_t queued;
    };
    const Case cases[] = {
        {"with a level: told, then the event", true, true, {"onPeerJoined 7", "event joined"}, 0},
        {"without a level: queued", false, true, {}, 1},
        {"a level but no delegate: neither told nor queued", true, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withDelegate)
            start();
        else
            mpSession->start(nullptr, "Arena", "");
        // Keeps the peer queued by the second case from being counted in the third.
        mpSession->mPendingCount = 0;
        CLevel* level = c.withLevel ? spawnLevel() : nullptr;
        mpSession->setLevel(level);
        // Drops what start and setLevel recorded, leaving only the calls of the join.
        mCalls.clear();
        mpSession->onPeerJoined(7);
        EXPECT_EQ(mCalls, c.expected);
        EXPECT_EQ(mpSession->mPendingCount, c.queued);
        mpSession->setLevel(nullptr);
        // Freed at once, as the pool has room for a single level and a later case spawns its own.
        if (level)
            freeComponentNow(level);
    }
}

TEST_F(GameSessionTest, ASeventeenthQueuedPeerIsDroppedWithAnError)
{
    start();
    Kiv::Testing::LogCapture log;
    // Ids 1 to 16 fill the queue, leaving id 16 at index 15. The newest peer is the one dropped;
    // those already waiting keep their places.
    for (uint32_t id = 1; id <= 17; ++id)
        mpSession->onPeerJoined(id);
    EXPECT_EQ(mpSession->mPendingCount, 16u);
    EXPECT_EQ(mpSession->mPendingPeers[15], 16u);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
    EXPECT_TRUE(log.contains("peer 17 dropped"));
}

TEST_F(GameSessionTest, PlayerLeftTellsTheDelegateThenRaisesTheEvent)
{
    mpSession->onPlayerLeft(3);
    EXPECT_TRUE(mCalls.empty()) << "no delegate: nothing";
    start();
    mpSession->onPlayerLeft(3);
    EXPECT_EQ(mCalls, (Calls{"onPlayerLeft 3", "event left"}));
}

// Each call carries the old state and then the new one, so the second begins with the value the
// first ended with. Setting the current state again is silent.
TEST_F(GameSessionTest, MatchStateChangesAreToldOnce)
{
    start();
    mpSession->setMatchState(CGameSession::kMatchStateInProgress);
    mpSession->setMatchState(CGameSession::kMatchStateInProgress);
    mpSession->setMatchState(CGameSession::kMatchStatePost);
    EXPECT_EQ(mCalls, (Calls{"onMatchStateChanged 057c2065 871cf74c", "onMatchStateChanged 871cf74c 06ad6596"}));
    EXPECT_EQ(mpSession->getMatchState(), CGameSession::kMatchStatePost);
}

TEST_F(GameSessionTest, WorldSyncTimeAndCompletion)
{
    Kiv::Testing::ScopedWallClock clock(1000.25);
    mpSession->setWorldSyncTime(12.5f);
    // The offset is the sync time minus the wall clock, here -987.75. The clock is held fixed so
    // the difference is exact.
    EXPECT_DOUBLE_EQ(mpSession->getClockOffset(), 12.5 - 1000.25);
    mpSession->onWorldSyncComplete();
    EXPECT_TRUE(mCalls.empty());
    start();
    mpSession->onWorldSyncComplete();
    EXPECT_EQ(mCalls, (Calls{"onWorldSyncComplete"}));
}

// The request only tells the delegate. The first update then destroys the level, stops the mode
// and disables the queue, the second and third do nothing visible, and the fourth starts the new
// mode.
TEST_F(GameSessionTest, ModeSwitchTearsDownFirstAndRestartsInTheFourthUpdate)
{
    Kiv::Testing::ScopedWallClock clock(5000.0);
    start("Arena");
    mpSession->setLevel(spawnLevel());
    addPeers(2);
    mCalls.clear();
    switchMode("Siege");
    EXPECT_EQ(mCalls, (Calls{"onSwitchMode Siege"}));
    EXPECT_FALSE(mpSession->isFirstStart());
    mCalls.clear();

    update();
    EXPECT_EQ(mCalls, (Calls{"onLevelDestroyed", "stop"}));
    EXPECT_EQ(mpSession->getLevel(), nullptr);
    // Both peers are remembered for the reconnection wait before the restart clears the peer list.
    EXPECT_EQ(mpSession->mReconnectCount, 2);
    EXPECT_FALSE(ActionQueue::instance()->isEnabled());
    sweepLevels();
    // Peers joining during the switch wait for the restart.
    mpSession->onPeerJoined(4);
    mpSession->onPeerJoined(9);
    mCalls.clear();
    update();
    update();
    EXPECT_TRUE(mCalls.empty());
    update();
    // The event replaces only the mode name; "extra" is kept from the first start. Queued peers
    // are handed over after the start, in joining order and although no level is set yet, and no
    // joined event appears for them.
    EXPECT_EQ(mCalls, (Calls{"start Siege extra", "onPeerJoined 4", "onPeerJoined 9"}));
    EXPECT_EQ(mpSession->mPendingCount, 0u);
    EXPECT_EQ(PeerInfoManager::peerCount(), 0u);
    EXPECT_TRUE(ActionQueue::instance()->isEnabled());
    mCalls.clear();
    update();
    EXPECT_TRUE(mCalls.empty()) << "the switch is over";
}

// The request is refused as a whole: the delegate is not told, nothing is left pending for a later
// update, and the name and first-start flag keep their values.
TEST_F(GameSessionTest, ASwitchWhileALocalPlayerActorExistsChangesNothing)
{
    start();
    CActor* player = mScene.spawnStandard("Walker");
    ASSERT_NE(player, nullptr);
    ActorHelpers::setLocalPlayerActor(player, 0, 0);
    switchMode("Siege");
    EXPECT_TRUE(mCalls.empty());
    EXPECT_EQ(mpSession->mbSwitchPending, 0);
    EXPECT_EQ(mpSession->mModeName, "Arena");
    EXPECT_TRUE(mpSession->isFirstStart());
}

TEST_F(GameSessionTest, ReconnectionWaitForTwentyPeers)
{
    Kiv::Testing::ScopedWallClock clock(7000.0);
    start();
    mpSession->setLevel(spawnLevel());
    addPeers(20);
    switchMode("Siege");
    update();
    // There is room for 16 uuids, so of the 20 peers the first 16 added are kept and the last four
    // are not waited for.
    EXPECT_EQ(mpSession->mReconnectCount, 16);
    EXPECT_EQ(mpSession->mReconnectStart, 7000u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(mpSession->mReconnectUuids[i], uuidOf(i));
    struct Step {
        double secondsLater;
        int32_t expectedCount;
    };
    // The wait still holds at 30.9 seconds and is over at 31.0. These steps are the second to
    // fifth updates of the switch, so the restart falls among them too.
    const Step steps[] = {{1.0, 16}, {30.9, 16}, {31.0, 0}, {40.0, 0}};
    for (const Step& step : steps) {
        clock.set(7000.0 + step.secondsLater);
        update();
        EXPECT_EQ(mpSession->mReconnectCount, step.expectedCount) << step.secondsLater;
    }
}

TEST_F(GameSessionTest, DestructionTellsAndDeletesTheDelegate)
{
    start();
    mpSession->setLevel(spawnLevel());
    mCalls.clear();
    // Destruction has two stages: destroy disables the queue immediately, and by the time the
    // component is freed the level has gone, the mode has been stopped and the delegate deleted,
    // in that order.
    mpSession->destroy(0);
    EXPECT_FALSE(ActionQueue::instance()->isEnabled()) << "the destroy disables the queue at once";
    freeComponentNow(mpSession);
    EXPECT_EQ(mCalls, (Calls{"onLevelDestroyed", "stop", "deleted"}));
    // The enabled state is set through a static call and is not tied to this session, so it is
    // restored for the tests that follow.
    ActionQueue::setEnabled(true);
}

} // namespace
