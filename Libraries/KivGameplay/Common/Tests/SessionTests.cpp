/*
 * Checks the scratch arena, the table of network peers and the actor selection. Scratch scopes
 * take memory from a linear arena whose blocks come from a shared pool, so the pool has to be
 * created before the arena and destroyed after the arena has let go of its blocks. The peer table
 * lives between networkStart and networkStop, and the static PeerInfoManager calls work on that
 * one table. The selection keeps weak handles to actors of a test scene, so a freed actor reads as
 * null.
 */
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Actions/ArenaBlockPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::ArenaBlock;
using Kiv::Base::LinearArena;

// ---------------------------------------------------------------- scratch arena

namespace {

class ScratchArenaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ArenaBlockPool::create());
        // The arena is built empty and gets its blocks from the pool from here on, so the pool
        // must exist first.
        ArenaBlockPool::initArena(mArena);
    }
    void TearDown() override
    {
        ScratchArena::close(ScratchArena::current());
        // Gives the arena's blocks back while the pool they belong to still exists.
        mArena.reset(false);
        ArenaBlockPool::destroy();
    }

    LinearArena mArena{nullptr, 0};
};

} // namespace

// The size of 24 is a multiple of the alignment 8, so no padding comes between the two and the
// second starts exactly 24 bytes on.
TEST_F(ScratchArenaTest, AllocationsFollowEachOtherFromTheStartOfTheBlock)
{
    ScratchArena scope;
    ScratchArena::open(&scope, &mArena);
    EXPECT_EQ(ScratchArena::current(), &scope);
    auto* first = static_cast<uint8_t*>(ScratchArena::allocate(ScratchArena::current(), 24, 8));
    auto* second = static_cast<uint8_t*>(ScratchArena::allocate(ScratchArena::current(), 24, 8));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, mArena.currentBlock()->data());
    EXPECT_EQ(second, first + 24);
    ScratchArena::close(&scope);
}

TEST_F(ScratchArenaTest, ExactFitLeavesNoFreeBytesAndOneMoreByteMovesOn)
{
    ScratchArena scope;
    ScratchArena::open(&scope, &mArena);
    // The bytes of a block that can be handed out, as the header takes its share of the block
    // size.
    constexpr uint32_t kData = kArenaBlockSize - ArenaBlock::kHeaderSize;
    ASSERT_NE(ScratchArena::allocate(&scope, 8, 8), nullptr);
    ArenaBlock* block = mArena.currentBlock();
    // The first 8 bytes leave kData - 8, and a request for just that much must stay in the same
    // block and bring its free bytes to 0.
    auto* last = static_cast<uint8_t*>(ScratchArena::allocate(&scope, kData - 8, 8));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(mArena.currentBlock(), block);
    EXPECT_EQ(block->mFreeBytes, 0u);
    EXPECT_EQ(last + (kData - 8), block->data() + kData);

    // A fresh block: the remaining room is one byte short.
    ASSERT_NE(ScratchArena::allocate(&scope, 8, 8), nullptr);
    ArenaBlock* next = mArena.currentBlock();
    ASSERT_NE(next, block);
    // Again 8 bytes are gone, but the request is kData - 7. The alignment of 1 rules out padding
    // as the reason for the move to another block.
    ASSERT_NE(ScratchArena::allocate(&scope, kData - 8 + 1, 1), nullptr);
    EXPECT_NE(mArena.currentBlock(), next);
}

// Scopes do not nest: closing the inner one leaves no current scope and does not bring the outer
// one back. Code that opens a second scope has to open the first again before it allocates through
// current().
TEST_F(ScratchArenaTest, CloseLeavesNoScopeEvenAfterTwoOpens)
{
    ScratchArena outer;
    ScratchArena inner;
    ScratchArena::open(&outer, &mArena);
    ScratchArena::open(&inner, &mArena);
    EXPECT_EQ(ScratchArena::current(), &inner);
    ScratchArena::close(&inner);
    EXPECT_EQ(ScratchArena::current(), nullptr);
}

// Closing a scope ends allocation through it but frees nothing. The record sits in one of the
// pool's 32 blocks, so 31 are free until the arena is reset, and the pointer must not be used
// after that. Record has no destructor to run, so dropping its memory is enough.
TEST_F(ScratchArenaTest, ObjectsOutliveTheScopeUntilTheArenaIsReleased)
{
    struct Record {
        uint32_t mA;
        double mB;
    };
    ScratchArena scope;
    ScratchArena::open(&scope, &mArena);
    auto* record = new (ScratchArena::allocate(ScratchArena::current(), sizeof(Record), 8)) Record{7, 2.5};
    ScratchArena::close(&scope);
    EXPECT_EQ(record->mA, 7u);
    EXPECT_EQ(record->mB, 2.5);
    EXPECT_EQ(ArenaBlockPool::instance()->freeCount(), 31u);
    mArena.reset(false);
    EXPECT_EQ(ArenaBlockPool::instance()->freeCount(), 32u);
}

TEST_F(ScratchArenaTest, AllocatingWithoutAScopeAnswersNullAndLogs)
{
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(ScratchArena::current(), nullptr);
    EXPECT_EQ(ScratchArena::allocate(ScratchArena::current(), 24, 8), nullptr);
    EXPECT_TRUE(log.contains("outside a definition build"));
}

// ---------------------------------------------------------------- peer table

namespace {

// A peer reached through a connection of its own, which the time-out watches.
class DirectPeer : public PeerInfo {
public:
    // The table stores what clone returns. Without this override the copy would be a plain
    // PeerInfo, whose directPeer answers null, and the time-out would pass it over. A failed
    // allocation gives null instead of throwing.
    PeerInfo* clone() const override { return new (std::nothrow) DirectPeer(*this); }
    PeerInfo* directPeer() override { return this; }
};

PeerInfo peerWith(const char* uuid, uint64_t actor = 0)
{
    PeerInfo peer;
    peer.mUuid = uuid;
    peer.mActor = actor;
    return peer;
}

// Starts a new table for each test. The second argument is the peer maximum, as PeerTableLimit
// shows with 2; with -1 the tests below add up to five peers.
class PeerTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(networkStart(5, -1)); }
    void TearDown() override { networkStop(); }
};

} // namespace

// Uses no fixture, because it needs the state before the first start. Without a table, adding and
// removing answer false, lookups null and the count 0, and both updates return without doing
// anything.
TEST(PeerTableLifetime, NothingExistsBeforeStartOrAfterStop)
{
    EXPECT_FALSE(networkExists());
    EXPECT_FALSE(PeerInfoManager::addPeer(1, peerWith("a")));
    EXPECT_FALSE(PeerInfoManager::removePeer(1));
    EXPECT_EQ(PeerInfoManager::findByActor(5), nullptr);
    EXPECT_EQ(PeerInfoManager::findByUuid("a"), nullptr);
    EXPECT_EQ(PeerInfoManager::peerCount(), 0u);
    EXPECT_EQ(PeerInfoManager::peerAt(0), nullptr);
    networkUpdate();
    PeerInfoManager::update();

    ASSERT_TRUE(networkStart(5, -1));
    EXPECT_TRUE(networkExists());
    EXPECT_NE(PeerInfoManager::instance(), nullptr);
    EXPECT_TRUE(PeerInfoManager::addPeer(1, peerWith("a")));
    EXPECT_TRUE(PeerInfoManager::addPeer(2, DirectPeer()));
    networkStop(); // frees both records
    EXPECT_FALSE(networkExists());
    EXPECT_EQ(PeerInfoManager::instance(), nullptr);
    // A second stop in a row has to be accepted.
    networkStop();
}

// The id passed to addPeer wins over the one in the template: the stored clone has 3, not 99. The
// join time is stamped on adding and so lies between the two clock readings.
TEST_F(PeerTableTest, AddedPeerIsACloneWithItsIdAndJoinTime)
{
    PeerInfo peer = peerWith("uuid-1", 0x1234);
    peer.mPeerId = 99;
    const int64_t before = Kiv::Base::timeNow();
    ASSERT_TRUE(PeerInfoManager::addPeer(3, peer));
    PeerInfo* added = PeerInfoManager::peerAt(0);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, &peer);
    EXPECT_EQ(added->mPeerId, 3);
    EXPECT_EQ(added->mUuid, "uuid-1");
    EXPECT_EQ(added->mActor, 0x1234u);
    EXPECT_GE(added->mJoinTime, before);
    EXPECT_LE(added->mJoinTime, Kiv::Base::timeNow());
    EXPECT_EQ(added->info(), added);
    EXPECT_EQ(added->directPeer(), nullptr);
    EXPECT_EQ(peer.mPeerId, 99); // the template is left alone
}

// A peer without a UUID is not identified yet, and several may wait at once, so uniqueness holds
// for non-empty UUIDs alone. A search for the empty text finds none of them. The search for
// "playe" shows that the whole text is compared, not a prefix.
TEST_F(PeerTableTest, DuplicateUuidIsRefusedButEmptyUuidsAreNot)
{
    EXPECT_TRUE(PeerInfoManager::addPeer(1, peerWith("")));
    EXPECT_TRUE(PeerInfoManager::addPeer(2, peerWith("")));
    EXPECT_TRUE(PeerInfoManager::addPeer(3, peerWith("player")));
    EXPECT_FALSE(PeerInfoManager::addPeer(4, peerWith("player")));
    EXPECT_EQ(PeerInfoManager::peerCount(), 3u);
    EXPECT_EQ(PeerInfoManager::findByUuid(""), nullptr);
    ASSERT_NE(PeerInfoManager::findByUuid("player"), nullptr);
    EXPECT_EQ(PeerInfoManager::findByUuid("player")->mPeerId, 3);
    EXPECT_EQ(PeerInfoManager::findByUuid("playe"), nullptr);
}

TEST(PeerTableLimit, AMaximumOfTwoRefusesTheThird)
{
    ASSERT_TRUE(networkStart(5, 2));
    EXPECT_TRUE(PeerInfoManager::addPeer(1, peerWith("a")));
    EXPECT_TRUE(PeerInfoManager::addPeer(2, peerWith("b")));
    EXPECT_FALSE(PeerInfoManager::addPeer(3, peerWith("c")));
    EXPECT_EQ(PeerInfoManager::peerCount(), 2u);
    networkStop();
}

// Removing id 1 from 1, 2, 3 leaves 3, 2: the last record fills the hole. An index is therefore
// good just until the next removal, and a loop that removes while counting up has to look at the
// same index again.
TEST_F(PeerTableTest, RemovalMovesTheLastRecordIntoTheHole)
{
    for (int32_t id = 1; id <= 3; ++id)
        ASSERT_TRUE(PeerInfoManager::addPeer(id, PeerInfo()));
    EXPECT_TRUE(PeerInfoManager::removePeer(1));
    ASSERT_EQ(PeerInfoManager::peerCount(), 2u);
    EXPECT_EQ(PeerInfoManager::peerAt(0)->mPeerId, 3);
    EXPECT_EQ(PeerInfoManager::peerAt(1)->mPeerId, 2);
    EXPECT_EQ(PeerInfoManager::peerAt(2), nullptr);
    EXPECT_FALSE(PeerInfoManager::removePeer(1));
    EXPECT_EQ(PeerInfoManager::peerCount(), 2u);
}

TEST_F(PeerTableTest, FindByActorIgnoresActorZero)
{
    ASSERT_TRUE(PeerInfoManager::addPeer(1, peerWith("a", 0)));
    // This id has its low 32 bits all zero, so a lookup that cut it to 32 bits would take it for
    // "no actor".
    ASSERT_TRUE(PeerInfoManager::addPeer(2, peerWith("b", 0x2000000000ull)));
    ASSERT_TRUE(PeerInfoManager::addPeer(3, peerWith("c", 0x2000000000ull)));
    EXPECT_EQ(PeerInfoManager::findByActor(0), nullptr);
    ASSERT_NE(PeerInfoManager::findByActor(0x2000000000ull), nullptr);
    EXPECT_EQ(PeerInfoManager::findByActor(0x2000000000ull)->mPeerId, 2); // the first
    EXPECT_EQ(PeerInfoManager::findByActor(0x2000000001ull), nullptr);
}

TEST_F(PeerTableTest, UpdateClosesOnlyUnidentifiedDirectPeersPastTheTimeOut)
{
    struct Case {
        const char* what;
        bool direct;
        const char* uuid;
        // An age of 5 equals the time-out given to networkStart, so the limit itself already
        // counts as too old. The -60 puts the join time a minute ahead, which keeps that peer
        // fresh however slowly the test runs.
        int64_t age; // seconds since joining
        bool removed;
    };
    const Case cases[] = {
        {"direct, unidentified, 5 s old", true, "", 5, true},
        {"direct, unidentified, long gone", true, "", 100000, true},
        {"direct, unidentified, fresh", true, "", -60, false},
        {"direct, identified, old", true, "player", 100, false},
        {"through the server, unidentified, ancient", false, "", 1000000000, false},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        PeerInfo plain;
        DirectPeer direct;
        PeerInfo& peer = c.direct ? static_cast<PeerInfo&>(direct) : plain;
        peer.mUuid = c.uuid;
        ASSERT_TRUE(PeerInfoManager::addPeer(id, peer));
        // Adding stamps the current time, so the age can be set only afterwards, on the stored
        // clone. The newest record is the last one, at peerCount() - 1.
        PeerInfoManager::peerAt(PeerInfoManager::peerCount() - 1)->mJoinTime = Kiv::Base::timeNow() - c.age;
        ++id;
    }

    PeerInfoManager::update();

    id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool present = false;
        // Searches by id, because removals reorder the table and the index no longer matches the
        // case.
        for (uint32_t i = 0; i < PeerInfoManager::peerCount(); ++i)
            present = present || PeerInfoManager::peerAt(i)->mPeerId == id;
        EXPECT_EQ(present, !c.removed);
        ++id;
    }
    EXPECT_EQ(PeerInfoManager::peerCount(), 3u);
}

// ---------------------------------------------------------------- actor selection

namespace {

std::vector<Kiv::Testing::TestActor> memberDefinition()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Member";
    return {actor};
}

class ActorSelectionTest : public ::testing::Test {
protected:
    CActor* spawn() { return mScene.spawnStandard("Member"); }
    // Resolves a local copy of the handle, so looking leaves the selection's own entry as it was.
    // Null can mean a freed actor, a cleared entry or an index past the end.
    static Component* at(const ActorSelection& selection, uint32_t index)
    {
        WeakHandle handle = selection.handleIndex(index);
        return handle.resolve();
    }

    Kiv::Testing::ActorScene mScene{memberDefinition()};
};

} // namespace

// A repeated actor keeps its first place and null is ignored, so four adds give two entries.
// Indices past the end, even far past it, answer an empty handle.
TEST_F(ActorSelectionTest, AddKeepsInsertionOrderWithoutDuplicates)
{
    ActorSelection selection;
    EXPECT_EQ(selection.count(), 0u);
    CActor* a = spawn();
    CActor* b = spawn();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    selection.add(a);
    selection.add(b);
    selection.add(a);
    selection.add(nullptr);
    ASSERT_EQ(selection.count(), 2u);
    EXPECT_EQ(at(selection, 0), a);
    EXPECT_EQ(at(selection, 1), b);
    EXPECT_EQ(at(selection, 2), nullptr);
    EXPECT_EQ(at(selection, 100000), nullptr);

    selection.clear();
    EXPECT_EQ(selection.count(), 0u);
    EXPECT_EQ(at(selection, 0), nullptr);
}

// Spawns one actor more than the capacity. The extra one is dropped, and the check of the last
// index shows that it did not push out the entry already there.
TEST_F(ActorSelectionTest, A145thActorIsLeftOut)
{
    std::vector<CActor*> actors;
    for (uint32_t i = 0; i < ActorSelection::kCapacity + 1; ++i) {
        CActor* actor = spawn();
        ASSERT_NE(actor, nullptr) << i;
        actors.push_back(actor);
    }
    ActorSelection selection;
    for (CActor* actor : actors)
        selection.add(actor);
    EXPECT_EQ(selection.count(), ActorSelection::kCapacity);
    EXPECT_EQ(at(selection, ActorSelection::kCapacity - 1), actors[ActorSelection::kCapacity - 1]);
}

TEST_F(ActorSelectionTest, StaleEntryIsClearedInPlaceAndTheNewActorAppended)
{
    CActor* gone = spawn();
    CActor* next = spawn();
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(next, nullptr);
    ActorSelection selection;
    selection.add(gone);
    freeComponentNow(gone);

    // Adding clears the dead entry but does not close the gap, so later entries keep their
    // indices. count() therefore includes empty places, and a reader must expect null below it.
    selection.add(next);
    ASSERT_EQ(selection.count(), 2u);
    EXPECT_EQ(selection.handleIndex(0).target(), nullptr); // cleared, kept in place
    EXPECT_EQ(at(selection, 0), nullptr);
    EXPECT_EQ(at(selection, 1), next);

    // A new actor in the dead one's slot is a different actor.
    CActor* reborn = spawn();
    ASSERT_NE(reborn, nullptr);
    selection.add(reborn);
    // The three are the cleared place, next and reborn; the empty place is not filled again.
    EXPECT_EQ(selection.count(), 3u);
}
