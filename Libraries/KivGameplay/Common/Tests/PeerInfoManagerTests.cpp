// The peer table's connections, server connection and lookups.
#include "KivGameplay/Common/Networking/Connection.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <new>

namespace {

using namespace Kiv::Gameplay;

// Counts the immediate closes and reports itself open until the first one. Tests can clear mbOpen
// to start with a connection that is already closed.
class FakeConnection : public Connection {
public:
    void closeNow() override
    {
        ++mCloses;
        mbOpen = false;
    }
    void closeAfter(float) override {}
    void onEvent(uint32_t) override {}
    bool isOpen() const override { return mbOpen; }

    int mCloses = 0;
    bool mbOpen = true;
};

// A peer reached through a router connection of its own (as on a server).
class DirectPeer : public PeerInfo {
public:
    // Copies as a DirectPeer. A copy made as a plain PeerInfo would lose the directPeer override
    // and with it the property under test. When memory runs out the result is null rather than an
    // exception.
    PeerInfo* clone() const override { return new (std::nothrow) DirectPeer(*this); }
    // Answers the object itself, so a copy names itself and not the one it was copied from.
    PeerInfo* directPeer() override { return this; }
};

PeerInfo peer(const char* uuid, uint64_t actor, Connection* connection = nullptr, bool local = false)
{
    PeerInfo record;
    record.mUuid = uuid;
    record.mActor = actor;
    record.mpConnection = connection;
    record.mbIsLocal = local;
    return record;
}

class PeerConnectionsTest : public ::testing::Test {
protected:
    // The peer table exists only between networkStart and networkStop, so every test in this
    // fixture begins with an empty one.
    void SetUp() override { ASSERT_TRUE(networkStart(5, -1)); }
    void TearDown() override { networkStop(); }
};

TEST_F(PeerConnectionsTest, LookupsByIdActorAndLocalRecord)
{
    // With no local record the lookups answer null and actor 0.
    EXPECT_EQ(PeerInfoManager::localPeer(), nullptr);
    EXPECT_EQ(PeerInfoManager::localPeerActor(), 0u);
    ASSERT_TRUE(PeerInfoManager::addPeer(1, peer("a", 100)));
    ASSERT_TRUE(PeerInfoManager::addPeer(2, peer("b", 200, nullptr, true)));
    ASSERT_TRUE(PeerInfoManager::addPeer(3, DirectPeer()));
    // Index 2 is the third peer added, whose id is 3. The actor is written into the table's own
    // record, so the lookup below must see it.
    PeerInfoManager::peerAt(2)->mActor = 300;

    EXPECT_EQ(PeerInfoManager::infoById(2)->mUuid, "b");
    EXPECT_EQ(PeerInfoManager::infoById(7), nullptr);
    EXPECT_EQ(PeerInfoManager::localPeer()->mUuid, "b");
    EXPECT_EQ(PeerInfoManager::localPeerActor(), 200u);
    // A client reaches every peer through the server: no direct peer.
    EXPECT_EQ(PeerInfoManager::directPeerByActor(100), nullptr);
    // Actor 300 belongs to the DirectPeer, so the record itself comes back, while the plain peer
    // with actor 100 gave null.
    EXPECT_EQ(PeerInfoManager::directPeerByActor(300), PeerInfoManager::peerAt(2));
    EXPECT_EQ(PeerInfoManager::directPeerByActor(0), nullptr);
}

TEST_F(PeerConnectionsTest, ServerConnectionIsKeptWhileTheTableExists)
{
    FakeConnection server;
    PeerInfoManager::setServerConnection(&server);
    EXPECT_EQ(PeerInfoManager::serverConnection(), &server);
    PeerInfoManager::setServerConnection(nullptr);
    EXPECT_EQ(PeerInfoManager::serverConnection(), nullptr);
    networkStop();
    // With the table gone the call has no effect, and the getter keeps answering null.
    PeerInfoManager::setServerConnection(&server);
    EXPECT_EQ(PeerInfoManager::serverConnection(), nullptr);
    // Starts the network again so that TearDown finds it running.
    ASSERT_TRUE(networkStart(5, -1));
}

TEST_F(PeerConnectionsTest, RemovalClosesOnlyWhenAsked)
{
    // The records hold bare pointers to these locals. Both peers must be out of the table before
    // the body ends, or TearDown would work on destroyed connections.
    FakeConnection first;
    FakeConnection second;
    FakeConnection extra;
    PeerInfo withExtra = peer("b", 0, &second);
    // This peer has two connections, and a removal that closes has to close each of them once.
    withExtra.mpSecondConnection = &extra;
    ASSERT_TRUE(PeerInfoManager::addPeer(1, peer("a", 0, &first)));
    ASSERT_TRUE(PeerInfoManager::addPeer(2, withExtra));

    EXPECT_TRUE(PeerInfo::connectionOpen(PeerInfoManager::infoById(1)));
    EXPECT_FALSE(PeerInfo::connectionOpen(nullptr));
    // With false the record goes but its connection is left open, so the count stays 0.
    EXPECT_TRUE(PeerInfoManager::removePeer(1, false));
    EXPECT_EQ(first.mCloses, 0);
    EXPECT_TRUE(PeerInfoManager::removePeer(2, true));
    EXPECT_EQ(second.mCloses, 1);
    EXPECT_EQ(extra.mCloses, 1);
    // The id is already gone, which is answered with false.
    EXPECT_FALSE(PeerInfoManager::removePeer(2, true));
}

TEST_F(PeerConnectionsTest, RemoveAllAndStopCloseOpenConnections)
{
    FakeConnection open;
    FakeConnection closed;
    // Already closed before it is added, so removeAll must pass it over and its count stays 0.
    closed.mbOpen = false;
    ASSERT_TRUE(PeerInfoManager::addPeer(1, peer("a", 0, &open)));
    ASSERT_TRUE(PeerInfoManager::addPeer(2, peer("b", 0, &closed)));
    PeerInfoManager::removeAll();
    EXPECT_EQ(PeerInfoManager::peerCount(), 0u);
    EXPECT_EQ(open.mCloses, 1);
    EXPECT_EQ(closed.mCloses, 0);

    FakeConnection atStop;
    ASSERT_TRUE(PeerInfoManager::addPeer(3, peer("c", 0, &atStop)));
    // Stopping closes the connections of peers still in the table, just as removeAll does.
    networkStop();
    EXPECT_EQ(atStop.mCloses, 1);
    PeerInfoManager::removeAll(); // no table: nothing happens
    ASSERT_TRUE(networkStart(5, -1));
}

TEST(PeerTimeOut, UnidentifiedDirectPeerIsClosedAndRemoved)
{
    // With 0 in place of the 5 used elsewhere, the first networkUpdate already finds the peer
    // overdue, so the test need not wait.
    ASSERT_TRUE(networkStart(0, -1));
    FakeConnection connection;
    DirectPeer direct;
    direct.mpConnection = &connection;
    ASSERT_TRUE(PeerInfoManager::addPeer(4, direct));
    // Reached through the server: never timed out.
    ASSERT_TRUE(PeerInfoManager::addPeer(5, PeerInfo()));
    networkUpdate();
    EXPECT_EQ(connection.mCloses, 1);
    ASSERT_EQ(PeerInfoManager::peerCount(), 1u);
    // Peer 5 was added second and has moved up to index 0 now that peer 4 is gone.
    EXPECT_EQ(PeerInfoManager::peerAt(0)->mPeerId, 5);
    // This test has no fixture, so it must stop the network itself.
    networkStop();
}

} // namespace
