// Definition blobs whose symbols name the game's design types: binding,
// lookup through the pools, list dispatch, and mutated blobs.
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Tests/DesignTypesFixture.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/TypeHandlerMap.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using Kiv::Gameplay::DefinitionPool;
using Kiv::RTTI::TypeInfo;
using Kiv::Testing::BlobWriter;
namespace DesignTypes = Kiv::Solvane::DesignTypes;

namespace {

// Image layout: two GameMode records, a GameModes record with its list, one
// Outpost listed by the first mode, and the outpost's name.
constexpr uint32_t kModeA = 0;
// The pieces are packed without gaps. Each mode takes 656 bytes, so the modes record starts at
// 1312; the three list slots from 1320 end at 1344, the outpost takes 80 bytes up to 1424, and its
// two slots end at 1440.
constexpr uint32_t kModeB = 656;
constexpr uint32_t kModes = 1312;
constexpr uint32_t kModesList = 1320; // three slots, the last null
constexpr uint32_t kOutpost = 1344;
constexpr uint32_t kOutpostList = 1424; // two slots, the last null
constexpr uint32_t kOutpostName = 1440;
constexpr uint32_t kImageSize = 1448;

// Stands for a type the game has not registered.
constexpr uint32_t kUnregisteredHash = 0x0badf00du;

std::string sampleImage()
{
    // Pointer fields stay zero here and are filled from the patches when the blob is loaded. Slots
    // without a patch remain null, which is what ends both lists.
    std::string image(kImageSize, '\0');
    Kiv::Base::writeU32(reinterpret_cast<uint8_t*>(&image[kModeA + 44]), 7); // first int
    Kiv::Base::writeU32(reinterpret_cast<uint8_t*>(&image[kModeB + 44]), 9);
    // Five bytes, so that the terminating zero is copied too.
    std::memcpy(&image[kOutpostName], "Fort", 5);
    return image;
}

// Each pair holds the offset of a pointer slot and the offset it should point to. Mode B gets no
// outpost patch, so its outpost list stays null.
std::vector<BlobWriter::Patch> samplePatches()
{
    return {
        {kModes, kModesList},
        {kModesList, kModeA},
        {kModesList + 8, kModeB},
        {kModeA + 136, kOutpostList},
        {kOutpostList, kOutpost},
        {kOutpost, kOutpostName},
    };
}

// Hands back the writer and not the finished bytes, so a test can add symbols of its own first.
BlobWriter sampleWriter()
{
    BlobWriter writer;
    writer.addImage(sampleImage());
    writer.addPatches(samplePatches());
    writer.addSymbol(kModeA, BlobWriter::typeHash("GameMode"), "ModeA");
    // The record itself is a proper mode and the modes list still points to it; only the type hash
    // of its symbol is unknown.
    writer.addSymbol(kModeB, kUnregisteredHash, "ModeB");
    writer.addSymbol(kModes, BlobWriter::typeHash("GameModes"), "AllModes");
    return writer;
}

class DesignBlob : public ::testing::Test {
protected:
    static constexpr uint32_t kMemory = 1u << 16;

    void SetUp() override { mPool.init(kMemory, mMemory.get()); }

    // The blob may be a temporary that is gone after this call; the tests look at the loaded image
    // through the pool.
    bool load(const std::string& blob) { return mPool.loadBlob(blob.data(), blob.size()); }

    void* find(const char* name, const TypeInfo** type) const
    {
        // Symbols are looked up by the hash of their name, so callers can pass the same text they
        // gave to the writer.
        return mPool.find(Kiv::Base::hashFnv1a(name), type);
    }

    // Declared before the pool, so the memory is released only after the pool using it has been
    // destroyed.
    std::unique_ptr<uint8_t[]> mMemory{new uint8_t[kMemory]};
    DefinitionPool mPool;
};

// The handler is a plain function pointer without room for test data, so visits are collected
// here. A test must clear the vector before it dispatches.
std::vector<void*> gVisited;

void visitMode(Kiv::Gameplay::TypeHandlerMap*, const TypeInfo* type, void* element)
{
    EXPECT_EQ(type, &DesignTypes::gGameMode.value);
    gVisited.push_back(element);
}

} // namespace

TEST_F(DesignBlob, SymbolsBindToTheGamesTypes)
{
    ASSERT_TRUE(load(sampleWriter().bytes()));
    uint8_t* image = mPool.data();

    const TypeInfo* type = nullptr;
    EXPECT_EQ(find("ModeA", &type), image + kModeA);
    EXPECT_EQ(type, &DesignTypes::gGameMode.value);
    EXPECT_EQ(find("AllModes", &type), image + kModes);
    EXPECT_EQ(type, &DesignTypes::gGameModes.value);
    // The unregistered type drops its symbol only.
    EXPECT_EQ(find("ModeB", &type), nullptr);

    // Looked up again because type was last passed to other lookups, and fromPool needs the type
    // that belongs to this record.
    void* modeA = find("ModeA", &type);
    const auto view = Kiv::Solvane::GameModeDefinition::fromPool(modeA, type);
    ASSERT_TRUE(view.isValid());
    EXPECT_EQ(view.record().readI32(44), 7);
    ASSERT_EQ(view.outpostCount(), 1u);
    EXPECT_STREQ(view.outpost(0).readText(0), "Fort");
    EXPECT_EQ(view.spawnCampCount(), 0u);
}

TEST_F(DesignBlob, PoolsHandOutTheRecordWithItsType)
{
    Kiv::Gameplay::setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
    {
        // The inner block makes the pools go away while the function table is still installed; the
        // memory, declared first, outlives them.
        std::unique_ptr<uint8_t[]> memory(new uint8_t[kMemory]);
        Kiv::Gameplay::DefinitionPools pools(memory.get(), kMemory);
        const int32_t index = pools.add(kMemory / 2);
        ASSERT_GE(index, 0);
        const std::string blob = sampleWriter().bytes();
        ASSERT_TRUE(pools.pool(index)->loadBlob(blob.data(), blob.size()));
        const TypeInfo* type = nullptr;
        void* mode = pools.find(index, Kiv::Base::hashFnv1a("ModeA"), &type);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(type, &DesignTypes::gGameMode.value);
        EXPECT_EQ(Kiv::Base::readU32(static_cast<uint8_t*>(mode) + 44), 7u);
    }
    Kiv::Gameplay::setDefinitionPoolOps(nullptr);
}

TEST_F(DesignBlob, ListOfModesReachesTheModeHandlerPerElement)
{
    ASSERT_TRUE(load(sampleWriter().bytes()));
    const TypeInfo* type = nullptr;
    void* allModes = find("AllModes", &type);
    const auto modes = Kiv::Solvane::DesignRecord::ofType(allModes, type, DesignTypes::gGameModes.value);
    ASSERT_TRUE(modes.isValid());
    // Both modes are counted, although ModeB cannot be found by name: the list is made of patched
    // pointers and does not depend on symbols.
    ASSERT_EQ(modes.listCount(0), 2u);
    const TypeInfo* listType = DesignTypes::gGameModes.value.fields()[0].type;
    // The dispatcher is given the list type, while the handler is registered for the element type.
    // Going from one to the other is what this test is about.
    ASSERT_EQ(listType, &DesignTypes::gGameMode.list);

    Kiv::Gameplay::TypeHandlerMap map;
    Kiv::Gameplay::registerTypeHandler(&map, &DesignTypes::gGameMode.value, &visitMode);
    gVisited.clear();
    void* list;
    // The list pointer is the first field of the modes record. It is copied out as bytes, since
    // the view only offers raw data.
    std::memcpy(&list, modes.data(), sizeof list);
    Kiv::Gameplay::dispatchByType(&map, listType, static_cast<void* const*>(list));
    // One call for each element, in list order, with the null slot ending the walk.
    EXPECT_EQ(gVisited, (std::vector<void*>{mPool.data() + kModeA, mPool.data() + kModeB}));
}

TEST_F(DesignBlob, SymbolShorterThanItsTypeIsSkipped)
{
    // The truncated symbol starts at 1448 - 600 = 848, so a mode there would end at 1504, which is
    // 56 bytes past the image.
    BlobWriter writer = sampleWriter();
    // A GameMode whose 656 bytes would run past the image's end.
    writer.addSymbol(kImageSize - 600, BlobWriter::typeHash("GameMode"), "Truncated");
    writer.addSymbol(kOutpost, BlobWriter::typeHash("Outpost"), "Outpost");
    Kiv::Testing::LogCapture capture;
    ASSERT_TRUE(load(writer.bytes()));
    const TypeInfo* type = nullptr;
    EXPECT_EQ(find("Truncated", &type), nullptr);
    EXPECT_EQ(find("Outpost", &type), mPool.data() + kOutpost);
    EXPECT_EQ(type, &DesignTypes::gOutpost.value);
    EXPECT_NE(find("ModeA", &type), nullptr);
    // The expected count is one, although neither ModeB nor Truncated can be found by name.
    EXPECT_TRUE(capture.contains("skipped 0 patches and 1 symbols"));
}

// Random and mutated blobs: whatever binds lies inside its image with its
// whole registered size, and every fixed field of it reads in place.
TEST_F(DesignBlob, MutatedBlobsBindOnlyWholeRecords)
{
    const char* const typeNames[] = {"GameMode", "GameModes", "Outpost", "Actor", "BotPersonality", "AOE"};
    // A fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    std::mt19937 random(20261217u);
    const std::string original = sampleWriter().bytes();
    Kiv::Testing::LogCapture quiet;
    int bound = 0;
    // One round in four, 100 in total, builds a new blob; the other 300 damage the sample blob,
    // where headers and tables can be hit as well.
    for (int round = 0; round < 400; ++round) {
        std::string blob;
        if (round % 4 == 0) {
            // A well-formed blob with random symbols over a random image.
            BlobWriter writer;
            std::string image(random() % 2048, '\0');
            for (char& byte : image)
                byte = char(random());
            writer.addImage(image);
            writer.addPatches({});
            // Offsets may lie up to 63 bytes past the image, to reach symbols that start outside
            // it. The added 64 also keeps the modulus above zero when the image is empty.
            for (int s = 0; s < 8; ++s)
                writer.addSymbol(random() % (image.size() + 64), BlobWriter::typeHash(typeNames[random() % 6]),
                                 "S" + std::to_string(s));
            blob = writer.bytes();
        } else {
            blob = original;
            // One to eight bytes are overwritten. A random byte may equal the old one or hit the
            // same place twice, so some blobs change less or not at all.
            const int flips = 1 + random() % 8;
            for (int f = 0; f < flips; ++f)
                blob[random() % blob.size()] = char(random());
        }
        // Drops what the previous round loaded, so that an old symbol cannot be mistaken for one
        // from this blob.
        mPool.clear();
        // Refusing a damaged blob is a valid outcome; only what binds after a successful load is
        // checked.
        if (!load(blob))
            continue;
        const uint8_t* image = mPool.data();
        std::vector<std::string> names = {"ModeA", "ModeB", "AllModes"};
        for (int s = 0; s < 8; ++s)
            names.push_back("S" + std::to_string(s));
        for (const std::string& name : names) {
            const TypeInfo* type = nullptr;
            const auto* record = static_cast<const uint8_t*>(find(name.c_str(), &type));
            if (!record)
                continue;
            ++bound;
            ASSERT_NE(type, nullptr);
            // Checked before the next line subtracts the pointers: a record in front of the image
            // would give a negative distance and a huge unsigned value.
            ASSERT_GE(record, image);
            ASSERT_LE(uint64_t(record - image) + type->size(), mPool.used());
            const Kiv::Solvane::DesignRecord view(record, type->size());
            // The values do not matter, only that each field can be read. A type without a field
            // table is passed over by the second condition.
            for (uint32_t i = 0; i < type->entryCount() && type->fields(); ++i)
                (void)view.readU32(type->fields()[i].offset);
        }
    }
    // Rejected blobs and unknown names are skipped silently, so without this minimum the test
    // could pass without having checked a single record.
    EXPECT_GT(bound, 200);
}
