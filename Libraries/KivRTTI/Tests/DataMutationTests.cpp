// Random and mutated bytes as section containers, DEF0 blobs and RSC0
// records: every input either loads or fails with a Warning, never reads
// outside itself (each input sits in a heap block of exactly its size) and
// leaks nothing.
#include "KivBase/Memory/Memory.h"
#include "KivRTTI/Data/DecodeSlot.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivRTTI/Data/Section.h"
#include "Testing/BlobWriter.h"
#include "Testing/LogCapture.h"
#include "Testing/ResourceWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using Kiv::Testing::BlobWriter;

namespace {

// DefinitionDocuments runs this many mutations for both key choices, 6000 in all; ResourceRecords
// runs half as many for each of its five flag values.
constexpr int kRounds = 3000;

// Values that sit on the edges of the formats' checks.
uint32_t edgeValue(std::mt19937& random, size_t size)
{
    // The size-based entries are cut to 32 bits and may wrap: a size of 4 turns size - 8 into
    // 0xfffffffc, one more huge value.
    const uint32_t values[] = {0u,
                               1u,
                               7u,
                               8u,
                               9u,
                               15u,
                               16u,
                               32u,
                               0x7fffffffu,
                               0x80000000u,
                               0xfffffff8u,
                               0xffffffffu,
                               uint32_t(size),
                               uint32_t(size - 1),
                               uint32_t(size + 1),
                               uint32_t(size - 8)};
    return values[random() % (sizeof values / sizeof values[0])];
}

std::string mutate(const std::string& original, std::mt19937& random)
{
    std::string bytes = original;
    switch (random() % 5) {
    case 0: // flip a few bytes
        // The XOR mask is 1 to 255, never 0, so each step really changes its byte, though two
        // steps on the same byte can cancel out.
        for (uint32_t i = 0, n = 1 + random() % 8; i < n && !bytes.empty(); ++i)
            bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
        break;
    case 1: // put an edge value into an aligned word
        if (bytes.size() >= 4) {
            // Whole words only: 10 bytes give offset 0 or 4, so the write ends at byte 8 at the
            // latest.
            const size_t at = (random() % (bytes.size() / 4)) * 4;
            const uint32_t value = edgeValue(random, bytes.size());
            std::memcpy(bytes.data() + at, &value, 4);
        }
        break;
    case 2: // cut it short
        // The + 1 allows the full length as well as 0, and keeps the divisor nonzero for an empty
        // input.
        bytes.resize(random() % (bytes.size() + 1));
        break;
    case 3: // an edge value anywhere, then a cut
        if (bytes.size() >= 4) {
            // The last possible start is size - 4, so the four bytes always fit; unlike the case
            // above, the offset may be unaligned.
            const size_t at = random() % (bytes.size() - 3);
            const uint32_t value = edgeValue(random, bytes.size());
            std::memcpy(bytes.data() + at, &value, 4);
        }
        // Takes off at most a quarter: 100 bytes lose 0 to 25. Inputs under 4 bytes divide by 1
        // and stay whole.
        bytes.resize(bytes.size() - random() % (bytes.size() / 4 + 1));
        break;
    default: // random bytes of about the same size
        for (char& c : bytes)
            c = static_cast<char>(random());
        break;
    }
    return bytes;
}

// A heap copy of exactly the input's size.
std::unique_ptr<uint8_t[]> exactCopy(const std::string& bytes)
{
    // An empty input still gets a one-byte block, while callers go on passing its real size of 0.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

std::string definitionFixture(uint8_t keyChoice)
{
    BlobWriter writer;
    writer.setKeyChoice(keyChoice);
    std::string image(96, '\0');
    // Ten bytes are the nine characters plus the terminating zero.
    std::memcpy(image.data() + 64, "Some text", 10);
    writer.addImage(image);
    writer.addPatches({{8, 0}, {16, 64}, {0, 0}, {24, 32}});
    // The three symbol names must match the list in loadBlob; a name missing here is simply not
    // found there, and its range check is skipped without notice.
    writer.addSymbol(0, BlobWriter::typeHash("Vector2"), "Origin");
    writer.addSymbol(32, BlobWriter::typeHash("Color"), "Tint");
    writer.addChunk("MISC", "other");
    writer.addSymbol(48, BlobWriter::typeHash("Vector3"), "Offset");
    // The definition section sits between two others, so a search has to pass the first one.
    // BareBlobs uses the twelve z's of the last one to find where the blob ends.
    return Kiv::Testing::sectionContainer({{1, "first"}, {Kiv::Testing::kDefinitionSection, writer.bytes()},
                                           {7, std::string(12, 'z')}});
}

class DataMutation : public testing::Test {
protected:
    static constexpr uint32_t kPoolSize = 4096;

    // Loads the input as a definition document; checks the pool stays
    // within its memory.
    void loadDocument(const std::string& bytes)
    {
        auto copy = exactCopy(bytes);
        Kiv::Testing::LogCapture log;
        const Kiv::DataMgr::Section section =
            Kiv::DataMgr::findSection(copy.get(), bytes.size(), Kiv::Testing::kDefinitionSection);
        if (section.address) {
            EXPECT_GE(section.address, copy.get());
            EXPECT_LE(section.address + section.size, copy.get() + bytes.size());
        }
        // When no section is found, the whole input goes in as a blob, so a broken container still
        // exercises the loader. loadBlob counts messages from its own start, so a warning logged
        // by findSection cannot stand in for the loader's.
        loadBlob(section.address ? section.address : copy.get(), section.address ? section.size : bytes.size(), log);
    }

    void loadBlob(const uint8_t* blob, uint64_t size, const Kiv::Testing::LogCapture& log)
    {
        // One pool serves all rounds of a test, so it is cleared before each input.
        mPool.clear();
        const size_t before = log.count();
        if (mPool.loadBlob(blob, size))
            ++mLoaded;
        else
            EXPECT_GT(log.count(), before) << "a refused blob says why";
        EXPECT_LE(mPool.used(), mPool.capacity());
        // These checks run after refused blobs too. A null result is fine, since a mutation may
        // have removed the symbol; a found object must start inside the used part, and an address
        // equal to its end fails.
        for (const char* name : {"Origin", "Tint", "Offset"}) {
            auto* object = static_cast<uint8_t*>(mPool.findByName(name, nullptr));
            if (object) {
                EXPECT_GE(object, mPool.data());
                EXPECT_LT(object, mPool.data() + mPool.used());
            }
        }
    }

    struct alignas(16) Block {
        uint8_t bytes[kPoolSize];
    };
    // Declared before mPool and so destroyed after it: the pool is given a raw pointer to this
    // block, which the fixture owns.
    std::unique_ptr<Block> mMemory{new Block};
    Kiv::Gameplay::DefinitionPool mPool;
    int mLoaded = 0;

    void SetUp() override { mPool.init(kPoolSize, mMemory.get()); }
};

} // namespace

TEST_F(DataMutation, DefinitionDocuments)
{
    // A fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(0x5eed0001u);
    for (uint8_t keyChoice : {0, 4}) {
        const std::string fixture = definitionFixture(keyChoice);
        loadDocument(fixture);
        // Proves the fixture is valid before it is mutated. The counter is then reset, so the
        // check after the loop counts mutated inputs only.
        ASSERT_EQ(mLoaded, 1) << "the unmutated fixture loads";
        mLoaded = 0;
        for (int round = 0; round < kRounds; ++round)
            loadDocument(mutate(fixture, random));
        EXPECT_GT(mLoaded, 0); // some mutations leave a loadable blob
        mLoaded = 0;
    }
}

TEST_F(DataMutation, BareBlobs)
{
    std::mt19937 random(0x5eed0002u);
    const std::string fixture = definitionFixture(9);
    const size_t start = fixture.find("DEF0");
    // Cuts from the DEF0 tag up to the z's of the next section, which drops the container's start
    // and feeds the loader directly.
    const std::string blob = fixture.substr(start, fixture.rfind(std::string(12, 'z')) - start);
    for (int round = 0; round < kRounds; ++round) {
        const std::string bytes = mutate(blob, random);
        auto copy = exactCopy(bytes);
        Kiv::Testing::LogCapture log;
        loadBlob(copy.get(), bytes.size(), log);
    }
}

TEST_F(DataMutation, RandomBytes)
{
    std::mt19937 random(0x5eed0003u);
    for (int round = 0; round < kRounds; ++round) {
        std::string bytes(random() % 200, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        // Sometimes a plausible start, so the walk gets further.
        if (bytes.size() >= 20 && random() % 2) {
            std::memcpy(bytes.data(), "DEF0", 4);
            // Gives 8 to 23, written right after the tag.
            const uint32_t first = 8 + random() % 16;
            std::memcpy(bytes.data() + 4, &first, 4);
        }
        auto copy = exactCopy(bytes);
        Kiv::Testing::LogCapture log;
        loadBlob(copy.get(), bytes.size(), log);
        (void)Kiv::DataMgr::findSection(copy.get(), bytes.size(), uint8_t(random()));
    }
}

TEST(DataMutationRecords, ResourceRecords)
{
    std::mt19937 random(0x5eed0004u);
    std::string payload;
    // The numbers run 0, 14, 11 and so on, repeating every 17 lines, which leaves plenty for a
    // compressor to find.
    for (int i = 0; i < 400; ++i)
        payload += "index " + std::to_string(i * 31 % 17) + "\n";
    int decoded = 0;
    // Bit 0 and the high four bits are passed separately: 0x31 becomes true and 3, 0xa1 becomes
    // true and 10.
    for (uint8_t flags : {0x00, 0x01, 0x30, 0x31, 0xa1}) {
        const std::string record =
            Kiv::Testing::resourceRecord(payload, {bool(flags & 1), uint8_t(flags >> 4)});
        ASSERT_FALSE(record.empty());
        // Round 0 uses the record unchanged.
        for (int round = 0; round < kRounds / 2; ++round) {
            const std::string bytes = round == 0 ? record : mutate(record, random);
            // As the resource chain does: the header is the first 32 bytes
            // (zero beyond a short file), the payload follows it.
            void* source = Kiv::Base::memAllocArray(bytes.empty() ? 1 : bytes.size());
            std::memcpy(source, bytes.data(), bytes.size());
            Kiv::DataMgr::DecodeSlot slot{};
            slot.header.reset();
            // A 10-byte input fills only the first 10 header bytes, and its payload then starts at
            // the end of the input.
            const size_t headerBytes = bytes.size() < 32 ? bytes.size() : 32;
            std::memcpy(&slot.header, bytes.data(), headerBytes);
            slot.source.address = source;
            slot.source.size = bytes.size();
            slot.sourceKind = Kiv::DataMgr::kSourceHeap;
            slot.payload.address = static_cast<uint8_t*>(source) + headerBytes;
            // This size comes from the possibly mutated header, not from the bytes present, so
            // decodeSlot has to check it against the source size.
            slot.payload.size = slot.header.storedSize;
            // Keep huge decoded sizes from asking for gigabytes.
            if (slot.header.decodedSize > (1u << 20))
                slot.header.decodedSize = 1u << 20;

            Kiv::Testing::LogCapture log;
            if (Kiv::DataMgr::decodeSlot(slot)) {
                ++decoded;
                // Uncompressed output points into the source block instead of a new one. The
                // 64-bit sum keeps a huge storedSize from wrapping: in 32 bits, 0xfffffff0 + 32
                // would be 16 and pass.
                if (!slot.header.isCompressed()) {
                    EXPECT_EQ(slot.output.address, slot.payload.address);
                    EXPECT_LE(slot.header.storedSize + uint64_t(32), slot.source.size);
                }
            } else {
                EXPECT_GT(log.count(), 0u);
                EXPECT_EQ(slot.output.address, nullptr);
            }
            // Only an owned output is freed here; otherwise it may lie inside the source, which is
            // released once, after the last use of the output.
            if (slot.outputOwned)
                Kiv::Base::memFreeArray(slot.output.address);
            Kiv::DataMgr::releaseSlotSource(slot);
        }
    }
    // The unchanged records account for at most five successes, so a sixth means that a mutated
    // one decoded too.
    EXPECT_GT(decoded, 5);
}
