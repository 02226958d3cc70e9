/*
 * Damages save files byte by byte and field by field and loads each result, to show that a bad
 * file gives the whole text or none and that loading keeps its memory requests under a cap. The
 * fixture builds one small document and installs an allocation hook that keeps the largest request
 * in gLargestRequest. The first three tests pass their mutations to check(), which writes them to
 * one scratch file and loads it; the last builds its own oversized file. Hook and maximum are
 * global, so the fixture sets them up and removes the hook around each test.
 */
#include "Common/Models/SaveFile.h"
#include "Common/Tests/SaveFileFixtures.h"
#include "KivBase/Memory/Memory.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;
using Kiv::Testing::TempDir;

namespace {

// Byte offsets of the 32-bit little-endian header fields. The digest size at 4 is followed by 33
// digest bytes (32 hex digits and a NUL) at 8 to 40, which puts the text length at 41.
constexpr uint32_t kMagicAt = 0;
constexpr uint32_t kDigestSizeAt = 4;
constexpr uint32_t kTextSizeAt = 41;
constexpr uint32_t kStreamSizeAt = 45; // the stored-length form only

// The largest block asked of the engine's allocator while the hook is in.
std::atomic<size_t> gLargestRequest{0};

void noteRequest(void*, size_t requested, size_t)
{
    size_t largest = gLargestRequest.load();
    // A failed exchange reloads `largest`, so the loop ends either when this request is stored or
    // when another thread has stored one at least as large.
    while (requested > largest && !gLargestRequest.compare_exchange_weak(largest, requested)) {
    }
}

// Returns the bytes unchanged when four bytes do not fit at `at`, so the size of the file never
// changes.
std::string withU32(std::string bytes, size_t at, uint32_t value)
{
    if (at + 4 <= bytes.size())
        bytes.replace(at, 4, le32(value));
    return bytes;
}

class SaveFileMutation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A record with nested values, so that the stream is not trivial.
        SaveFile file;
        file.writeInt("version", 3);
        file.writeString("name", "G:123");
        file.beginArray("rooms", true);
        for (int32_t i = 0; i < 12; ++i) {
            file.appendInt(i * 7919);
            file.appendFloat3(Float3{float(i), 0.5f, -2.0f});
        }
        file.endArray();
        mText = file.toJsonText();
        // The document is built before the hook goes in, so its own allocations do not count. The
        // reset is needed because the maximum outlives a test.
        gLargestRequest = 0;
        Kiv::Base::gAllocHook = &noteRequest;
    }

    void TearDown() override { Kiv::Base::gAllocHook = nullptr; }

    // Loads the bytes every way there is. A compressed original must come
    // back whole or not at all.
    void check(const std::string& bytes, bool compressedOriginal, const std::string& what)
    {
        ASSERT_TRUE(mDir.write("m.json", bytes));
        const std::string path = mDir.file("m.json");
        uint32_t length = 0;
        char* text = SaveFile::read(path, length);
        std::optional<std::string> got;
        if (text) {
            got = std::string(text, length);
            Kiv::Base::memFreeArray(text);
        }
        if (compressedOriginal && got) {
            // The length from read() includes the closing NUL, hence the extra character.
            ASSERT_EQ(*got, mText + '\0') << what;
        }
        SaveFileReader compressed(path, true);
        // Nothing is asserted about this reader: it only has to survive the bytes and stay within
        // the allocation limit below.
        SaveFileReader plain(path, false);
        if (compressedOriginal && got) {
            ASSERT_TRUE(compressed.isValid()) << what;
        }
        // UnsavedFile keeps the destructor of this temporary from writing the document back over
        // m.json.
        const std::string loaded = UnsavedFile(path, true, false).toJsonText();
        if (compressedOriginal) {
            ASSERT_TRUE(loaded == "{}" || loaded == mText) << what;
        }
        // The maximum runs over the whole test, so the first failure here names the mutation that
        // asked for too much; later ones repeat it.
        ASSERT_LE(gLargestRequest.load(), size_t(SaveFormat::kMaxTextBytes) + 64) << what;
        ++mChecks;
    }

    void mutateAll(const std::string& original, bool compressed, uint32_t seed)
    {
        forEachMutation(original, seed,
                        [&](const std::string& bytes, const std::string& what) { check(bytes, compressed, what); });
    }

    TempDir mDir;
    std::string mText;
    int mChecks = 0;
};

} // namespace

TEST_F(SaveFileMutation, CompressedForm)
{
    const std::string original = RawSaveFile().bytes(mText);
    check(original, true, "original");
    mutateAll(original, true, 1);
    const uint32_t room = uint32_t(original.size() - 45);
    // 32 and 34 lie on either side of the correct digest size 33, and mText.size() + 2 is one more
    // than the stored text length, which counts the NUL.
    for (size_t at : {kMagicAt, kDigestSizeAt, kTextSizeAt})
        for (uint32_t value : {0u, 1u, 32u, 34u, 0xFFFFFFFFu, SaveFormat::kMaxTextBytes + 1, uint32_t(mText.size() + 2)})
            check(withU32(original, at, value), true, "field " + std::to_string(at) + " = " + std::to_string(value));
    // The text length at the cap is allowed (and then fails the stream).
    check(withU32(original, kTextSizeAt, SaveFormat::kMaxTextBytes), true, "text length at the cap");
    EXPECT_LT(room, original.size());
}

TEST_F(SaveFileMutation, StoredLengthForm)
{
    RawSaveFile raw;
    raw.mMagic = SaveFormat::kMagicWithLength;
    raw.mTrailing = "tail";
    const std::string original = raw.bytes(mText);
    check(original, true, "original");
    mutateAll(original, true, 2);
    // With the 4 bytes of "tail" behind the stream, a length of stream + 4 still fits the file;
    // stream + 5 is the first that does not.
    const uint32_t stream = fromLe32(original, kStreamSizeAt);
    for (size_t at : {kMagicAt, kDigestSizeAt, kTextSizeAt, kStreamSizeAt})
        for (uint32_t value : {0u, 1u, 32u, 34u, 0xFFFFFFFFu, SaveFormat::kMaxTextBytes + 1})
            check(withU32(original, at, value), true, "field " + std::to_string(at) + " = " + std::to_string(value));
    // One byte beyond the file, and shorter than the stream.
    check(withU32(original, kStreamSizeAt, stream + 5), true, "stream beyond the file");
    check(withU32(original, kStreamSizeAt, stream - 1), true, "stream cut short");
}

TEST_F(SaveFileMutation, PlainTextAndRandomFiles)
{
    // Passing false drops the comparison with mText, since a changed plain text can still be a
    // valid document with other values.
    mutateAll(mText, false, 3);
    std::mt19937 random(4);
    for (int i = 0; i < 300; ++i) {
        std::string bytes(random() % 600, '\0');
        for (char& c : bytes)
            c = char(random());
        // Half of them start like a compressed file.
        if (i % 2 && bytes.size() > 8)
            bytes.replace(0, 8, le32(i % 4 ? SaveFormat::kMagic : SaveFormat::kMagicWithLength) + le32(33));
        check(bytes, false, "random " + std::to_string(i));
    }
    check(std::string(100000, '['), false, "deep nesting, unbalanced");
    // The digest matches here, so the brackets get past the header checks and reach the parser.
    check(RawSaveFile().bytes(std::string(100000, '[')), false, "deep nesting, compressed");
    // Shows that the loops really ran: two checks per byte of mText, 200 noisy copies, 300 random
    // files and 2 nested ones exceed 1000 once mText has 250 bytes.
    EXPECT_GT(mChecks, 1000);
}

TEST_F(SaveFileMutation, OversizedFilesAreNotRead)
{
    // A valid header in front of a file larger than the cap allows (sparse,
    // so it costs no disk).
    const std::string head = RawSaveFile().bytes(mText);
    ASSERT_TRUE(mDir.write("big.json", head));
    // 46 is the 45 bytes in front of the stream plus one, so the file is a single byte larger than
    // a header and a stream of the maximum size.
    ASSERT_EQ(truncate(mDir.file("big.json").c_str(), off_t(SaveFormat::kMaxTextBytes) + 46), 0);
    uint32_t length = 0;
    EXPECT_EQ(SaveFile::read(mDir.file("big.json"), length), nullptr);
    SaveFileReader reader(mDir.file("big.json"), true);
    EXPECT_FALSE(reader.isValid());
    EXPECT_LE(gLargestRequest.load(), size_t(SaveFormat::kMaxTextBytes) + 64);
}
