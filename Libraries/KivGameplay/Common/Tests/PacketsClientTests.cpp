/*
 * Drives the client's handler for packet 63, the navigation lock, through the real router and
 * checks the action that comes out. Packets are built byte by byte or captured from a server-side
 * send, framed with the router's codec and passed to receive. An observer on the action queue
 * notes the rebuilt fields, while the hero's movement controller shows the effect on its two
 * counters. A recording connection shows that applying an action on the client sends nothing back.
 * Router, roles and observer are process-wide, so the fixture sets them up and unregisters the
 * packets for each test.
 */
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

Kiv::Testing::TestActor actorNamed(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

// The actions the client's handlers apply, as (count, lock, navigation lock,
// replicate).
struct Applied : ActionDispatchObserver {
    struct Entry {
        uint64_t actor;
        int32_t count;
        uint8_t lock;
        uint8_t navigationLock;
        uint8_t replicate;
    };
    // The queue is given this object's address, so the destructor has to clear it again before the
    // object goes away.
    Applied() { ActionQueue::setDispatchObserver(this); }
    ~Applied() override { ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const GameplayAction& action) override
    {
        // The cast is unchecked. It holds because the tests here apply no other kind of action
        // while the observer is set.
        const auto& lock = static_cast<const ActionLockNavigation&>(action);
        entries.push_back({lock.mpActor.guid(), lock.mUnlockCount, lock.mbLock, lock.mbNavigationLock,
                           lock.mbReplicate});
    }
    std::vector<Entry> entries;
};

// Lays out the id at 0, the actor in 8 little-endian bytes at 2, the count at 10 and the flags at
// 20, which makes 21 bytes; 12 to 19 stay zero. The length checks let a test ask for a shorter
// packet, and fields that do not fit are left out.
std::vector<uint8_t> lockPacket(uint64_t actor, uint16_t count, uint8_t flags, uint32_t length = 21)
{
    std::vector<uint8_t> packet(length, 0);
    packet[0] = 63;
    for (int i = 0; i < 8 && 2 + i < int(length); ++i)
        packet[2 + i] = uint8_t(actor >> (8 * i));
    if (length > 11) {
        packet[10] = uint8_t(count);
        packet[11] = uint8_t(count >> 8);
    }
    if (length > 20)
        packet[20] = flags;
    return packet;
}

class ClientPacketsTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the scene, the controller and the observer
    // already exist when the role is set and the handlers are registered.
    ClientPacketsTest()
    {
        setClient(true);
        registerClientPackets();
    }
    // The router refuses an id that is already registered, so the handlers must leave before the
    // next test registers them again.
    ~ClientPacketsTest() override { PacketRouter::instance().unregisterAll(); }

    // Frames the packet as the server's router does and hands it to this
    // process's router.
    void receive(const std::vector<uint8_t>& packet)
    {
        PacketRouter& router = PacketRouter::instance();
        // encode is not told the size of this buffer, so packets passed in must stay small; the
        // usual 21 bytes make a plain frame of 23.
        uint8_t frame[64];
        uint32_t total = 0;
        ASSERT_TRUE(router.codec().encode(packet.data(), uint32_t(packet.size()), frame, total));
        // The frame must be consumed whole even when the handler is not called, as for a packet
        // that is too short.
        EXPECT_EQ(router.receive(mConnection.id(), frame, total), total);
    }

    Kiv::Testing::ActorScene mScene{{actorNamed("Hero")}};
    CActor* mpHero = mScene.spawnStandard("Hero");
    // Depends on mpHero above, so the order of the members matters. If the spawn fails this stays
    // null, and the tests stop at their first assertion.
    MovementController* mpController =
        mpHero ? static_cast<MovementController*>(createComponent(mpHero, CMovementControllerAuthoritative::sTypeIndex))
               : nullptr;
    Kiv::Testing::RecordingConnection mConnection;
    Applied mApplied;
};

} // namespace

TEST_F(ClientPacketsTest, LockPacketsRebuildTheActionAndApplyItOnceWithoutSending)
{
    ASSERT_NE(mpController, nullptr);
    const uint64_t hero = getWorldId(mpHero);
    struct Case {
        uint16_t count;
        uint8_t flags;
        int32_t rebuiltCount;
        int32_t suspendAfter;
        int32_t navLockAfter;
    };
    // In the flags, bit 0 is the lock and bit 1 the navigation lock. The rows build on each other:
    // the suspend count goes 1, 2, 0, 0, 0 and the navigation count 1, 1, 1, 1, 0, so they cannot
    // be reordered. Releasing 4464 steps from a count of 2 stops at 0 and does not go negative.
    const Case cases[] = {
        {0, 3, 0, 1, 1},           // lock with the navigation lock
        {0, 1, 0, 2, 1},           // lock only
        {0x1170, 0, 4464, 0, 1},   // release 4464 steps (70000 on the sender)
        {0xffff, 2, -1, 0, 1},     // sign-extended: -1 releases nothing
        {1, 2, 1, 0, 0},           // release one navigation-lock step
    };
    for (const Case& c : cases) {
        mApplied.entries.clear();
        receive(lockPacket(hero, c.count, c.flags));
        ASSERT_EQ(mApplied.entries.size(), 1u) << c.count;
        const Applied::Entry& entry = mApplied.entries[0];
        EXPECT_EQ(entry.actor, hero);
        EXPECT_EQ(entry.count, c.rebuiltCount);
        EXPECT_EQ(entry.lock, c.flags & 1);
        EXPECT_EQ(entry.navigationLock, (c.flags >> 1) & 1);
        EXPECT_EQ(entry.replicate, 0);
        EXPECT_EQ(mpController->mSuspendCount, c.suspendAfter) << c.count;
        EXPECT_EQ(mpController->mNavLockCount, c.navLockAfter) << c.count;
    }
    // Anything still waiting in the queue is run first, so an action sent on late would show in
    // the count below.
    ActionQueue::flush();
    EXPECT_EQ(mConnection.count(), 0u); // never echoed
}

TEST_F(ClientPacketsTest, ShortOrUnknownActorPacketsChangeNothing)
{
    ASSERT_NE(mpController, nullptr);
    // At 20 bytes only the flags byte is missing, which is enough for the router to drop the
    // packet before its handler.
    receive(lockPacket(getWorldId(mpHero), 0, 3, 20));
    EXPECT_TRUE(mApplied.entries.empty());
    EXPECT_EQ(PacketRouter::instance().shortPacketCount(63), 1u);

    receive(lockPacket(0x0000beefcafe, 0, 3));
    receive(lockPacket(0, 0, 3));
    EXPECT_EQ(mApplied.entries.size(), 2u); // applied, without effect
    EXPECT_EQ(mpController->mSuspendCount, 0);
    EXPECT_EQ(mConnection.count(), 0u);
}

TEST_F(ClientPacketsTest, WhatTheServerSendsTheClientRebuilds)
{
    ASSERT_NE(mpController, nullptr);
    std::vector<std::vector<uint8_t>> sent;
    {
        // Sent as the server sends them.
        setServer(true);
        Kiv::Testing::RecordingPacketSink sink;
        // The count travels in 16 bits, so 70000 arrives as 70000 - 65536 = 4464.
        ActionLockNavigation(mpHero, false, true, 70000).execute(false);
        ActionLockNavigation(mpHero, true, true, 0).execute(false);
        // The bytes are copied out because the sink ends with this block, before the packets are
        // received.
        for (const Kiv::Testing::SentPacket& packet : sink.packets())
            sent.push_back(packet.bytes);
        setServer(false);
    }
    ASSERT_EQ(sent.size(), 2u);
    // Drops whatever the server-side execution reported, so that only actions rebuilt from packets
    // are counted.
    mApplied.entries.clear();
    for (const std::vector<uint8_t>& packet : sent)
        receive(packet);
    ASSERT_EQ(mApplied.entries.size(), 2u);
    EXPECT_EQ(mApplied.entries[0].count, 4464);
    EXPECT_EQ(mApplied.entries[0].navigationLock, 1);
    EXPECT_EQ(mApplied.entries[1].lock, 1);
}
