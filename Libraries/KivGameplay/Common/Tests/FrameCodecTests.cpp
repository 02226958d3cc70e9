// Frames: sizes with and without the cipher, incomplete and broken input,
// and the frame ceiling.
#include "KivGameplay/Common/Networking/FrameCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Kiv::Gameplay::FrameCodec;

constexpr const char* kKey = "00112233445566778899AABBCCDDEEFF";

// The buffer is sized by maxEncodedSize before encoding, then cut to the total that encode
// reports, header included.
std::vector<uint8_t> encodeFrame(const FrameCodec& codec, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> frame(codec.maxEncodedSize(uint32_t(payload.size())));
    uint32_t total = 0;
    EXPECT_TRUE(codec.encode(payload.data(), uint32_t(payload.size()), frame.data(), total));
    frame.resize(total);
    return frame;
}

// Counts up from 1 and wraps from 255 to 0. Starting at 1 leaves a nonzero last byte in the
// packets of the size test, so lost data cannot pass for zero padding.
std::vector<uint8_t> counting(size_t size)
{
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), uint8_t(1));
    return bytes;
}

// Enciphered payloads are padded to a multiple of 8 and the two header bytes come on top. A packet
// of 5 gives length 8 and a frame of 10; 16 stays 16, without an extra block; 553 becomes 560, a
// frame of 562.
TEST(FrameCodec, EncipheredFrameSizes)
{
    FrameCodec codec;
    ASSERT_TRUE(codec.setCipher(true, kKey));
    struct Case {
        size_t packet;
        uint32_t length;
    };
    for (const Case& c : {Case{5, 8}, Case{16, 16}, Case{553, 560}, Case{1, 8}}) {
        SCOPED_TRACE(c.packet);
        const std::vector<uint8_t> packet = counting(c.packet);
        const std::vector<uint8_t> frame = encodeFrame(codec, packet);
        ASSERT_EQ(frame.size(), c.length + 2u);
        // The header holds the padded length, low byte first, without counting itself: 560 is
        // 0x0230, sent as 0x30, 0x02.
        EXPECT_EQ(frame[0] | frame[1] << 8, int(c.length));
        EXPECT_EQ(codec.maxEncodedSize(uint32_t(c.packet)), c.length + 2u);

        std::vector<uint8_t> payload(FrameCodec::kMaxPayloadSize);
        uint32_t payloadLength = 0;
        ASSERT_EQ(codec.decode(frame.data(), uint32_t(frame.size()), payload.data(), &payloadLength), frame.size());
        // Decoding yields the padded length, as the frame does not carry the original size. A
        // receiver of the 5-byte packet gets 8 bytes, the last three zero.
        ASSERT_EQ(payloadLength, c.length);
        EXPECT_EQ(std::memcmp(payload.data(), packet.data(), packet.size()), 0);
        for (uint32_t i = uint32_t(c.packet); i < c.length; ++i)
            EXPECT_EQ(payload[i], 0) << "padding at " << i;
    }
}

TEST(FrameCodec, PlainFrameIsLengthThenBytes)
{
    FrameCodec codec;
    const std::vector<uint8_t> frame = encodeFrame(codec, {0xAB, 0xCD});
    EXPECT_EQ(frame, (std::vector<uint8_t>{0x02, 0x00, 0xAB, 0xCD}));
    EXPECT_EQ(codec.maxEncodedSize(7), 9u);
    EXPECT_EQ(codec.decodedSize(123), 123u);
}

TEST(FrameCodec, DecodeWaitsForCompleteFrames)
{
    FrameCodec codec;
    uint8_t out[FrameCodec::kMaxPayloadSize];
    uint32_t length = 77;
    const uint8_t empty[2] = {0, 0};
    // A zero length answers 0, just as an incomplete frame does.
    EXPECT_EQ(codec.decode(empty, 2, out, &length), 0u);

    std::vector<uint8_t> frame(12, 0x11);
    frame[0] = 10;
    frame[1] = 0;
    // Length 10 plus the header needs 12 bytes. With 11 the answer is 0, meaning nothing was
    // consumed and the caller should retry with more data.
    EXPECT_EQ(codec.decode(frame.data(), 11, out, &length), 0u);
    EXPECT_EQ(codec.decode(frame.data(), 12, out, &length), 12u);
    EXPECT_EQ(length, 10u);

    // Without an output only the size is answered.
    uint8_t untouched[16];
    std::memset(untouched, 0xEE, sizeof(untouched));
    // A marker value: if it is still 77 after the call, decode did not write the length.
    length = 77;
    EXPECT_EQ(codec.decode(frame.data(), 12, nullptr, &length), 12u);
    EXPECT_EQ(length, 77u);
}

// A length of 7 is not a multiple of 8, so it cannot be an enciphered payload. All 9 bytes are
// still consumed, which lets the caller go on to the next frame, and the length is set to 0 to
// tell this from a good one.
TEST(FrameCodec, BrokenEncipheredFrameIsConsumedEmpty)
{
    FrameCodec codec;
    ASSERT_TRUE(codec.setCipher(true, kKey));
    std::vector<uint8_t> frame(2 + 7, 0x42);
    frame[0] = 7;
    frame[1] = 0;
    uint8_t out[FrameCodec::kMaxPayloadSize];
    uint32_t length = 99;
    EXPECT_EQ(codec.decode(frame.data(), uint32_t(frame.size()), out, &length), 9u);
    EXPECT_EQ(length, 0u);
}

// The limit applies to the whole frame after padding. Plain, 32766 + 2 gives 32768 and passes,
// while 32767 is one too many. Enciphered, 32760 needs no padding and gives 32762, but 32761 is
// padded to 32768 and with its header reaches 32770.
TEST(FrameCodec, FrameCeiling)
{
    FrameCodec plain;
    FrameCodec enciphered;
    ASSERT_TRUE(enciphered.setCipher(true, kKey));
    struct Case {
        const FrameCodec* codec;
        size_t packet;
        bool accepted;
    };
    const Case cases[] = {
        {&plain, 32766, true},      {&plain, 32767, false},     {&enciphered, 32760, true},
        {&enciphered, 32761, false}, {&enciphered, 65535, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packet);
        const std::vector<uint8_t> packet = counting(c.packet);
        std::vector<uint8_t> out(c.codec->maxEncodedSize(uint32_t(c.packet)) + 8, 0xEE);
        uint32_t total = 1234;
        EXPECT_EQ(c.codec->encode(packet.data(), uint32_t(packet.size()), out.data(), total), c.accepted);
        if (c.accepted) {
            EXPECT_LE(total, FrameCodec::kMaxFrameSize);
        } else {
            // A refused packet leaves both the total and the start of the output as they were, so
            // the markers 1234 and 0xEE survive.
            EXPECT_EQ(total, 1234u);
            EXPECT_EQ(out[0], 0xEE);
        }
    }

    // A received frame over the ceiling is consumed without a payload.
    std::vector<uint8_t> huge(2 + 40000, 0x33);
    // 40000 is 0x9C40, so the header is 0x40, 0x9C. Sixteen bits can state a length above the
    // ceiling, which is why decode has to check it.
    huge[0] = uint8_t(40000 & 0xFF);
    huge[1] = uint8_t(40000 >> 8);
    std::vector<uint8_t> out(FrameCodec::kMaxPayloadSize);
    uint32_t length = 5;
    EXPECT_EQ(plain.decode(huge.data(), uint32_t(huge.size()), out.data(), &length), 40002u);
    EXPECT_EQ(length, 0u);
}

TEST(FrameCodec, CipherSwitching)
{
    FrameCodec codec;
    EXPECT_FALSE(codec.setCipher(true, ""));
    EXPECT_FALSE(codec.isEnciphered());
    // A key of 57 characters is refused and the codec stays plain.
    EXPECT_FALSE(codec.setCipher(true, std::string(57, 'k')));
    EXPECT_FALSE(codec.isEnciphered());

    ASSERT_TRUE(codec.setCipher(true, kKey));
    const std::vector<uint8_t> first = encodeFrame(codec, counting(24));
    // Setting the same key again starts the cipher afresh: the same packet gives the same bytes as
    // before.
    ASSERT_TRUE(codec.setCipher(true, kKey));
    EXPECT_EQ(encodeFrame(codec, counting(24)), first);
    // A failed re-key does not leave the old key in use.
    EXPECT_FALSE(codec.setCipher(true, ""));
    EXPECT_FALSE(codec.isEnciphered());
    ASSERT_TRUE(codec.setCipher(true, kKey));
    EXPECT_TRUE(codec.setCipher(false, ""));
    EXPECT_FALSE(codec.isEnciphered());
}

// Random bytes never make decode read or write past its bounds; every
// complete frame is consumed whole.
TEST(FrameCodec, RandomStreamsAreCutWithoutOverrun)
{
    FrameCodec plain;
    FrameCodec enciphered;
    ASSERT_TRUE(enciphered.setCipher(true, kKey));
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    std::vector<uint8_t> out(FrameCodec::kMaxPayloadSize);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> bytes(random() % 96);
        // About three in four bytes are below 24. Evenly spread bytes would rarely form a length
        // that fits in under 96 bytes, and decode would mostly just answer 0.
        for (uint8_t& byte : bytes)
            byte = uint8_t(random() % 4 == 0 ? random() : random() % 24);
        const FrameCodec& codec = round % 2 ? plain : enciphered;
        uint32_t at = 0;
        while (at < bytes.size()) {
            uint32_t length = 0;
            const uint32_t used = codec.decode(bytes.data() + at, uint32_t(bytes.size() - at), out.data(), &length);
            // Nothing consumed means the rest is incomplete or starts with a zero length; going on
            // would loop forever at the same position.
            if (used == 0)
                break;
            ASSERT_LE(at + used, bytes.size());
            ASSERT_LE(length, used - 2);
            at += used;
        }
    }
}

} // namespace
