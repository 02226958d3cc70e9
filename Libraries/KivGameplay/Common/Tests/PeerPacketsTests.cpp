// The client's join and peer-sync handlers, the keep-alive ping and its
// round trip, and the relative team.
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/Connection.h"
#include "KivGameplay/Common/Networking/NetworkPing.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Networking/PeerPackets.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/RecordingSessionDelegate.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

using Bytes = std::vector<uint8_t>;

// One tick per microsecond.
constexpr uint64_t kTicksPerSecond = 1000000;

// Stands for the connection to the server. It is always open and ignores closes; the tests only
// compare its address.
class ServerLink : public Connection {
public:
    void closeNow() override {}
    void closeAfter(float) override {}
    void onEvent(uint32_t) override {}
    bool isOpen() const override { return true; }
};

// Packet 1 in 56 bytes: the uuid at 2 in a 37-byte field, the revision at 39, the peer id at 43,
// the own flag at 47 and the world id counter at 48. The zero fill ends the text, so the uuid may
// have 36 characters at most.
Bytes peerJoined(const std::string& uuid, uint32_t revision, uint32_t peerId, bool own, uint64_t counter)
{
    Bytes bytes(56, 0);
    Kiv::Base::writeU16(bytes.data(), 1);
    std::memcpy(&bytes[2], uuid.data(), uuid.size());
    Kiv::Base::writeU32(&bytes[39], revision);
    Kiv::Base::writeU32(&bytes[43], peerId);
    bytes[47] = own ? 1 : 0;
    Kiv::Base::writeU64(&bytes[48], counter);
    return bytes;
}

// Packet 3 in 51 bytes: the peer id at 2, the uuid in 37 bytes at 6 and a 64-bit value at 43 that
// no test here looks at.
Bytes peerSync(uint32_t peerId, const std::string& uuid)
{
    Bytes bytes(51, 0);
    Kiv::Base::writeU16(bytes.data(), 3);
    Kiv::Base::writeU32(&bytes[2], peerId);
    std::memcpy(&bytes[6], uuid.data(), uuid.size());
    Kiv::Base::writeU64(&bytes[43], 12345);
    return bytes;
}

Bytes pingReply(float stamp)
{
    Bytes bytes(6, 0);
    Kiv::Base::writeU16(bytes.data(), 97);
    // The stamp travels as the raw bits of the float, so it comes back exactly as it was sent.
    Kiv::Base::writeU32(&bytes[2], std::bit_cast<uint32_t>(stamp));
    return bytes;
}

void rememberRevision(void* context, uint32_t revision)
{
    static_cast<std::vector<uint32_t>*>(context)->push_back(revision);
}

void rememberRoundTrip(void* context, uint32_t ms) { static_cast<std::vector<uint32_t>*>(context)->push_back(ms); }

class PeerPacketsTest : public ::testing::Test {
protected:
    // The network has to run before the server connection is set, because without a peer table
    // that pointer is not kept.
    PeerPacketsTest()
    {
        setClient(true);
        registerClientPackets();
        networkStart(5, -1);
        PeerInfoManager::setServerConnection(&mServer);
        addRevisionSubscriber(&rememberRevision, &mRevisions);
        NetworkPing::addRoundTripSubscriber(&rememberRoundTrip, &mRoundTrips);
    }
    ~PeerPacketsTest() override
    {
        NetworkPing::stop();
        // A subscription is named by function and context together. Both must go before the
        // fixture's vectors do, since the contexts point at them.
        NetworkPing::removeRoundTripSubscriber(&rememberRoundTrip, &mRoundTrips);
        removeRevisionSubscriber(&rememberRevision, &mRevisions);
        networkStop();
        PacketRouter::instance().unregisterAll();
    }

    void receive(const Bytes& bytes)
    {
        PacketRouter& router = PacketRouter::instance();
        // Large enough for the longest packet here, 56 bytes plus the length prefix. encode is not
        // told the size, so longer packets need a larger buffer.
        uint8_t frame[128];
        uint32_t total = 0;
        ASSERT_TRUE(router.codec().encode(bytes.data(), uint32_t(bytes.size()), frame, total));
        EXPECT_EQ(router.receive(mConnection.id(), frame, total), total);
    }

    // Reads the world id counter by spawning an actor and keeping the low 48 bits of its id. Each
    // call uses up one number, and a failed spawn gives 0.
    uint64_t nextWorldId()
    {
        Kiv::Gameplay::CActor* actor = mScene.spawnStandard("Walker");
        return actor ? actor->worldId() & 0xFFFFFFFFFFFFull : 0;
    }

    // Comes first among the members, so the manual clock is in place before the scene is built and
    // until after it is destroyed.
    Kiv::Testing::ScopedTimebase mClock{1000, 1}; // manual ticks, 1 tick = 1 us
    Kiv::Testing::ActorScene mScene{{{"Walker", 0.5f, {}, {}, ""}}};
    Kiv::Testing::RecordingConnection mConnection;
    ServerLink mServer;
    std::vector<uint32_t> mRevisions;
    std::vector<uint32_t> mRoundTrips;
};

TEST_F(PeerPacketsTest, JoinOfTheOwnPeerTakesTheServersCounterAndConnection)
{
    const std::string uuid(36, 'a');
    receive(peerJoined(uuid, 4711, 7, true, 0x20000));
    EXPECT_EQ(mRevisions, std::vector<uint32_t>{4711});
    const PeerInfo* peer = PeerInfoManager::findByUuid(uuid.c_str());
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->mPeerId, 7);
    EXPECT_TRUE(peer->mbIsLocal);
    EXPECT_EQ(peer->mpConnection, &mServer);
    // The next actor gets the number after the server's counter: 0x20000 leads to 0x20001.
    EXPECT_EQ(nextWorldId(), 0x20001u);
}

TEST_F(PeerPacketsTest, JoinOfAnotherPeerLeavesCounterAndConnectionAlone)
{
    const uint64_t first = nextWorldId();
    const uint64_t second = nextWorldId();
    receive(peerJoined("other-peer", 9, 3, false, 0x90000));
    const PeerInfo* peer = PeerInfoManager::findByUuid("other-peer");
    ASSERT_NE(peer, nullptr);
    EXPECT_FALSE(peer->mbIsLocal);
    EXPECT_EQ(peer->mpConnection, nullptr);
    // Compares steps rather than absolute ids, since the starting value depends on what was
    // spawned before. Had the packet's counter been taken, the step would have jumped towards
    // 0x90000.
    EXPECT_EQ(nextWorldId() - second, second - first); // the counter ran on
}

TEST_F(PeerPacketsTest, JoinOfAKnownPeerStillNotifiesAndSetsTheCounter)
{
    receive(peerJoined("known", 1, 3, false, 0));
    // The same uuid comes with another peer id and the own flag set. The stored record keeps its
    // id 3, while the revision and the counter 0x50000 are still taken.
    receive(peerJoined("known", 2, 8, true, 0x50000));
    EXPECT_EQ(mRevisions, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(PeerInfoManager::peerCount(), 1u);
    EXPECT_EQ(PeerInfoManager::findByUuid("known")->mPeerId, 3);
    EXPECT_EQ(nextWorldId(), 0x50001u);
}

TEST_F(PeerPacketsTest, SyncAddsAPeerOnceAndTextsAreCutToTheirField)
{
    const std::string longUuid(40, 'z'); // no terminator inside the 37-byte field
    Bytes bytes = peerSync(5, "");
    // Overwrites all 37 bytes, including the zero that would have ended the text. The reader keeps
    // 36 characters and gives the last byte up for the terminator.
    std::memcpy(&bytes[6], longUuid.data(), 37);
    receive(bytes);
    // The second copy finds the uuid in the table and must not add another record.
    receive(bytes);
    EXPECT_EQ(PeerInfoManager::peerCount(), 1u);
    const PeerInfo* peer = PeerInfoManager::findByUuid(std::string(36, 'z').c_str());
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->mPeerId, 5);
    EXPECT_FALSE(peer->mbIsLocal);
    EXPECT_EQ(peer->mpConnection, nullptr);
}

TEST_F(PeerPacketsTest, PingEveryTwoSecondsWhileStarted)
{
    Kiv::Testing::RecordingPacketSink sink;
    NetworkPing::start();
    struct Step {
        double at;
        size_t sent;
    };
    // The ping is due at exactly 2.0 seconds, not just after it. From 4.0 to 6.5 the gap is longer
    // than the interval, yet one update sends only one ping.
    const Step steps[] = {{1.9, 0}, {2.0, 1}, {3.9, 1}, {4.0, 2}, {6.5, 3}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        mClock.setTicks(uint64_t(step.at * kTicksPerSecond));
        NetworkPing::update();
        ASSERT_EQ(sink.count(), step.sent);
    }
    const auto packets = sink.packets();
    EXPECT_EQ(packets[0].name, "PktNetworkPing");
    // Peer -1 addresses every connection.
    EXPECT_EQ(packets[0].peer, -1);
    ASSERT_EQ(packets[0].bytes.size(), 6u);
    // The third ping went out at 6.5, and its stamp is the clock's time in seconds.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(Kiv::Base::readU32(&packets[2].bytes[2])), 6.5f);

    NetworkPing::stop();
    mClock.setTicks(20 * kTicksPerSecond);
    NetworkPing::update();
    EXPECT_EQ(sink.count(), 3u);
    // A new start stamps both times afresh.
    NetworkPing::start();
    // Only one second after the new start at 20, so nothing is due. Counting from the last ping at
    // 6.5 instead would have sent one.
    mClock.setTicks(21 * kTicksPerSecond);
    NetworkPing::update();
    EXPECT_EQ(sink.count(), 3u);
}

TEST_F(PeerPacketsTest, ReplyGivesTheRoundTripInWholeMilliseconds)
{
    NetworkPing::start();
    // The clock stands at 10.25 seconds, so a stamp of 10.0 gives 0.25 seconds or 250 ms. These
    // values are exact as floats, so no rounding enters.
    mClock.setTicks(10250000);
    receive(pingReply(10.0f));
    receive(pingReply(11.0f)); // from the future
    // These bits are a NaN. Like the stamp from the future it must come out as 0, so that no
    // meaningless number is converted to an unsigned value.
    receive(pingReply(std::bit_cast<float>(0x7fc00000u)));
    EXPECT_EQ(mRoundTrips, (std::vector<uint32_t>{250, 0, 0}));
}

// Removes itself while the subscribers are being called, so the list changes in the middle of the
// round.
void leaveDuringCall(void* context, uint32_t)
{
    auto* calls = static_cast<int*>(context);
    ++*calls;
    NetworkPing::removeRoundTripSubscriber(&leaveDuringCall, context);
}

TEST_F(PeerPacketsTest, SubscriberMayLeaveWhileCalled)
{
    int calls = 0;
    NetworkPing::addRoundTripSubscriber(&leaveDuringCall, &calls);
    NetworkPing::addRoundTripSubscriber(&leaveDuringCall, &calls); // kept once
    NetworkPing::start();
    receive(pingReply(0.0f));
    receive(pingReply(0.0f));
    // The second add is ignored and the first call ends the subscription, so two replies give one
    // call. Nothing refers to the local counter afterwards.
    EXPECT_EQ(calls, 1);
    // The fixture's own subscriber hears both replies, so the removal did not disturb its
    // neighbour.
    EXPECT_EQ(mRoundTrips.size(), 2u);
}

TEST_F(PeerPacketsTest, SessionHearsOfJoinsAndTheWorldSync)
{
    static std::vector<std::string> calls; // the session outlives this body
    calls.clear();
    auto* session = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
    ASSERT_NE(session, nullptr);
    session->start(new Kiv::Testing::RecordingSessionDelegate(&calls), "Arena", "");
    session->setLevel(componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr)));
    // Drops what starting the session and setting the level reported, so that only the packets
    // below count.
    calls.clear();

    receive(peerJoined("joiner", 3, 6, false, 0));
    receive(peerJoined("joiner", 3, 6, false, 0)); // known: the session hears nothing more
    // Packet 29 with a zero body. It adds no entry of its own to the expected calls.
    Bytes matchCreate(6, 0);
    matchCreate[0] = 29;
    receive(matchCreate);
    // Packet 66 is nothing but its id, and it is what the session reports as the completed world
    // sync.
    receive(Bytes{66, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"onPeerJoined 6", "onWorldSyncComplete"}));
}

TEST(RelativeTeam, IsTheTeamOnlyWhenItIsTheReference)
{
    struct Case {
        uint32_t team, reference, expected;
    };
    // A team equal to the reference comes back unchanged, even 0 or 5. Every mismatch gives 2,
    // whichever side is larger: 0 against 1 and 2 against 0 both do.
    const Case cases[] = {{1, 1, 1}, {0, 1, 2}, {2, 0, 2}, {0, 0, 0}, {5, 5, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(relativeTeam(c.team, c.reference), c.expected) << c.team << " " << c.reference;
}

} // namespace
