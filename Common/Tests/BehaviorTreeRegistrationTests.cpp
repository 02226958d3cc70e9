// The game's tree table: names in registration order under their lookup2
// keys, empty rows skipped, replacement and case-sensitive lookup, a
// controller whose tree name is unknown, and the session's teardown.
#include "Common/Behaviors/AI/BehaviorTreeRegistration.h"
#include "Common/Helpers/GameModule.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;

// A process-wide tree table is filled with rows, trees are built from it by name, and a log of the
// builders that ran shows which row answered. The test builders append to this shared log, and the
// fixture's build helper clears it, builds into a fresh tree and returns what was added.
// Registration must come before a build or a controller's setBehavior, since both look the name up
// at that moment. The table outlives a single test, so the fixture empties it before and after
// each one.
std::vector<std::string> gBuilt;

void buildFirst(BehaviorTreeBuilder& builder, const char*)
{
    gBuilt.push_back("first");
    // The node becomes the tree's root, which the controller test later checks for.
    builder.add(builder.create<SequenceNode>());
}

void buildSecond(BehaviorTreeBuilder& builder, const char* config)
{
    // The configuration goes into the log to show that it reaches the builder. Null is logged as
    // "-", because a std::string can't be made from a null pointer.
    gBuilt.push_back(std::string("second:") + (config ? config : "-"));
    builder.add(builder.create<SelectorNode>());
}

// Adds no node, so its run can be seen in the log alone.
void buildAmbush(BehaviorTreeBuilder&, const char*) { gBuilt.push_back("ambush"); }

class BehaviorTreeRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BehaviorTreeRegistry::clear();
        gBuilt.clear();
    }
    // Leaves no row behind that points to this file's builders.
    void TearDown() override { BehaviorTreeRegistry::clear(); }
    // Builds into a fresh tree; the builders that ran.
    std::vector<std::string> build(const char* name, const char* config = nullptr)
    {
        // Clearing first means an empty result stands for "no builder ran", whatever earlier
        // builds or controllers logged.
        gBuilt.clear();
        BehaviorTree tree;
        BehaviorTreeRegistry::build(&tree, name, config);
        return gBuilt;
    }
};

TEST_F(BehaviorTreeRegistrationTest, TheTableNamesTheGamesTreesInOrder)
{
    const char* const expected[] = {
        "Nibbots",      "SuperSoldier",  "RabidRat",          "FeralRat",
        "TS_Daggers",   "TS_Shuriken",   "TS_Sword",          "TS_Spear",
        "GV_Axe",       "GV_Crossbow",   "GV_Mace",           "GV_Polearm",
        "GC_DualSword", "AstralWraith",  "SimpleMover_Whirlwind", "SimpleMover_Chaser",
        "Boss_Morthane", "Boss_Zorva",   "Boss_Tazlo",        "Boss_Wendolvast",
        "Mirefang",     "Mirefang_AmbushTest", "Ruzz_Default", "Boss_GrimVelkMech",
        "Unified_Combat", "Unified_Support",
    };
    // A row added to or dropped from the game's table stops the build here until the list above
    // matches it.
    static_assert(std::size(expected) == kBehaviorTreeCount);
    const BehaviorTreeRow* rows = behaviorTreeTable();
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < kBehaviorTreeCount; ++i) {
        EXPECT_STREQ(rows[i].mpName, expected[i]) << i;
        keys.push_back(Kiv::Base::hashLookup2(rows[i].mpName, uint32_t(std::strlen(rows[i].mpName)), 0x12345678u));
    }
    // Every name has a key of its own.
    std::sort(keys.begin(), keys.end());
    // Sorting puts equal keys side by side, so a search for neighbours finds any duplicate. Two
    // names with one key could not be told apart by key.
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    // Rows without a builder register nothing.
    registerBehaviorTrees();
    for (uint32_t i = 0; i < kBehaviorTreeCount; ++i) {
        if (!rows[i].mBuilder) {
            EXPECT_TRUE(build(rows[i].mpName).empty()) << rows[i].mpName;
        }
    }
}

TEST_F(BehaviorTreeRegistrationTest, RowsRegisterInOrderAndLookupIsExact)
{
    // The rows include a name without a builder, a builder without a name and a name given twice.
    // The two incomplete rows must be passed over without ending the registration, as the rows
    // behind them are still expected to work.
    const BehaviorTreeRow rows[] = {
        {"Unified_Combat", &buildFirst}, {"Mirefang", &buildFirst},      {"Skipped", nullptr},
        {nullptr, &buildFirst},          {"Unified_Combat", &buildSecond}, {"Mirefang_AmbushTest", &buildAmbush},
    };
    registerBehaviorTreeRows(rows, uint32_t(std::size(rows)));
    struct Case {
        const char* name;
        const char* config;
        std::vector<std::string> built;
    };
    // Both builders were registered as "Unified_Combat", but just the second runs. The near misses
    // check that neither a change of case nor a shortened name finds a row.
    const Case cases[] = {
        {"Unified_Combat", "Personality", {"second:Personality"}}, // the later row replaced the first
        {"Unified_Combat", nullptr, {"second:-"}},
        {"Mirefang", nullptr, {"first"}},
        {"Mirefang_AmbushTest", nullptr, {"ambush"}},
        {"unified_combat", nullptr, {}},
        {"Mirefang_Ambush", nullptr, {}},
        {"Skipped", nullptr, {}},
        {"", nullptr, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build(c.name, c.config), c.built) << c.name;
}

TEST_F(BehaviorTreeRegistrationTest, AnUnknownTreeLeavesARootlessControllerThatDoesNothing)
{
    Kiv::Solvane::Testing::SolvaneWorld world;
    ASSERT_TRUE(world.ready());
    const BehaviorTreeRow rows[] = {{"Unified_Combat", &buildFirst}};
    registerBehaviorTreeRows(rows, 1);
    auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(actor, nullptr);
    auto* known = componentAs<CBehaviorTreeController>(createComponent(actor, CBehaviorTreeController::sTypeIndex));
    auto* unknown = componentAs<CBehaviorTreeController>(createComponent(actor, CBehaviorTreeController::sTypeIndex));
    ASSERT_TRUE(known && unknown);
    // The control: the same actor and table give this controller a root, so the other one's
    // missing root is due to its name, which has one underscore more.
    known->setBehavior(actor, "Unified_Combat", nullptr);
    unknown->setBehavior(actor, "Unified_Combat_", nullptr);
    EXPECT_NE(known->mTree.mpRoot, nullptr);
    EXPECT_EQ(unknown->mTree.mpRoot, nullptr);
    // Created after both setBehavior calls, so it counts the packets of the tick alone.
    Kiv::Testing::RecordingPacketSink sink;
    // A tree without a root can still be ticked: the call returns true, while the last result
    // stays None.
    EXPECT_TRUE(unknown->mTree.tick());
    EXPECT_EQ(unknown->mTree.mLastResult, BehaviorStatus::None);
    EXPECT_EQ(sink.count(), 0u);

    // The session's teardown empties the table: nothing builds after it.
    clearRegistries();
    // This name gave a controller its root a moment ago, so finding nothing now is the teardown's
    // effect.
    EXPECT_TRUE(build("Unified_Combat").empty());
}

} // namespace
} // namespace Kiv::Solvane
