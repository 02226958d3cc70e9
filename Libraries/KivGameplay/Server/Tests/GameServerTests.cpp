/*
 * Runs a GameServer on a loopback port and talks to it through ProtocolClient connections held by
 * the fixture. Nothing moves by itself: pump and pumpUntil run one server update and then poll the
 * clients, so each test decides when data flows. A test usually joins some clients, clears their
 * inboxes, sends packets and then compares inboxes, status lines and counters. PacketRouter and
 * PeerInfoManager are shared by the whole process, so what the server puts there outlives a single
 * call. The last test needs no server and checks only how id blocks are chosen.
 */
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Server/GameServer.h"
#include "Testing/LogCapture.h"
#include "Testing/Tools/netload/ProtocolClient.h"
#include "Testing/Tools/netload/ServerLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <deque>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <bit>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Testing::ProtocolClient;
using Packet = ProtocolClient::Packet;

constexpr char kSession[] = "test-session";
// The id written by the starter below. Tests look for it in an inbox to see at which point of a
// join the server called the starter.
constexpr uint16_t kWorldSyncStart = 162;

// Pads the number to twelve digits, so uuidOf(5) ends in 000000000005. The text is 36 characters
// long, which with its terminator fills the 37-byte uuid field of the packets.
std::string uuidOf(int i)
{
    char text[40];
    std::snprintf(text, sizeof(text), "00000000-0000-4000-8000-%012d", i);
    return text;
}

// Stands in for the game's world sync: the packet holds its id and four zero bytes, enough to be
// recognised in an inbox.
void sendWorldSyncStart(int32_t peer)
{
    uint8_t packet[6] = {};
    Kiv::Base::writeU16(packet, kWorldSyncStart);
    sendPacket(peer, packet, sizeof(packet), "PktStartWorldSync");
}

class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override { startServer(ServerSettings()); }
    // The clients go before the server, so no test connection outlives the server it talks to.
    void TearDown() override
    {
        mClients.clear();
        mpServer.reset();
    }

    // Also called by tests that need other settings, after SetUp has already started a default
    // server. That ends every client reference taken earlier, but lines already recorded in mLines
    // stay.
    void startServer(ServerSettings settings)
    {
        mClients.clear();
        // Without this reset the assignment below would build the new server while the old one
        // still exists, and both use the process-wide router and peer table.
        mpServer.reset();
        // Replaces any session the caller set, because key() and signature() are derived from this
        // name.
        settings.mSession = kSession;
        mpServer = std::make_unique<GameServer>(settings);
        // The sink is set before start, so lines written while starting are recorded too.
        mpServer->setStatusSink(&GameServerTest::record, this);
        mpServer->setWorldSyncStarter(&sendWorldSyncStart);
        ASSERT_TRUE(mpServer->start());
        ASSERT_NE(mpServer->port(), 0);
    }

    // The sink is a plain function with a context pointer, so the fixture comes back through self.
    // The line is copied into a string and need not outlive the call.
    static void record(void* self, const char* line) { static_cast<GameServerTest*>(self)->mLines.push_back(line); }

    // Derives the same cipher key the server gets from the session name. A client connected with
    // any other key sends frames the server cannot read as packets.
    std::string key() const { return std::string(deriveSessionKey(builtInNetworkSecrets(), kSession).text()); }
    std::string signature() const
    {
        return std::string(deriveHelloSignature(builtInNetworkSecrets(), kSession).text());
    }

    // The vector holds pointers, so the returned reference stays valid while more clients are
    // added. The client has not said hello yet and counts as unidentified.
    ProtocolClient& connect()
    {
        mClients.push_back(std::make_unique<ProtocolClient>());
        // EXPECT is used in these helpers because the ASSERT macros return without a value, which
        // a function returning a reference does not allow.
        EXPECT_TRUE(mClients.back()->connect("127.0.0.1", mpServer->port(), key()));
        pump(2);
        return *mClients.back();
    }

    // Runs the server and reads every client until the condition holds or
    // two seconds pass.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 2.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            mpServer->update(1);
            for (auto& client : mClients)
                client->poll();
            // The condition is tried after a full pass and not before the first, so it sees what
            // at least one update and one poll brought in.
            if (done())
                return true;
        }
        return false;
    }
    // Runs a fixed number of passes with no condition. Tests use it to let traffic settle before
    // clearing an inbox, or to give a packet that must not arrive the time to show up.
    void pump(int passes)
    {
        for (int i = 0; i < passes; ++i) {
            mpServer->update(1);
            for (auto& client : mClients)
                client->poll();
        }
    }

    static bool has(ProtocolClient& client, uint16_t id)
    {
        return std::any_of(client.inbox().begin(), client.inbox().end(),
                           [id](const Packet& p) { return ProtocolClient::idOf(p) == id; });
    }
    static std::vector<uint16_t> ids(ProtocolClient& client)
    {
        std::vector<uint16_t> list;
        for (const Packet& p : client.inbox())
            list.push_back(ProtocolClient::idOf(p));
        return list;
    }
    // The client's own actor from the bindings it got.
    static uint64_t actorOf(ProtocolClient& client, const std::string& uuid)
    {
        for (const Packet& p : client.inbox()) {
            // The uuid field begins after the two-byte id and takes 37 bytes, so the actor begins
            // at 2 + 37 = 39.
            if (ProtocolClient::idOf(p) == Packets::kPeerSetActor.mId && Wire::readFixedText(p.data() + 2, 37) == uuid)
                return Kiv::Base::readU64(p.data() + 39);
        }
        // 0 stands for no binding received yet, which is what the waits in these tests compare
        // against. Clearing the inbox also loses the binding, so actors have to be read before
        // that.
        return 0;
    }

    // Connects, says hello and waits for the client's own actor binding. The join packets are
    // still in its inbox on return, and the announcements to the other clients may still be on
    // their way. On a fresh server the first join gets peer id 0 and the next one 1, which the
    // expected lines rely on.
    ProtocolClient& join(int index, const std::string& name = "Player")
    {
        ProtocolClient& client = connect();
        EXPECT_TRUE(client.sendHello(uuidOf(index), name, signature(), "7"));
        EXPECT_TRUE(pumpUntil([&] { return actorOf(client, uuidOf(index)) != 0; }));
        return client;
    }

    // Compares whole lines, so a line with other counts or one extra word does not match.
    bool sawLine(const std::string& line) const
    {
        return std::find(mLines.begin(), mLines.end(), line) != mLines.end();
    }

    std::unique_ptr<GameServer> mpServer;
    std::vector<std::unique_ptr<ProtocolClient>> mClients;
    std::vector<std::string> mLines;
};

TEST_F(GameServerTest, JoinSendsPeerJoinedSyncStartBindingsAndCompleteInOrder)
{
    ProtocolClient& first = join(1);
    const std::vector<uint16_t> firstIds = ids(first);
    // A lower bound, as only the order of the first four packets is fixed here.
    ASSERT_GE(firstIds.size(), 4u);
    EXPECT_EQ(firstIds[0], Packets::kPeerJoined.mId);
    EXPECT_EQ(firstIds[1], kWorldSyncStart);
    // With nobody else in the session there are no bindings to send before the sync is complete,
    // so the client's own binding comes after it.
    EXPECT_EQ(firstIds[2], Packets::kWorldSyncComplete.mId);
    EXPECT_EQ(firstIds[3], Packets::kPeerSetActor.mId);
    const Packet& joined = first.inbox().front();
    // The fields of PeerJoined follow each other: uuid at 2, revision at 39, peer id at 43, the
    // own flag at 47 and the id counter at 48.
    EXPECT_EQ(Wire::readFixedText(joined.data() + 2, 37), uuidOf(1));
    EXPECT_EQ(Kiv::Base::readU32(joined.data() + 39), ServerSettings::kDefaultRevision);
    EXPECT_EQ(joined[47], 1);
    // The counter starts at the client's block shifted up by 32 bits. The first join gets block 1,
    // so 4294967296, and the second gets block 2, twice that.
    EXPECT_EQ(Kiv::Base::readU64(joined.data() + 48), 1ull << 32);
    EXPECT_TRUE(sawLine("server: hello ok peer=" + std::to_string(Kiv::Base::readU32(joined.data() + 43))
                        + " name=\"Player\""));

    // Cleared before the second join, so that the front of this inbox is the first packet that
    // join causes.
    first.inbox().clear();
    ProtocolClient& second = join(2);
    const std::vector<uint16_t> secondIds = ids(second);
    // PeerJoined, the first peer's sync, the start, its binding, complete.
    ASSERT_GE(secondIds.size(), 5u);
    EXPECT_EQ(secondIds[0], Packets::kPeerJoined.mId);
    EXPECT_EQ(secondIds[1], Packets::kPeerSync.mId);
    EXPECT_EQ(secondIds[2], kWorldSyncStart);
    EXPECT_EQ(secondIds[3], Packets::kPeerSetActor.mId);
    EXPECT_EQ(secondIds[4], Packets::kWorldSyncComplete.mId);
    EXPECT_EQ(Kiv::Base::readU64(second.inbox().front().data() + 48), 2ull << 32);
    // The newcomer must learn the actor of a peer who was there before it, or it could not tell
    // whose movements it receives.
    EXPECT_NE(actorOf(second, uuidOf(1)), 0u);
    // The first hears of the second with the own flag clear, then its binding.
    ASSERT_TRUE(pumpUntil([&] { return actorOf(first, uuidOf(2)) != 0; }));
    ASSERT_FALSE(first.inbox().empty());
    EXPECT_EQ(ProtocolClient::idOf(first.inbox().front()), Packets::kPeerJoined.mId);
    EXPECT_EQ(first.inbox().front()[47], 0);
    EXPECT_EQ(mpServer->joinedCount(), 2u);
}

// Hellos the server refuses: the connection closes with no answer at all.
TEST_F(GameServerTest, RefusedHellosCloseWithoutAnAnswer)
{
    // Takes uuidOf(1), which the duplicate-uuid case below needs to be in use.
    join(1);
    struct Case {
        const char* reason;
        std::string uuid;
        std::string signature;
        std::string version;
    };
    // Each case spoils one field and keeps the others valid, so the logged reason can come from
    // that field alone. Version text must be a number: both a trailing letter and an empty text
    // are refused.
    const std::vector<Case> cases = {
        {"bad-signature", uuidOf(5), "0123456789ABCDEF0123456789ABCDEF", "7"},
        {"bad-signature", uuidOf(5), "", "7"},
        {"bad-uuid", "short", signature(), "7"},
        {"bad-uuid", std::string(36, 'z'), signature(), "7"},
        {"duplicate-uuid", uuidOf(1), signature(), "7"},
        {"bad-version", uuidOf(5), signature(), "7a"},
        {"bad-version", uuidOf(5), signature(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Several cases share a reason, so a line left from the case before would hide a missing
        // one.
        mLines.clear();
        ProtocolClient& client = connect();
        ASSERT_TRUE(client.sendHello(c.uuid, "Player", c.signature, c.version));
        EXPECT_TRUE(pumpUntil([&] { return client.closedByPeer(); }));
        // Counts raw bytes and not decoded packets, so even an answer the client could not read
        // would show.
        EXPECT_EQ(client.bytesReceived(), 0u);
        EXPECT_TRUE(sawLine(std::string("server: hello rejected reason=") + c.reason));
        // The valid signature admits anyone to the session, so no status line may contain it, not
        // even the line about a refused hello.
        for (const std::string& line : mLines)
            EXPECT_EQ(line.find(signature()), std::string::npos) << line;
    }
    EXPECT_EQ(mpServer->joinedCount(), 1u);
}

TEST_F(GameServerTest, FirstPacketOtherThanHelloAndSecondHelloClose)
{
    ProtocolClient& early = connect();
    // The key is right and the ping is well formed. The only thing wrong with it is that it comes
    // before a hello.
    ASSERT_TRUE(early.send(Kiv::Testing::makePing(1.0f)));
    EXPECT_TRUE(pumpUntil([&] { return early.closedByPeer(); }));
    EXPECT_EQ(early.bytesReceived(), 0u);
    EXPECT_TRUE(sawLine("server: hello rejected reason=not-hello"));

    // A hello enciphered with another session's key reads as noise of a
    // hello's size: a wrong signature.
    ProtocolClient& stranger = *mClients.emplace_back(std::make_unique<ProtocolClient>());
    const SecretBytes otherKey = deriveSessionKey(builtInNetworkSecrets(), "another session");
    ASSERT_TRUE(stranger.connect("127.0.0.1", mpServer->port(), std::string(otherKey.text())));
    ASSERT_TRUE(stranger.sendHello(uuidOf(4), "Player", signature(), "7"));
    EXPECT_TRUE(pumpUntil([&] { return stranger.closedByPeer(); }));
    EXPECT_EQ(stranger.bytesReceived(), 0u);
    EXPECT_TRUE(sawLine("server: hello rejected reason=bad-signature"));

    ProtocolClient& twice = join(2);
    // Carries an unused uuid and a valid signature, so the close is caused by this being a second
    // hello and not by its content.
    ASSERT_TRUE(twice.sendHello(uuidOf(3), "Player", signature(), "7"));
    EXPECT_TRUE(pumpUntil([&] { return twice.closedByPeer(); }));
}

TEST_F(GameServerTest, PingIsEchoedToTheSenderOnly)
{
    ProtocolClient& a = join(1);
    ProtocolClient& b = join(2);
    // Lets the rest of the join traffic arrive first, as a late packet would otherwise land in
    // front of the echo that is read below.
    pump(5);
    a.inbox().clear();
    b.inbox().clear();
    ASSERT_TRUE(a.send(Kiv::Testing::makePing(12.5f)));
    ASSERT_TRUE(pumpUntil([&] { return has(a, Packets::kNetworkPing.mId); }));
    const Packet& echo = a.inbox().front();
    // The stamp is compared exactly: it comes back as the same 32 bits, with no arithmetic done on
    // it.
    EXPECT_EQ(std::bit_cast<float>(Kiv::Base::readU32(echo.data() + 2)), 12.5f);
    pump(5);
    EXPECT_FALSE(has(b, Packets::kNetworkPing.mId));
}

TEST_F(GameServerTest, WorldPacketsAreCheckedThenRelayedToTheOthersOnly)
{
    ProtocolClient& a = join(1);
    ProtocolClient& b = join(2);
    ProtocolClient& c = join(3);
    pump(5);
    // Read while the bindings are still in the inboxes, which are cleared just below.
    const uint64_t actorA = actorOf(a, uuidOf(1));
    const uint64_t actorB = actorOf(b, uuidOf(2));
    ASSERT_NE(actorA, 0u);
    ASSERT_NE(actorB, 0u);
    for (auto* client : {&a, &b, &c})
        client->inbox().clear();

    // Refused: another peer's actor, a packet only a server sends, a short one.
    ASSERT_TRUE(a.send(Kiv::Testing::makeMoveTo(actorB, 1)));
    ASSERT_TRUE(a.send(Kiv::Testing::makeActorDestroy(actorB)));
    // The actor is the sender's own, so the length is the only thing to object to.
    Packet shortMove = Kiv::Testing::makeMoveTo(actorA, 2);
    shortMove.resize(12);
    ASSERT_TRUE(a.send(shortMove));
    pump(20);
    EXPECT_TRUE(b.inbox().empty());
    EXPECT_TRUE(c.inbox().empty());
    // The first drop is reported at once, the others in the next second's
    // summary.
    ASSERT_TRUE(pumpUntil([&] { return Kiv::Testing::dropSummaries(mLines, 0).mCount == 3; }));
    // One drop for each packet above, each with its own reason, which shows that the checks are
    // told apart and not only counted.
    const std::map<std::string, uint64_t> reasons = {{"not-allowed", 1}, {"not-own-actor", 1}, {"short", 1}};
    EXPECT_EQ(Kiv::Testing::dropSummaries(mLines, 0).mReasons, reasons);
    EXPECT_EQ(Kiv::Testing::dropSummaries(mLines, 0).mLines, 2u);

    // Its own actor: relayed, same bytes, to every other peer, not back.
    const Packet move = Kiv::Testing::makeMoveTo(actorA, 77);
    ASSERT_TRUE(a.send(move));
    ASSERT_TRUE(pumpUntil([&] { return !b.inbox().empty() && !c.inbox().empty(); }));
    for (auto* client : {&b, &c}) {
        // Exactly one packet also proves that none of the three refused ones came through late.
        ASSERT_EQ(client->inbox().size(), 1u);
        const Packet& got = client->inbox().front();
        // The received packet may be longer than the one sent, since the cipher's padding stays at
        // its end. Only the bytes of the move are compared.
        ASSERT_GE(got.size(), move.size());
        EXPECT_TRUE(std::equal(move.begin(), move.end(), got.begin()));
    }
    pump(5);
    EXPECT_TRUE(a.inbox().empty());
    EXPECT_TRUE(a.isOpen());
    EXPECT_EQ(mpServer->counters().mRelayed, 1u);
}

constexpr uint32_t kTouchBuff = 0x51a7e00d;
constexpr uint32_t kTouchMarker = 0x0badf00d;
constexpr uint64_t kMarkedProp = 0x4242;

// The policy calls this to ask whether an actor bears a buff. One prop bears the marker and
// nothing else does, so the touch buff is allowed on that target alone.
bool onlyTheMarkedPropBears(uint64_t actor, uint32_t buff) { return actor == kMarkedProp && buff == kTouchMarker; }

// What one client makes the server send to everyone else: its packets cut
// to their size, never longer ones, never floats that are not numbers, and
// buffs only under world ids from its own block.
TEST_F(GameServerTest, RelayedPacketsAreCutToTheirSizeAndCheckedBeforeTheyGoOut)
{
    // Pairs the buff a client may apply with the marker its target has to bear.
    mpServer->policy().allowClientBuff(kTouchBuff, kTouchMarker);
    mpServer->policy().setBearsBuff(&onlyTheMarkedPropBears);
    ProtocolClient& a = join(1);
    ProtocolClient& b = join(2);
    pump(5);
    const uint64_t actorA = actorOf(a, uuidOf(1));
    ASSERT_NE(actorA, 0u);
    ASSERT_FALSE(a.inbox().empty());
    // The PeerJoined packet at the front carries the counter. The first id made from it is one
    // higher, here 4294967297 for block 1.
    const uint64_t firstIdOfA = Kiv::Base::readU64(a.inbox().front().data() + 48) + 1;
    a.inbox().clear();
    b.inbox().clear();
    // Builds a request that is valid in everything but the buff id given: the caster is the
    // sender's own actor, the target bears the marker and the buff is on the list. A wrong id is
    // then the only possible reason for a drop.
    const auto applyBuff = [&](uint64_t buffId) {
        Packet packet(Packets::kApplyBuffBasic.mSize, 0);
        Kiv::Base::writeU16(packet.data(), Packets::kApplyBuffBasic.mId);
        Kiv::Base::writeU64(packet.data() + 2, buffId);
        Wire::writeActor(packet.data() + 10, actorA);
        Wire::writeActor(packet.data() + 18, kMarkedProp);
        Kiv::Base::writeU32(packet.data() + 26, kTouchBuff);
        Kiv::Base::writeU16(packet.data() + 34, 0xBC00); // -1: unlimited
        return packet;
    };

    Packet longMove = Kiv::Testing::makeMoveTo(actorA, 1);
    // 2,000 extra bytes are far more than padding could explain, unlike the short tail of the
    // padded move further down.
    longMove.resize(longMove.size() + 2000, 0xEE);
    Packet nanMove = Kiv::Testing::makeMoveTo(actorA, 2);
    // The floats are half precision: 0x7E00 is not a number and 0x7C00, used for the aim, is
    // infinity. Both have all exponent bits set.
    Kiv::Base::writeU16(nanMove.data() + 12, 0x7E00);
    Packet infiniteAim(Packets::kAimAt.mSize, 0);
    Kiv::Base::writeU16(infiniteAim.data(), Packets::kAimAt.mId);
    Wire::writeActor(infiniteAim.data() + 2, actorA);
    Kiv::Base::writeU16(infiniteAim.data() + 14, 0x7C00);
    Packet nanDuration = applyBuff(firstIdOfA);
    Kiv::Base::writeU16(nanDuration.data() + 34, 0x7E00);
    // The last two carry ids outside the sender's block. Adding 1 << 32 lands in block 2, which
    // belongs to the second client, and 5 lies below the first client block.
    for (const Packet& refused : {longMove, nanMove, infiniteAim, nanDuration, applyBuff(firstIdOfA + (1ull << 32)),
                                  applyBuff(5)})
        ASSERT_TRUE(a.send(refused));
    ASSERT_TRUE(pumpUntil([&] { return Kiv::Testing::dropSummaries(mLines, 0).mCount == 6; }));
    // The move, the aim and the duration make up the three not-finite drops, so the check reaches
    // the float fields of all three packet kinds.
    const std::map<std::string, uint64_t> reasons = {{"long", 1}, {"not-finite", 3}, {"buff-id-not-own", 2}};
    EXPECT_EQ(Kiv::Testing::dropSummaries(mLines, 0).mReasons, reasons);
    EXPECT_TRUE(b.inbox().empty());
    EXPECT_EQ(mpServer->counters().mRelayed, 0u);
    EXPECT_EQ(mpServer->counters().mDropped, 6u);

    // A move with bytes after its end that stay within the cipher's padding
    // goes out as the move alone; the buff under its own id goes out as sent.
    Packet paddedMove = Kiv::Testing::makeMoveTo(actorA, 3);
    // Filled with 0xEE and not zero, so that any of the sender's tail bytes going out would differ
    // from the zero padding expected below.
    paddedMove.resize(32, 0xEE);
    ASSERT_TRUE(a.send(paddedMove));
    const Packet ownBuff = applyBuff(firstIdOfA);
    ASSERT_TRUE(a.send(ownBuff));
    ASSERT_TRUE(pumpUntil([&] { return b.inbox().size() == 2; }));
    const Packet& move = b.inbox()[0];
    // The size matches what was sent only because the relay pads the move up to 32 bytes again.
    ASSERT_EQ(move.size(), 32u);
    EXPECT_TRUE(std::equal(paddedMove.begin(), paddedMove.begin() + Packets::kMoveTo.mSize, move.begin()));
    EXPECT_TRUE(std::all_of(move.begin() + Packets::kMoveTo.mSize, move.end(), [](uint8_t byte) { return byte == 0; }))
        << "the bytes after the move are the relay's own padding";
    // The buff was sent after the move and has to arrive after it, as the receivers depend on a
    // peer's packets keeping their order.
    const Packet& buff = b.inbox()[1];
    ASSERT_GE(buff.size(), ownBuff.size());
    EXPECT_TRUE(std::equal(ownBuff.begin(), ownBuff.end(), buff.begin()));
    EXPECT_EQ(mpServer->counters().mRelayed, 2u);
    EXPECT_TRUE(a.isOpen());
}

// A request the server carries out itself: read by the handler registered
// for it, from its sender's connection, and never relayed; another peer's
// request is dropped before the handler.
int32_t gRequestConnection = -2;
// The handler is a plain function with no context, so it reports through these two globals. The
// test sets them anew before it sends anything.
uint32_t gRequests = 0;
void onRequest(int32_t connection, const uint8_t*, uint32_t)
{
    gRequestConnection = connection;
    ++gRequests;
}

TEST_F(GameServerTest, RequestsOfTheSendersOwnActorAreReadHereAndNeverRelayed)
{
    constexpr uint16_t kRequest = 250;
    // The rule reads the actor at offset 2, and the size of 10 is the two-byte id plus an
    // eight-byte actor.
    mpServer->policy().addRow(kRequest, ClientOriginPolicy::Rule::kOwnRequestAt2, 10);
    PacketRouter& router = PacketRouter::instance();
    // The router lives as long as the process and keeps the registration, so running the test
    // again in the same process must not register the id twice.
    if (!router.isRegistered(kRequest)) {
        ASSERT_TRUE(router.registerPacket(kRequest, &onRequest, PacketRouter::kRoleWorld, 10, "request"));
    }
    gRequestConnection = -2;
    gRequests = 0;
    ProtocolClient& a = join(1);
    ProtocolClient& b = join(2);
    pump(5);
    const uint64_t actorA = actorOf(a, uuidOf(1));
    const uint64_t actorB = actorOf(b, uuidOf(2));
    ASSERT_NE(actorA, 0u);
    ASSERT_NE(actorB, 0u);
    a.inbox().clear();
    b.inbox().clear();
    // The foreign actor goes first. Packets of one connection are handled in order, so once the
    // second request has reached the handler the first has already been judged.
    for (uint64_t actor : {actorB, actorA}) {
        Packet request(10, 0);
        Kiv::Base::writeU16(request.data(), kRequest);
        Wire::writeActor(request.data() + 2, actor);
        ASSERT_TRUE(a.send(request));
    }
    ASSERT_TRUE(pumpUntil([&] { return gRequests == 1; }));
    // Gives a wrongly accepted request, or a relayed copy, the time to appear before the counts
    // are compared.
    pump(5);
    EXPECT_EQ(gRequests, 1u);
    const PeerInfo* sender = PeerInfoManager::findByUuid(Kiv::Base::String(uuidOf(1).c_str()));
    ASSERT_NE(sender, nullptr);
    // The handler must be told the connection the packet came from, as that is how it knows whose
    // request it is carrying out.
    EXPECT_EQ(gRequestConnection, sender->mPeerId);
    EXPECT_EQ(mpServer->counters().mHandled, 1u);
    EXPECT_EQ(mpServer->counters().mRelayed, 0u);
    EXPECT_EQ(mpServer->counters().mDropped, 1u);
    EXPECT_TRUE(b.inbox().empty());
    EXPECT_TRUE(a.inbox().empty());
    // Not among the packets only the game's dedicated server reads.
    EXPECT_EQ(mpServer->countersLine().find("250"), std::string::npos);
}

// The game's requests and reports for its dedicated server: accepted, never
// relayed nor applied, counted by id; the counters line lists every such id.
TEST_F(GameServerTest, PacketsForTheDedicatedServerAreCountedByIdAndGoNowhere)
{
    // Taken before anyone joins: the unread ids are listed with zeros from the start, so a line
    // always shows the same set.
    EXPECT_EQ(mpServer->countersLine(), "server: counters joins=0 relayed=0 dropped=0 skipped=0 pings=0 refused=0 "
                                        "unread=15:0,38:0,161:0,196:0");
    ProtocolClient& a = join(1);
    ProtocolClient& b = join(2);
    pump(5);
    const uint64_t actorA = actorOf(a, uuidOf(1));
    const uint64_t actorB = actorOf(b, uuidOf(2));
    ASSERT_NE(actorA, 0u);
    a.inbox().clear();
    b.inbox().clear();
    struct Case {
        uint16_t id;
        uint32_t size;
        uint64_t actorAt2; // 0: none written
        int times;
    };
    // The accepted ids are sent 4, 1, 2 and 3 times, so a count booked under the wrong id cannot
    // go unnoticed.
    const Case cases[] = {
        {Packets::kReceiveDamage.mId, Packets::kReceiveDamage.mSize, actorA, 4},
        {Packets::kSoundResponseFinished.mId, Packets::kSoundResponseFinished.mSize, 0, 1},
        {161, 2, 0, 2},
        {196, 2, 0, 3},
        // Another peer's damage report is dropped, not counted as unread.
        {Packets::kReceiveDamage.mId, Packets::kReceiveDamage.mSize, actorB, 1},
    };
    for (const Case& c : cases) {
        Packet packet(c.size, 0);
        Kiv::Base::writeU16(packet.data(), c.id);
        if (c.actorAt2)
            Wire::writeActor(packet.data() + 2, c.actorAt2);
        for (int i = 0; i < c.times; ++i)
            ASSERT_TRUE(a.send(packet));
    }
    // Sent last on the same connection. Its echo shows that everything before it has been handled,
    // so the counters are final.
    ASSERT_TRUE(a.send(Kiv::Testing::makePing(1.0f)));
    ASSERT_TRUE(pumpUntil([&] { return has(a, Packets::kNetworkPing.mId); }));
    pump(5);
    const std::map<uint16_t, uint64_t> unread = {{15, 4}, {38, 1}, {161, 2}, {196, 3}};
    EXPECT_EQ(mpServer->counters().mUnread, unread);
    EXPECT_EQ(mpServer->counters().mDropped, 1u);
    EXPECT_EQ(mpServer->counters().mRelayed, 0u);
    EXPECT_TRUE(b.inbox().empty());
    // The echo is the only packet the sender gets back, so there is no answer to any of the
    // requests.
    EXPECT_EQ(ids(a), std::vector<uint16_t>{Packets::kNetworkPing.mId});
    EXPECT_TRUE(a.isOpen());

    const std::string line = "server: counters joins=2 relayed=0 dropped=1 skipped=0 pings=1 refused=0 "
                             "unread=15:4,38:1,161:2,196:3";
    EXPECT_EQ(mpServer->countersLine(), line);
    // Stopping writes the counters once more as the very last line, with the totals just checked.
    mpServer->stop();
    ASSERT_FALSE(mLines.empty());
    EXPECT_EQ(mLines.back(), line);
}

// What each peer sent, by id, from its hello on; reported when it goes.
TEST_F(GameServerTest, EachPeersPacketsAreCountedByIdAndReportedWhenItLeaves)
{
    ProtocolClient& a = join(1);
    ProtocolClient& b = join(2);
    pump(5);
    const uint64_t actorA = actorOf(a, uuidOf(1));
    const uint64_t actorB = actorOf(b, uuidOf(2));
    ASSERT_TRUE(a.send(Kiv::Testing::makePing(1.0f)));
    ASSERT_TRUE(a.send(Kiv::Testing::makePing(2.0f)));
    ASSERT_TRUE(a.send(Kiv::Testing::makeMoveTo(actorA, 1)));
    // Received counts are taken before the policy judges a packet, so this one counts like the
    // move before it.
    ASSERT_TRUE(a.send(Kiv::Testing::makeMoveTo(actorB, 2))); // dropped, still received
    ASSERT_TRUE(b.send(Kiv::Testing::makePing(3.0f)));
    ASSERT_TRUE(pumpUntil([&] {
        return mpServer->receivedFrom(0)[Packets::kMoveTo.mId] == 2 && has(b, Packets::kNetworkPing.mId);
    }));
    pump(5);
    using Counts = std::map<uint16_t, uint64_t>;
    // Id 0 is the hello, 18 the move and 97 the ping. The hello that joined the peer is therefore
    // counted as well.
    EXPECT_EQ(mpServer->receivedFrom(0), (Counts{{0, 1}, {18, 2}, {97, 2}}));
    EXPECT_EQ(mpServer->receivedFrom(1), (Counts{{0, 1}, {97, 1}}));
    EXPECT_TRUE(mpServer->receivedFrom(7).empty());
    // Made-up ids share one key: a peer cannot grow the table.
    const uint8_t madeUp[3][2] = {{0x88, 0x13}, {0x70, 0x17}, {0xff, 0xff}}; // 5000, 6000, 65535
    for (const auto& bytes : madeUp)
        ASSERT_TRUE(b.send(bytes, 2));
    ASSERT_TRUE(pumpUntil([&] { return mpServer->receivedFrom(1)[0xffff] == 3; }));
    // The three keys are the hello, the ping and the shared 0xffff, where 5000, 6000 and 65535 all
    // went.
    EXPECT_EQ(mpServer->receivedFrom(1).size(), 3u);

    // The low byte of the id comes first and the high byte is 0, which works because this id is
    // below 256.
    const uint8_t leave[2] = {Packets::kLeaveRequest.mId, 0};
    ASSERT_TRUE(a.send(leave, 2));
    ASSERT_TRUE(pumpUntil([&] { return sawLine("server: peer-left peer=0 reason=leave name=\"Player\""); }));
    const auto received = std::find(mLines.begin(), mLines.end(), "server: received peer=0 name=\"Player\" ids=0:1,5:1,18:2,97:2");
    const auto left = std::find(mLines.begin(), mLines.end(), "server: peer-left peer=0 reason=leave name=\"Player\"");
    // The counts have to be written before the peer is reported gone. A missing line would give
    // the end of the list, which is never less, so the check fails then too.
    EXPECT_LT(received, left);
    EXPECT_TRUE(mpServer->receivedFrom(0).empty());

    // A connection that never said anything reports none.
    ProtocolClient& silent = connect();
    // This connection gets peer id 0 again, as the first player has left. Having sent no hello it
    // has no name, so its line has no name part.
    silent.disconnect();
    EXPECT_TRUE(pumpUntil([&] { return sawLine("server: received peer=0 ids=-"); }));
}

TEST_F(GameServerTest, DropsAreSummedUpPerPeer)
{
    ProtocolClient& a = join(1);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(a.send(Kiv::Testing::makeActorDestroy(1)));
    // These passes end well within the one-second interval, so the summary of the remaining drops
    // is not yet due.
    pump(20);
    // One line at once for the first, the rest wait for the interval.
    EXPECT_EQ(Kiv::Testing::dropSummaries(mLines, 0).mLines, 1u);
    EXPECT_TRUE(sawLine("server: dropped peer=0 count=1 ids=9:1 reasons=not-allowed:1 in the last 1 s"));
    // The counter runs ahead of the log: it holds all 20 drops while the only line so far speaks
    // of one.
    EXPECT_EQ(mpServer->counters().mDropped, 20u);
    // The peer's going reports what was left.
    a.disconnect();
    ASSERT_TRUE(pumpUntil([&] { return sawLine("server: peer-left peer=0 reason=closed-by-peer name=\"Player\""); }));
    // 1 drop reported at once and 19 here make 20, so no drop is lost when a peer leaves before
    // its interval is over.
    EXPECT_TRUE(sawLine("server: dropped peer=0 count=19 ids=9:19 reasons=not-allowed:19 in the last 1 s"));
    EXPECT_EQ(Kiv::Testing::dropSummaries(mLines, 0).mLines, 2u);
}

// A client that sends 20,000 random packets gets a few summary lines per
// second, not a line per packet, and the other players play on.
TEST_F(GameServerTest, RandomPacketFloodGivesAFewLinesPerPeerPerSecond)
{
    ProtocolClient& noisy = join(1);
    ProtocolClient& player = join(2);
    ProtocolClient& other = join(3);
    pump(5);
    const uint64_t actor = actorOf(player, uuidOf(2));
    // The fixed seed gives the same packets on every run.
    std::mt19937 random(7);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000; ++i) {
        // Sizes run from 2 to 41 bytes, so there is always room for an id.
        Packet packet(2 + random() % 40);
        for (uint8_t& byte : packet)
            byte = uint8_t(random());
        uint16_t id = uint16_t(random());
        // Not the hello, nor a leave, which close the connection.
        if (id == Packets::kHello.mId || id == Packets::kLeaveRequest.mId)
            id = 0x7777;
        Kiv::Base::writeU16(packet.data(), id);
        ASSERT_TRUE(noisy.send(packet));
        // The server runs on this same thread, so it has to be given turns. Otherwise the packets
        // would pile up in the socket buffers until sending fails.
        if (i % 500 == 0)
            pump(1);
    }
    // Sent behind the flood: the move still has to reach the third player, with five seconds
    // allowed for working through the backlog.
    ASSERT_TRUE(player.send(Kiv::Testing::makeMoveTo(actor, 5)));
    ASSERT_TRUE(pumpUntil([&] { return has(other, Packets::kMoveTo.mId); }, 5.0));
    noisy.disconnect();
    ASSERT_TRUE(pumpUntil([&] { return sawLine("server: peer-left peer=0 reason=closed-by-peer name=\"Player\""); }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const Kiv::Testing::DropSummaries drops = Kiv::Testing::dropSummaries(mLines, 0);
    // Not the full 20,000, because a random id can hit a packet that clients may send.
    EXPECT_GT(drops.mCount, 10000u);
    // The sum over all lines equals the counter, so summing up loses nothing.
    EXPECT_EQ(drops.mCount, mpServer->counters().mDropped);
    // One line per second and one when the peer goes.
    EXPECT_LE(double(drops.mLines), seconds + 2.0);
    // A line names at most 16 ids and counts the rest.
    for (const std::string& line : mLines) {
        if (line.rfind("server: dropped ", 0) == 0) {
            // Sixteen ids and the count of the rest are separated by 16 commas. The other 8 leave
            // room for up to nine reasons.
            EXPECT_LE(std::count(line.begin(), line.end(), ','), 16 + 8) << line;
        }
    }
    EXPECT_TRUE(player.isOpen());
    EXPECT_TRUE(other.isOpen());
}

TEST_F(GameServerTest, LeaveAndCloseAreAnnouncedToTheOthers)
{
    ProtocolClient& a = join(1);
    ProtocolClient& b = join(2);
    pump(5);
    b.inbox().clear();
    const uint8_t leave[2] = {Packets::kLeaveRequest.mId, 0};
    ASSERT_TRUE(a.send(leave, 2));
    ASSERT_TRUE(pumpUntil([&] { return has(b, Packets::kPeerLeft.mId); }));
    // The others may hear of the leave a pass before the leaver sees its connection close, so this
    // waits only if needed.
    EXPECT_TRUE(a.closedByPeer() || pumpUntil([&] { return a.closedByPeer(); }));
    ASSERT_GE(b.inbox().size(), 2u);
    // The player's leave goes out before the peer itself is declared gone, and the clients must
    // see the two in that order.
    EXPECT_EQ(ProtocolClient::idOf(b.inbox()[0]), Packets::kPlayerLeave.mId);
    EXPECT_EQ(ProtocolClient::idOf(b.inbox()[1]), Packets::kPeerLeft.mId);
    EXPECT_EQ(Wire::readFixedText(b.inbox()[1].data() + 2, 37), uuidOf(1));
    EXPECT_TRUE(sawLine("server: peer-left peer=0 reason=leave name=\"Player\""));

    // A dropped socket is announced the same way.
    b.inbox().clear();
    ProtocolClient& c = join(3);
    // Drops the new player's join packets. The clear above it removed the earlier PeerLeft, which
    // would otherwise end the wait below at once.
    b.inbox().clear();
    c.disconnect();
    ASSERT_TRUE(pumpUntil([&] { return has(b, Packets::kPeerLeft.mId); }));
    EXPECT_EQ(mpServer->joinedCount(), 1u);
}

// The peer table closing a player's connection (emptied at a switch of game
// mode, a player removed by a leave or a kick) is the server's own close,
// not a time-out; a connection that never said hello still times out.
TEST_F(GameServerTest, PeerTableClosesAreTheServersOwn)
{
    ProtocolClient& a = join(1);
    ProtocolClient& b = join(2);
    pump(5);
    // Empties the process-wide table behind the server's back. The server finds out in a later
    // update and still has to report each peer and bring its joined count to 0.
    PeerInfoManager::removeAll();
    ASSERT_TRUE(pumpUntil([&] { return a.closedByPeer() && b.closedByPeer(); }));
    EXPECT_TRUE(sawLine("server: peer-left peer=0 reason=closed-by-server name=\"Player\""));
    EXPECT_TRUE(sawLine("server: peer-left peer=1 reason=closed-by-server name=\"Player\""));
    EXPECT_EQ(mpServer->joinedCount(), 0u);
}

TEST_F(GameServerTest, OversizedFramesCloseAndBrokenFramesAreSkipped)
{
    ProtocolClient& a = join(1);
    ProtocolClient& b = join(2);
    // A frame whose length is not whole cipher blocks decodes to nothing.
    const uint8_t odd[7] = {5, 0, 1, 2, 3, 4, 5};
    // Sent raw because the client's own send would build a proper frame. The length field says 5
    // and five bytes follow, so the server knows where the next frame begins and can go on after
    // skipping this one.
    ASSERT_TRUE(b.sendRaw(odd, sizeof(odd)));
    b.inbox().clear();
    ASSERT_TRUE(b.send(Kiv::Testing::makePing(3.0f)));
    ASSERT_TRUE(pumpUntil([&] { return has(b, Packets::kNetworkPing.mId); }));
    EXPECT_GE(mpServer->counters().mSkipped, 1u);

    // 33,000 bytes announced: more than a client may ever send.
    std::vector<uint8_t> large(33000, 0);
    // The length leaves out its own two bytes, so it says 32,998, which still fits the 16-bit
    // field.
    Kiv::Base::writeU16(large.data(), uint16_t(large.size() - 2));
    // The result is not checked, as the server may close the connection while these bytes are
    // still being sent.
    a.sendRaw(large.data(), uint32_t(large.size()));
    EXPECT_TRUE(pumpUntil([&] { return a.closedByPeer(); }));
    EXPECT_TRUE(sawLine("server: peer-left peer=0 reason=frame-too-large name=\"Player\""));
    EXPECT_TRUE(b.isOpen());
}

// Frames as the network hands them over: a hello one byte per read, two
// pings and half a third in one write, and a peer that closes in the middle
// of a frame.
TEST_F(GameServerTest, FramesSplitOrMergedAcrossReadsAndAPeerClosingMidFrame)
{
    ProtocolClient& bystander = join(1);
    // A codec of the test's own with the session's key, since the client's send hands over whole
    // frames and these have to be cut and joined at will.
    FrameCodec codec;
    ASSERT_TRUE(codec.setCipher(true, key()));
    auto frameOf = [&codec](const Packet& packet) {
        // The buffer is made for the largest possible result and cut to the size encode reports.
        // Bytes left beyond it would be read as the start of another frame.
        std::vector<uint8_t> frame(codec.maxEncodedSize(uint32_t(packet.size())));
        uint32_t total = 0;
        EXPECT_TRUE(codec.encode(packet.data(), uint32_t(packet.size()), frame.data(), total));
        frame.resize(total);
        return frame;
    };
    auto stamps = [](ProtocolClient& client) {
        std::vector<float> list;
        for (const Packet& p : client.inbox()) {
            if (ProtocolClient::idOf(p) == Packets::kNetworkPing.mId)
                list.push_back(std::bit_cast<float>(Kiv::Base::readU32(p.data() + 2)));
        }
        return list;
    };

    // The uuid takes 37 bytes from offset 2, then name, signature and version take 128 bytes each,
    // from 39, 167 and 295.
    Packet hello(Packets::kHello.mSize, 0);
    Kiv::Base::writeU16(hello.data(), Packets::kHello.mId);
    Wire::writeText(hello.data() + 2, 37, uuidOf(2).c_str());
    Wire::writeText(hello.data() + 39, 128, "Split");
    Wire::writeText(hello.data() + 167, 128, signature().c_str());
    Wire::writeText(hello.data() + 295, 128, "7");
    ProtocolClient& client = connect();
    for (uint8_t byte : frameOf(hello)) {
        ASSERT_TRUE(client.sendRaw(&byte, 1));
        // One pass after every byte makes the server read it before the next is sent. Without it
        // the kernel could hand over many bytes in one read.
        pump(1);
    }
    ASSERT_TRUE(pumpUntil([&] { return actorOf(client, uuidOf(2)) != 0; }));
    EXPECT_TRUE(sawLine("server: hello ok peer=1 name=\"Split\""));

    client.inbox().clear();
    std::vector<uint8_t> merged = frameOf(Kiv::Testing::makePing(1.0f));
    const std::vector<uint8_t> second = frameOf(Kiv::Testing::makePing(2.0f));
    const std::vector<uint8_t> third = frameOf(Kiv::Testing::makePing(3.0f));
    const size_t half = third.size() / 2;
    merged.insert(merged.end(), second.begin(), second.end());
    merged.insert(merged.end(), third.begin(), third.begin() + ptrdiff_t(half));
    ASSERT_TRUE(client.sendRaw(merged.data(), uint32_t(merged.size())));
    ASSERT_TRUE(pumpUntil([&] { return stamps(client).size() == 2; }));
    pump(5);
    // The two whole pings are answered while the half one is kept back, so a partial frame neither
    // blocks those before it nor passes for a packet.
    EXPECT_EQ(stamps(client), (std::vector<float>{1.0f, 2.0f}));
    // The server must join these bytes to the half it kept from the earlier read, at the exact
    // place where the cut was.
    ASSERT_TRUE(client.sendRaw(third.data() + half, uint32_t(third.size() - half)));
    ASSERT_TRUE(pumpUntil([&] { return stamps(client).size() == 3; }));
    EXPECT_EQ(stamps(client), (std::vector<float>{1.0f, 2.0f, 3.0f}));

    // Half a frame, then the close: the peer leaves as any other does.
    bystander.inbox().clear();
    ASSERT_TRUE(client.sendRaw(third.data(), uint32_t(half)));
    client.disconnect();
    EXPECT_TRUE(pumpUntil([&] { return has(bystander, Packets::kPeerLeft.mId); }));
    EXPECT_TRUE(sawLine("server: peer-left peer=1 reason=closed-by-peer name=\"Split\""));
    EXPECT_EQ(mpServer->joinedCount(), 1u);
    // The server's count and the shared peer table are kept apart, so both are checked for a trace
    // of the peer that left.
    EXPECT_EQ(PeerInfoManager::peerCount(), 1u);
}

TEST_F(GameServerTest, ConnectionsBeyondTheMaximumAreRefused)
{
    ServerSettings settings;
    settings.mMaxPeers = 2;
    startServer(settings);
    join(1);
    join(2);
    // The connection itself is made, as connect() expects. The refusal shows only afterwards, when
    // the server closes it.
    ProtocolClient& third = connect();
    EXPECT_TRUE(pumpUntil([&] { return third.closedByPeer(); }));
    EXPECT_TRUE(sawLine("server: refused count=1 reasons=full:1 in the last 1 s"));
    EXPECT_EQ(mpServer->joinedCount(), 2u);
}

TEST_F(GameServerTest, SilentPeersAreClosed)
{
    ServerSettings settings;
    settings.mIdleTimeoutSeconds = 1;
    startServer(settings);
    ProtocolClient& joined = join(1);
    const auto start = std::chrono::steady_clock::now();
    // Three seconds and not the usual two, to leave a margin over the one-second time-out. The
    // client is polled but sends nothing after its hello.
    EXPECT_TRUE(pumpUntil([&] { return joined.closedByPeer(); }, 3.0));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Slightly less than the full second, because the clock here starts after the join while the
    // server counts from the last packet it got.
    EXPECT_GT(waited, 0.8);
    EXPECT_TRUE(sawLine("server: peer-left peer=0 reason=idle name=\"Player\""));
}

// Names are the players' own text: a line shows them quoted, every byte
// that could break the line or reach a terminal as a control written out.
TEST_F(GameServerTest, JoinLeaveAndCountLinesNameThePlayerPrintably)
{
    struct Case {
        std::string name;
        std::string shown;
    };
    // Quotes and backslashes are written out as well, so a name cannot end its own quoting or
    // imitate an escape. Text beyond ASCII is escaped byte by byte, which turns one accented
    // letter into two escapes. 127 characters are the most that fit the 128-byte field with its
    // terminator.
    const Case cases[] = {
        {"Zelbrandt", "Zelbrandt"},
        {"say \"hi\" \\o/", "say \\x22hi\\x22 \\x5co/"},
        {"two\nlines\r", "two\\x0alines\\x0d"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"Zo\xc3\xab", "Zo\\xc3\\xab"},
        {"", ""},
        {std::string(127, 'w'), std::string(127, 'w')},
    };
    int index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Every case takes a fresh uuid, so no join depends on the one before it having been
        // forgotten.
        ProtocolClient& client = join(index++, c.name);
        ASSERT_FALSE(client.inbox().empty());
        // The peer id is read from the PeerJoined packet at offset 43 and not assumed, since ids
        // of players who left can be given out again.
        const std::string peer = std::to_string(Kiv::Base::readU32(client.inbox().front().data() + 43));
        EXPECT_TRUE(sawLine("server: hello ok peer=" + peer + " name=\"" + c.shown + "\""));
        const uint8_t leave[2] = {Packets::kLeaveRequest.mId, 0};
        ASSERT_TRUE(client.send(leave, 2));
        EXPECT_TRUE(pumpUntil(
            [&] { return sawLine("server: peer-left peer=" + peer + " reason=leave name=\"" + c.shown + "\""); }));
        // Needs no wait: the received line is written before the peer-left line that was just
        // seen. Id 0 is the hello and 5 the leave.
        EXPECT_TRUE(sawLine("server: received peer=" + peer + " name=\"" + c.shown + "\" ids=0:1,5:1"));
    }
    for (const std::string& line : mLines) {
        EXPECT_EQ(line.find(signature()), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.find('\x1b'), std::string::npos);
    }
}

// Silent connections from several addresses, each past its address's cap
// and all past the total: the oldest goes each time, of the new one's
// address when that is the cap reached.
TEST_F(GameServerTest, UnidentifiedConnectionsAreCappedPerAddressAndInTotal)
{
    ServerSettings settings;
    settings.mMaxUnidentified = 4;
    settings.mMaxUnidentifiedPerAddress = 2;
    startServer(settings);
    // Opens a connection from the given loopback address and never says hello. The return type is
    // written out because a lambda would otherwise return a copy. The passes let the server accept
    // each one before the next, which fixes their order of age.
    const auto silent = [&](const char* source) -> ProtocolClient& {
        ProtocolClient& client = *mClients.emplace_back(std::make_unique<ProtocolClient>());
        EXPECT_TRUE(client.connect("127.0.0.1", mpServer->port(), key(), source));
        pump(3);
        return client;
    };
    // Looks at what the last poll found, so a close still on its way is missed. That is why the
    // tests pump a few passes first.
    const auto open = [](std::initializer_list<ProtocolClient*> clients) {
        return std::all_of(clients.begin(), clients.end(), [](ProtocolClient* c) { return !c->closedByPeer(); });
    };
    ProtocolClient& a1 = silent("127.0.0.2");
    ProtocolClient& a2 = silent("127.0.0.2");
    ProtocolClient& b1 = silent("127.0.0.3");
    EXPECT_EQ(mpServer->unidentifiedCount(), 3u);
    // The address already has its two connections, while the total of 3 is below 4. The oldest of
    // that address, a1, therefore makes room.
    ProtocolClient& a3 = silent("127.0.0.2");
    EXPECT_TRUE(pumpUntil([&] { return a1.closedByPeer(); }));
    pump(5);
    EXPECT_TRUE(open({&a2, &b1, &a3}));
    EXPECT_TRUE(sawLine("server: evicted count=1 reasons=per-address:1 in the last 1 s"));

    ProtocolClient& c1 = silent("127.0.0.4");
    pump(5);
    EXPECT_TRUE(open({&a2, &b1, &a3, &c1}));
    EXPECT_EQ(mpServer->unidentifiedCount(), 4u);
    // A new address with none of its own, but a1 is gone and a2, b1, a3 and c1 fill the total of
    // 4. The oldest of them all, a2, goes.
    ProtocolClient& d1 = silent("127.0.0.5");
    EXPECT_TRUE(pumpUntil([&] { return a2.closedByPeer(); }));
    pump(5);
    EXPECT_TRUE(open({&b1, &a3, &c1, &d1}));
    EXPECT_EQ(mpServer->unidentifiedCount(), 4u);
    EXPECT_EQ(mpServer->counters().mEvicted, 2u);
    // Closed for room, they report no packets and no leave of their own.
    EXPECT_EQ(std::count_if(mLines.begin(), mLines.end(),
                            [](const std::string& line) { return line.rfind("server: peer-left", 0) == 0; }),
              0);

    // The oldest of an address has its hello in by the time it would go:
    // it joins, and the next oldest goes instead.
    mLines.clear();
    // The three connections from this address are opened with no pass in between, so the hello is
    // already waiting when the server first looks at them. Evicting by age alone would throw out a
    // player who has done everything right.
    ProtocolClient& player = *mClients.emplace_back(std::make_unique<ProtocolClient>());
    ASSERT_TRUE(player.connect("127.0.0.1", mpServer->port(), key(), "127.0.0.6"));
    ASSERT_TRUE(player.sendHello(uuidOf(1), "Player", signature(), "7"));
    ProtocolClient& e1 = *mClients.emplace_back(std::make_unique<ProtocolClient>());
    ProtocolClient& e2 = *mClients.emplace_back(std::make_unique<ProtocolClient>());
    ASSERT_TRUE(e1.connect("127.0.0.1", mpServer->port(), key(), "127.0.0.6"));
    ASSERT_TRUE(e2.connect("127.0.0.1", mpServer->port(), key(), "127.0.0.6"));
    EXPECT_TRUE(pumpUntil([&] { return actorOf(player, uuidOf(1)) != 0 && e1.closedByPeer(); }));
    // The earlier silent connections still fill the total of 4 and may go as well, so only those
    // of the new address are checked here.
    EXPECT_TRUE(open({&player, &e2}));
    EXPECT_EQ(mpServer->joinedCount(), 1u);
}

// Far more silent connections than the caps allow, from eight addresses,
// keep coming while a player joins: the player is in within a second and
// plays, and the log sums the closed ones up.
TEST_F(GameServerTest, ASilentFloodDoesNotKeepAPlayerOut)
{
    ServerSettings settings;
    // Eight addresses with 8 each could make 64, twice the total, so both caps come into play.
    settings.mMaxUnidentified = 32;
    settings.mMaxUnidentifiedPerAddress = 8;
    startServer(settings);
    ProtocolClient& first = join(1);
    const uint64_t firstActor = actorOf(first, uuidOf(1));
    ASSERT_NE(firstActor, 0u);

    // This side holds at most 400 of them at once.
    std::deque<int> flood;
    uint32_t opened = 0;
    uint32_t most = 0;
    const auto floodAndPump = [&] {
        for (int i = 0; i < 20; ++i) {
            const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            // A failed ASSERT returns from this lambda only and not from the test, which then goes
            // on with its loops.
            ASSERT_GE(descriptor, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(0x7f000002u + opened % 8);
            ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The sockets do not block, so connect comes back before the connection is made and
            // its result says nothing useful. It is ignored here.
            address.sin_port = htons(mpServer->port());
            ::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            flood.push_back(descriptor);
            ++opened;
            // Both ends of every connection live in this process, so the oldest are closed to keep
            // the test itself within its descriptor limit.
            if (flood.size() > 400) {
                ::close(flood.front());
                flood.pop_front();
            }
        }
        mpServer->update(1);
        for (auto& client : mClients)
            client->poll();
        // Taken after every update, so a short overshoot of the cap would be caught and not only
        // the final state.
        most = std::max(most, mpServer->unidentifiedCount());
    };
    // Does what pumpUntil does, but keeps opening connections on every pass, so the condition has
    // to come true under load.
    const auto floodUntil = [&](const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            floodAndPump();
            if (done())
                return true;
        }
        return false;
    };
    const auto start = std::chrono::steady_clock::now();
    // 20 rounds of 20 make 400 connections, more than twelve times the total cap, before the
    // player arrives.
    for (int i = 0; i < 20; ++i)
        floodAndPump();

    ProtocolClient& player = *mClients.emplace_back(std::make_unique<ProtocolClient>());
    const auto joinStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(player.connect("127.0.0.1", mpServer->port(), key()));
    // The hello is sent right behind the connect, so it can be waiting when the server has to
    // choose whom to close.
    ASSERT_TRUE(player.sendHello(uuidOf(2), "Player", signature(), "7"));
    EXPECT_TRUE(floodUntil([&] { return actorOf(player, uuidOf(2)) != 0; }, 2.0));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - joinStart).count(), 1.0);
    const uint64_t playerActor = actorOf(player, uuidOf(2));
    ASSERT_NE(playerActor, 0u);

    first.inbox().clear();
    player.inbox().clear();
    // Both players move, so that relaying is shown to work in each direction while the flood goes
    // on. The ping tests the direct answer as well.
    ASSERT_TRUE(player.send(Kiv::Testing::makeMoveTo(playerActor, 1)));
    ASSERT_TRUE(first.send(Kiv::Testing::makeMoveTo(firstActor, 2)));
    ASSERT_TRUE(player.send(Kiv::Testing::makePing(3.0f)));
    EXPECT_TRUE(floodUntil(
        [&] {
            return has(first, Packets::kMoveTo.mId) && has(player, Packets::kMoveTo.mId)
                && has(player, Packets::kNetworkPing.mId);
        },
        2.0));
    // 1,200 in all, more than the descriptors a process has by default.
    while (opened < 1200)
        floodAndPump();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int descriptor : flood)
        ::close(descriptor);

    EXPECT_LE(most, 32u);
    // With 1,200 opened this asks for at least 800 evictions, leaving out as many as this side
    // holds at once.
    EXPECT_GE(mpServer->counters().mEvicted, opened - 400);
    EXPECT_TRUE(first.isOpen());
    EXPECT_TRUE(player.isOpen());
    EXPECT_EQ(mpServer->joinedCount(), 2u);
    const auto evictionLines = std::count_if(mLines.begin(), mLines.end(), [](const std::string& line) {
        return line.rfind("server: evicted count=", 0) == 0;
    });
    EXPECT_GE(evictionLines, 1);
    // One line per second at most, plus the one that is written at once for the first eviction.
    EXPECT_LE(double(evictionLines), seconds + 1.0);
}

TEST_F(GameServerTest, ServerStopPutsThePlainCodecBack)
{
    // While the server runs, the router uses the very codec object the server owns. After stop it
    // must no longer do so, or it would be left with a pointer into a destroyed server.
    EXPECT_EQ(&PacketRouter::instance().codec(), &mpServer->codec());
    mpServer->stop();
    EXPECT_FALSE(PacketRouter::instance().codec().isEnciphered());
    EXPECT_FALSE(networkExists());
}

TEST_F(GameServerTest, StartFailuresSayWhy)
{
    struct Case {
        const char* mpBind;
        bool mbSamePort; // the running server's port
        const char* mpError;
    };
    const Case cases[] = {
        {"127.0.0.1", true, "cannot listen on 127.0.0.1:%u (Address already in use)"},
        {"localhost", false, "bind address \"localhost\" is not an IPv4 address"},
        // TEST-NET-1: no interface of this machine has it.
        {"192.0.2.1", false, "cannot listen on 192.0.2.1:0 (Cannot assign requested address)"},
    };
    for (const Case& entry : cases) {
        ServerSettings settings;
        settings.mBind = entry.mpBind;
        // Port 0 lets the system choose, so the other two cases can fail only because of their
        // address.
        settings.mPort = entry.mbSamePort ? mpServer->port() : 0;
        // A second server in the same process, made and destroyed while the fixture's server runs.
        // Its failed start must leave the first one untouched, which is checked after the loop.
        GameServer second(settings);
        second.setStatusSink(&GameServerTest::record, this);
        // A new capture for each case, so that text logged by an earlier case cannot satisfy this
        // one.
        Kiv::Testing::LogCapture log;
        EXPECT_FALSE(second.start()) << entry.mpBind;
        EXPECT_FALSE(second.isRunning());
        char expected[128];
        // Only the first text has a place for the port. The others ignore the extra argument,
        // which printf allows.
        std::snprintf(expected, sizeof(expected), entry.mpError, unsigned(settings.mPort));
        EXPECT_EQ(second.startError(), expected);
        EXPECT_TRUE(log.contains(expected));
    }
    // The first server still serves, and a start that succeeds has no error.
    EXPECT_TRUE(mpServer->isRunning());
    EXPECT_EQ(mpServer->startError(), "");
}

// The world-id counter a join hands out: a block of its own for every client
// here, inside the 48 bits of a world id, however many joins came before.
TEST(GameServerIdBlockTest, BlocksStayInsideWorldIdsAndSkipThoseHeld)
{
    // The highest block. The cases step over it, because the block after it is 1 and not one
    // higher.
    constexpr uint32_t kLast = GameServer::kIdBlocks;
    struct Case {
        uint32_t mPrevious;
        std::vector<uint32_t> mHeld;
        uint32_t mExpected;
    };
    // Each case gives the block handed out last, the blocks still held and the one expected next.
    // After 4 with 5 and 7 held, 5 is passed over and 6 is the answer. A held last block is passed
    // over as well, and the search goes on at 1.
    const Case cases[] = {
        {0, {}, 1},
        {1, {}, 2},
        {kLast - 1, {}, kLast},
        // The 65,536th join: block 1 again, not 1 << 16 (past 48 bits).
        {kLast, {}, 1},
        // A client that stayed through the wrap keeps its block to itself.
        {kLast, {1, 2}, 3},
        {4, {5, 7}, 6},
        {kLast - 1, {kLast}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mPrevious);
        const uint32_t block = GameServer::nextIdBlock(c.mPrevious, c.mHeld);
        EXPECT_EQ(block, c.mExpected);
        // Every id the client makes from the counter (up to 2^32 of them)
        // is a 48-bit world id above the server's own.
        const uint64_t counter = uint64_t(block) << 32;
        EXPECT_GE(counter, 1ull << 32);
        // For the last block the sum is 0xFFFFFFFFFFFF, the highest 48-bit number, so a block one
        // higher would no longer fit the mask.
        EXPECT_LE(counter + 0xFFFFFFFFull, Wire::kActorIdMask);
    }
    std::vector<uint32_t> all;
    for (uint32_t block = 1; block <= kLast; ++block)
        all.push_back(block);
    // With every block held the result is 0. That is never a block of its own, because its ids
    // would fall into the server's range, so it can mean that none is free.
    EXPECT_EQ(GameServer::nextIdBlock(7, all), 0u);
}

} // namespace
