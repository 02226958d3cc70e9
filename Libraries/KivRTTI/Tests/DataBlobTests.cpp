/*
 * Checks the path of definition data from a file image into memory: finding a section in a
 * container, descrambling words, and loading a blob into a DefinitionPool. Blobs are put together
 * by a writer, often damaged at known byte positions, and copied into heap blocks of their exact
 * size before they are read. The pool copies the image into its own memory, turns patch pairs into
 * pointers and registers symbols under the hash of their name. The tests then compare addresses
 * inside that memory, the used byte count and whether something was logged. Pool tests share a
 * fixture with fresh memory for each test, and loops over cases clear the pool between rounds.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivRTTI/Data/Descramble.h"
#include "KivRTTI/Data/KeyTables.h"
#include "KivRTTI/Data/Section.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "Testing/BlobWriter.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Kiv::DataMgr::findSection;
using Kiv::DataMgr::Section;
using Kiv::Gameplay::DefinitionPool;
using Kiv::RTTI::TypeInfo;
using Kiv::Testing::BlobWriter;

namespace {

// Overwrites four existing bytes in little-endian order, lowest byte first. It does not grow the
// string, so `at` + 4 must not exceed its size.
void putU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = static_cast<char>(value >> (8 * i));
}

uint32_t readU32(const void* at)
{
    uint32_t value;
    // Copying avoids an unaligned read, since the address may lie anywhere in a blob or image.
    std::memcpy(&value, at, 4);
    return value;
}

// The top bit comes back in at the bottom: 0x80000001 turns into 0x00000003.
uint32_t rotl1(uint32_t value)
{
    return (value << 1) | (value >> 31);
}

// Bytes that differ between two equally long texts.
int changedBytes(const std::string& a, const std::string& b)
{
    // The loop runs over the length of `a`, so `b` must be at least as long.
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}

// Takes the record of the struct itself; the same StructType also holds the pointer and list
// records, which have addresses of their own.
const TypeInfo* vector2Type()
{
    return &Kiv::RTTI::Engine::gVector2.value;
}

const TypeInfo* colorType()
{
    return &Kiv::RTTI::Engine::gColor.value;
}

// Input bytes in a heap block of exactly their size, so reading past them is
// caught by the address sanitizer.
struct ExactBytes {
    // Empty input still gets one byte of storage while `size` stays 0, so the reader is given a
    // usable address together with a length of zero.
    explicit ExactBytes(const std::string& bytes)
        : size(bytes.size())
        , data(new uint8_t[bytes.empty() ? 1 : bytes.size()])
    {
        std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    size_t size;
    std::unique_ptr<uint8_t[]> data;
};

// A pool over its own 16-aligned memory.
class PoolFixture : public testing::Test {
protected:
    static constexpr uint32_t kPoolSize = 64 * 1024;

    // Each test starts with an empty pool over the whole block.
    void SetUp() override { mPool.init(kPoolSize, mMemory.get()); }

    // The copy of the blob is freed on return. Lookups made afterwards would touch freed memory if
    // the pool kept pointers into the blob instead of copying what it needs.
    bool load(const std::string& blob)
    {
        ExactBytes bytes(blob);
        return mPool.loadBlob(bytes.data.get(), bytes.size);
    }

    // The pool hands out aligned addresses, so its base must be aligned as well; only then do the
    // offsets the tests expect match the addresses.
    struct alignas(16) Block {
        uint8_t bytes[kPoolSize];
    };
    // Declared ahead of the pool, so it is destroyed after it and the pool's memory outlives the
    // pool.
    std::unique_ptr<Block> mMemory{new Block};
    DefinitionPool mPool;
};

// A 40-byte image: a Vector2 (1.5, -2) at 0, a pointer slot at 8, a Color at
// 16 whose second half is a pointer slot at 24, and the text "Wall" at 32.
std::string sampleImage()
{
    std::string image(40, '\0');
    const float x = 1.5f;
    const float y = -2.0f;
    std::memcpy(image.data(), &x, 4);
    std::memcpy(image.data() + 4, &y, 4);
    putU32(image, 16, 0xdeadbeef);
    // Copies five bytes, the terminator included. The image has room for it, since 32 + 5 = 37 is
    // below 40.
    std::memcpy(image.data() + 32, "Wall", 5);
    return image;
}

BlobWriter sampleWriter()
{
    BlobWriter writer;
    writer.addImage(sampleImage());
    // Each pair is the slot to fill and the target offset. {8, 0} stores the image's start at 8
    // and {24, 32} the address of "Wall" at 24. {0, 0} must be skipped; applied, it would
    // overwrite the Vector2 at the front.
    writer.addPatches({{8, 0}, {0, 0}, {24, 32}});
    writer.addSymbol(0, BlobWriter::typeHash("Vector2"), "Origin");
    writer.addSymbol(16, BlobWriter::typeHash("Color"), "Wall");
    return writer;
}

} // namespace

// --- Section container -------------------------------------------------------

TEST(SectionContainer, FindsEverySectionById)
{
    // Section 3 occurs twice and the first one must win. Section 5 is present but empty, which
    // differs from a missing section: its address is not null although its size is 0.
    const std::string container = Kiv::Testing::sectionContainer({{0, "zero"}, {3, "three!"}, {5, ""}, {3, "dup"}});
    struct Case {
        uint8_t id;
        std::string bytes;
        bool found;
    };
    const Case cases[] = {{0, "zero", true}, {3, "three!", true}, {5, "", true}, {1, "", false}, {255, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.id));
        const Section section = findSection(container.data(), container.size(), c.id);
        if (!c.found) {
            EXPECT_EQ(section.address, nullptr);
            EXPECT_EQ(section.size, 0u);
            continue;
        }
        ASSERT_NE(section.address, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(section.address), section.size), c.bytes);
    }
    // The last section runs to the container's end.
    const Section last = findSection(container.data(), container.size() - 1, 3);
    // The container is passed one byte short, yet this section keeps the 6 bytes of "three!",
    // because it ends where the next one starts. Only the last section's end depends on the
    // container size.
    EXPECT_EQ(last.size, 6u);
}

// A damaged container must give a null address and size 0, and it must do so without reading past
// the bytes it was given.
TEST(SectionContainer, MalformedContainersHaveNoSection)
{
    const std::string good = Kiv::Testing::sectionContainer({{1, "abcd"}, {5, "efgh"}});
    struct Case {
        const char* name;
        uint8_t id;
        std::function<void(std::string&)> damage;
        bool warns;
    };
    // The count is at byte 8 and the starts begin at byte 20, so the value at 24 is both the start
    // of section 5 and the end of section 1. A count of 0 is merely an empty container and logs
    // nothing. Nine exceeds the limit on its own, while eight fails because its table of starts
    // needs 32 bytes.
    const Case cases[] = {
        {"no sections", 5, [](std::string& b) { putU32(b, 8, 0); }, false},
        {"nine sections", 5, [](std::string& b) { putU32(b, 8, 9); }, true},
        {"count past the start table", 5, [](std::string& b) { putU32(b, 8, 8); }, true},
        {"start past the end", 5, [](std::string& b) { putU32(b, 24, uint32_t(b.size() + 1)); }, true},
        {"end past the end", 1, [](std::string& b) { putU32(b, 24, uint32_t(b.size() + 1)); }, true},
        {"end before start", 1, [](std::string& b) { putU32(b, 20, 30); putU32(b, 24, 29); }, true},
        {"no count", 5, [](std::string& b) { b.resize(11); }, true},
        {"start table cut", 5, [](std::string& b) { b.resize(25); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        ExactBytes exact(bytes);
        // Created after the damaged input is ready, so it counts only what the lookup itself logs.
        Kiv::Testing::LogCapture log;
        const Section section = findSection(exact.data.get(), exact.size, c.id);
        EXPECT_EQ(section.address, nullptr);
        EXPECT_EQ(section.size, 0u);
        EXPECT_EQ(log.count() > 0, c.warns);
    }
    // A start exactly at the end is an empty last section.
    std::string edge = good;
    // A start equal to the size is still valid, in contrast to one byte more in the cases above.
    // The address is then one past the last byte and must not be read.
    putU32(edge, 24, uint32_t(edge.size()));
    const Section empty = findSection(edge.data(), edge.size(), 5);
    EXPECT_EQ(empty.address, reinterpret_cast<const uint8_t*>(edge.data()) + edge.size());
    EXPECT_EQ(empty.size, 0u);
}

// --- Descrambling ------------------------------------------------------------

TEST(Descramble, WholeWordsOnly)
{
    const std::string plain = "abcdefghijklm";
    // With 13 bytes the first 12 change and the last stays, with 6 only the first 4 change, and
    // with 3 or 0 nothing does.
    for (size_t length : {0u, 3u, 6u, 13u}) {
        SCOPED_TRACE(length);
        std::string bytes = plain;
        Kiv::DataMgr::descramble(bytes.data(), length, 0x12345678u, 99u);
        // Expects at least one changed byte as soon as there is a whole word. The tail compared
        // next also includes the text beyond `length`, so a write past the given length would be
        // noticed.
        EXPECT_EQ(changedBytes(plain.substr(0, length / 4 * 4), bytes.substr(0, length / 4 * 4)) > 0, length >= 4);
        EXPECT_EQ(bytes.substr(length / 4 * 4), plain.substr(length / 4 * 4));
    }
    std::string six = "abcdef";
    Kiv::DataMgr::descramble(six.data(), 6, 0x12345678u, 99u);
    EXPECT_EQ(six.substr(4), "ef");
}

TEST(Descramble, EachWordUsesThePreviousStoredWord)
{
    const uint32_t key = 0xa5a5f00du;
    const uint32_t seed = 0x01020304u;
    // The bytes of `key` in little-endian order, spelled out because the mask is a hash over those
    // bytes and not over the number.
    const uint8_t keyBytes[4] = {0x0d, 0xf0, 0xa5, 0xa5};
    const uint32_t mask = Kiv::Base::hashLookup2(keyBytes, 4, seed);
    // The middle word has its top and bottom bits set, so the third result is right only if the
    // rotation carries the top bit around.
    const uint32_t stored[3] = {0x11111111u, 0x80000001u, 0xcafebabeu};
    uint32_t words[3];
    std::memcpy(words, stored, sizeof words);
    Kiv::DataMgr::descramble(words, sizeof words, key, seed);
    // The first word has no predecessor, so the seed takes that place.
    EXPECT_EQ(words[0], mask ^ rotl1(seed) ^ stored[0]);
    // Chained to the word as it was stored, not to its descrambled value. Descrambling in place
    // therefore has to save each stored word before overwriting it.
    EXPECT_EQ(words[1], mask ^ rotl1(stored[0]) ^ stored[1]);
    EXPECT_EQ(words[2], mask ^ rotl1(stored[1]) ^ stored[2]);
}

// Scrambles and descrambles with the same key and seed and expects the text back. The 37 bytes
// make nine whole words and one left over.
TEST(Descramble, UndoesTheWritersScrambling)
{
    std::string plain;
    for (int i = 0; i < 37; ++i)
        plain.push_back(static_cast<char>(i * 7 + 1));
    for (uint32_t choice = 1; choice < 16; ++choice) {
        SCOPED_TRACE(choice);
        std::string bytes = plain;
        Kiv::Testing::scramble(bytes, Kiv::DataMgr::BlobKeyTable[choice], 37);
        // Only the first 36 bytes are compared, since the odd last byte passes through unchanged.
        EXPECT_NE(bytes.substr(0, 36), plain.substr(0, 36));
        Kiv::DataMgr::descramble(bytes.data(), bytes.size(), Kiv::DataMgr::BlobKeyTable[choice], 37);
        EXPECT_EQ(bytes, plain);
    }
}

// --- Definition pool ---------------------------------------------------------

TEST_F(PoolFixture, InitDropsBit31OfTheSize)
{
    DefinitionPool pool;
    // With bit 31 removed, 0x80000010 leaves a capacity of 0x10, which is 16 bytes.
    pool.init(0x80000010u, mMemory.get());
    EXPECT_EQ(pool.capacity(), 0x10u);
    EXPECT_EQ(pool.used(), 0u);
}

// An unaligned position costs size + alignment - 1 bytes, whatever the gap really is. From 4, a
// request for 10 bytes aligned to 16 is placed at 16 and moves the used count to 4 + 10 + 15 = 29.
// An aligned position costs just the size.
TEST_F(PoolFixture, AllocateBumpsAndAligns)
{
    struct Case {
        uint32_t used;
        uint32_t capacity;
        uint32_t size;
        uint32_t alignment;
        int64_t offset; // -1 = fails
        uint32_t usedAfter;
    };
    // The rows with capacity 29 and 28 sit on both sides of that limit: the object would end at
    // byte 26, yet 28 is refused. In the last row even a size of 0 pays the reserve, 5 + 0 + 7 =
    // 12.
    const Case cases[] = {
        {4, 64, 10, 16, 16, 29},  // unaligned: alignment - 1 reserved
        {0, 64, 10, 16, 0, 10},   // aligned: exactly the size
        {16, 32, 16, 16, 16, 32}, // aligned, fills the pool
        {16, 32, 17, 16, -1, 16}, // aligned, one byte too many
        {4, 29, 10, 16, 16, 29},  // unaligned, exactly fits with the reserve
        {4, 28, 10, 16, -1, 4},   // unaligned: the reserve counts even when unused
        {3, 64, 4, 4, 4, 10},
        {5, 64, 0, 8, 8, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "used " << c.used << " size " << c.size << " align " << c.alignment);
        DefinitionPool pool;
        pool.init(c.capacity, mMemory.get());
        if (c.used) {
            // An alignment of 1 adds no reserve, so this brings the pool to exactly the wanted
            // position.
            ASSERT_NE(pool.allocate(c.used, 1), nullptr);
        }
        void* address = pool.allocate(c.size, c.alignment);
        if (c.offset < 0)
            EXPECT_EQ(address, nullptr);
        else
            EXPECT_EQ(address, mMemory->bytes + c.offset);
        // A refused request must leave the position where it was, so smaller requests can still
        // succeed.
        EXPECT_EQ(pool.used(), c.usedAfter);
    }
}

TEST_F(PoolFixture, RegistersAndFindsByName)
{
    int a = 0;
    int b = 0;
    int c = 0;
    EXPECT_EQ(mPool.registerSymbol("Alpha", &a, vector2Type()), 0u);
    EXPECT_EQ(mPool.registerSymbol("Beta", &b, colorType()), 1u);
    // A repeated name still takes up an index of its own, although lookups by that name keep
    // answering the first entry.
    EXPECT_EQ(mPool.registerSymbol("Alpha", &c, colorType()), 2u);

    const TypeInfo* type = nullptr;
    EXPECT_EQ(mPool.findByName("Alpha", &type), &a); // the first registration wins
    EXPECT_EQ(type, vector2Type());
    // Names are looked up by their FNV-1a hash, so searching for the hash gives the same object as
    // searching for the name.
    EXPECT_EQ(mPool.find(Kiv::Base::hashFnv1a("Beta"), &type), &b);
    EXPECT_EQ(type, colorType());
    EXPECT_EQ(mPool.findByName("Beta", nullptr), &b);

    type = vector2Type();
    EXPECT_EQ(mPool.findByName("Gamma", &type), nullptr);
    EXPECT_EQ(type, vector2Type()); // untouched on a miss

    ASSERT_NE(mPool.allocate(100, 16), nullptr);
    // Clearing drops the symbols and the used count but keeps the memory and its capacity. Indices
    // start at 0 again, and "Beta" must then give the new object, not the old one.
    mPool.clear();
    EXPECT_EQ(mPool.used(), 0u);
    EXPECT_EQ(mPool.capacity(), kPoolSize);
    EXPECT_EQ(mPool.findByName("Alpha", nullptr), nullptr);
    EXPECT_EQ(mPool.registerSymbol("Beta", &c, colorType()), 0u);
    EXPECT_EQ(mPool.findByName("Beta", nullptr), &c);
}

TEST_F(PoolFixture, RegistersByHashBesideNames)
{
    int a = 0;
    int b = 0;
    const uint32_t key = 0xb1f27a60u; // a symbol known only by its hash
    EXPECT_EQ(mPool.registerSymbolHash(key, &a, vector2Type()), 0u);
    EXPECT_EQ(mPool.registerSymbol("Beta", &b, colorType()), 1u);
    const TypeInfo* type = nullptr;
    EXPECT_EQ(mPool.find(key, &type), &a);
    EXPECT_EQ(type, vector2Type());
    // A hash registration answers the same lookups as its name would.
    EXPECT_EQ(mPool.registerSymbolHash(Kiv::Base::hashFnv1a("Gamma"), &b, colorType()), 2u);
    // The name was not handed to the pool before this call; it is found because its hash equals
    // the registered key.
    EXPECT_EQ(mPool.findByName("Gamma", &type), &b);
    EXPECT_EQ(type, colorType());
}

// Lists in design data point at records by address only; the pool answers
// which type an address was registered with.
TEST_F(PoolFixture, AnswersTheTypeAnAddressWasRegisteredWith)
{
    int a = 0;
    int b = 0;
    int unregistered = 0;
    mPool.registerSymbol("Alpha", &a, vector2Type());
    mPool.registerSymbol("Beta", &b, colorType());
    mPool.registerSymbol("BetaAgain", &b, vector2Type());
    EXPECT_EQ(mPool.typeOf(&a), vector2Type());
    // `b` is registered under two names with different types, so a lookup by address has to
    // choose, and the earlier entry wins.
    EXPECT_EQ(mPool.typeOf(&b), colorType()); // the first registration of the address
    EXPECT_EQ(mPool.typeOf(&unregistered), nullptr);
    EXPECT_EQ(mPool.typeOf(nullptr), nullptr);
    mPool.clear();
    EXPECT_EQ(mPool.typeOf(&a), nullptr);
}

TEST_F(PoolFixture, TheChangeCountMovesOnEveryRegistrationAndReset)
{
    int a = 0;
    uint32_t count = DefinitionPool::changeCount();
    // Stores the count it has just seen, so each call answers whether something changed since the
    // previous call. The test relies on the count being different, not on its value or step.
    const auto moved = [&count]() {
        const uint32_t now = DefinitionPool::changeCount();
        const bool changed = now != count;
        count = now;
        return changed;
    };
    EXPECT_EQ(mPool.registerSymbol("Alpha", &a, vector2Type()), 0u);
    EXPECT_TRUE(moved()) << "registration";
    EXPECT_NE(mPool.find(Kiv::Base::hashFnv1a("Alpha"), nullptr), nullptr);
    ASSERT_NE(mPool.allocate(16, 8), nullptr);
    // Holders of cached lookups can keep them across finds and allocations, because neither moves
    // the count.
    EXPECT_FALSE(moved()) << "lookups and allocations";
    mPool.clear();
    EXPECT_TRUE(moved()) << "clear";
    mPool.init(kPoolSize, mMemory.get());
    EXPECT_TRUE(moved()) << "init";
}

// --- Loading blobs -----------------------------------------------------------

TEST_F(PoolFixture, LoadsPatchesAndRegisters)
{
    // Choices 1 to 15 scramble the image; 0, 16 and 255 stand for values outside that range, whose
    // blobs must load just as well.
    for (uint8_t choice : {0, 1, 7, 15, 16, 255}) {
        SCOPED_TRACE(int(choice));
        mPool.clear();
        BlobWriter writer = sampleWriter();
        writer.setKeyChoice(choice);
        const std::string blob = writer.bytes();
        if (choice >= 1 && choice <= 15) {
            // In plain form the text occurs in the image and as a symbol name. If the first and
            // the last match are the same, the copy in the image is no longer readable.
            EXPECT_EQ(blob.find("Wall"), blob.rfind("Wall")); // only the symbol's name is plain
        }
        ASSERT_TRUE(load(blob));

        uint8_t* image = mPool.data();
        // The pool was cleared at the top of the loop, so each round places the 40 bytes at the
        // start of its memory.
        EXPECT_EQ(mPool.used(), 40u);
        void* slot8;
        std::memcpy(&slot8, image + 8, 8);
        // The patch {8, 0} became a real address: the image's start in pool memory, not the offset
        // 0.
        EXPECT_EQ(slot8, image);
        void* slot24;
        std::memcpy(&slot24, image + 24, 8);
        EXPECT_STREQ(static_cast<const char*>(slot24), "Wall");
        EXPECT_EQ(readU32(image + 16), 0xdeadbeefu);
        // The first word is still the bits of 1.5, so the pair {0, 0} was not applied as a pointer
        // over it.
        EXPECT_EQ(readU32(image), readU32(sampleImage().data()));

        const TypeInfo* type = nullptr;
        EXPECT_EQ(mPool.findByName("Origin", &type), image);
        EXPECT_EQ(type, vector2Type());
        float y;
        std::memcpy(&y, image + 4, 4);
        EXPECT_EQ(y, -2.0f);
        EXPECT_EQ(mPool.findByName("Wall", &type), image + 16);
        EXPECT_EQ(type, colorType());
    }
}

// A blob of Vector2 records whose x are the values, and the list "*Points*"
// of them after the records.
std::string pointListBlob(const std::vector<float>& xs)
{
    // Each record takes 8 bytes, so two values put the list at 16. With the null entry the list
    // needs 24 bytes and the image 40. Without values the image is just the 8-byte terminator.
    const uint32_t listAt = uint32_t(xs.size()) * 8;
    std::string image(listAt + (xs.size() + 1) * 8, '\0');
    std::vector<BlobWriter::Patch> patches;
    for (uint32_t i = 0; i < xs.size(); ++i) {
        std::memcpy(image.data() + i * 8, &xs[i], 4);
        // The slot is the list entry and the target the record, so loading turns entry i into the
        // address of record i.
        patches.push_back({listAt + i * 8, i * 8});
    }
    BlobWriter writer;
    writer.addImage(image);
    writer.addPatches(patches);
    writer.addSymbol(listAt, BlobWriter::typeHash("Vector2**"), "*Points*");
    return writer.bytes();
}

// A list named in several blobs is one list: each blob's entries follow the
// earlier ones, and the list a caller found before stays as it was.
TEST_F(PoolFixture, ListsOfOneNameAddUpAcrossBlobs)
{
    // Looks the list up anew on each call, since a load may have replaced it with a longer one.
    // The walk stops at the null entry and gives an empty result when the name is unknown.
    const auto xsOf = [&]() {
        std::vector<float> xs;
        const TypeInfo* type = nullptr;
        const auto* entries = static_cast<void* const*>(mPool.findByName("*Points*", &type));
        for (; entries && *entries; ++entries) {
            float x;
            std::memcpy(&x, *entries, 4);
            xs.push_back(x);
        }
        return xs;
    };
    ASSERT_TRUE(load(pointListBlob({1.0f, 2.0f})));
    // Kept across the later loads to show that a grown list is a new one: this pointer still leads
    // to two entries and their null end.
    const void* first = mPool.findByName("*Points*", nullptr);
    ASSERT_TRUE(load(pointListBlob({3.0f})));
    // A list with no entries must neither cut off nor end the list gathered so far.
    ASSERT_TRUE(load(pointListBlob({})));
    ASSERT_TRUE(load(pointListBlob({4.0f, 5.0f})));
    EXPECT_EQ(xsOf(), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    float x;
    std::memcpy(&x, static_cast<void* const*>(first)[1], 4);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(static_cast<void* const*>(first)[2], nullptr);

    // A record of the name is no list: it does not add up.
    mPool.clear();
    BlobWriter writer = sampleWriter();
    ASSERT_TRUE(load(writer.bytes()));
    ASSERT_TRUE(load(writer.bytes()));
    // After two loads of the same blob the name still gives the first record, at the start of the
    // pool.
    EXPECT_EQ(mPool.findByName("Origin", nullptr), mPool.data());
}

TEST_F(PoolFixture, ChunkSelection)
{
    struct Case {
        const char* name;
        std::function<void(BlobWriter&)> build;
        bool loads;
        uint32_t used;
        std::vector<const char*> found;
        std::vector<const char*> missing;
    };
    const std::string image = sampleImage();
    // An image and a patch chunk are both required, though the patch chunk may be empty; symbols
    // are optional. With two images the later one is used, so 40 bytes are taken and not 100, and
    // a symbol chunk standing before it still registers against it.
    const Case cases[] = {
        {"no SYMB registers nothing",
         [&](BlobWriter& w) {
             w.addImage(image);
             w.addPatches({{8, 0}});
         },
         true, 40, {}, {"Origin"}},
        {"no PTCH loads nothing",
         [&](BlobWriter& w) {
             w.addImage(image);
             w.addSymbol(0, BlobWriter::typeHash("Vector2"), "Origin");
         },
         false, 0, {}, {"Origin"}},
        {"no INST loads nothing",
         [&](BlobWriter& w) {
             w.addPatches({});
             w.addSymbol(0, BlobWriter::typeHash("Vector2"), "Origin");
         },
         false, 0, {}, {"Origin"}},
        {"two INST: the last one",
         [&](BlobWriter& w) {
             w.addImage(std::string(100, 'x'));
             w.addSymbol(0, BlobWriter::typeHash("Vector2"), "Origin");
             w.addImage(image);
             w.addPatches({});
         },
         true, 40, {"Origin"}, {}},
        {"unknown type skipped, others register",
         [&](BlobWriter& w) {
             w.addImage(image);
             w.addPatches({});
             w.addSymbol(0, 0x0badf00du, "Stranger");
             w.addSymbol(0, BlobWriter::typeHash("Vector2"), "Origin");
         },
         true, 40, {"Origin"}, {"Stranger"}},
        {"other tags skipped",
         [&](BlobWriter& w) {
             w.addChunk("XTRA", "ignored");
             w.addImage(image);
             w.addChunk("NOTE", "");
             w.addPatches({});
             w.addSymbol(0, BlobWriter::typeHash("Vector2"), "Origin");
         },
         true, 40, {"Origin"}, {}},
        {"empty image",
         [&](BlobWriter& w) {
             w.addImage("");
             w.addPatches({{0, 0}});
         },
         true, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mPool.clear();
        BlobWriter writer;
        c.build(writer);
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(load(writer.bytes()), c.loads);
        // A message is expected exactly when the load fails, so skipping an unknown type or a
        // foreign tag has to stay silent.
        EXPECT_EQ(log.count() > 0, !c.loads);
        EXPECT_EQ(mPool.used(), c.used);
        // The symbols expected here were written with offset 0, so they must lie at the start of
        // the pool.
        for (const char* name : c.found)
            EXPECT_EQ(mPool.findByName(name, nullptr), mPool.data()) << name;
        for (const char* name : c.missing)
            EXPECT_EQ(mPool.findByName(name, nullptr), nullptr) << name;
    }
}

// A symbol may carry a key after its name: the object is found under the key
// as well; fewer than four bytes after the name are no key.
TEST_F(PoolFixture, AKeyedSymbolIsFoundByItsKeyAndItsName)
{
    const uint32_t key = 0xcdd2a067u;
    std::string shortKey;
    Kiv::Testing::appendU32(shortKey, 4);
    Kiv::Testing::appendU32(shortKey, BlobWriter::typeHash("Vector2"));
    // The length of 9 is given because the text holds a terminator: five letters, the zero byte
    // and three key bytes, one short of a key.
    shortKey += std::string("Short\0\x67\xa0\xd2", 9);
    BlobWriter writer;
    writer.addImage(sampleImage());
    writer.addPatches({});
    // The optional last argument appends the key, so one symbol chunk leads to two ways of finding
    // the object.
    writer.addSymbol(0, BlobWriter::typeHash("Vector2"), "Origin", key);
    writer.addChunk("SYMB", shortKey);
    ASSERT_TRUE(load(writer.bytes()));
    const Kiv::RTTI::TypeInfo* type = nullptr;
    EXPECT_EQ(mPool.find(key, &type), mPool.data());
    EXPECT_EQ(mPool.findByName("Origin", nullptr), mPool.data());
    EXPECT_NE(type, nullptr);
    EXPECT_EQ(mPool.findByName("Short", nullptr), mPool.data() + 4);
    // This value and the next are what the three stray bytes would give if they were padded to
    // four at the top or at the bottom. Neither may be registered.
    EXPECT_EQ(mPool.find(0x00d2a067u, nullptr), nullptr);
    EXPECT_EQ(mPool.find(0xd2a067u << 8, nullptr), nullptr);
}

TEST_F(PoolFixture, RemembersOnly512Symbols)
{
    BlobWriter writer;
    writer.addImage(std::string(24, '\0')); // room for a Vector2 at every offset below 16
    writer.addPatches({});
    // The names run from s0 to s512, one more than the pool keeps. The offset i % 16 is at most
    // 15, and 15 + 8 = 23 stays inside the 24-byte image, so no symbol is dropped for its
    // position.
    for (int i = 0; i < 513; ++i)
        writer.addSymbol(uint32_t(i % 16), BlobWriter::typeHash("Vector2"), "s" + std::to_string(i));
    // Running out of symbol room does not fail the load; the image stays usable and only the
    // surplus name is missing.
    ASSERT_TRUE(load(writer.bytes()));
    EXPECT_EQ(mPool.findByName("s0", nullptr), mPool.data());
    // 511 % 16 is 15, so the last symbol that fits lies at byte 15.
    EXPECT_EQ(mPool.findByName("s511", nullptr), mPool.data() + 511 % 16);
    EXPECT_EQ(mPool.findByName("s512", nullptr), nullptr);
}

TEST_F(PoolFixture, LoadingAgainAddsASecondImage)
{
    const std::string blob = sampleWriter().bytes();
    ASSERT_TRUE(load(blob));
    ASSERT_TRUE(load(blob));
    // The second image starts at the next multiple of 16 and reserves 15 bytes.
    EXPECT_EQ(mPool.used(), 40u + 40u + 15u);
    EXPECT_EQ(mPool.findByName("Origin", nullptr), mPool.data());
    void* slot8;
    std::memcpy(&slot8, mPool.data() + 48 + 8, 8);
    // Patches count from the start of their own image, so the second copy's pointer leads to byte
    // 48 and not to the first image.
    EXPECT_EQ(slot8, mPool.data() + 48);
}

TEST_F(PoolFixture, FullPoolLoadsNothing)
{
    DefinitionPool small;
    // One byte less than the 40-byte image needs. The failed load must leave neither used bytes
    // nor symbols behind.
    small.init(39, mMemory.get());
    Kiv::Testing::LogCapture log;
    ExactBytes blob(sampleWriter().bytes());
    EXPECT_FALSE(small.loadBlob(blob.data.get(), blob.size));
    EXPECT_TRUE(log.count() > 0);
    EXPECT_EQ(small.used(), 0u);
    EXPECT_EQ(small.findByName("Origin", nullptr), nullptr);
}

TEST_F(PoolFixture, BadChunkRangesLoadNothing)
{
    const std::string good = sampleWriter().bytes();
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // Byte 4 holds the offset of the first chunk and byte 20 that chunk's size. The size includes
    // the 8-byte header, so 7 is impossible. An offset 4 bytes before the end leaves only half a
    // header to read.
    const Case cases[] = {
        {"first chunk below 8", [](std::string& b) { putU32(b, 4, 7); }},
        {"first chunk at the end", [](std::string& b) { putU32(b, 4, uint32_t(b.size())); }},
        {"first chunk past the end", [](std::string& b) { putU32(b, 4, 0xfffffff0u); }},
        {"first chunk header cut", [](std::string& b) { putU32(b, 4, uint32_t(b.size() - 4)); }},
        {"first chunk ends past the blob", [](std::string& b) { putU32(b, 20, uint32_t(b.size())); }},
        {"first chunk shorter than its header", [](std::string& b) { putU32(b, 20, 7); }},
        {"blob of 7 bytes", [](std::string& b) { b.resize(7); }},
        {"empty blob", [](std::string& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        // Starts each case from an empty pool, so the zero used count afterwards belongs to the
        // failed load.
        mPool.clear();
        Kiv::Testing::LogCapture log;
        EXPECT_FALSE(load(bytes));
        EXPECT_GT(log.count(), 0u);
        EXPECT_EQ(mPool.used(), 0u);
        EXPECT_EQ(mPool.findByName("Origin", nullptr), nullptr);
    }
}

TEST_F(PoolFixture, WalkStopsAtABrokenChunk)
{
    // A chunk that would end past the blob ends the walk: what came before it
    // is used, what follows is not.
    BlobWriter writer;
    writer.addImage(sampleImage());
    writer.addPatches({{8, 0}});
    writer.addSymbol(0, BlobWriter::typeHash("Vector2"), "Origin");
    writer.addSymbol(0, BlobWriter::typeHash("Vector2"), "Late");
    std::string bytes = writer.bytes();
    // Finds the last symbol chunk, the one for "Late"; its size field follows 4 bytes after the
    // tag.
    const size_t late = bytes.rfind("SYMB");
    // The first size reaches past the blob, and 0 and 7 are smaller than a chunk header. A walk
    // that accepted 0 would not move on from this chunk.
    for (uint32_t badSize : {uint32_t(bytes.size()), 0u, 7u}) {
        SCOPED_TRACE(badSize);
        std::string damaged = bytes;
        putU32(damaged, late + 4, badSize);
        mPool.clear();
        // The load still succeeds, unlike one with a broken first chunk, because image and patches
        // were collected before the walk stopped.
        ASSERT_TRUE(load(damaged));
        EXPECT_EQ(mPool.findByName("Origin", nullptr), mPool.data());
        EXPECT_EQ(mPool.findByName("Late", nullptr), nullptr);
    }
}

TEST_F(PoolFixture, SkipsPatchesOutsideTheImage)
{
    struct Case {
        const char* name;
        std::vector<BlobWriter::Patch> patches;
        uint32_t countOverride; // 0 = as written
        std::vector<uint32_t> patchedSlots;
        bool warns;
    };
    // A slot needs 8 bytes inside the 40: 32 fits exactly, while 33 would end at 41. In 32 bits
    // 0xfffffffc + 8 wraps to 4, so a plain sum would accept the huge slot. A count of 1000 is cut
    // to the pairs really there, with a warning; a count of 1 ignores the second pair.
    const Case cases[] = {
        {"zero patch skipped quietly", {{0, 0}, {8, 0}}, 0, {8}, false},
        {"slot past the image", {{40, 0}, {8, 0}}, 0, {8}, true},
        {"slot's last byte past the image", {{33, 0}, {8, 0}}, 0, {8}, true},
        {"slot at the last whole word", {{32, 0}}, 0, {32}, false},
        {"target at the image size", {{8, 40}, {16, 4}}, 0, {16}, true},
        {"huge slot", {{0xfffffffcu, 0}, {8, 0}}, 0, {8}, true},
        {"count beyond the chunk", {{8, 0}, {16, 0}}, 1000, {8, 16}, true},
        {"count below the chunk", {{8, 0}, {16, 0}}, 1, {8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlobWriter writer;
        // The filler keeps untouched slots from looking like addresses inside the pool, which is
        // how the patched ones are recognised below.
        std::string image(40, '\x5a');
        writer.addImage(image);
        writer.addPatches(c.patches);
        std::string bytes = writer.bytes();
        if (c.countOverride)
            putU32(bytes, bytes.find("PTCH") + 8, c.countOverride);
        mPool.clear();
        Kiv::Testing::LogCapture log;
        ASSERT_TRUE(load(bytes));
        EXPECT_EQ(log.count() > 0, c.warns);
        std::vector<uint32_t> patched;
        // Steps by 4 while reading 8 bytes, so a pointer written to a slot that is not a multiple
        // of 8 would be found too. The bound keeps the read inside the image.
        for (uint32_t slot = 0; slot + 8 <= 40; slot += 4) {
            uintptr_t value;
            std::memcpy(&value, mPool.data() + slot, 8);
            const uintptr_t base = reinterpret_cast<uintptr_t>(mPool.data());
            if (value >= base && value < base + 40)
                patched.push_back(slot);
        }
        EXPECT_EQ(patched, c.patchedSlots);
    }
}

TEST_F(PoolFixture, SkipsMalformedSymbols)
{
    struct Case {
        const char* name;
        std::string payload; // of the second symbol chunk
    };
    // Builds the payload by hand, offset, type hash and name, so that the terminator can be left
    // out.
    auto symbol = [](uint32_t offset, const std::string& name, bool terminated) {
        std::string payload;
        Kiv::Testing::appendU32(payload, offset);
        Kiv::Testing::appendU32(payload, BlobWriter::typeHash("Vector2"));
        payload += name;
        if (terminated)
            payload.push_back('\0');
        return payload;
    };
    // An offset of 36 lies inside the image, but the 8-byte Vector2 would end at 44, past its 40
    // bytes. The shorter payloads stop before the name, or before the type hash.
    const Case cases[] = {
        {"offset at the image size", symbol(40, "Bad", true)},
        {"object runs past the image end", symbol(36, "Bad", true)},
        {"offset far out", symbol(0xffffffffu, "Bad", true)},
        {"name not terminated", symbol(0, "Bad", false)},
        {"no name at all", symbol(0, "", false)},
        {"only an offset", std::string("\0\0\0\0", 4)},
        {"empty payload", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlobWriter writer;
        writer.addImage(sampleImage());
        writer.addPatches({});
        writer.addSymbol(0, BlobWriter::typeHash("Vector2"), "Origin");
        writer.addChunk("SYMB", c.payload);
        writer.addSymbol(4, BlobWriter::typeHash("Vector2"), "After");
        mPool.clear();
        Kiv::Testing::LogCapture log;
        ASSERT_TRUE(load(writer.bytes()));
        EXPECT_TRUE(log.contains("skipped"));
        EXPECT_EQ(mPool.findByName("Origin", nullptr), mPool.data());
        // The symbol behind the bad one must still register, so a malformed payload skips its own
        // chunk only and does not end the walk.
        EXPECT_EQ(mPool.findByName("After", nullptr), mPool.data() + 4);
        EXPECT_EQ(mPool.findByName("Bad", nullptr), nullptr);
    }
}

TEST_F(PoolFixture, LoadsFromADefinitionDocument)
{
    const std::string document = Kiv::Testing::definitionDocument(sampleWriter().bytes());
    ExactBytes bytes(document);
    const Section section = findSection(bytes.data.get(), bytes.size, Kiv::Testing::kDefinitionSection);
    ASSERT_NE(section.address, nullptr);
    // The bytes 44 45 46 30 read as one little-endian word, which shows that the section starts at
    // the blob's own tag.
    EXPECT_EQ(readU32(section.address), 0x30464544u); // "DEF0"
    // The blob is loaded straight from inside the document, with the section's address and size
    // and no separate copy.
    ASSERT_TRUE(mPool.loadBlob(section.address, section.size));
    EXPECT_EQ(mPool.findByName("Wall", nullptr), mPool.data() + 16);
}

namespace {

// A blob of Vector2 records (x = the given values) and a list of them under
// the name and list type.
std::string listBlob(const std::vector<float>& xs, const std::string& listName, const std::string& listType)
{
    std::string image(8 * xs.size(), '\0');
    for (size_t i = 0; i < xs.size(); ++i)
        std::memcpy(image.data() + 8 * i, &xs[i], 4);
    // The list begins where the records end, so the offset is taken before the image grows; for
    // two records it is 16.
    const auto list = uint32_t(image.size());
    // One entry more than there are records; the last stays zero and no patch touches it, which
    // ends the list.
    image.append(8 * (xs.size() + 1), '\0');
    std::vector<BlobWriter::Patch> patches;
    for (size_t i = 0; i < xs.size(); ++i)
        patches.push_back({list + uint32_t(8 * i), uint32_t(8 * i)});
    BlobWriter writer;
    writer.addImage(image);
    writer.addPatches(patches);
    writer.addSymbol(list, BlobWriter::typeHash(listType), listName);
    return writer.bytes();
}

// The x values of the list's records, in order.
std::vector<float> xsOf(const void* list)
{
    std::vector<float> xs;
    // Each entry points to a Vector2 whose first float is x, so reading the entry as a pointer to
    // float gives that value. A null list gives an empty result.
    for (auto* const* entry = static_cast<const float* const*>(list); entry && *entry; ++entry)
        xs.push_back(**entry);
    return xs;
}

} // namespace

TEST_F(PoolFixture, ANamedListOfSeveralBlobsGathersTheirEntries)
{
    // A symbol of an unknown type would be skipped on loading, so the list type has to be
    // registered before the rest of this test means anything.
    ASSERT_NE(Kiv::RTTI::findType(BlobWriter::typeHash("Vector2**")), nullptr);
    ASSERT_TRUE(load(listBlob({1.0f, 2.0f}, "Points", "Vector2**")));
    ASSERT_TRUE(load(listBlob({3.0f}, "Points", "Vector2**")));
    ASSERT_TRUE(load(listBlob({}, "Points", "Vector2**")));
    ASSERT_TRUE(load(listBlob({4.0f}, "Points", "Vector2**")));
    const Kiv::RTTI::TypeInfo* type = nullptr;
    // The entries appear in load order, and the empty third blob leaves no gap.
    EXPECT_EQ(xsOf(mPool.findByName("Points", &type)), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(type, Kiv::RTTI::findType(BlobWriter::typeHash("Vector2**")));

    // A list of another type under the name is a symbol of its own: the
    // first stays what lookups answer.
    ASSERT_TRUE(load(listBlob({5.0f}, "Points", "Color**")));
    // Gathering needs both the same name and the same type, so the 5 from the other list must not
    // appear here.
    EXPECT_EQ(xsOf(mPool.findByName("Points", nullptr)), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
    // Records that are no lists keep the first registration's answer.
    ASSERT_TRUE(load(sampleWriter().bytes()));
    void* origin = mPool.findByName("Origin", nullptr);
    ASSERT_TRUE(load(sampleWriter().bytes()));
    EXPECT_EQ(mPool.findByName("Origin", nullptr), origin);
}

TEST_F(PoolFixture, AListRegisteredOutsideThePoolIsNotGathered)
{
    // A list the pool did not load (registered by hash) is left alone; the
    // blob's list becomes a second registration.
    static float x = 7.0f;
    // Static storage, ended by null like a loaded list, so the pool holds a valid address for as
    // long as it may be asked.
    static const float* outside[] = {&x, nullptr};
    const Kiv::RTTI::TypeInfo* listType = Kiv::RTTI::findType(BlobWriter::typeHash("Vector2**"));
    ASSERT_NE(mPool.registerSymbolHash(Kiv::Base::hashFnv1a("Points"), outside, listType), DefinitionPool::kNoIndex);
    ASSERT_TRUE(load(listBlob({1.0f}, "Points", "Vector2**")));
    // The name still leads to the outside array itself; a gathered list would have had a new
    // address inside the pool.
    EXPECT_EQ(mPool.findByName("Points", nullptr), static_cast<void*>(outside));
}
