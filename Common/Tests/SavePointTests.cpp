// The save point: the primary player's statistics into the store and its
// co-op entry, the other local players' co-op entries, each remote guest's
// own addressed save, stale guests dropped, then the local save.
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/GameStateStore.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Models/ProgressionTransfer.h"
#include "KivBase/Events/EventBus.h"
#include "Common/Models/SaveRecordPackets.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/RecordingSessionDelegate.h"
#include "Testing/Scenarios/ProgressionSetup.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Kiv::Testing::ProgressionSetup;

// Keeps each announcement as one line of text, "state" or "null" for the record pointer followed
// by the two numbers. Comparing the whole vector then checks the count, the order and the
// arguments at once.
struct SaveEvents {
    std::vector<std::string> lines;
    // Static because the bus is given a plain function together with the object it was subscribed
    // with, which comes back as self.
    static void on(void* self, GameStateRecord* state, int32_t received, uint32_t option)
    {
        static_cast<SaveEvents*>(self)->lines.push_back(std::string(state ? "state" : "null") + " " +
                                                         std::to_string(received) + " " + std::to_string(option));
    }
};

constexpr uint32_t kSecondHero = Kiv::Base::hashFnv1a("*Praxton*");
// A whole number of seconds, so casting it to uint64_t for the last-seen times loses nothing and
// exact comparison works.
constexpr double kNow = 1'800'000'000.0;

class SavePointTest : public ::testing::Test {
protected:
    // The store, the last-seen times and the lifetime cache are reached through statics and
    // outlive a test, so they are emptied before the world is used. The hero is marked as loaded
    // before it is made host, and the log is cleared last so that set-up lines don't count as
    // saves.
    void SetUp() override
    {
        *GameStateRecord::instance() = GameStateRecord();
        SavePoint::lastSeen().clear();
        RemoteLifetimeCache::clear();
        ASSERT_TRUE(mSetup.ready());
        loaded(mSetup.mpHero);
        mSetup.mWorld.makeHost(mSetup.mpHero, "host-uuid");
        mSetup.mLog.clear();
    }
    // The same statics are emptied again, so that nothing saved here reaches a later test in the
    // same process.
    void TearDown() override
    {
        *GameStateRecord::instance() = GameStateRecord();
        SavePoint::lastSeen().clear();
        RemoteLifetimeCache::clear();
    }

    // Sets the base of the attribute by which the save point tells whether a player's data has
    // arrived. The default 1 marks the hero as ready to save. With 0 an online guest is left out,
    // as the stale guest test relies on.
    static void loaded(CActor* hero, float value = 1.0f)
    {
        Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(hero)->setBase(SavePoint::kDataLoadedAttribute, value);
    }
    // Dereferences the lookup without a check, so the hero must already carry a CPlayerInfo.
    static CPlayerInfo& info(CActor* hero) { return *Kiv::Gameplay::findChild<CPlayerInfo>(hero); }
    GameStateRecord& store() { return *GameStateRecord::instance(); }
    // Counts log lines about saving, whoever the save is for: a guest's save and the local save
    // each add one, so a host with one loaded guest gives 2.
    size_t saves() const { return mSetup.mLog.matching("SaveGameState").size(); }
    // The local flag decides how a second hero is saved: with a local session it becomes a co-op
    // entry, with a remote one a guest. A failed ASSERT_NE in here leaves just this helper, not
    // the calling test.
    void addSession(bool local)
    {
        Kiv::Gameplay::CGameSession* session = mSetup.mWorld.addSession();
        ASSERT_NE(session, nullptr);
        static_cast<Kiv::Testing::RecordingSessionDelegate*>(session->getDelegate())->setLocalSession(local);
    }

    // Declared before mSetup, so the clock is already fixed when the world is built and stays
    // fixed until the world is gone.
    Kiv::Testing::ScopedWallClock mClock{kNow};
    ProgressionSetup mSetup;
};

TEST_F(SavePointTest, SinglePlayerFillsTheStoreAndSavesLocallyOnce)
{
    // One value goes into the run statistics and one into the lifetime statistics, in different
    // fields, so a mix-up of the two sets would show below.
    info(mSetup.mpHero).mRunStats.setValue(2, 0, 40.0f);
    info(mSetup.mpHero).mLifetimeStats.setValue(18, 0, 5.0f);
    SaveEvents events;
    Kiv::Base::gGameEventBus.subscribe(&events, ProgressionStore::kSaveGameState, &SaveEvents::on);
    SavePoint::saveAll(7);
    // The bus holds the address of a local object, so it must be unsubscribed before the test body
    // ends.
    Kiv::Base::gGameEventBus.unsubscribeAll(&events);
    // The local save announces the store with the option passed through.
    EXPECT_EQ(events.lines, std::vector<std::string>{"state 0 7"});

    // The primary player is written twice: straight into the store's run and lifetime, and again
    // as a co-op entry keyed by its hero symbol.
    EXPECT_FLOAT_EQ(store().mRun.mStats.getValue(2, 0), 40.0f);
    EXPECT_FLOAT_EQ(store().mLifetime.mStats.getValue(18, 0), 5.0f);
    ASSERT_EQ(store().mCoop.size(), 1u);
    const RunHashRecord& entry = store().mCoop.at(ProgressionSetup::kHeroSymbol);
    EXPECT_EQ(entry.mValid, 1);
    EXPECT_EQ(entry.mHash, ProgressionSetup::kHeroSymbol);
    EXPECT_FLOAT_EQ(entry.mRun.mStats.getValue(2, 0), 40.0f);
    EXPECT_TRUE(store().mGuests.empty());
    EXPECT_EQ(saves(), 1u);
}

TEST_F(SavePointTest, WithoutAPrimaryPlayerNothingIsSaved)
{
    // Resetting the session globals takes away the primary player. The save then stops before the
    // local save too, so not even an empty record is written.
    SessionGlobals::instance().reset();
    SavePoint::saveAll(0);
    EXPECT_TRUE(store().mCoop.empty());
    EXPECT_EQ(saves(), 0u);
}

TEST_F(SavePointTest, LocalCoopGivesEveryHeroACoopEntryAndNoGuestSave)
{
    // Having no session at all and having a local one must lead to the same result: the second
    // hero is a co-op player and nobody is a guest.
    for (const bool withSession : {false, true}) {
        SCOPED_TRACE(withSession ? "local session" : "no session");
        *GameStateRecord::instance() = GameStateRecord();
        if (withSession)
            addSession(true);
        // Each pass uses its own player id, so nothing remembered under the first id can help the
        // second pass.
        CActor* second = mSetup.addHero(kSecondHero, withSession ? "second-b" : "second-a");
        ASSERT_NE(second, nullptr);
        loaded(second);
        info(second).mLifetimeStats.setValue(6, 0, 3.0f);
        // Cleared after the hero and session are added, so that the count below covers saveAll
        // alone.
        mSetup.mLog.clear();
        SavePoint::saveAll(0);

        // Asserted rather than expected, because the at() calls that follow would throw on a
        // missing key.
        ASSERT_EQ(store().mCoop.count(kSecondHero), 1u);
        EXPECT_EQ(store().mCoop.at(kSecondHero).mValid, 1);
        EXPECT_FLOAT_EQ(store().mCoop.at(kSecondHero).mLifetime.mStats.getValue(6, 0), 3.0f);
        EXPECT_EQ(store().mCoop.at(ProgressionSetup::kHeroSymbol).mValid, 1);
        EXPECT_TRUE(store().mGuests.empty());
        // Two heroes still make one save: co-op entries travel inside the local record and have no
        // save of their own.
        EXPECT_EQ(saves(), 1u);
        // The hero is freed so that the next pass again starts with the host alone and adds
        // exactly one second hero.
        Kiv::Gameplay::freeComponentNow(second);
    }
}

TEST_F(SavePointTest, AnOnlineGuestGetsItsOwnStateAddressedToItsPeerOnly)
{
    // The guest path needs a running network, a session that is not local and a peer entry that
    // ties the guest's actor to a peer number. The test sets up all three before saving.
    ASSERT_TRUE(Kiv::Gameplay::networkStart(5, -1));
    addSession(false);
    CActor* guest = mSetup.addHero(kSecondHero, "guest-uuid");
    loaded(guest);
    info(guest).mRunStats.setValue(0, 0, 12.0f);
    info(guest).mLifetimeStats.setValue(7, 0, 9.0f);
    Kiv::Gameplay::PeerInfo peer;
    // The save is addressed through this world id: the peer whose entry names the guest's actor,
    // here 6, receives the packet.
    peer.mActor = Kiv::Gameplay::getWorldId(guest);
    ASSERT_TRUE(Kiv::Gameplay::PeerInfoManager::addPeer(6, peer));
    // Drops whatever the set-up sent, so the packet count below is that of saveAll alone.
    mSetup.mSink.clear();
    SaveEvents events;
    Kiv::Base::gGameEventBus.subscribe(&events, ProgressionStore::kSaveGameState, &SaveEvents::on);
    SavePoint::saveAll(0);
    Kiv::Base::gGameEventBus.unsubscribeAll(&events);

    EXPECT_EQ(saves(), 2u); // the guest's, then the local one
    // The guest's state is not announced on the host; the local save is.
    EXPECT_EQ(events.lines, std::vector<std::string>{"state 0 0"});
    ASSERT_EQ(store().mGuests.count("guest-uuid"), 1u);
    EXPECT_FLOAT_EQ(store().mGuests.at("guest-uuid").mRun.mStats.getValue(0, 0), 12.0f);
    // A remote hero must not appear as a co-op entry as well, or its progress would sit in the
    // host's save twice.
    EXPECT_EQ(store().mCoop.count(kSecondHero), 0u);
    // Saving a guest stamps it with the current time. A later save measures from this stamp when
    // it decides whether the guest has gone stale.
    EXPECT_EQ(SavePoint::lastSeen().at("guest-uuid"), uint64_t(kNow));

    const auto packets = mSetup.mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktSaveGameState");
    EXPECT_EQ(packets[0].peer, 6);
    GameStateRecord received;
    // The sizes begin at offset 2, right after the 16-bit packet id, so that is where unpacking
    // starts.
    ASSERT_TRUE(SaveRecords::unpackFromPacket(received, packets[0].bytes.data(),
                                              uint32_t(packets[0].bytes.size()), 2));
    EXPECT_FLOAT_EQ(received.mRun.mStats.getValue(0, 0), 12.0f);
    EXPECT_FLOAT_EQ(received.mLifetime.mStats.getValue(7, 0), 9.0f);
    // The host's own statistics are not in the guest's state.
    EXPECT_TRUE(received.mCoop.empty());
    // The peer table and the network are not part of the fixture's TearDown, so they are closed
    // here to keep peer 6 out of later tests.
    Kiv::Gameplay::PeerInfoManager::removeAll();
    Kiv::Gameplay::networkStop();
}

TEST_F(SavePointTest, StaleAndUnloadedGuests)
{
    addSession(false);
    // One stored guest: unseenFor is its age in seconds before kNow, and hasLastSeen tells whether
    // it has a time at all, which is different from a time of zero.
    struct Case {
        const char* peerId;
        bool hasLastSeen;
        double unseenFor;
        bool kept;
    };
    // The limit is inclusive. A guest unseen for 299 or exactly 300 seconds stays, one at 301
    // goes. A guest in the store without any last-seen time is dropped as well.
    const Case cases[] = {
        {"unseen-301", true, 301.0, false},
        {"unseen-299", true, 299.0, true},
        {"unseen-300", true, 300.0, true},
        {"never-seen", false, 0.0, false},
    };
    for (const Case& c : cases) {
        store().mGuests[c.peerId].mUuid = c.peerId;
        if (c.hasLastSeen)
            SavePoint::lastSeen()[c.peerId] = uint64_t(kNow - c.unseenFor);
    }
    // A guest whose data has not been loaded is left out and not stamped.
    CActor* pending = mSetup.addHero(kSecondHero, "pending");
    // Overrides the loaded mark with 0, so this hero is present in the session but has nothing
    // worth saving yet. Storing it would put empty statistics in place of the guest's real ones.
    loaded(pending, 0.0f);
    SavePoint::saveAll(0);

    for (const Case& c : cases)
        EXPECT_EQ(store().mGuests.count(c.peerId), c.kept ? 1u : 0u) << c.peerId;
    EXPECT_EQ(store().mGuests.count("pending"), 0u);
    EXPECT_EQ(SavePoint::lastSeen().count("pending"), 0u);
    // Just the local save: dropping stale guests sends nothing, and the pending guest gets no
    // save.
    EXPECT_EQ(saves(), 1u);
}

TEST_F(SavePointTest, TheLevelIsCapturedOnlyWhenAskedFor)
{
    // Here -1 means that the variable is never set. It has to come first, because the variable
    // keeps its value from one pass to the next.
    for (const int32_t value : {-1, 0, 1, 2}) {
        SCOPED_TRACE(value);
        // Put back on each pass, since the pass with 1 leaves the captured name behind and the
        // pass with 2 would then succeed without capturing anything.
        store().mLevel.mLevelName = "before";
        if (value >= 0)
            mSetup.mWorld.setLevelInt(SavePoint::kCaptureLevelVariable, value);
        SavePoint::saveAll(0);
        // Unset and 0 leave the old name, while 1 and 2 both capture, so the variable works as a
        // threshold at 1 and not as an exact match.
        EXPECT_EQ(store().mLevel.mLevelName, value >= 1 ? "Sewers_Level" : "before");
    }
}

} // namespace
} // namespace Kiv::Solvane
