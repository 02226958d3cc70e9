#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Memory/Memory.h"
#include "KivRTTI/Data/DecodeSlot.h"
#include "KivRTTI/Data/KeyTables.h"
#include "KivRTTI/Data/RecordReader.h"
#include "KivRTTI/Data/ResourceHeader.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "Testing/BlobWriter.h"
#include "Testing/LogCapture.h"
#include "Testing/ResourceWriter.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using Kiv::DataMgr::DecodeSlot;
using Kiv::DataMgr::RecordReader;
using Kiv::DataMgr::ResourceHeader;
using Kiv::Testing::RecordOptions;

namespace {

std::string samplePayload()
{
    std::string payload;
    for (int i = 0; i < 3000; ++i)
        payload += "vertex " + std::to_string(i % 97) + ";";
    return payload;
}

void putU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = static_cast<char>(value >> (8 * i));
}

// A slot as the resource chain fills it: the header copied from the record,
// the source and the payload after the header.
DecodeSlot slotFor(void* source, uint64_t size, int32_t kind)
{
    DecodeSlot slot{};
    slot.header.reset();
    std::memcpy(&slot.header, source, size < 32 ? size : 32);
    slot.source.address = source;
    slot.source.size = size;
    slot.sourceKind = kind;
    slot.payload.address = static_cast<uint8_t*>(source) + (size < 32 ? size : 32);
    slot.payload.size = slot.header.storedSize;
    return slot;
}

// The record in a heap buffer of exactly its size (source kind 1).
DecodeSlot heapSlot(const std::string& record)
{
    void* buffer = Kiv::Base::memAllocArray(record.size());
    std::memcpy(buffer, record.data(), record.size());
    return slotFor(buffer, record.size(), Kiv::DataMgr::kSourceHeap);
}

// The record in read-only mapped pages (source kind 2).
DecodeSlot mappedSlot(const std::string& record)
{
    void* pages = ::mmap(nullptr, record.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(pages, MAP_FAILED);
    std::memcpy(pages, record.data(), record.size());
    EXPECT_EQ(::mprotect(pages, record.size(), PROT_READ), 0);
    return slotFor(pages, record.size(), Kiv::DataMgr::kSourceMapped);
}

void finish(DecodeSlot& slot)
{
    if (slot.outputOwned)
        Kiv::Base::memFreeArray(slot.output.address);
    slot.output = {nullptr, 0};
    slot.outputOwned = false;
    Kiv::DataMgr::releaseSlotSource(slot);
}

std::string outputOf(const DecodeSlot& slot)
{
    return std::string(static_cast<const char*>(slot.output.address), slot.output.size);
}

} // namespace

// --- Header ------------------------------------------------------------------

TEST(ResourceHeader, ResetAndKeys)
{
    ResourceHeader header;
    std::memset(&header, 0xee, sizeof header);
    header.reset();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&header);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), "RSC0");
    for (size_t i = 4; i < 32; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_FALSE(header.isScrambled());

    uint32_t key = 1;
    uint32_t seed = 1;
    header.flags = 0x01;
    header.keyFor(key, seed);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(seed, 0u);

    header.storedSize = 1234;
    for (uint32_t choice = 1; choice < 16; ++choice) {
        SCOPED_TRACE(choice);
        header.flags = uint8_t(choice << 4 | 1);
        EXPECT_TRUE(header.isScrambled());
        EXPECT_EQ(header.keyChoice(), choice);
        const uint32_t k = Kiv::DataMgr::RecordKeyTable[choice];
        const uint8_t keyBytes[4] = {uint8_t(k), uint8_t(k >> 8), uint8_t(k >> 16), uint8_t(k >> 24)};
        const uint32_t expected = Kiv::Base::hashLookup2(keyBytes, 4, k);
        header.keyFor(key, seed);
        EXPECT_EQ(key, expected);
        EXPECT_EQ(seed, expected ^ 1234u);
    }
}

// --- Decoding ----------------------------------------------------------------

TEST(ResourceDecode, FlagCombinations)
{
    const std::string payload = samplePayload();
    struct Case {
        uint8_t flags;
        bool inPlace;
    };
    const Case cases[] = {{0x00, true}, {0x01, false}, {0x30, true}, {0x31, false}, {0xf0, true}, {0x11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << int(c.flags));
        const std::string record = Kiv::Testing::resourceRecord(payload, {bool(c.flags & 1), uint8_t(c.flags >> 4)});
        ASSERT_EQ(uint8_t(record[12]), c.flags);
        if (c.flags & 0xf0) {
            EXPECT_EQ(record.find("vertex"), std::string::npos);
        }
        DecodeSlot slot = heapSlot(record);
        uint8_t* const payloadAddress = slot.payload.address;
        ASSERT_TRUE(Kiv::DataMgr::decodeSlot(slot));
        EXPECT_EQ(outputOf(slot), payload);
        if (c.inPlace) {
            EXPECT_EQ(slot.output.address, payloadAddress);
            EXPECT_EQ(slot.output.size, slot.header.storedSize);
            EXPECT_FALSE(slot.outputOwned);
            EXPECT_EQ(slot.sourceKind, Kiv::DataMgr::kSourceHeap); // kept for the release
            EXPECT_NE(slot.source.address, nullptr);
        } else {
            EXPECT_EQ(slot.output.size, payload.size());
            EXPECT_TRUE(slot.outputOwned);
            EXPECT_EQ(slot.source.address, nullptr); // released at once
            EXPECT_EQ(slot.sourceKind, Kiv::DataMgr::kSourceNone);
        }
        finish(slot);
    }
}

TEST(ResourceDecode, EveryKeyChoiceRoundTrips)
{
    const std::string payload = "odd-sized payload: 27 bytes";
    for (uint8_t choice = 1; choice < 16; ++choice) {
        for (bool compress : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(choice) << (compress ? " zlib" : ""));
            DecodeSlot slot = heapSlot(Kiv::Testing::resourceRecord(payload, {compress, choice}));
            ASSERT_TRUE(Kiv::DataMgr::decodeSlot(slot));
            EXPECT_EQ(outputOf(slot), payload);
            finish(slot);
        }
    }
}

TEST(ResourceDecode, ReadOnlyMappedSources)
{
    // Scrambled records on read-only pages are copied before descrambling;
    // plain ones are handed on in place.
    const std::string payload = samplePayload();
    for (uint8_t flags : {0x00, 0x01, 0x30, 0x31}) {
        SCOPED_TRACE(int(flags));
        DecodeSlot slot = mappedSlot(Kiv::Testing::resourceRecord(payload, {bool(flags & 1), uint8_t(flags >> 4)}));
        void* const pages = slot.source.address;
        ASSERT_TRUE(Kiv::DataMgr::decodeSlot(slot));
        EXPECT_EQ(outputOf(slot), payload);
        if (flags == 0x00) {
            EXPECT_EQ(slot.source.address, pages);
            EXPECT_EQ(slot.sourceKind, Kiv::DataMgr::kSourceMapped);
        } else if (flags == 0x30) {
            EXPECT_NE(slot.source.address, pages);
            EXPECT_EQ(slot.sourceKind, Kiv::DataMgr::kSourceHeap);
            EXPECT_EQ(slot.output.address, slot.payload.address);
        } else {
            EXPECT_EQ(slot.source.address, nullptr);
        }
        // The pages are unmapped unless the slot still holds them.
        unsigned char residency = 0;
        const bool mapped = ::mincore(pages, 1, &residency) == 0;
        EXPECT_EQ(mapped, flags == 0x00);
        finish(slot);
    }
}

class ResourceDecodeFiles : public testing::Test {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("rec", mDir.path().c_str(), false));
    }
    void TearDown() override { Kiv::VFS::destroyFileSystem(); }

    // The record read the way the resource chain reads it (source kind 3).
    DecodeSlot fileSlot(const std::string& record)
    {
        EXPECT_TRUE(mDir.write("r.bin", record));
        const int32_t handle = Kiv::VFS::openFile("rec://r.bin", Kiv::VFS::OpenMode::Read);
        EXPECT_GT(handle, 0);
        const void* buffer = nullptr;
        const uint64_t size = Kiv::VFS::readAll(handle, buffer);
        EXPECT_EQ(size, record.size());
        Kiv::VFS::closeFile(handle);
        return slotFor(const_cast<void*>(buffer), size, Kiv::DataMgr::kSourceFile);
    }

    Kiv::Testing::TempDir mDir;
};

TEST_F(ResourceDecodeFiles, FileBuffersGoBackToTheFileSystem)
{
    const std::string payload = samplePayload();
    struct Case {
        uint8_t flags;
        size_t recordedAfterDecode;
    };
    const Case cases[] = {{0x00, 1}, {0x01, 0}, {0x30, 0}, {0x31, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        DecodeSlot slot = fileSlot(Kiv::Testing::resourceRecord(payload, {bool(c.flags & 1), uint8_t(c.flags >> 4)}));
        ASSERT_EQ(Kiv::VFS::getFileSystem()->recordedBufferCount(), 1u);
        ASSERT_TRUE(Kiv::DataMgr::decodeSlot(slot));
        EXPECT_EQ(outputOf(slot), payload);
        EXPECT_EQ(Kiv::VFS::getFileSystem()->recordedBufferCount(), c.recordedAfterDecode);
        finish(slot);
        EXPECT_EQ(Kiv::VFS::getFileSystem()->recordedBufferCount(), 0u);
    }
}

TEST(ResourceDecode, TruncatedRecordsFail)
{
    const std::string record = Kiv::Testing::resourceRecord(samplePayload(), {true, 3});
    struct Case {
        const char* name;
        size_t keep;          // bytes of the record in the source
        int64_t storedChange; // added to the header's stored size
    };
    const Case cases[] = {
        {"one byte short", record.size() - 1, 0},
        {"header only", 32, 0},
        {"part of the header", 20, 0},
        {"stored size one too many", record.size(), 1},
        {"stored size huge", record.size(), 0xffffffffll - int64_t(record.size() - 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = record.substr(0, c.keep);
        DecodeSlot slot = heapSlot(bytes);
        slot.header.storedSize = uint32_t(int64_t(record.size() - 32) + c.storedChange);
        slot.payload.size = slot.header.storedSize;
        Kiv::Testing::LogCapture log;
        EXPECT_FALSE(Kiv::DataMgr::decodeSlot(slot));
        EXPECT_GT(log.count(), 0u);
        EXPECT_EQ(slot.output.address, nullptr);
        EXPECT_EQ(slot.output.size, 0u);
        EXPECT_FALSE(slot.outputOwned);
        EXPECT_NE(slot.source.address, nullptr); // left for the release
        finish(slot);
    }
}

TEST(ResourceDecode, CorruptStreamsFail)
{
    const std::string payload = samplePayload();
    struct Case {
        const char* name;
        uint8_t keyChoice;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"stream bytes changed", 0, [](std::string& r) { r[32 + 40] ^= 0x5a; r[32 + 41] ^= 0xa5; }},
        {"not a zlib stream", 0, [](std::string& r) { std::memset(r.data() + 32, 0xff, 8); }},
        {"stream cut short", 0,
         [](std::string& r) {
             r.resize(r.size() - 10);
             putU32(r, 4, uint32_t(r.size() - 32));
         }},
        {"decoded size too small", 0, [&](std::string& r) { putU32(r, 8, uint32_t(payload.size() - 1)); }},
        {"wrong key choice", 5, [](std::string& r) { r[12] = 0x61; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string record = Kiv::Testing::resourceRecord(payload, {true, c.keyChoice});
        c.damage(record);
        DecodeSlot slot = heapSlot(record);
        Kiv::Testing::LogCapture log;
        EXPECT_FALSE(Kiv::DataMgr::decodeSlot(slot));
        EXPECT_GT(log.count(), 0u);
        EXPECT_EQ(slot.output.address, nullptr);
        EXPECT_FALSE(slot.outputOwned);
        finish(slot);
    }
}

TEST(ResourceDecode, OutputKeepsTheHeadersDecodedSize)
{
    const std::string payload = "short";
    std::string record = Kiv::Testing::resourceRecord(payload, {true, 0});
    putU32(record, 8, 64);
    DecodeSlot slot = heapSlot(record);
    ASSERT_TRUE(Kiv::DataMgr::decodeSlot(slot));
    ASSERT_EQ(slot.output.size, 64u);
    EXPECT_EQ(outputOf(slot), payload + std::string(59, '\0'));
    finish(slot);

    // An empty payload still gets a buffer of its own.
    DecodeSlot empty = heapSlot(Kiv::Testing::resourceRecord("", {true, 2}));
    ASSERT_TRUE(Kiv::DataMgr::decodeSlot(empty));
    EXPECT_NE(empty.output.address, nullptr);
    EXPECT_EQ(empty.output.size, 0u);
    EXPECT_TRUE(empty.outputOwned);
    finish(empty);
}

// --- Record readers ----------------------------------------------------------

namespace {

// Record bytes 0, 1, 2, ... so every field's value tells where it was read.
std::vector<uint8_t> countingBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}

uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

struct FixedParts : Kiv::DataMgr::RecordPartVisitor {
    uint32_t part1(const uint8_t* part) override { return seen(part, 3); }
    uint32_t part2(const uint8_t* part) override { return seen(part, 0); }
    uint32_t part3(const uint8_t* part) override { return seen(part, 10); }
    uint32_t part4(const uint8_t* part) override { return seen(part, 1); }
    uint32_t part5(const uint8_t* part) override { return seen(part, 77); }
    uint32_t seen(const uint8_t* part, uint32_t length)
    {
        parts.push_back(part);
        return length;
    }
    std::vector<const uint8_t*> parts;
};

} // namespace

TEST(RecordReader, Sizes)
{
    // Records start at an odd address so no reader may assume alignment.
    std::vector<uint8_t> buffer = countingBytes(1200);
    buffer[1 + 1] = 0;  // word list: n = 0
    buffer[1 + 10] = 0; // pointer table: count 0 in the high 16 bits of the u32 at 8
    buffer[1 + 11] = 0;
    const uint8_t* record = buffer.data() + 1;
    uint8_t block[1024];
    struct Case {
        const char* reader;
        std::function<uint64_t()> read;
        uint64_t size;
    };
    FixedParts parts;
    const Case cases[] = {
        {"copyStreamHeader", [&] { return RecordReader::copyStreamHeader(record, block); }, 71},
        {"readPackedEntry",
         [&] { return RecordReader::readPackedEntry(record, nullptr, nullptr, nullptr, nullptr, nullptr); }, 8},
        {"readIndexHeader",
         [&] { return RecordReader::readIndexHeader(record, nullptr, nullptr, block, nullptr, nullptr, nullptr); }, 35},
        {"readIndexRange", [&] { return RecordReader::readIndexRange(record, nullptr, nullptr, nullptr); }, 9},
        {"readWordList n = 0", [&] { return RecordReader::readWordList(record, nullptr, nullptr, nullptr, nullptr); },
         6},
        {"readNamedEntry",
         [&] {
             return RecordReader::readNamedEntry(record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
         },
         40},
        {"readLargeBlock",
         [&] { return RecordReader::readLargeBlock(record, block, nullptr, nullptr, nullptr, nullptr); }, 1027},
        {"readShortNamedEntry", [&] { return RecordReader::readShortNamedEntry(record, nullptr, nullptr, nullptr); },
         35},
        {"readByte", [&] { return RecordReader::readByte(record, nullptr); }, 1},
        {"readPointerTable m = 0",
         [&] { return uint64_t(RecordReader::readPointerTable(record, nullptr, nullptr, nullptr, 0) - record); }, 12},
        {"copyFiveWords", [&] { return uint64_t(RecordReader::copyFiveWords(record, block) - record); }, 40},
        {"walkFiveParts", [&] { return RecordReader::walkFiveParts(record, parts); }, 77},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.read(), c.size) << c.reader;
    ASSERT_EQ(parts.parts.size(), 5u);
    const std::vector<const uint8_t*> starts = {record + 4, record + 7, record + 7, record + 17, record + 18};
    EXPECT_EQ(parts.parts, starts);
}

TEST(RecordReader, FieldsAndCounts)
{
    std::vector<uint8_t> buffer = countingBytes(1200);
    const uint8_t* record = buffer.data() + 3;
    auto at = [&](size_t offset) { return u32At(buffer, 3 + offset); };

    uint8_t a = 0, b = 0, c = 0, d = 0;
    uint32_t value = 0, second = 0;
    RecordReader::readPackedEntry(record, &a, &b, &c, &d, &value);
    EXPECT_EQ(std::vector<uint8_t>({a, b, c, d}), std::vector<uint8_t>(record, record + 4));
    EXPECT_EQ(value, at(4));

    uint8_t block[1024];
    uint8_t code = 0, ranges = 0;
    uint32_t count = 0;
    RecordReader::readIndexHeader(record, &a, &code, block, &value, &count, &ranges);
    EXPECT_EQ(a, record[0]);
    EXPECT_EQ(code, record[1]);
    EXPECT_EQ(std::memcmp(block, record + 2, 24), 0);
    EXPECT_EQ(value, at(26));
    EXPECT_EQ(count, at(30));
    EXPECT_EQ(ranges, record[34]);

    RecordReader::readIndexRange(record, &a, &value, &second);
    EXPECT_EQ(value, at(1));
    EXPECT_EQ(second, at(5));

    const uint8_t* name = nullptr;
    uint8_t low = 0, high = 0;
    RecordReader::readNamedEntry(record, &name, &a, &low, &high, &b, &value);
    EXPECT_EQ(name, record);
    EXPECT_EQ(a, record[33]);
    EXPECT_EQ(low, record[34] & 0x0f);
    EXPECT_EQ(high, record[34] >> 4);
    EXPECT_EQ(b, record[35]);
    EXPECT_EQ(value, at(36));

    RecordReader::readLargeBlock(record, block, &a, &b, &high, &c);
    EXPECT_EQ(std::memcmp(block, record, 1024), 0);
    EXPECT_EQ(a, record[1024]);
    EXPECT_EQ(b, record[1025]);
    EXPECT_EQ(high, record[1025] >> 4);
    EXPECT_EQ(c, record[1026]);

    RecordReader::readShortNamedEntry(record, &a, &b, &name);
    EXPECT_EQ(name, record + 2);
    EXPECT_EQ(b, record[1]);

    uint32_t fields[7];
    std::vector<uint8_t> image(28 + 24, 0);
    for (uint32_t i = 0; i < 6; ++i)
        std::memcpy(image.data() + 4 * i, &i, 4);
    const uint32_t items = 2;
    std::memcpy(image.data() + 24, &items, 4);
    EXPECT_EQ(RecordReader::readImageHeader(image.data(), fields), 52u);
    EXPECT_EQ(fields[2], 2u);
    EXPECT_EQ(fields[6], 2u);
}

TEST(RecordReader, ListsCopyTheirWords)
{
    // Word list with n = 3: 2 + 12 + 4 bytes.
    std::vector<uint8_t> list = countingBytes(40);
    list[1] = 3;
    uint32_t words[3] = {};
    uint32_t last = 0;
    uint8_t n = 0;
    EXPECT_EQ(RecordReader::readWordList(list.data(), nullptr, &n, words, &last), 18u);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(words[2], u32At(list, 10));
    EXPECT_EQ(last, u32At(list, 14));

    // Pointer table with m = 3 and a limit of 2: only two words copied, the
    // walk still steps over all three.
    std::vector<uint8_t> table = countingBytes(64);
    const uint32_t countWord = (3u << 16) | 0x1234u;
    std::memcpy(table.data() + 8, &countWord, 4);
    uint64_t copied[3] = {0, 0, 0xfeedu};
    uint64_t head = 0;
    uint32_t word = 0;
    EXPECT_EQ(RecordReader::readPointerTable(table.data(), &head, &word, copied, 2), table.data() + 36);
    EXPECT_EQ(word, countWord);
    uint64_t expectedHead;
    std::memcpy(&expectedHead, table.data(), 8);
    EXPECT_EQ(head, expectedHead);
    EXPECT_EQ(std::memcmp(copied, table.data() + 12, 16), 0);
    EXPECT_EQ(copied[2], 0xfeedu);
}
