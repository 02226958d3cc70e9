// The server's camera packets on a client: each becomes its camera action,
// applied once and left for the presentation; malformed keyframe data is
// dropped before anything is reserved for it.
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Zip/Zip.h"
#include "KivGameplay/Client/Camera/CameraActions.h"
#include "KivGameplay/Client/Camera/CameraRequests.h"
#include "KivGameplay/Client/Networking/CameraPacketReceivers.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a packet by hand in a zero-filled buffer of fixed size, with the id in the first two
// bytes. Values go to absolute byte offsets, so offset plus width must fit in the size given.
// Bytes that are not written stay 0.
class Writer {
public:
    Writer(uint16_t id, size_t size) : mBytes(size, 0) { Kiv::Base::writeU16(mBytes.data(), id); }
    Writer& u8(size_t at, uint8_t v) { return mBytes[at] = v, *this; }
    Writer& u32(size_t at, uint32_t v) { return Kiv::Base::writeU32(&mBytes[at], v), *this; }
    Writer& u64(size_t at, uint64_t v) { return Kiv::Base::writeU64(&mBytes[at], v), *this; }
    // The float's bits are kept unchanged and stored through the same little-endian path as an
    // integer, so tests can compare the received value exactly.
    Writer& f32(size_t at, float v) { return u32(at, std::bit_cast<uint32_t>(v)); }
    Writer& f32x3(size_t at, float a, float b, float c) { return f32(at, a).f32(at + 4, b).f32(at + 8, c); }
    Bytes bytes() const { return mBytes; }

private:
    Bytes mBytes;
};

// The bytes are a pattern, not meaningful camera values. It runs 3, 10, 17 and so on and repeats
// only after 256 bytes, so lost or shifted data shows up in a comparison.
Bytes keyframes(uint32_t count)
{
    Bytes data(count * ActionCameraAnimate::kKeyframeSize);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + 3);
    return data;
}

// "PktCameraAnimate" with the given announced lengths around real data.
Bytes animate(const Bytes& frames, int64_t compressedDelta = 0, int64_t uncompressedDelta = 0)
{
    // This holds the buffer's capacity going in and the real compressed length coming out, which
    // is why the buffer is resized to it afterwards.
    uint32_t compressed = Kiv::Base::zCompressBound(uint32_t(frames.size()));
    Bytes data(compressed);
    EXPECT_TRUE(Kiv::Base::zCompress(data.data(), compressed, frames.data(), uint32_t(frames.size()), -1));
    data.resize(compressed);
    // The header takes 13 bytes: the id at 0, three single bytes at 2 to 4, the compressed length
    // at 5 and the uncompressed length at 9. The compressed data follows.
    Writer w(107, 13 + data.size());
    w.u8(2, 0xfe).u8(3, 4).u8(4, 200);
    // The sum is done in signed 64 bits so that a negative delta shortens the announced length
    // before it is narrowed.
    w.u32(5, uint32_t(int64_t(compressed) + compressedDelta));
    w.u32(9, uint32_t(int64_t(frames.size()) + uncompressedDelta));
    Bytes bytes = w.bytes();
    std::copy(data.begin(), data.end(), bytes.begin() + 13);
    return bytes;
}

// The router and the request queue are shared by the whole process. The queue is therefore emptied
// before and after each test, and the receivers are unregistered at the end.
class CameraPacketsTest : public ::testing::Test {
protected:
    CameraPacketsTest()
    {
        setClient(true);
        registerCameraPacketReceivers(PacketRouter::instance());
        CameraRequests::takeAll();
    }
    ~CameraPacketsTest() override
    {
        PacketRouter::instance().unregisterAll();
        CameraRequests::takeAll();
    }

    // Sends the packet through the router's own codec first, so the receivers get it framed as it
    // would arrive from a connection.
    void receive(const Bytes& bytes)
    {
        PacketRouter& router = PacketRouter::instance();
        // The extra 64 bytes leave room for what the codec adds around the packet.
        Bytes frame(bytes.size() + 64);
        uint32_t total = 0;
        ASSERT_TRUE(router.codec().encode(bytes.data(), uint32_t(bytes.size()), frame.data(), total));
        // The router must consume the whole frame, and this holds for packets whose content is
        // then dropped too.
        EXPECT_EQ(router.receive(mConnection.id(), frame.data(), total), total);
    }

    Kiv::Testing::ActorScene mScene{{{"Walker", 0.5f, {}, {}, ""}}};
    Kiv::Testing::RecordingConnection mConnection;
};

TEST_F(CameraPacketsTest, EachPacketBecomesItsRequest)
{
    using Kind = CameraRequest::Kind;
    // Holds every field a request can carry; a row leaves those its packet does not fill at zero,
    // which checks that they stay untouched.
    struct Case {
        const char* name;
        Bytes bytes;
        Kind kind;
        uint64_t actor;
        bool followLocal;
        uint8_t flags;
        int8_t first, second;
        uint8_t byte;
        float values[3];
        Kiv::Math::Vector3 vectors[2];
    };
    // In the follow packet the byte at 10 holds two separate bits: 2 keeps the actor and sets the
    // flag, while 1 asks for the local actor and clears the id to 0. Rotate passes its flag byte
    // on whole, as 5. For the two shakes 3 becomes 1 and 2 becomes 0. In zoom 0xff arrives as -1,
    // because that byte is signed.
    const Case cases[] = {
        {"follow", Writer(108, 11).u64(2, 0x1234).u8(10, 2).bytes(), Kind::FollowActor, 0x1234, false, 1, 0, 0, 0,
         {}, {}},
        {"follow without an actor", Writer(108, 11).u64(2, 0x1234).u8(10, 1).bytes(), Kind::FollowActor, 0, true, 0,
         0, 0, 0, {}, {}},
        {"rotate", Writer(109, 39).u64(2, 9).f32x3(10, 1, 2, 3).f32x3(22, 4, 5, 6).f32(34, 0.5f).u8(38, 5).bytes(),
         Kind::Rotate, 9, false, 5, 0, 0, 0, {0.5f, 0, 0}, {{1, 2, 3}, {4, 5, 6}}},
        {"shake random", Writer(110, 24).u64(2, 9).f32(10, 1).f32(14, 2).f32(18, 3).u8(22, 7).u8(23, 3).bytes(),
         Kind::ShakeRandom, 9, false, 1, 0, 0, 7, {1, 2, 3}, {}},
        {"shake recoil", Writer(111, 32).u64(2, 9).f32(10, 1).f32(14, 2).f32x3(18, 0, 0, -1).u8(30, 8).u8(31, 2)
                             .bytes(),
         Kind::ShakeRecoil, 9, false, 0, 0, 0, 8, {1, 2, 0}, {{0, 0, -1}, {}}},
        {"zoom", Writer(112, 21).u64(2, 9).f32(10, 1.5f).f32(14, 0.25f).u8(18, 0xff).u8(19, 3).u8(20, 1).bytes(),
         Kind::Zoom, 9, false, 1, -1, 3, 0, {1.5f, 0.25f, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receive(c.bytes);
        // Taking the requests also empties the queue, so each row sees only what its own packet
        // produced.
        const auto requests = CameraRequests::takeAll();
        ASSERT_EQ(requests.size(), 1u);
        const CameraRequest& r = requests[0];
        EXPECT_EQ(r.mKind, c.kind);
        EXPECT_EQ(r.mActor, c.actor);
        EXPECT_EQ(r.mbFollowLocal, c.followLocal);
        EXPECT_EQ(r.mFlags, c.flags);
        EXPECT_EQ(r.mFirst, c.first);
        EXPECT_EQ(r.mSecond, c.second);
        EXPECT_EQ(r.mByte, c.byte);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r.mValues[i], c.values[i]) << i;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(r.mVectors[i].x, c.vectors[i].x);
            EXPECT_EQ(r.mVectors[i].y, c.vectors[i].y);
            EXPECT_EQ(r.mVectors[i].z, c.vectors[i].z);
        }
    }
}

TEST_F(CameraPacketsTest, AnimateCarriesItsKeyframes)
{
    const Bytes frames = keyframes(3);
    receive(animate(frames));
    const auto requests = CameraRequests::takeAll();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mKind, CameraRequest::Kind::Animate);
    // The byte 0xfe is read as signed.
    EXPECT_EQ(requests[0].mFirst, -2);
    EXPECT_EQ(requests[0].mSecond, 4);
    EXPECT_EQ(requests[0].mByte, 1); // keep-transition is a flag
    // The request carries the inflated bytes, not the compressed ones from the packet.
    EXPECT_EQ(requests[0].mKeyframes, frames);
}

TEST_F(CameraPacketsTest, MalformedAnimateIsDroppedWithOneWarning)
{
    const Bytes frames = keyframes(4);
    Bytes huge(13, 0);
    // This packet is a bare header: its compressed length stays 0, and only the announced
    // uncompressed length is filled in below.
    Writer(107, 13).bytes().swap(huge);
    Kiv::Base::writeU32(&huge[9], 262144 + 80);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Each row spoils one announced length around valid data. The deltas of 80 shift it by a whole
    // keyframe, so the whole-keyframe rule cannot be what rejects those rows. The -4 cuts the end
    // off the compressed stream.
    const Case cases[] = {
        {"compressed length past the packet", animate(frames, 1, 0)},
        {"length not whole keyframes", animate(frames, 0, -1)},
        {"announced length over the cap", huge},
        {"inflates to less than announced", animate(frames, 0, 80)},
        {"inflates to more than announced", animate(frames, 0, -80)},
        {"truncated data", animate(frames, -4, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row keeps the count of one warning separate from the rows before
        // it.
        Kiv::Testing::LogCapture log;
        receive(c.bytes);
        EXPECT_EQ(CameraRequests::takeAll().size(), 0u);
        EXPECT_EQ(log.count(), 1u);
        EXPECT_TRUE(log.contains("PktCameraAnimate dropped"));
    }
}

TEST_F(CameraPacketsTest, AnimateReplicatesWhatTheClientReads)
{
    const Bytes frames = keyframes(2);
    Kiv::Testing::RecordingPacketSink sink;
    // The last argument counts keyframes, not bytes.
    ActionCameraAnimate action(5, -1, 9, frames.data(), 2);
    action.replicate();
    const auto sent = sink.packets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "PktCameraAnimate");
    EXPECT_EQ(sent[0].peer, -1);
    // The bytes the sender produced go through the same path as the hand-built packets, so both
    // sides must agree on the layout. The single request afterwards also shows that replicating
    // alone queues nothing locally.
    receive(sent[0].bytes);
    const auto requests = CameraRequests::takeAll();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mKeyframes, frames);
    EXPECT_EQ(requests[0].mSecond, -1);
}

TEST_F(CameraPacketsTest, TheLevelLogicBlockPlaysAndSendsTheAnimation)
{
    const Bytes frames = keyframes(3);
    setServer(true);
    Kiv::Testing::RecordingPacketSink sink;
    LB_AnimateCamera block;
    block.mParams.mpKeyframes = frames.data();
    // The block only points at the data, so the frames must outlive its execution.
    block.mParams.mKeyframeCount = 3;
    block.mParams.mFirst = 4;
    block.mParams.mSecond = -2;
    block.mParams.mThird = 7;
    LevelLogicRunContext context;
    EXPECT_EQ(block.execute(context), 1u);
    // The fixture does not reset the server role, so it is switched off before the first assertion
    // that could leave the test early.
    setServer(false);
    const auto sent = sink.packets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "PktCameraAnimate");
    // The size is checked before the header bytes are indexed.
    ASSERT_GE(sent[0].bytes.size(), 13u);
    EXPECT_EQ(sent[0].bytes[0] | sent[0].bytes[1] << 8, 107);
    EXPECT_EQ(int8_t(sent[0].bytes[3]), -2);
    EXPECT_EQ(sent[0].bytes[4], 1); // keep-transition goes as 0 or 1
    // Applied here as well: the presentation has the request.
    const auto requests = CameraRequests::takeAll();
    // Nothing was received in this test, so the one request comes from executing the block itself.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mKeyframes, frames);
}

// This test has no fixture, so it empties the shared queue itself before counting.
TEST(CameraRequestsQueue, KeepsTheNewestWhenNobodyTakesThem)
{
    CameraRequests::takeAll();
    for (size_t i = 0; i < CameraRequests::kMaxPending + 3; ++i) {
        CameraRequest request;
        request.mActor = i;
        CameraRequests::push(request);
    }
    const auto requests = CameraRequests::takeAll();
    ASSERT_EQ(requests.size(), CameraRequests::kMaxPending);
    // Actors 0 to kMaxPending + 2 were pushed, three more than fit. The oldest three, 0 to 2, are
    // gone and 3 is now first.
    EXPECT_EQ(requests.front().mActor, 3u);
    EXPECT_EQ(CameraRequests::pendingCount(), 0u);
}

} // namespace
