// The small services the game's glue leans on: the default attribute
// schema and the AI behaviour registry, the shuffle of unsigned integers,
// the clean save writer and the gear item's saved form.
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/ShuffleInts.h"
#include "Common/Models/GearItem.h"
#include "Common/Models/SaveFile.h"
#include "Common/Tests/SaveFileFixtures.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/AttributeSetLayout.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <unistd.h>

using namespace Kiv::Solvane;

TEST(DefaultAttributeSchema, CarriesTheArchetypesAttributes)
{
    Kiv::Solvane::Testing::SolvaneWorld world; // its session installs the schema
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::AttributeSchema* schema = Kiv::Gameplay::AttributeSchema::get();
    ASSERT_NE(schema, nullptr);
    const Kiv::Gameplay::AttributeSetLayout* layout = schema->findLayout(kDefaultAttributeSchemaName);
    ASSERT_NE(layout, nullptr);
    // Compares with the name spelled out, so a change to the constant's text is noticed here.
    EXPECT_EQ(layout->nameHash(), Kiv::Base::hashFnv1a("Solvane::DefaultAttributeSchema"));
    const uint32_t ids[] = {0, 1, 2, 14, 18, 19, 24, 25, 26, 28, 29, 30, 32, 36, 43};
    for (uint32_t id : ids) {
        SCOPED_TRACE(id);
        // An attribute must be known twice over: defined in the schema and given a place in this
        // layout. Only its existence matters, so the remaining arguments are null.
        EXPECT_TRUE(schema->findDefinition(id, nullptr, nullptr, nullptr, nullptr));
        EXPECT_NE(layout->indexOf(id), Kiv::Gameplay::AttributeSetLayout::kNoIndex);
    }
    // These ids must have no place in the layout; asking for one gives kNoIndex, not a
    // neighbouring attribute's index.
    for (uint32_t id : {20u, 21u, 23u, 45u})
        EXPECT_EQ(layout->indexOf(id), Kiv::Gameplay::AttributeSetLayout::kNoIndex);
}

TEST(ShuffleIntegers, ShortRangesStayAsTheyAre)
{
    // An empty range, a single element and a pair of null pointers: none has anything to swap, and
    // none may touch memory outside the range.
    uint32_t one = 42;
    shuffleIntegers(&one, &one);
    shuffleIntegers(&one, &one + 1);
    shuffleIntegers(nullptr, nullptr);
    EXPECT_EQ(one, 42u);
}

TEST(ShuffleIntegers, EveryOrderOfFourIsEquallyLikely)
{
    // A fixed seed gives the same counts on every run, so the statistical check below does not
    // fail now and then by chance.
    ShuffleEngine<FlowShuffle>::seedForTest(20261217);
    constexpr int kRounds = 24000;
    std::map<std::array<uint32_t, 4>, int> seen;
    for (int round = 0; round < kRounds; ++round) {
        std::array<uint32_t, 4> values = {1, 2, 3, 4};
        shuffleIntegers(values.data(), values.data() + values.size());
        ++seen[values];
    }
    // All 24 orders must have turned up. This is checked first because an order that never came
    // has no entry in the map and would add nothing to the sum below.
    ASSERT_EQ(seen.size(), 24u);
    // Each order is expected 24000 / 24 = 1000 times. One that came 1030 times adds 30 * 30 / 1000
    // = 0.9 to the sum.
    const double expected = kRounds / 24.0;
    double chiSquare = 0.0;
    for (const auto& [order, count] : seen)
        chiSquare += (count - expected) * (count - expected) / expected;
    // 23 degrees of freedom: the 99.9th percentile is 49.7.
    EXPECT_LT(chiSquare, 49.7);
}

TEST(CleanSaveWriter, WritesNothingWhenDisposed)
{
    Kiv::Testing::TempDir folder;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    // Works inside an empty folder, so that a file written under any relative name would show up
    // among its entries.
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    {
        // The inner block destroys the writer before the folder is listed, since the claim is
        // about what happens at disposal. The text is checked to be non-empty, so there was
        // something it could have written.
        SaveFile writer(std::string(), false, true);
        GearItem item;
        item.toJson(writer);
        EXPECT_FALSE(writer.toJsonText().empty());
    }
    EXPECT_TRUE(folder.entries().empty());
    ASSERT_EQ(chdir(previous), 0);
}

TEST(GearItemSavedForm, WritesAndReadsItsDefinition)
{
    GearItem fresh;
    EXPECT_EQ(Kiv::Solvane::Testing::recordText(fresh), R"({"xp":0,"level":1,"definition_id":""})");
    // The debug symbol is written only when it is not zero, which is why the first text lacks the
    // field.
    fresh.mDebugDefinitionSymbol = 9;
    EXPECT_EQ(Kiv::Solvane::Testing::recordText(fresh),
              R"({"xp":0,"level":1,"definition_id_debug":9,"definition_id":""})");

    struct Case {
        const char* name;
        const char* text;
        uint32_t symbol;
        uint32_t debugSymbol;
        size_t errors;
    };
    // The rows follow the order in which a definition is looked for. A def_hash of 77 wins over
    // the name beside it, a def_hash of 0 gives way to the debug symbol 9, and a name alone is
    // hashed. With none of these the symbol stays 0 and one error names the item.
    const Case cases[] = {
        {"hash", R"({"xp":5,"level":2,"def_hash":77,"definition_id":"Sword"})", 77, 0, 0},
        {"debug symbol", R"({"def_hash":0,"definition_id_debug":9})", 9, 9, 0},
        {"definition name", R"({"definition_id":"Sword"})", Kiv::Base::hashFnv1a("Sword"), 0, 0},
        {"nothing", R"({"definition_id":""})", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GearItem item;
        item.mItemId = "item-1";
        item.mDefinitionId = "kept";
        Kiv::Testing::LogCapture log;
        Kiv::Solvane::Testing::readRecordText(item, c.text);
        EXPECT_EQ(item.mDefinitionSymbol, c.symbol);
        EXPECT_EQ(item.mDebugDefinitionSymbol, c.debugSymbol);
        EXPECT_EQ(log.count(), c.errors);
        if (c.errors) {
            EXPECT_TRUE(log.contains("No Definition Id on item id (\"item-1\")"));
        }
    }
}
