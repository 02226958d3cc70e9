// The session and peer actions, the match end and the level create: what
// their applies raise and change, and the bytes of their packets.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionLevelCreate.h"
#include "KivGameplay/Common/Actions/ActionMatchEnd.h"
#include "KivGameplay/Common/Actions/ActionPeerLeft.h"
#include "KivGameplay/Common/Actions/ActionPeerSetActor.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeaveRequest.h"
#include "KivGameplay/Common/Actions/ActionPostMatchCelebration.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSignalFlowContinue.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/Connection.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/RecordingSessionDelegate.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Calls = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// With its terminator this text fills a 37-byte packet field exactly, so a UUID one character
// longer already loses its tail.
const std::string kUuid = "0123456789abcdef-0123-4567-89ab-cdef"; // 36 characters

// The bus handlers below are plain functions that ignore their context pointer, so they find the
// running test's call list here. SetUp points it at mCalls and TearDown sets it back to null
// before the fixture goes away.
std::vector<std::string>* gpCalls = nullptr;

// Adds one line to the current test's list, or drops it when no fixture has set the list.
void record(const std::string& line)
{
    if (gpCalls)
        gpCalls->push_back(line);
}

void onText(void*, const char* text) { record(std::string("text ") + text); }
// Serves both kOnPlayerDisconnect and kOnPostPeerLeft, so two equal "string" lines in an
// expectation stand for two different events, and their order between themselves is not checked.
void onStringPointer(void*, const Kiv::Base::String* text) { record("string " + *text); }
// Reads the actor from the peer record while the event runs. A line ending in 4242 therefore
// proves that the new actor was stored before the event was raised.
void onPeerInfo(void*, PeerInfo* peer) { record("peerInfo " + peer->mUuid + " " + std::to_string(peer->mActor)); }
void onConnect(void*, const char* uuid, const uint64_t* actor, uint8_t flag)
{
    record(std::string("connect ") + uuid + " " + std::to_string(*actor) + " " + std::to_string(flag));
}
// Subscribed to the pre-leave and the leave event alike; one leave gives two identical lines.
void onLeave(void*, const char* uuid, const uint64_t* actor, uint8_t flags)
{
    record(std::string("leave ") + uuid + " " + std::to_string(*actor) + " " + std::to_string(flags));
}
void onPlain(void*) { record("plain"); }
// The team arrives unsigned, which is why a team of -1 can show up as 255 in the MatchEnd test.
void onMatch(void*, uint32_t team, uint32_t code) { record("match " + std::to_string(team) + " " + std::to_string(code)); }

// Stands in for a peer's connection without any socket. Closing it counts the call and turns
// isOpen false, so a test that reuses it has to set mbOpen again.
class FakeConnection : public Connection {
public:
    void closeNow() override
    {
        ++mCloses;
        mbOpen = false;
        // Takes the number of packets sent so far at the moment of the close, so a test can tell
        // whether a packet went out before or after it.
        mPacketsAtClose = mpSink ? mpSink->count() : 0;
    }
    void closeAfter(float) override {}
    void onEvent(uint32_t) override {}
    bool isOpen() const override { return mbOpen; }

    int mCloses = 0;
    bool mbOpen = true;
    size_t mPacketsAtClose = 0;
    Kiv::Testing::RecordingPacketSink* mpSink = nullptr;
};

// A packet as the peers' layouts put it: the id, then fields at offsets.
class Frame {
public:
    // The whole packet starts as zeros, so padding after a text and fields a test does not set are
    // compared as zero bytes. The id goes in low byte first: id 59 becomes 59, 0.
    Frame(uint16_t id, size_t size) : mBytes(size, 0)
    {
        mBytes[0] = uint8_t(id);
        mBytes[1] = uint8_t(id >> 8);
    }
    // Copies at most field - 1 characters, which leaves the last byte of the field as the zero
    // terminator. For a field of 37 that is 36 characters; a longer text is cut, a shorter one
    // stays zero-padded.
    Frame& text(size_t offset, const std::string& text, size_t field)
    {
        std::memcpy(&mBytes[offset], text.data(), text.size() < field - 1 ? text.size() : field - 1);
        return *this;
    }
    // Writes the low byte first whatever the byte order of the host: 4242 is 0x1092 and becomes
    // 0x92, 0x10 and six zeros.
    Frame& u64(size_t offset, uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
            mBytes[offset + i] = uint8_t(value >> (8 * i));
        return *this;
    }
    Frame& u8(size_t offset, uint8_t value)
    {
        mBytes[offset] = value;
        return *this;
    }
    Bytes bytes() const { return mBytes; }

private:
    Bytes mBytes;
};

// Gives each test a loaded scene and a started session. The session's delegate and the bus
// handlers write into the same mCalls, so one comparison checks the order between delegate calls
// and bus events as well as their contents.
class SessionActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        gpCalls = &mCalls;
        // The role flags are global and LeaveRequestByRole changes them, so the old values are
        // kept for TearDown to put back.
        mbWasServer = isServer();
        mbWasClient = isClient();
        mpSession = static_cast<CGameSession*>(spawnComponent(CGameSession::sTypeIndex, nullptr));
        ASSERT_NE(mpSession, nullptr);
        mpSession->start(new Kiv::Testing::RecordingSessionDelegate(&mCalls), "Arena", "");
        // Whatever the start reported to the delegate is dropped, so expectations begin with the
        // action under test.
        mCalls.clear();
        // The fixture's address is the subscriber key for all of these, which lets one
        // unsubscribeAll(this) remove them together.
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, SessionEvents::kOnPeerLeft, &onText);
        bus.subscribe(this, SessionEvents::kOnPlayerDisconnect, &onStringPointer);
        bus.subscribe(this, SessionEvents::kOnPostPeerLeft, &onStringPointer);
        bus.subscribe(this, SessionEvents::kOnPeerInfoChanged, &onPeerInfo);
        bus.subscribe(this, SessionEvents::kOnPlayerConnect, &onConnect);
        bus.subscribe(this, SessionEvents::kOnPrePlayerLeave, &onLeave);
        bus.subscribe(this, SessionEvents::kOnPlayerLeave, &onLeave);
        bus.subscribe(this, SessionEvents::kOnPostMatchCelebration, &onPlain);
        bus.subscribe(this, SessionEvents::kOnSignalFlowContinue, &onPlain);
        bus.subscribe(this, ActionMatchEnd::kEventOnMatchEnd, &onMatch);
        bus.subscribe(this, ActionMatchEnd::kEventOnPostMatchEnd, &onMatch);
        bus.subscribe(this, ActionSwitchGameMode::kEventOnSwitchMode, &onText);
        mConnection.mpSink = &mPackets;
    }
    // The handlers go first, then the peers, while mConnection still exists, because peer records
    // can point at it.
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        PeerInfoManager::removeAll();
        setServer(mbWasServer);
        setClient(mbWasClient);
        gpCalls = nullptr;
    }

    // Without a connection the peer has nothing to close. The ASSERT inside ends this helper on
    // failure, not the calling test, which would carry on without the peer.
    void addPeer(int32_t id, const std::string& uuid, uint64_t actor, Connection* connection = nullptr,
                 bool local = false)
    {
        PeerInfo peer;
        peer.mUuid = uuid;
        peer.mActor = actor;
        peer.mpConnection = connection;
        peer.mbIsLocal = local;
        ASSERT_TRUE(PeerInfoManager::addPeer(id, peer));
    }
    // Copies just the bytes of the recorded packets, in sending order. The receiving peer and the
    // mode have to be read from mPackets itself.
    std::vector<Bytes> frames() const
    {
        std::vector<Bytes> out;
        for (const auto& packet : mPackets.packets())
            out.push_back(packet.bytes);
        return out;
    }

    // Declared first and so destroyed last: the session's delegate holds its address, and a call
    // made while the scene is torn down still finds a live vector.
    Calls mCalls;
    Kiv::Testing::ActorScene mScene{{{"Walker", 0.5f, {}, {}, ""}}};
    Kiv::Testing::RecordingPacketSink mPackets;
    FakeConnection mConnection;
    CGameSession* mpSession = nullptr;
    bool mbWasServer = false;
    bool mbWasClient = false;
};

// The delegate hears of the loss by peer id before the bus events carry the UUID. The table is
// rebuilt for each case, so a peersLeft of 1 shows that the known peer was not removed by mistake.
// The packet is 2 bytes of id and 37 of text, 39 together.
TEST_F(SessionActionsTest, PeerLeft)
{
    struct Case {
        const char* name;
        std::string uuid;
        Calls expected;
        uint32_t peersLeft;
        size_t packets;
    };
    const Case cases[] = {
        {"a known peer",
         kUuid,
         {"onPlayerLeft 3", "text " + kUuid, "string " + kUuid, "string " + kUuid},
         0,
         1},
        {"an unknown peer: nothing happens, the packet goes", "someone-else", {}, 1, 1},
        {"an empty UUID: nothing at all", "", {}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeerInfoManager::removeAll();
        addPeer(3, kUuid, 77);
        mCalls.clear();
        mPackets.clear();
        ActionPeerLeft(c.uuid.c_str()).execute(false);
        // The session's own event after onPlayerLeft is not listened to here.
        EXPECT_EQ(mCalls, c.expected);
        EXPECT_EQ(PeerInfoManager::peerCount(), c.peersLeft);
        ASSERT_EQ(mPackets.count(), c.packets);
        if (c.packets) {
            EXPECT_EQ(frames()[0], Frame(2, 39).text(2, c.uuid, 37).bytes());
        }
    }
}

// The connect event depends on the actor the peer had before: 0 raises it, 99 does not, even with
// firstConnect true. The flag travels in both the event and the packet. The offsets add up as 2
// for the id, 37 for the text and 8 for the actor, which puts the flag at 47 in a packet of 48
// bytes.
TEST_F(SessionActionsTest, PeerSetActor)
{
    struct Case {
        const char* name;
        uint64_t previousActor;
        bool firstConnect;
        Calls expected;
    };
    const Case cases[] = {
        {"no actor before: connect follows", 0, true,
         {"peerInfo " + kUuid + " 4242", "connect " + kUuid + " 4242 1"}},
        {"a reconnect carries the flag clear", 0, false,
         {"peerInfo " + kUuid + " 4242", "connect " + kUuid + " 4242 0"}},
        {"an actor before: only the info change", 99, true, {"peerInfo " + kUuid + " 4242"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeerInfoManager::removeAll();
        addPeer(5, kUuid, c.previousActor);
        mCalls.clear();
        mPackets.clear();
        ActionPeerSetActor(4242, kUuid.c_str(), c.firstConnect).execute(false);
        EXPECT_EQ(mCalls, c.expected);
        EXPECT_EQ(PeerInfoManager::findByUuid(kUuid)->mActor, 4242u);
        ASSERT_EQ(mPackets.count(), 1u);
        EXPECT_EQ(frames()[0], Frame(4, 48).text(2, kUuid, 37).u64(39, 4242).u8(47, c.firstConnect ? 1 : 0).bytes());
    }
    mCalls.clear();
    ActionPeerSetActor(1, "nobody", true).execute(true);
    EXPECT_TRUE(mCalls.empty()) << "an unknown peer raises nothing";
}

// Besides raising both leave events, the action takes the peer out of the table and closes its
// connection once. Sending has to come before the close, or the leaving peer could miss its own
// packet.
TEST_F(SessionActionsTest, PlayerLeaveSendsFirstThenClosesTheLeavingPeer)
{
    addPeer(8, kUuid, 600, &mConnection);
    ActionPlayerLeave(kUuid.c_str(), 600, 2).execute(false);
    EXPECT_EQ(mCalls, (Calls{"leave " + kUuid + " 600 2", "leave " + kUuid + " 600 2"}));
    ASSERT_EQ(mPackets.count(), 1u);
    EXPECT_EQ(frames()[0], Frame(6, 48).text(2, kUuid, 37).u64(39, 600).u8(47, 2).bytes());
    EXPECT_EQ(mConnection.mCloses, 1);
    EXPECT_EQ(mConnection.mPacketsAtClose, 1u) << "the packet went out before the connection closed";
    EXPECT_EQ(PeerInfoManager::peerCount(), 0u);

    // A peer the table does not hold: events and packet, nothing closed.
    mCalls.clear();
    ActionPlayerLeave("nobody", 1, 0).execute(false);
    EXPECT_EQ(mCalls.size(), 2u);
    EXPECT_EQ(mPackets.count(), 2u);
    EXPECT_EQ(mConnection.mCloses, 1);
}

// On the server the leave carries the UUID and actor given to the request. On a client without a
// connection it carries those of the local peer in the table, 900 and not 31. That client's own
// leave sends no further packet, while the server sends PktPlayerLeave after the request.
TEST_F(SessionActionsTest, LeaveRequestByRole)
{
    struct Case {
        const char* name;
        bool server;
        bool connectionOpen;
        Calls expected;
        std::vector<std::string> packets;
    };
    const Case cases[] = {
        {"on the server: a leave for everyone", true, true,
         {"leave req-uuid 31 1", "leave req-uuid 31 1"}, {"PktLeaveRequest", "PktPlayerLeave"}},
        {"a client still connected: nothing here", false, true, {}, {"PktLeaveRequest"}},
        {"a client cut off: the local player leaves here", false, false,
         {"leave " + kUuid + " 900 1", "leave " + kUuid + " 900 1"}, {"PktLeaveRequest"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setServer(c.server);
        setClient(!c.server);
        PeerInfoManager::removeAll();
        // Set anew for each case, since this flag alone separates the two client cases.
        mConnection.mbOpen = c.connectionOpen;
        addPeer(1, kUuid, 900, &mConnection, true);
        mCalls.clear();
        mPackets.clear();
        ActionPlayerLeaveRequest("req-uuid", 31).execute(false);
        EXPECT_EQ(mCalls, c.expected);
        EXPECT_EQ(mPackets.names(), c.packets);
        // The request packet is its id alone; the UUID and actor passed to the constructor are not
        // in it.
        EXPECT_EQ(frames()[0], Frame(5, 2).bytes());
    }
}

// Both packets consist of the two id bytes, so 59 goes out as 59, 0 and 38 as 38, 0. The functions
// let two unrelated action types share one loop.
TEST_F(SessionActionsTest, SignalsWithoutFields)
{
    struct Case {
        const char* name;
        std::function<void()> run;
        Bytes frame;
    };
    const Case cases[] = {
        {"celebration", [] { ActionPostMatchCelebration().execute(false); }, Frame(59, 2).bytes()},
        {"flow continue", [] { ActionSignalFlowContinue().execute(false); }, Frame(38, 2).bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mCalls.clear();
        mPackets.clear();
        c.run();
        EXPECT_EQ(mCalls, (Calls{"plain"}));
        EXPECT_EQ(frames(), (std::vector<Bytes>{c.frame}));
    }
}

// The UUID here has 36 + 9 = 45 characters and has to arrive as the first 36. The mode name has 70
// and keeps 63 plus a terminator in its 64-byte field. replicate sends without applying, which is
// why the calls expected below come from the mode switch alone.
TEST_F(SessionActionsTest, TextsAreCutToTheirFields)
{
    const std::string longUuid = kUuid + "-and-more";
    const std::string longMode(70, 'm');
    ActionPeerLeft(longUuid.c_str()).replicate();
    ActionPeerSetActor(1, longUuid.c_str(), true).replicate();
    ActionPlayerLeave(longUuid.c_str(), 1, 0).replicate();
    ActionSwitchGameMode switchMode(longMode.c_str());
    EXPECT_EQ(std::strlen(switchMode.mModeName), 63u);
    switchMode.execute(false);
    // The session hears the switch first.
    EXPECT_EQ(mCalls, (Calls{"onSwitchMode " + longMode.substr(0, 63), "text " + longMode.substr(0, 63)}));
    // In the last frame the helper cuts the 70 characters to 63 itself, by the same rule as the
    // packet.
    const std::vector<Bytes> expected = {
        Frame(2, 39).text(2, kUuid, 37).bytes(),
        Frame(4, 48).text(2, kUuid, 37).u64(39, 1).u8(47, 1).bytes(),
        Frame(6, 48).text(2, kUuid, 37).u64(39, 1).bytes(),
        Frame(31, 66).text(2, longMode, 64).bytes(),
    };
    EXPECT_EQ(frames(), expected);
}

TEST_F(SessionActionsTest, ClonesOwnTheirTexts)
{
    std::string uuid = kUuid;
    // Runs whatever is still queued, so that the second flush applies this test's action alone.
    ActionQueue::flush();
    {
        ActionPlayerLeave original(uuid.c_str(), 5, 1);
        original.post(false, false);
        // Overwrites the source text before the posted action runs, and the original is destroyed
        // at the brace. Had the queued clone kept a pointer to either, the recorded lines would
        // not show kUuid.
        uuid.assign(uuid.size(), 'x');
    }
    ActionQueue::flush();
    EXPECT_EQ(mCalls, (Calls{"leave " + kUuid + " 5 1", "leave " + kUuid + " 5 1"}));
}

// The session's state changes before the two match events are raised, and the delegate's line
// therefore comes first. Team and code take one byte each after the id, and peer -1 marks a packet
// that is not aimed at one peer.
TEST_F(SessionActionsTest, MatchEnd)
{
    ActionMatchEnd(2, 0).execute(false);
    EXPECT_EQ(mpSession->getMatchState(), CGameSession::kMatchStatePost);
    EXPECT_EQ(mCalls, (Calls{"onMatchStateChanged 057c2065 06ad6596", "match 2 0", "match 2 0"}));
    // Sticky: a second end changes nothing here and is still sent.
    mCalls.clear();
    ActionMatchEnd(1, 1).execute(false);
    EXPECT_TRUE(mCalls.empty());
    ASSERT_EQ(mPackets.count(), 2u);
    EXPECT_EQ(frames()[0], (Bytes{58, 0, 2, 0}));
    EXPECT_EQ(frames()[1], (Bytes{58, 0, 1, 1}));
    EXPECT_EQ(mPackets.packets()[0].peer, -1);

    // Team -1 reaches the handlers as 255.
    mpSession->setMatchState(CGameSession::kMatchStatePre);
    // Without the return to the pre-match state above, the sticky end would swallow the next one.
    // The clear also drops anything that return told the delegate.
    mCalls.clear();
    ActionMatchEnd(-1, 1).execute(true);
    EXPECT_EQ(mCalls, (Calls{"onMatchStateChanged 057c2065 06ad6596", "match 255 1", "match 255 1"}));
}

// With no session there is no state to change and no event is raised, yet the packet still goes
// out: applying and sending do not depend on each other here.
TEST_F(SessionActionsTest, MatchEndWithoutASessionDoesNothing)
{
    freeComponentNow(mpSession);
    mpSession = nullptr;
    ActionQueue::setEnabled(true); // the session's end disabled it
    mCalls.clear();
    ActionMatchEnd(2, 0).execute(false);
    EXPECT_TRUE(mCalls.empty());
    EXPECT_EQ(mPackets.count(), 1u);
}

TEST_F(SessionActionsTest, TargetedMatchEndReachesOnlyTheTargetsPeer)
{
    CActor* remote = mScene.spawnStandard("Walker");
    CActor* bot = mScene.spawnStandard("Walker");
    ASSERT_TRUE(remote && bot);
    // The peer's actor is the world id of the remote actor; that match is how the action finds
    // peer 6. The machine that runs it keeps its own match state and raises no event.
    addPeer(6, kUuid, getWorldId(remote));
    ActionMatchEnd(ActorReference(remote), 2, 0).execute(false);
    EXPECT_TRUE(mCalls.empty());
    EXPECT_EQ(mpSession->getMatchState(), CGameSession::kMatchStatePre);
    ASSERT_EQ(mPackets.count(), 1u);
    EXPECT_EQ(mPackets.packets()[0].peer, 6);
    EXPECT_EQ(mPackets.packets()[0].mode, Kiv::Gameplay::PacketSink::kToPeer);

    // A bot has no peer: nothing anywhere. A target gone: an end for all.
    ActionMatchEnd(ActorReference(bot), 2, 0).execute(false);
    EXPECT_EQ(mPackets.count(), 1u);
    // The reference is made while the bot is alive and goes stale afterwards, so this covers a
    // target that was lost rather than one that was not given.
    ActionMatchEnd gone(ActorReference(bot), 3, 0);
    freeComponentNow(bot);
    gone.execute(false);
    EXPECT_EQ(mpSession->getMatchState(), CGameSession::kMatchStatePost);
    ASSERT_EQ(mPackets.count(), 2u);
    EXPECT_EQ(mPackets.packets()[1].peer, -1);
}

TEST_F(SessionActionsTest, LevelCreateChangesNothingAndSendsNothing)
{
    ActionLevelCreate create(4, -2, 0x1234);
    create.execute(false);
    EXPECT_TRUE(mCalls.empty());
    EXPECT_EQ(mPackets.count(), 0u);
    // The negative argument has to come back with its sign.
    EXPECT_EQ(create.mParam1, -2);
}

} // namespace
