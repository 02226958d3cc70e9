// The packet router's dispatch and send rules, and the client delegate over a
// real connection to a listener on 127.0.0.1.
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivGameplay/Common/Networking/ClientDelegate.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "LoopbackListener.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace Kiv::Gameplay;

// One dispatch as a handler saw it. The values are copied out of the packet, so a record stays
// readable after the buffer it came from is gone.
struct Call {
    int32_t connection;
    uint16_t id;
    uint32_t length;
    // Byte 2 of the packet, the first after the 16-bit id, or 0 when the packet is nothing but its
    // id.
    uint8_t firstField;
};

// Global because a handler is a plain function with no context argument. Both fixtures clear it in
// SetUp, so the counts in a test start from zero.
std::vector<Call> gCalls;
// The connection that closingHandler closes; while null, that handler only records. It may point
// at a fixture's member, so it has to be null again before a later test dispatches to
// closingHandler.
ClientConnection* gCloseFromHandler = nullptr;

void recordHandler(int32_t connection, const uint8_t* packet, uint32_t length)
{
    gCalls.push_back({connection, Kiv::Base::readU16(packet), length, length > 2 ? packet[2] : uint8_t(0)});
}

void closingHandler(int32_t connection, const uint8_t* packet, uint32_t length)
{
    // Recorded before the close, so the call shows up in gCalls even though the connection goes
    // down in the middle of the dispatch.
    recordHandler(connection, packet, length);
    if (gCloseFromHandler)
        gCloseFromHandler->close();
}

// The fill goes in first and the id then overwrites bytes 0 and 1, so size must be at least 2. For
// example packet(20, 4, 0x22) gives 14 00 22 22.
std::vector<uint8_t> packet(uint16_t id, size_t size, uint8_t fill)
{
    std::vector<uint8_t> bytes(size, fill);
    Kiv::Base::writeU16(bytes.data(), id);
    return bytes;
}

// Encodes into a buffer of the codec's largest size for this payload and then cuts it to the total
// that encode reports, so the result can be joined to other frames without a gap.
std::vector<uint8_t> frame(const FrameCodec& codec, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> out(codec.maxEncodedSize(uint32_t(payload.size())));
    uint32_t total = 0;
    EXPECT_TRUE(codec.encode(payload.data(), uint32_t(payload.size()), out.data(), total));
    out.resize(total);
    return out;
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

class RouterTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }

    // Feeds the bytes frame by frame; answers what was consumed.
    uint32_t feed(const std::vector<uint8_t>& bytes)
    {
        uint32_t at = 0;
        while (at < bytes.size()) {
            // The 5 is only a label here: no connection is added under it, and the handlers must
            // get it back unchanged.
            const uint32_t used = mRouter.receive(5, bytes.data() + at, uint32_t(bytes.size() - at));
            // Zero means no progress, as with an incomplete frame. Without this exit the loop
            // would offer the same bytes for ever.
            if (used == 0)
                break;
            at += used;
        }
        return at;
    }

    PacketRouter mRouter;
};

TEST_F(RouterTest, UnregisteredIdsAreConsumedAndTheNextFrameDispatches)
{
    ASSERT_TRUE(mRouter.registerPacket(20, recordHandler, PacketRouter::kRoleWorld, 4, "Twenty"));
    std::vector<uint8_t> bytes;
    // Nothing is registered for 21. Its frame must still be consumed whole, or feed would stop at
    // the first byte and never reach the frame for 20.
    append(bytes, frame(mRouter.codec(), packet(21, 6, 0x11)));
    append(bytes, frame(mRouter.codec(), packet(20, 4, 0x22)));
    EXPECT_EQ(feed(bytes), bytes.size());
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].id, 20);
    EXPECT_EQ(gCalls[0].connection, 5);
    EXPECT_EQ(gCalls[0].firstField, 0x22);
}

TEST_F(RouterTest, AcceptMaskDropsWorldPacketsOnly)
{
    ASSERT_TRUE(mRouter.registerPacket(30, recordHandler, PacketRouter::kRoleWorld, 2, "World"));
    ASSERT_TRUE(mRouter.registerPacket(31, recordHandler, PacketRouter::kRoleSession, 2, "Session"));
    // Clears the world bit and leaves all the others set, so the session packet still passes.
    mRouter.setAcceptMask(~uint32_t(PacketRouter::kRoleWorld));
    std::vector<uint8_t> bytes;
    append(bytes, frame(mRouter.codec(), packet(30, 2, 0)));
    append(bytes, frame(mRouter.codec(), packet(31, 2, 0)));
    EXPECT_EQ(feed(bytes), bytes.size());
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].id, 31);
    // With all bits set the same bytes dispatch both packets, which takes the count from 1 to 3.
    // The mask therefore acts at receive time and leaves the registrations alone.
    mRouter.setAcceptMask(~0u);
    feed(bytes);
    EXPECT_EQ(gCalls.size(), 3u);
}

TEST_F(RouterTest, ShortPacketsNeverReachTheirHandler)
{
    // The handler is registered for 26 bytes and the packets below carry 25, so they miss by a
    // single byte.
    ASSERT_TRUE(mRouter.registerPacket(40, recordHandler, PacketRouter::kRoleWorld, 26, "PktMoveTo"));
    Kiv::Testing::LogCapture log;
    for (int i = 0; i < 3; ++i)
        feed(frame(mRouter.codec(), packet(40, 25, 1)));
    EXPECT_TRUE(gCalls.empty());
    // All three short packets are counted, but only one log line appears, and it carries the
    // registered name. Repeats raise the counter without adding to the log.
    EXPECT_EQ(mRouter.shortPacketCount(40), 3u);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.contains("PktMoveTo"));
    // Longer than the size (cipher padding) is fine; the handler gets the
    // whole length.
    feed(frame(mRouter.codec(), packet(40, 32, 1)));
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].length, 32u);
}

TEST_F(RouterTest, EnciphersWithTheInstalledCodec)
{
    FrameCodec codec;
    ASSERT_TRUE(codec.setCipher(true, "0123456789ABCDEF0123456789ABCDEF"));
    ASSERT_TRUE(mRouter.registerPacket(26, recordHandler, PacketRouter::kRoleWorld, 18, "PktLevelCreate"));
    mRouter.setCodec(&codec);
    // 18 bytes arrive padded to 24.
    feed(frame(codec, packet(26, 18, 0x7E)));
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].length, 24u);
    EXPECT_EQ(gCalls[0].firstField, 0x7E);
    // Null brings back the router's own plain codec. It also drops the pointer to the local codec,
    // which is destroyed before the fixture's router.
    mRouter.setCodec(nullptr);
    EXPECT_FALSE(mRouter.codec().isEnciphered());
}

TEST_F(RouterTest, RegisteringAnIdTwiceKeepsTheFirst)
{
    Kiv::Testing::LogCapture log;
    ASSERT_TRUE(mRouter.registerPacket(50, recordHandler, PacketRouter::kRoleWorld, 2, "First"));
    // The refused registration answers false and logs one error. The first handler, its size and
    // its name stay in force.
    EXPECT_FALSE(mRouter.registerPacket(50, closingHandler, PacketRouter::kRoleWorld, 2, "Second"));
    EXPECT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
    // While this is null, closingHandler could only record, so a pointer left by another test
    // cannot be used here.
    gCloseFromHandler = nullptr;
    feed(frame(mRouter.codec(), packet(50, 2, 0)));
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(RouterTest, LookupFindsEveryRegisteredId)
{
    // Registers 0, 3, 6 up to 297, which makes 100 ids with gaps of two between them.
    for (uint32_t id = 0; id < 300; id += 3)
        ASSERT_TRUE(mRouter.registerPacket(uint16_t(id), recordHandler, PacketRouter::kRoleWorld, 2, "Id"));
    // Sends all 300 ids, so 200 of the lookups fall into a gap, next to a registered id, and must
    // find nothing.
    for (uint32_t id = 0; id < 300; ++id)
        feed(frame(mRouter.codec(), packet(uint16_t(id), 2, 0)));
    ASSERT_EQ(gCalls.size(), 100u);
    // Calls arrive in the order of sending, so entry i belongs to id i * 3; the last one, entry
    // 99, is 297.
    for (size_t i = 0; i < gCalls.size(); ++i)
        EXPECT_EQ(gCalls[i].id, i * 3);
}

// The far end of a router connection: it keeps each frame it is handed as a separate entry, so a
// test can tell one send from two.
struct Receiver {
    std::vector<std::vector<uint8_t>> mFrames;
    // Static, so that its address fits the router's plain function pointer; the context brings
    // back the object that was given to addConnection.
    static void send(void* context, const uint8_t* bytes, uint32_t length)
    {
        static_cast<Receiver*>(context)->mFrames.emplace_back(bytes, bytes + length);
    }
};

TEST_F(RouterTest, SendRules)
{
    Receiver receivers[4];
    // Ids are handed out from 0 upwards. The test relies on this, because below it uses the index
    // into receivers as the connection id.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(mRouter.addConnection(&Receiver::send, &receivers[i]), i);
    const std::vector<uint8_t> ping = packet(97, 6, 0);
    struct Case {
        int32_t peer;
        int32_t mode;
        std::vector<int> reached;
    };
    // Peer -1 reaches everyone in either mode. With a real peer, mode 0 reaches that peer alone
    // and mode 1 reaches everyone except it: for peer 3 that is {3} against {0, 1, 2}. An unknown
    // peer in mode 0 reaches nobody.
    const Case cases[] = {
        {-1, 1, {0, 1, 2, 3}},
        {-1, 0, {0, 1, 2, 3}},
        {3, 1, {0, 1, 2}},
        {3, 0, {3}},
        {9, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.peer) + " mode " + std::to_string(c.mode));
        // Frames left from the case before would count as reached in this one.
        for (Receiver& receiver : receivers)
            receiver.mFrames.clear();
        mRouter.send(c.peer, c.mode, ping.data(), uint32_t(ping.size()), "PktNetworkPing");
        std::vector<int> reached;
        for (int i = 0; i < 4; ++i) {
            if (!receivers[i].mFrames.empty()) {
                reached.push_back(i);
                // One send must give each receiver exactly one frame, already encoded with the
                // router's codec rather than as the raw packet.
                EXPECT_EQ(receivers[i].mFrames.size(), 1u);
                EXPECT_EQ(receivers[i].mFrames[0], frame(mRouter.codec(), ping));
            }
        }
        EXPECT_EQ(reached, c.reached);
    }

    // The freed id is the next one given out. Ids 1 to 3 are still taken at that point, so the add
    // after it gets 4.
    mRouter.removeConnection(0);
    EXPECT_EQ(mRouter.connectionCount(), 3u);
    EXPECT_EQ(mRouter.addConnection(&Receiver::send, &receivers[0]), 0);
    EXPECT_EQ(mRouter.addConnection(&Receiver::send, &receivers[0]), 4);
}

TEST_F(RouterTest, OversizedPacketIsNotSent)
{
    Receiver receiver;
    mRouter.addConnection(&Receiver::send, &receiver);
    Kiv::Testing::LogCapture log;
    // One byte above the largest payload the codec takes, so this is the smallest packet that has
    // to be refused.
    const std::vector<uint8_t> big = packet(1, FrameCodec::kMaxPayloadSize + 1, 0);
    mRouter.send(-1, 0, big.data(), uint32_t(big.size()), "Big");
    EXPECT_TRUE(receiver.mFrames.empty());
    // The name passed to send is what identifies the refused packet in the log.
    EXPECT_TRUE(log.contains("Big"));
}

// Every id registered with its own size; random streams, plain and
// enciphered, never give a handler fewer bytes than its size.
std::vector<uint32_t> gSizes;

// Stands behind every id in the random streams. gSizes must hold an entry for each 16-bit id,
// since the id read from the packet is used as the index without a check.
void checkingHandler(int32_t, const uint8_t* packet, uint32_t length)
{
    const uint16_t id = Kiv::Base::readU16(packet);
    // On failure this returns from the handler, so the copy below does not run past the end of a
    // packet that is too short.
    ASSERT_GE(length, gSizes[id]);
    // Read every byte the packet's layout covers.
    std::vector<uint8_t> copy(packet, packet + gSizes[id]);
    // Sizes are at least 2, so the copy is never empty and back() is valid.
    gCalls.push_back({0, id, length, copy.back()});
}

TEST_F(RouterTest, RandomStreamsNeverShortChangeAHandler)
{
    // The fixed seed makes each run produce the same sizes and streams, so a failure can be
    // repeated.
    std::mt19937 random(1234);
    gSizes.assign(65536, 2);
    // Registered in key order, so that each one lands at the end of the table.
    std::vector<std::pair<uint32_t, uint16_t>> byKey;
    for (uint32_t id = 0; id < 65536; ++id) {
        // Sizes run from 2, the id alone, to 41.
        gSizes[id] = 2 + random() % 40;
        // The length is 0, so the id passed as the third argument is the only input that differs
        // between the keys.
        byKey.emplace_back(Kiv::Base::hashLookup2("", 0, id), uint16_t(id));
    }
    // Pairs compare by key first and by id second, so equal keys still have a fixed order.
    std::sort(byKey.begin(), byKey.end());
    for (const auto& [key, id] : byKey)
        ASSERT_TRUE(mRouter.registerPacket(id, checkingHandler, ~0u, gSizes[id], "Any"));
    FrameCodec enciphered;
    ASSERT_TRUE(enciphered.setCipher(true, "fuzz-key"));
    for (int stream = 0; stream < 10000; ++stream) {
        // Even streams are read plain and odd ones deciphered, 5,000 of each.
        mRouter.setCodec(stream % 2 ? &enciphered : nullptr);
        // Lengths run from 0 to 199. An empty stream never enters feed's loop and counts as 0
        // consumed.
        std::vector<uint8_t> bytes(random() % 200);
        // About a third of the bytes are drawn from below 48. This makes zero high bytes, and with
        // them length fields small enough for a whole frame, more frequent than evenly spread
        // bytes would.
        for (uint8_t& byte : bytes)
            byte = uint8_t(random() % 3 == 0 ? random() % 48 : random());
        const uint32_t consumed = feed(bytes);
        ASSERT_LE(consumed, bytes.size());
    }
    // The router must let go of the local codec before it is destroyed at the end of this body.
    mRouter.setCodec(nullptr);
    // Guards against an empty success: if no stream ever formed a dispatchable frame, the size
    // check in the handler would never have run.
    EXPECT_FALSE(gCalls.empty());
}

// The delegate over a real connection.
class DelegateTest : public ::testing::Test {
protected:
    // The router used here is the process-wide instance, so handlers and mask left by other tests
    // are cleared before this fixture registers its own two.
    void SetUp() override
    {
        gCalls.clear();
        gCloseFromHandler = nullptr;
        ASSERT_TRUE(networkStart(5, -1));
        PacketRouter::instance().unregisterAll();
        PacketRouter::instance().setAcceptMask(~0u);
        ASSERT_TRUE(PacketRouter::instance().registerPacket(20, recordHandler, PacketRouter::kRoleWorld, 10, "Twenty"));
        ASSERT_TRUE(PacketRouter::instance().registerPacket(21, closingHandler, PacketRouter::kRoleWorld, 4, "Close"));
        mpDelegate = std::make_unique<ClientDelegate>();
        mConnection.setDelegate(mpDelegate.get());
    }
    void TearDown() override
    {
        // The connection is a member and outlives the delegate, so it has to let go of the pointer
        // before the delegate is destroyed on the next line.
        mConnection.detach();
        mpDelegate.reset();
        PacketRouter::instance().unregisterAll();
        networkStop();
    }

    // Brings the link up to the state the tests start from: connected, with a router id, and with
    // the hello already read from the listener's side.
    void connectUp()
    {
        ASSERT_TRUE(mConnection.connect("127.0.0.1", mListener.port(), 10, 0));
        ASSERT_TRUE(mListener.accept());
        mConnection.pump(0.0f, 0.0f);
        ASSERT_TRUE(mConnection.isConnected());
        ASSERT_GE(mpDelegate->connectionId(), 0);
        // The hello arrives first: a plain frame of 2 + 553 bytes.
        const std::vector<uint8_t> hello = mListener.readExactly(555);
        ASSERT_EQ(hello.size(), 555u);
        // The length prefix counts the payload only, so it reads 553 for the 555 bytes on the
        // wire. The packet id follows at offset 2.
        EXPECT_EQ(Kiv::Base::readU16(hello.data()), 553);
        EXPECT_EQ(Kiv::Base::readU16(hello.data() + 2), 0);
    }

    // Pumps until the bytes have been read (at most a second).
    void pumpUntil(const std::function<bool()>& done)
    {
        // At most 100 rounds of 10 ms. The condition is tested again after each pump, so success
        // does not cost another sleep. Running out of rounds reports nothing here; the checks
        // after the call show it.
        for (int i = 0; i < 100 && !done(); ++i) {
            mConnection.pump(0.0f, 0.0f);
            if (!done())
                usleep(10000);
        }
    }

    Kiv::Testing::LoopbackListener mListener;
    ClientConnection mConnection;
    std::unique_ptr<ClientDelegate> mpDelegate;
    // Has no cipher set, so its frames are the 2-byte length followed by the payload as it is.
    FrameCodec mPlain;
};

TEST_F(DelegateTest, ConnectRegistersAndResetClears)
{
    connectUp();
    EXPECT_EQ(PacketRouter::instance().connectionCount(), 1u);
    EXPECT_EQ(PeerInfoManager::serverConnection(), &mConnection);
    PeerInfo self;
    self.mUuid = "me";
    self.mbIsLocal = true;
    // One peer is stored under the delegate's own connection id and one under an unrelated 9, so
    // that the reset can be seen to clear the whole table and not just the entry for this
    // connection.
    ASSERT_TRUE(PeerInfoManager::addPeer(mpDelegate->connectionId(), self));
    PeerInfo other;
    other.mUuid = "other";
    ASSERT_TRUE(PeerInfoManager::addPeer(9, other));
    mpDelegate->reset();
    EXPECT_EQ(mpDelegate->connectionId(), -1);
    EXPECT_EQ(PacketRouter::instance().connectionCount(), 0u);
    EXPECT_EQ(PeerInfoManager::peerCount(), 0u);
    EXPECT_EQ(PeerInfoManager::serverConnection(), nullptr);
}

TEST_F(DelegateTest, WholeFramesDispatchInOrderAndAHalfFrameWaits)
{
    connectUp();
    std::vector<uint8_t> bytes;
    append(bytes, frame(mPlain, packet(20, 10, 1)));
    append(bytes, frame(mPlain, packet(20, 10, 2)));
    const std::vector<uint8_t> third = frame(mPlain, packet(20, 10, 3));
    // A plain frame of 10 bytes takes 12 on the wire, so this cuts the third one in half.
    bytes.insert(bytes.end(), third.begin(), third.begin() + 6);
    ASSERT_TRUE(mListener.write(bytes));
    // Both conditions are needed, since the stream may arrive in pieces: two calls alone do not
    // show that the trailing 6 bytes have been read.
    pumpUntil([&] { return gCalls.size() >= 2 && mpDelegate->fill() == 6; });
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].firstField, 1);
    EXPECT_EQ(gCalls[1].firstField, 2);
    EXPECT_EQ(mpDelegate->fill(), 6u);

    // The other 6 bytes must join those still held in the buffer. If the leftover had been lost or
    // moved wrongly, the third packet would not come out with its 3.
    ASSERT_TRUE(mListener.write(std::vector<uint8_t>(third.begin() + 6, third.end())));
    pumpUntil([&] { return gCalls.size() >= 3; });
    ASSERT_EQ(gCalls.size(), 3u);
    EXPECT_EQ(gCalls[2].firstField, 3);
    EXPECT_EQ(mpDelegate->fill(), 0u);
}

TEST_F(DelegateTest, HandlerThatClosesStopsTheDecoding)
{
    connectUp();
    gCloseFromHandler = &mConnection;
    std::vector<uint8_t> bytes;
    append(bytes, frame(mPlain, packet(21, 4, 1)));
    // Written together with the closing packet, so it can already be in the receive buffer when
    // the handler closes. It must be dropped, which the single call and the empty buffer show.
    append(bytes, frame(mPlain, packet(20, 10, 2)));
    ASSERT_TRUE(mListener.write(bytes));
    pumpUntil([&] { return !gCalls.empty(); });
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].id, 21);
    EXPECT_EQ(mpDelegate->fill(), 0u);
    EXPECT_TRUE(mConnection.isClosed());
    // The close reached onDisconnect, whose reset left the router.
    EXPECT_EQ(PacketRouter::instance().connectionCount(), 0u);
}

TEST_F(DelegateTest, FrameOverTheReceiveBufferEndsTheConnection)
{
    connectUp();
    // A frame that announces 40,000 bytes can never fit the buffer.
    std::vector<uint8_t> bytes(2 + 40000, 0x5A);
    // Overwrites the first two fill bytes with the length, so the prefix matches the 40,000 bytes
    // that follow it.
    Kiv::Base::writeU16(bytes.data(), 40000);
    ASSERT_TRUE(mListener.write(bytes));
    pumpUntil([&] { return mConnection.isClosed(); });
    EXPECT_TRUE(mConnection.isClosed());
    EXPECT_TRUE(gCalls.empty());
    // The id is back at -1, so ending the connection also reset the delegate.
    EXPECT_EQ(mpDelegate->connectionId(), -1);
}

TEST_F(DelegateTest, FailedSendRaisesTheExceptionAndCloses)
{
    connectUp();
    mListener.closePeer();
    // Keep sending until the system reports the closed peer.
    const std::vector<uint8_t> ping = packet(97, 6, 0);
    // Writes can still succeed for a while after the far end has closed, so one send is not
    // enough. The sleeps add up to 0.4 seconds at most.
    for (int i = 0; i < 200 && mConnection.isConnected(); ++i) {
        PacketRouter::instance().send(-1, 0, ping.data(), uint32_t(ping.size()), "PktNetworkPing");
        mConnection.flushNow();
        mConnection.pump(0.0f, 0.0f);
        usleep(2000);
    }
    EXPECT_TRUE(mConnection.isClosed());
    EXPECT_EQ(PacketRouter::instance().connectionCount(), 0u);
}

TEST_F(DelegateTest, HelloLogNeverShowsTheSignature)
{
    class SigningDelegate : public ClientDelegate {
    public:
        // Fills the hello with known values, so that the test can look for the signature both on
        // the wire and in the log.
        void fillHello(ClientConnection&, HelloContents& out) override
        {
            out.mUuid = "123e4567-e89b-12d3-a456-426614174000";
            out.mSignature = SecretBytes("FEEDFACEFEEDFACEFEEDFACEFEEDFACE", 32);
            out.mVersion = "77";
            out.mHostName = "127.0.0.1";
            out.mPort = 1;
        }
    };
    SigningDelegate signing;
    mConnection.setDelegate(&signing);
    Kiv::Testing::LogCapture log;
    ASSERT_TRUE(mConnection.connect("127.0.0.1", mListener.port(), 10, 0));
    ASSERT_TRUE(mListener.accept());
    mConnection.pump(0.0f, 0.0f);
    const std::vector<uint8_t> hello = mListener.readExactly(555);
    ASSERT_EQ(hello.size(), 555u);
    // The signature starts at payload offset 167, which is byte 169 after the length prefix.
    // Building the string from a char pointer reads up to the first zero byte, so the match also
    // shows that the text is terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(hello.data() + 2 + 167)), "FEEDFACEFEEDFACEFEEDFACEFEEDFACE");
    // Searches for the repeated 8-character piece rather than for the whole text, so a log line
    // with only part of the signature is caught too.
    EXPECT_FALSE(log.contains("FEEDFACE"));
    // The delegate is local and the connection belongs to the fixture, so they must be separated
    // before this body ends. The reset then takes the delegate's registration out of the shared
    // router.
    mConnection.detach();
    signing.reset();
}

} // namespace
