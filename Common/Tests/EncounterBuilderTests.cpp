// The generated encounter: its composition over compiled chapter records
// and a fixed random sequence (stages, shimmering chances, compositions,
// budgets, waves), the faults it must survive, and the nodes it builds,
// compared with a golden dump.
#include "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EncounterDump.h"
#include "Common/Tests/EncounterFixture.h"
#include "Common/Tests/EncounterWorld.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

// The record specs are written naming only the fields that differ.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Kiv::Solvane {
namespace {

using EncounterBuilder::EncounterPlan;
using Testing::EncounterSource;
using Testing::EncounterWorld;
using Testing::MapSpec;

// One entry per composition 0..5 over one profile of score 10 whose two
// eliteness steps double and triple the cost.
EncounterSource builderSource(const MapSpec& base, const std::vector<std::string>& enemies, float score = 10.0f)
{
    // The result is one table for every test here. The entries differ only in their composition,
    // so a change in ranks between tests comes from the composition, the map or the seed. With a
    // score of 10, a common costs 10, a veteran 20 and a champion 30, which the budgets below rely
    // on.
    EncounterSource source;
    Testing::ProfileSpec profile{.name = "ProfBasic", .actor = "Enemy_Grunt", .score = score, .style = 2};
    profile.eliteness = {{.buff = "Buff_Elite_Veteran", .scoreFactor = 2.0f},
                         {.buff = "Buff_Elite_Champion", .scoreFactor = 3.0f}};
    profile.grades = {{.buff = "Buff_Grade_1"}, {.buff = ""}, {.buff = "Buff_Grade_3"}};
    profile.firstBuff = "Buff_Profile_First";
    source.profile(profile);
    for (int32_t c = 0; c <= 5; ++c)
        source.entry({.name = "EntryComp" + std::to_string(c), .weight = 1, .composition = c, .profiles = {"ProfBasic"}});
    // This entry names a profile that is never added. It sits in every source, including those
    // whose load must report no error, so a dangling profile name has to pass loading and show
    // only once the entry is chosen.
    source.entry({.name = "EntryBroken", .profiles = {"ProfNowhere"}});
    // The map is copied because callers reuse their base spec across seeds and cases; only the
    // enemy list is replaced.
    MapSpec map = base;
    map.enemies = enemies;
    source.map(EncounterWorld::kMapName, map);
    return source;
}

// The world is not read. It must be alive and prepared with load and room beforehand, since the
// roster and the chapter map are reached without it.
EncounterPlan composeIn(EncounterWorld&)
{
    EncounterRoster& roster = EncounterRoster::instance();
    // The map is read once and handed to both calls. A missing record logs an error per read, so a
    // second lookup here would break the test that expects exactly one error.
    const EncounterChapterMap map = ChapterHelpers::encounterChapterMap();
    // The roster is a shared instance, so the selection is redone for each world before compose
    // draws on it.
    roster.selectForRoom(map);
    return EncounterBuilder::compose(map, roster);
}

TEST(EncounterComposition, StageFollowsTheRoomsChapterState)
{
    // The states sit on both sides of each change: 1 and 2 straddle the step to the middle stage,
    // 4 and 5 the step to the late one.
    const struct {
        int32_t state, stage;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {7, 2}};
    MapSpec map;
    // Index 0 holds the minimum and index 1 the maximum. Setting them equal takes the random draw
    // out, so stage s has exactly s + 1 types and the type count reveals which stage was used.
    map.types[0][0] = map.types[0][1] = 1;
    map.types[1][0] = map.types[1][1] = 2;
    map.types[2][0] = map.types[2][1] = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EncounterWorld world;
        ASSERT_EQ(world.load(builderSource(map, {"EntryComp0"})), "");
        world.room(3, c.state);
        const EncounterPlan plan = composeIn(world);
        EXPECT_EQ(plan.mStage, c.stage);
        EXPECT_EQ(plan.mEnemyTypes, c.stage + 1);
        // The stage's target is divided evenly over its types, so the late stage gives each type a
        // third of it. The comparison is exact and leaves no room for a different rounding.
        EXPECT_EQ(plan.mScorePerType, map.scoreTargets[c.stage] / static_cast<float>(c.stage + 1));
        // Without a spawn, the loop below would pass with nothing checked.
        ASSERT_FALSE(plan.mSpawns.empty());
        for (const auto& spawn : plan.mSpawns)
            EXPECT_EQ(spawn.mSpec.mStageValue, map.stage[c.stage][0]);
    }
}

TEST(EncounterComposition, PowerFourRaisesTheChampionChanceTypeByType)
{
    MapSpec map;
    map.types[0][0] = map.types[0][1] = 3;
    EncounterWorld world;
    // The same entry is listed four times and still yields three types, so types need not come
    // from different entries.
    ASSERT_EQ(world.load(builderSource(map, {"EntryComp0", "EntryComp0", "EntryComp0", "EntryComp0"})), "");
    world.room(3, 1);
    // The flag has to be set before composeIn, because the chances are fixed while composing.
    world.world().setLevelInt(kRogueVar_HasActivated_Shimmering_Power4, 1);
    const EncounterPlan plan = composeIn(world);
    ASSERT_EQ(plan.mTypes.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        // w = 0.05 for Power4, u = the stage value + 0.03 per type so far.
        float u = map.stage[0][2];
        // The sum includes the current type, so the first already gets one step. With a stage
        // value s, the expected chances are s + 0.08, s + 0.11 and s + 0.14. The veteran chance
        // stays at its stage value throughout.
        for (int32_t k = 0; k <= i; ++k)
            u += 0.03f;
        EXPECT_FLOAT_EQ(plan.mTypes[i].mChampionChance, 0.05f + u);
        EXPECT_FLOAT_EQ(plan.mTypes[i].mVeteranChance, map.stage[0][1]);
    }
}

TEST(EncounterComposition, CompositionsDecideTheRanks)
{
    // A true flag only permits a rank and does not demand it; a false one requires a count of zero
    // for every seed.
    struct Case {
        const char* entry;
        bool commons, veterans, champions; // allowed
    };
    const Case cases[] = {{"EntryComp5", false, false, true},
                          {"EntryComp3", false, true, true},
                          {"EntryComp4", false, true, true},
                          {"EntryComp1", true, false, false}};
    MapSpec map;
    map.types[0][0] = map.types[0][1] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Ranks depend on random draws, so a single seed could miss a forbidden rank by luck.
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            EncounterWorld world(1, seed);
            ASSERT_EQ(world.load(builderSource(map, {c.entry})), "");
            world.room(3, 1);
            const EncounterPlan plan = composeIn(world);
            ASSERT_EQ(plan.mTypes.size(), 1u);
            const int32_t* counts = plan.mTypes[0].mCounts;
            // An empty type would satisfy all three rank checks below, so something must have been
            // bought first.
            EXPECT_GT(counts[0] + counts[1] + counts[2], 0);
            EXPECT_TRUE(c.commons || counts[0] == 0);
            EXPECT_TRUE(c.veterans || counts[1] == 0);
            EXPECT_TRUE(c.champions || counts[2] == 0);
        }
    }
}

TEST(EncounterComposition, BudgetsWavesAndTimedWaves)
{
    // Score spread 1.0: the budget is the score per type.
    {
        EncounterWorld world(1, 7);
        MapSpec map;
        ASSERT_EQ(world.load(builderSource(map, {"EntryComp0", "EntryComp2"})), "");
        world.room(3, 1);
        const EncounterPlan plan = composeIn(world);
        ASSERT_FALSE(plan.mTypes.empty());
        for (const auto& type : plan.mTypes)
            EXPECT_EQ(type.mBudget, plan.mScorePerType);
    }
    // Goal waves 1: one wave and no timed waves.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        EncounterWorld world(1, seed);
        MapSpec map;
        // Base 1 with spread 0 leaves one possible goal. The seeds still vary the other draws, so
        // this shows that no draw can turn on timed waves for a single wave.
        map.goalBase = 1;
        map.goalSpread = 0;
        ASSERT_EQ(world.load(builderSource(map, {"EntryComp0"})), "");
        world.room(3, 1);
        const EncounterPlan plan = composeIn(world);
        EXPECT_EQ(plan.mWaves, 1);
        EXPECT_FALSE(plan.mbTimedWaves);
    }
    // Over many seeds: every wave gets a spawn step; timed waves only with
    // two waves or more, their step in [4, 10).
    int timed = 0;
    int twoOrMore = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        EncounterWorld world(1, seed);
        MapSpec map;
        // The goal runs from the base up to base plus spread, here 1 to 5, so the seeds cover both
        // single-wave and multi-wave encounters.
        map.goalBase = 1;
        map.goalSpread = 4;
        map.scoreSpread = 2.0f;
        map.types[0][0] = 1;
        map.types[0][1] = 3;
        ASSERT_EQ(world.load(builderSource(map, {"EntryComp0", "EntryComp1", "EntryComp2", "EntryComp4"})), "");
        world.room(3, 1);
        const EncounterPlan plan = composeIn(world);
        std::set<int32_t> waves;
        for (const auto& spawn : plan.mSpawns) {
            EXPECT_GE(spawn.mWave, 0);
            EXPECT_LT(spawn.mWave, plan.mWaves);
            waves.insert(spawn.mWave);
        }
        // Every wave index was checked to lie in [0, mWaves), so as many distinct indices as waves
        // means none is empty. With three waves and spawns only in 0 and 2, the set would hold two
        // and fail.
        EXPECT_EQ(static_cast<int32_t>(waves.size()), plan.mWaves) << "seed " << seed;
        if (plan.mWaves >= 2)
            ++twoOrMore;
        if (plan.mbTimedWaves) {
            ++timed;
            EXPECT_GE(plan.mWaves, 2);
            EXPECT_GE(plan.mTimedStep, 4.0f);
            EXPECT_LT(plan.mTimedStep, 10.0f);
        }
    }
    // Timed waves must occur in more than half of the eligible encounters but not in all of them.
    // With 151 eligible, the integer division gives 75, so at least 76 must be timed.
    EXPECT_GT(timed, twoOrMore / 2);
    EXPECT_LT(timed, twoOrMore);
}

TEST(EncounterComposition, FiveCommonsOverThreeWavesSpreadEvenly)
{
    EncounterWorld world;
    MapSpec map;
    map.goalBase = 3;
    map.goalSpread = 0;
    map.types[0][0] = map.types[0][1] = 1;
    // Composition 1 buys only commons at 10 each, so a budget of 50 pays for exactly five.
    map.scoreTargets[0] = 50.0f;
    ASSERT_EQ(world.load(builderSource(map, {"EntryComp1"})), "");
    world.room(3, 1);
    const EncounterPlan plan = composeIn(world);
    ASSERT_EQ(plan.mTypes.size(), 1u);
    EXPECT_EQ(plan.mTypes[0].mCounts[0], 5);
    EXPECT_EQ(plan.mWaves, 3);
    std::vector<int32_t> perWave(3, 0);
    // A spawn step can carry several enemies, so counts are summed rather than steps. The checked
    // access throws on a wave outside the three instead of writing past the vector.
    for (const auto& spawn : plan.mSpawns)
        perWave.at(static_cast<size_t>(spawn.mWave)) += spawn.mSpec.mCount;
    // The order matters: 5 / 3 gives one enemy to each wave, and the remaining two come on top in
    // the last, so 1 + 1 + 3 = 5.
    EXPECT_EQ(perWave, (std::vector<int32_t>{1, 1, 3}));
    EXPECT_EQ(plan.mTotal, 5);
    EXPECT_EQ(plan.mRankTotals[0], 5);
}

TEST(EncounterComposition, FaultyDataBuildsAFiniteEncounter)
{
    struct Case {
        const char* name;
        MapSpec map;
        std::vector<std::string> enemies;
        float score;
        int32_t goalWaves; // expected, -1 unchecked
        int32_t types;     // expected, -1 unchecked
        int32_t total;     // expected, -1 unchecked
        Kiv::Base::LogLevel level; // one line of it expected; -1 none
    };
    MapSpec negativeSpread;
    // The goal must stay at the base of 2 and not fall to 2 - 3 = -1.
    negativeSpread.goalBase = 2;
    negativeSpread.goalSpread = -3;
    MapSpec inverted;
    inverted.types[0][0] = 2;
    inverted.types[0][1] = 0;
    MapSpec noWaves;
    noWaves.goalBase = 0;
    noWaves.goalSpread = 0;
    MapSpec nanTarget;
    // NaN survives the division by the type count, which is why the finiteness check below lets
    // this case through.
    nanTarget.scoreTargets[0] = std::nanf("");
    MapSpec oneType;
    oneType.types[0][0] = oneType.types[0][1] = 1;
    // In the zero-score case a purchase never lowers the budget, so spending alone would not end
    // the loop. The expected total of 1 with an error shows that it stops after a single enemy.
    const Case cases[] = {
        {"spread below 0 counts as 0", negativeSpread, {"EntryComp0"}, 10.0f, 2, -1, -1, -1},
        {"maximum types below the minimum gives the minimum", inverted, {"EntryComp0"}, 10.0f, -1, 2, -1, -1},
        {"goal waves below 1 become 1", noWaves, {"EntryComp0"}, 10.0f, 1, -1, -1, -1},
        {"a cost of 0 stops the budget loop", oneType, {"EntryComp1"}, 0.0f, -1, 1, 1, Kiv::Base::kLogError},
        {"a NaN budget composes nothing", nanTarget, {"EntryComp0"}, 10.0f, -1, -1, 0, -1},
        {"no entry composes nothing", oneType, {}, 10.0f, -1, 1, 0, Kiv::Base::kLogWarning},
        {"an unknown profile composes nothing", oneType, {"EntryBroken"}, 10.0f, -1, 1, 0, Kiv::Base::kLogWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncounterWorld world;
        ASSERT_EQ(world.load(builderSource(c.map, c.enemies, c.score)), "");
        world.room(3, 1);
        // Loading and entering the room may log too, so the log is emptied to leave only the lines
        // from composing.
        world.clearLog();
        const EncounterPlan plan = composeIn(world);
        if (c.goalWaves >= 0) {
            EXPECT_EQ(plan.mGoalWaves, c.goalWaves);
        }
        if (c.types >= 0) {
            EXPECT_EQ(plan.mEnemyTypes, c.types);
        }
        if (c.total >= 0) {
            EXPECT_EQ(plan.mTotal, c.total);
        }
        EXPECT_TRUE(std::isfinite(plan.mScorePerType) || std::isnan(c.map.scoreTargets[0]));
        for (const auto& spawn : plan.mSpawns) {
            EXPECT_GE(spawn.mWave, 0);
            EXPECT_LT(spawn.mWave, plan.mWaves);
        }
        if (c.level >= 0) {
            EXPECT_GE(world.lines(c.level).size(), 1u);
        } else {
            // Cases without an expected level forbid errors only; a warning would still pass.
            EXPECT_TRUE(world.lines(Kiv::Base::kLogError).empty());
        }
    }
}

TEST(EncounterComposition, MissingChapterMapComposesNothingWithOneError)
{
    // No load is called, so the room refers to a chapter map that has no record.
    EncounterWorld world;
    world.room(3, 1);
    world.clearLog();
    const EncounterPlan plan = composeIn(world);
    // The goal keeps its lower limit of 1 even without data, while mWaves is 0 because no spawn
    // was made. The two must not be taken for the same value.
    EXPECT_EQ(plan.mGoalWaves, 1);
    EXPECT_EQ(plan.mEnemyTypes, 0);
    EXPECT_EQ(plan.mTotal, 0);
    EXPECT_TRUE(plan.mSpawns.empty());
    EXPECT_EQ(plan.mWaves, 0);
    EXPECT_FALSE(plan.mbTimedWaves);
    // The chapter-map lookup reports the missing record, once per read.
    EXPECT_EQ(world.lines(Kiv::Base::kLogError).size(), 1u);
}

TEST(EncounterComposition, LogsTheGeneratedEncounter)
{
    EncounterWorld world;
    MapSpec map;
    map.goalBase = 2;
    map.goalSpread = 0;
    map.types[0][0] = map.types[0][1] = 2;
    ASSERT_EQ(world.load(builderSource(map, {"EntryComp0"})), "");
    world.room(3, 1);
    world.clearLog();
    composeIn(world);
    const std::vector<std::string> info = world.lines(Kiv::Base::kLogInfo);
    // This has to stop the test, since forming begin() + 5 on a shorter vector is undefined.
    ASSERT_GE(info.size(), 5u);
    // Only the first five lines are fixed, and later ones may change freely. The 30 is the first
    // stage's target of 60 shared by two types.
    EXPECT_EQ(std::vector<std::string>(info.begin(), info.begin() + 5),
              (std::vector<std::string>{"\nGENERATED ENCOUNTER\n", "--------------------------\n", "Goal Waves: 2\n",
                                        "Enemy Types: 2\n", "Score value target for each enemy: 30.000000\n"}));
}

// ------------------------------------------------------------ built nodes

class BuiltLogic {
public:
    BuiltLogic(EncounterWorld& world)
    {
        using namespace Kiv::Gameplay;
        // The component is created on the world's level and this class never frees it, so a
        // BuiltLogic must not be used after its world is gone.
        mpLogic = componentAs<CLevelLogic>(createComponent(world.world().mpLevel, CLevelLogic::sTypeIndex));
    }
    template <class Build>
    std::string dump(Build&& build)
    {
        using namespace Kiv::Gameplay;
        // The text lands in the compared output, so a failed creation shows up as a golden
        // mismatch instead of a null access.
        if (!mpLogic)
            return "no logic";
        ScratchArena scope;
        // The scope is closed by a plain call, so an early return between open and close would
        // leave it open. The dump runs after the close and may read only what outlives the scope.
        ScratchArena::open(&scope, &mpLogic->mArena);
        build(mpLogic);
        ScratchArena::close(&scope);
        return Testing::dumpLogic(mpLogic);
    }
    Kiv::Gameplay::CLevelLogic* mpLogic = nullptr;
};

std::string goldenPath() { return Kiv::Testing::sourcePath("Common/Tests/EncounterBuilder.golden"); }

// All cases append to one text that is compared as a whole, so their order and titles are part of
// the golden file, as are the seeds through the draws they give.
TEST(EncounterBuilderDump, NodesMatchTheGoldenDump)
{
    struct Case {
        const char* name;
        int32_t kind;
        uint32_t seed;
        MapSpec map;
        std::vector<std::string> enemies;
        // Cases that leave this out run in chapter state 1, which is the first stage.
        int32_t state = 1;
        bool power4 = false;
    };
    MapSpec twoTypes;
    twoTypes.goalBase = 2;
    twoTypes.goalSpread = 1;
    twoTypes.types[0][0] = twoTypes.types[0][1] = 2;
    MapSpec single;
    single.goalBase = 1;
    single.goalSpread = 0;
    single.types[0][0] = single.types[0][1] = 1;
    // A budget of 30 buys exactly one champion at 30 or three commons at 10, so this spec serves
    // compositions 1, 3 and 5 alike.
    single.scoreTargets[0] = 30.0f;
    MapSpec staged; // one type at every stage
    staged.goalBase = 1;
    staged.goalSpread = 0;
    MapSpec threeTypes;
    threeTypes.goalBase = 1;
    threeTypes.goalSpread = 0;
    threeTypes.types[0][0] = threeTypes.types[0][1] = 3;
    MapSpec threeWaves;
    threeWaves.goalBase = 3;
    threeWaves.goalSpread = 0;
    threeWaves.types[0][0] = threeWaves.types[0][1] = 1;
    threeWaves.scoreTargets[0] = 50.0f;
    // With the spread set to 0 below, the goal is exactly two waves. Whether they are timed hangs
    // on the seed, so adding or reordering random draws in the builder can make this case lose its
    // purpose.
    MapSpec timedWaves = twoTypes; // this seed draws timed waves
    timedWaves.goalSpread = 0;
    // Every stage is filled, not just the first, because the staged cases run in chapter states 4
    // and 7. This must come before the case table, which copies the specs.
    for (MapSpec* map : {&staged, &threeTypes})
        for (auto& types : map->types)
            types[0] = types[1] = map == &staged ? 1 : 3;
    const Case cases[] = {
        {"two types over two or three waves", 1, 3, twoTypes, {"EntryComp0", "EntryComp2"}},
        {"one type in one wave, kind 3", 3, 5, single, {"EntryComp1"}},
        {"no entry", 1, 1, single, {}},
        {"chapter state 4: the middle stage", 1, 2, staged, {"EntryComp0"}, 4},
        {"chapter state 7: the late stage", 1, 2, staged, {"EntryComp0"}, 7},
        {"Power4 over three types", 1, 4, threeTypes, {"EntryComp0", "EntryComp0", "EntryComp0"}, 1, true},
        {"composition 5: champions only", 1, 6, single, {"EntryComp5"}},
        {"composition 3: no commons", 1, 6, single, {"EntryComp3"}},
        {"five commons over three waves", 1, 1, threeWaves, {"EntryComp1"}},
        {"two waves, timed", 1, 9, timedWaves, {"EntryComp0", "EntryComp2"}},
    };
    std::ostringstream out;
    out << "# Generated encounters: per case its title, then each node with its\n"
           "# kind and event (or set) and its blocks, nested under LB_If and\n"
           "# LB_BehaviorList. Rewrite with KIV_WRITE_GOLDEN=1.\n";
    for (const Case& c : cases) {
        EncounterWorld world(c.kind, c.seed);
        ASSERT_EQ(world.load(builderSource(c.map, c.enemies)), "");
        world.room(3, c.state);
        if (c.power4)
            world.world().setLevelInt(kRogueVar_HasActivated_Shimmering_Power4, 1);
        // build receives only the logic, so the room's selection must already be in the shared
        // roster.
        EncounterRoster::instance().selectForRoom(ChapterHelpers::encounterChapterMap());
        Testing::EncounterRecorder recorder;
        BuiltLogic logic(world);
        out << "== " << c.name << "\n" << logic.dump([](Kiv::Gameplay::CLevelLogic* l) { EncounterBuilder::build(l); });
        // The totals reach the level; the overrides are reset.
        EXPECT_GE(LevelVariables::getInt(EncounterIds::kScriptVar_EncounterBuilder_CommonCount, -1), 0);
        // The fallback differs from the expected value on purpose: an unset variable would read as
        // 0 and fail, so passing proves that -1 was written. The common count above uses -1 as its
        // fallback in the same way.
        EXPECT_EQ(LevelVariables::getInt(EncounterSpawner::kScriptVar_EncounterBuilder_Team, 0), -1);
    }
    // Only the presence of the variable counts, so even a value of 0 rewrites the file. The run
    // then returns without comparing, and the new dump has to be read by hand.
    if (std::getenv("KIV_WRITE_GOLDEN")) {
        std::ofstream(goldenPath()) << out.str();
        return;
    }
    // If the file cannot be opened, the golden text stays empty and the comparison fails.
    std::ifstream in(goldenPath());
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

TEST(EncounterBuilderDump, LinkedByName)
{
    // The builder is looked up in the registry's linked list by its name, without calling it. A
    // null name is replaced first, because building a std::string from a null pointer is
    // undefined.
    bool found = false;
    for (const Kiv::Gameplay::DefinitionListNode* node = Kiv::Gameplay::LevelLogicDefinitionRegistry::list(); node;
         node = node->mpNext)
        found = found || std::string(node->mpName ? node->mpName : "") == "Rogue_EncounterBuilder";
    EXPECT_TRUE(found);
    EXPECT_EQ(EncounterIds::waveEventId(0), Kiv::Base::hashFnv1a("encounterSpawner_TriggerWave_0"));
    // A two-digit index shows that the number is appended in plain decimal, without padding.
    EXPECT_EQ(EncounterIds::waveEventId(12), Kiv::Base::hashFnv1a("encounterSpawner_TriggerWave_12"));
}

TEST(EncounterBuilderDump, IdsAreTheGivenValues)
{
    using namespace EncounterIds;
    // Given ids that are not the hashes of their labels stay as given.
    EXPECT_EQ(encounterSpawner_LastTriggeredWave, 0xe398efe4u);
    EXPECT_EQ(encounterSpawner_RemainingEncounterEnemies, 0xe74ef6f7u);
    EXPECT_EQ(encounterSpawner_RemainingWaveEnemies, 0x9774b29au);
    EXPECT_EQ(advanceWave, 0x65423a1bu);
    EXPECT_EQ(encounterSpawner_Enemies, 0x69d04a78u);
    EXPECT_EQ(RogueEvent_OnEncounterComplete, 0x21bbedbcu);
    EXPECT_EQ(LogicEvent_OnAllHeroesDown, 0xc13ae4d7u);
    // Unlike the seven above, this id does equal the hash of its label, so it is checked against
    // the hash.
    EXPECT_EQ(encounterSpawner_CurrentWave, Kiv::Base::hashFnv1a("encounterSpawner_CurrentWave"));
}

} // namespace
} // namespace Kiv::Solvane
