/*
 * Exercises zCompress, zUncompress and zCompressBound through round trips, refused arguments,
 * damaged streams and parallel use. The length passed with an output buffer goes in as its
 * capacity and comes back as the bytes produced, so it is set afresh before a call. Inputs come
 * from fixed text or seeded generators, which makes a failing case repeat exactly. Several tests
 * put a guard byte just past the stated capacity to catch a write beyond it.
 */
#include "KivBase/Zip/Zip.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Base;

namespace {

using Bytes = std::vector<uint8_t>;

// The standard fixes the output sequence of mt19937, so a seed gives the same bytes on every
// platform. Such bytes hardly compress, which the capacity tests rely on.
Bytes randomBytes(size_t count, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes bytes(count);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(rng());
    return bytes;
}

Bytes repeatedText(size_t count)
{
    static const char kText[] = "the quick brown fox jumps over the lazy dog. ";
    Bytes bytes(count);
    // The modulus leaves out the terminator: the phrase has 45 characters, so index 45 starts
    // again at 't' and no zero byte enters the text.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(kText[i % (sizeof(kText) - 1)]);
    return bytes;
}

// Compresses at the default level into a buffer of zCompressBound's size.
Bytes compressed(const Bytes& source)
{
    const auto sourceLength = static_cast<uint32_t>(source.size());
    uint32_t length = zCompressBound(sourceLength);
    Bytes out(length);
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
    // cannot be used in a function that returns one.
    EXPECT_TRUE(zCompress(out.data(), length, source.data(), sourceLength, kZDefaultLevel));
    EXPECT_LE(length, out.size());
    out.resize(length);
    return out;
}

struct Source {
    const char* name;
    Bytes bytes;
};

// No source here may be empty: UncompressIntoOneByteLessFails subtracts 1 from each size, and 0
// would wrap to UINT32_MAX. Empty input has a test of its own.
std::vector<Source> sources()
{
    return {
        {"one byte", Bytes{0x41}},
        {"text 1000", repeatedText(1000)},
        {"text 70000", repeatedText(70000)},
        {"random 4096", randomBytes(4096, 7)},
        {"random 65536", randomBytes(65536, 11)},
    };
}

} // namespace

TEST(Zip, RoundTripWithExactCapacityGivesSourceBack)
{
    Kiv::Testing::LogCapture capture;
    for (const auto& source : sources()) {
        SCOPED_TRACE(source.name);
        const Bytes packed = compressed(source.bytes);
        Bytes out(source.bytes.size());
        uint32_t length = static_cast<uint32_t>(out.size());
        ASSERT_TRUE(zUncompress(out.data(), length, packed.data(), static_cast<uint32_t>(packed.size())));
        EXPECT_EQ(length, source.bytes.size());
        EXPECT_EQ(out, source.bytes);
    }
    EXPECT_EQ(capture.count(), 0u); // neither success nor failure logs
}

TEST(Zip, EmptySourceRoundTrips)
{
    const Bytes packed = compressed(Bytes{});
    EXPECT_FALSE(packed.empty());
    // A capacity of 0 is passed although one byte exists, so that byte serves as the guard.
    uint8_t out[1] = {0xEE};
    uint32_t length = 0;
    EXPECT_TRUE(zUncompress(out, length, packed.data(), static_cast<uint32_t>(packed.size())));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(out[0], 0xEE);
}

TEST(Zip, OutputIsZlibStreamAndEveryLevelInflates)
{
    const Bytes source = repeatedText(5000);
    // -1 selects zlib's default level and 0 stores without compressing; both must still give a
    // complete zlib stream.
    for (int level : {-1, 0, 1, 6, 9}) {
        SCOPED_TRACE(level);
        uint32_t length = zCompressBound(5000);
        Bytes packed(length);
        ASSERT_TRUE(zCompress(packed.data(), length, source.data(), 5000, level));
        packed.resize(length);
        // zlib wrapper: deflate method with a window of 32 KiB, header check.
        EXPECT_EQ(packed[0], 0x78);
        // The first two bytes, read as a big-endian number, must divide by 31. For 0x78 0x9C that
        // is 30876 = 31 * 996.
        EXPECT_EQ(((packed[0] << 8) | packed[1]) % 31, 0);
        Bytes out(5000);
        uint32_t outLength = 5000;
        ASSERT_TRUE(zUncompress(out.data(), outLength, packed.data(), length));
        EXPECT_EQ(out, source);
    }
}

TEST(Zip, UncompressIntoOneByteLessFails)
{
    // "one byte" asks for a capacity of 0, where plain zlib answers success.
    for (const auto& source : sources()) {
        SCOPED_TRACE(source.name);
        const Bytes packed = compressed(source.bytes);
        const uint32_t capacity = static_cast<uint32_t>(source.bytes.size()) - 1;
        // One guard byte past the capacity must stay untouched.
        Bytes out(capacity + 1, 0xA5);
        uint32_t length = capacity;
        EXPECT_FALSE(zUncompress(out.data(), length, packed.data(), static_cast<uint32_t>(packed.size())));
        EXPECT_LE(length, capacity);
        EXPECT_EQ(out[capacity], 0xA5);
    }
}

TEST(Zip, CompressFailures)
{
    // Random input matters for the 999 case: 1000 bytes that do not shrink cannot fit there, while
    // repeated text would.
    const Bytes source = randomBytes(1000, 3);
    struct Case {
        const char* name;
        uint32_t capacity;
        int level;
    };
    // The two level cases get the full bound as capacity, so only the level, outside zlib's -1 to
    // 9, can make them fail.
    const Case cases[] = {
        {"capacity 0", 0, kZDefaultLevel},
        {"capacity 10", 10, kZDefaultLevel},
        {"capacity below incompressible size", 999, kZDefaultLevel},
        {"level 10", zCompressBound(1000), 10},
        {"level -2", zCompressBound(1000), -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(c.capacity + 1, 0x5A);
        uint32_t length = c.capacity;
        EXPECT_FALSE(zCompress(out.data(), length, source.data(), 1000, c.level));
        EXPECT_LE(length, c.capacity);
        EXPECT_EQ(out[c.capacity], 0x5A);
    }
}

TEST(Zip, BadStreamsFail)
{
    const Bytes source = repeatedText(3000);
    const Bytes good = compressed(source);
    auto flipped = [&](size_t at) {
        Bytes b = good;
        // Inverting all bits guarantees a changed byte. For the header, 0x78 becomes 0x87, whose
        // low four bits no longer name the deflate method.
        b[at] ^= 0xFF;
        return b;
    };
    struct Case {
        const char* name;
        Bytes stream;
    };
    // The stream ends in a four-byte checksum of the source. Cutting or flipping its last byte
    // leaves the compressed data whole, so these cases fail only if the end of the stream is
    // really checked.
    const Case cases[] = {
        {"empty", Bytes{}},
        {"header only", Bytes(good.begin(), good.begin() + 2)},
        {"truncated by one", Bytes(good.begin(), good.end() - 1)},
        {"truncated to half", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"bad header", flipped(0)},
        {"bad checksum", flipped(good.size() - 1)},
        {"random bytes", randomBytes(200, 5)},
        {"raw deflate without wrapper", Bytes(good.begin() + 2, good.end())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Room for the whole source, so a failure comes from the stream and not from a short
        // buffer.
        Bytes out(source.size());
        uint32_t length = static_cast<uint32_t>(out.size());
        EXPECT_FALSE(zUncompress(out.data(), length, c.stream.data(), static_cast<uint32_t>(c.stream.size())));
        EXPECT_LE(length, source.size());
    }
}

TEST(Zip, MutatedStreamsNeverOverrunCapacity)
{
    const Bytes source = repeatedText(2000);
    const Bytes good = compressed(source);
    std::mt19937 rng(1234);
    for (int round = 0; round < 500; ++round) {
        Bytes stream = good;
        // One to four edits. An edit may write the value already there, so a round can leave the
        // stream intact and success is a legal outcome.
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e)
            stream[rng() % stream.size()] = static_cast<uint8_t>(rng());
        // About one round in three also cuts the stream, to a length from 0 to one below its size.
        if (rng() % 3 == 0)
            stream.resize(rng() % stream.size());
        Bytes out(source.size() + 1, 0xC3);
        uint32_t length = static_cast<uint32_t>(source.size());
        const bool ok = zUncompress(out.data(), length, stream.data(), static_cast<uint32_t>(stream.size()));
        ASSERT_LE(length, source.size());
        ASSERT_EQ(out.back(), 0xC3);
        // Damage that still inflates must at least give the full length; a shorter result reported
        // as success would be a silent truncation.
        if (ok) {
            ASSERT_EQ(length, source.size());
        }
    }
}

TEST(Zip, CompressBound)
{
    struct Case {
        uint32_t source;
        uint32_t bound;
    };
    // The expected values follow n + n/4096 + n/16384 + n/2^25 + 13 in whole divisions. For 65536
    // that is 65536 + 16 + 4 + 0 + 13 = 65569.
    const Case cases[] = {
        {0, 13},
        {1, 14},
        {4096, 4096 + 1 + 13},
        {65536, 65569},
        {1u << 30, (1u << 30) + (1u << 18) + (1u << 16) + 32 + 13},
        // Past about 4 GiB minus 1 MiB the true bound is over 32 bits.
        {UINT32_MAX, UINT32_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zCompressBound(c.source), c.bound) << c.source;
}

TEST(ZipConcurrency, ThreadsCompressAndInflateAtOnce)
{
    constexpr int kThreads = 6;
    std::vector<Bytes> inputs;
    for (int t = 0; t < kThreads; ++t)
        inputs.push_back(randomBytes(20000 + static_cast<size_t>(t) * 1000, static_cast<uint32_t>(t)));
    // One counter per thread: each thread writes only its own element, so no lock is needed, and
    // the counters are read after the joins.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it. The vectors are captured
        // by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, t] {
            const Bytes& source = inputs[static_cast<size_t>(t)];
            const auto size = static_cast<uint32_t>(source.size());
            for (int round = 0; round < 20; ++round) {
                uint32_t length = zCompressBound(size);
                Bytes packed(length);
                Bytes out(size);
                uint32_t outLength = size;
                // The order matters: zCompress sets `length` to the packed size that zUncompress
                // then reads, and a failed step skips the rest of the condition.
                if (!zCompress(packed.data(), length, source.data(), size, kZDefaultLevel) ||
                    !zUncompress(out.data(), outLength, packed.data(), length) || out != source)
                    ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[static_cast<size_t>(t)], 0) << t;
}
