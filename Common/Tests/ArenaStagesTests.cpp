// The arena's stages and encounter helpers: the fourteen combat and
// miniboss stages built against a golden dump (with the shipped profiles),
// the helpers' tables (lightning, weather, the random profile keys) and a
// missing profile.
#include "Common/Behaviors/LevelLogic/ArenaChallengeSteps.h"
#include "Common/Behaviors/LevelLogic/ArenaEncounter.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaChallenge_City.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaChallenge_Sewer.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaChallenge_Zorva.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EncounterWorld.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "Common/Tests/MinibossDump.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using namespace ArenaEncounter;

// The comparison and the rewrite both use this path, so a run with KIV_WRITE_GOLDEN set replaces
// the very file that later runs compare against.
std::string goldenPath() { return Kiv::Testing::sourcePath("Common/Tests/ArenaStages.golden"); }

// The builder is called through its pointer and the name is not looked up anywhere in this file.
// The name serves as the section heading in the dump and as the label in failure messages, so
// changing it changes the golden text.
struct Stage {
    const char* mpName;
    void (*mBuild)(G::CLevelLogic*);
};
// The order here is the order of the sections in the golden file. Adding, moving or renaming a row
// means the golden has to be rewritten.
const Stage kStages[] = {
    {"Arena_Challenge_001_Combat_001", &ArenaChallenges::Zorva::buildCombat001},
    {"Arena_Challenge_001_Combat_002", &ArenaChallenges::Zorva::buildCombat002},
    {"Arena_Challenge_001_Combat_003", &ArenaChallenges::Zorva::buildCombat003},
    {"Arena_Challenge_001_Combat_004", &ArenaChallenges::Zorva::buildCombat004},
    {"Arena_Challenge_001_Miniboss_001", &ArenaChallenges::Zorva::buildMiniboss001},
    {"Arena_Challenge_001_Miniboss_002", &ArenaChallenges::Zorva::buildMiniboss002},
    {"Arena_Challenge_001_Miniboss_003", &ArenaChallenges::Zorva::buildMiniboss003},
    {"Arena_Challenge_001_Miniboss_004", &ArenaChallenges::Zorva::buildMiniboss004},
    {"Arena_Challenge_001_Miniboss_005", &ArenaChallenges::Zorva::buildMiniboss005},
    {"Arena_City_Combat_001", &ArenaChallenges::City::buildCombat001},
    {"Arena_City_Miniboss_001", &ArenaChallenges::City::buildMiniboss001},
    {"Arena_Sewers_Combat_001", &ArenaChallenges::Sewer::buildCombat001},
    {"Arena_Sewers_Combat_002", &ArenaChallenges::Sewer::buildCombat002},
    {"Arena_Sewers_Miniboss_001", &ArenaChallenges::Sewer::buildMiniboss001},
};

TEST(ArenaStages, TheFourteenBuildsMatchTheGoldenDump)
{
    // The sections of the whole table gather in one stream and are compared once at the end, so a
    // mismatch prints both complete texts.
    std::ostringstream out;
    out << "# Arena combat and miniboss stages: per stage each node with its kind\n"
           "# and event (or set) and its blocks, nested under LB_If and\n"
           "# LB_BehaviorList, built with the shipped profiles and no arena\n"
           "# manager (seed 7). Rewrite with KIV_WRITE_GOLDEN=1.\n";
    for (const Stage& stage : kStages) {
        // A new world per stage restarts the random source from seed 7. A stage's dump therefore
        // does not depend on how many draws the stages before it made, and inserting a stage
        // leaves the other sections as they were.
        Testing::EncounterWorld world(12, 7, GameRole::kHost, true);
        // A failed ASSERT returns from the test here, ahead of the rewrite branch below, so a
        // half-built dump cannot replace the golden file.
        ASSERT_TRUE(world.ready());
        // The recorder is not passed to anything. It has to be alive while buildAndDump runs, so
        // it is declared before that call and inside the loop, after the world it goes with.
        Testing::MinibossRecorder recorder;
        out << "== " << stage.mpName << "\n" << Testing::buildAndDump(world, stage.mBuild);
        // Every profile of the stages is shipped.
        for (const std::string& line : world.lines(Kiv::Base::kLogWarning))
            EXPECT_EQ(line.find("No actor scaling profile"), std::string::npos) << stage.mpName << ": " << line;
    }
    // The variable counts as set whatever its value, so KIV_WRITE_GOLDEN=0 rewrites too. A rewrite
    // run returns without comparing, though the profile expectations above have already been
    // checked.
    if (std::getenv("KIV_WRITE_GOLDEN")) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the test returns.
        std::ofstream(goldenPath()) << out.str();
        return;
    }
    std::ifstream in(goldenPath());
    std::stringstream golden;
    // If the golden file cannot be opened, nothing is copied and the golden text stays empty. The
    // comparison then fails, because the built text has at least its heading.
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

// The boss stages share the Stage type with the table above but have a golden file of their own,
// so a change to a boss stage leaves the combat and miniboss dump alone.
const Stage kBossStages[] = {
    {"Arena_Challenge_001_Boss_001", &ArenaChallenges::Zorva::buildBoss001},
    {"Arena_Challenge_001_Boss_002", &ArenaChallenges::Zorva::buildBoss002},
    {"Arena_Challenge_001_Boss_003", &ArenaChallenges::Zorva::buildBoss003},
    {"Arena_Encounter_Boss_Ruzz_001", &ArenaChallenges::Sewer::buildBossRuzz001},
};

std::string bossGoldenPath() { return Kiv::Testing::sourcePath("Common/Tests/ArenaBossStages.golden"); }

// The closing line break of a dump adds no empty entry: "a\nb\n" gives two lines. Empty text gives
// an empty vector, and blank lines in the middle are kept, so indexes match the dump.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The index of the first line starting with the text at or after `from`;
// the line count when there is none.
size_t findLine(const std::vector<std::string>& lines, const std::string& start, size_t from = 0)
{
    // rfind with position 0 can match only at the start of the line, which makes this a prefix
    // test. Leading spaces are part of the prefix, so a block two spaces deep is not mistaken for
    // one nested four deep.
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0)
            return i;
    return lines.size();
}

TEST(ArenaStages, TheFourBossStagesMatchTheGoldenDump)
{
    std::ostringstream out;
    out << "# Arena boss stages: per stage each node with its kind and event (or\n"
           "# set) and its blocks, built with the shipped profiles and no arena\n"
           "# manager (seed 7). Rewrite with KIV_WRITE_GOLDEN=1.\n";
    for (const Stage& stage : kBossStages) {
        Testing::EncounterWorld world(12, 7, GameRole::kHost, true);
        ASSERT_TRUE(world.ready());
        Testing::MinibossRecorder recorder;
        out << "== " << stage.mpName << "\n" << Testing::buildAndDump(world, stage.mBuild);
        for (const std::string& line : world.lines(Kiv::Base::kLogWarning))
            EXPECT_EQ(line.find("No actor scaling profile"), std::string::npos) << stage.mpName << ": " << line;
    }
    // The same variable drives both golden tests, so one run with it set rewrites both files
    // unless a test filter leaves one out.
    if (std::getenv("KIV_WRITE_GOLDEN")) {
        std::ofstream(bossGoldenPath()) << out.str();
        return;
    }
    std::ifstream in(bossGoldenPath());
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

TEST(ArenaStages, EachZorvaBossStageSpawnsTheBossThenOpensTheBarAndClosesItBeforeTheWin)
{
    struct Case {
        const char* name;
        void (*build)(G::CLevelLogic*);
        const char* variant;
    };
    // The three stages are expected to differ in the variant buff; the other lines checked below
    // are the same for the three.
    const Case cases[] = {{"001", &ArenaChallenges::Zorva::buildBoss001, "Buff_Zorva_Variant_Kunai"},
                          {"002", &ArenaChallenges::Zorva::buildBoss002, "Buff_Zorva_Variant_Flame"},
                          {"003", &ArenaChallenges::Zorva::buildBoss003, "Buff_Zorva_Variant_Shadow"}};
    // The full list is needed for the count further down: a stage that carried its own variant and
    // a second one would still pass the check at the fixed offset.
    const char* variants[] = {"Buff_Zorva_Variant_Kunai", "Buff_Zorva_Variant_Flame", "Buff_Zorva_Variant_Shadow"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::EncounterWorld world(12, 7, GameRole::kHost, true);
        ASSERT_TRUE(world.ready());
        Testing::MinibossRecorder recorder;
        const std::vector<std::string> lines = splitLines(Testing::buildAndDump(world, c.build));
        // The boss group, in its order, on the primary spawn trigger.
        const size_t group = findLine(lines, "Custom 0x3ba965aa");
        // This covers a group that is missing as well as one cut short. When findLine finds
        // nothing it returns the line count, and adding 7 keeps that out of range. The highest
        // index read below is group + 6.
        ASSERT_LT(group + 7, lines.size());
        // The comparison stops after the team because the dumped line goes on with further spawn
        // parameters, which are left to the golden file. The asterisks belong to the hashed name.
        EXPECT_EQ(lines[group + 1].rfind("  LB_SpawnActor archetype 0xd2a23405 actor " +
                                             Testing::hex(Kiv::Base::hashFnv1a("*Boss_Zorva*")) + " team 0",
                                         0),
                  0u)
            << lines[group + 1];
        EXPECT_EQ(lines[group + 2], "  LB_TrackSelectedActors 0x493228de");
        const char* buffs[] = {"Buff_Boss", "Buff_ActorScaling_Arena", c.variant};
        // The buffs sit at group + 3 to group + 5, in the order of the array. For stage 002 the
        // last one, at group + 5, must be the Flame variant.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(lines[group + 3 + i].rfind("  LB_ApplyBuff " + Testing::hex(Kiv::Base::hashFnv1a(buffs[i])), 0),
                      0u)
                << lines[group + 3 + i];
        EXPECT_EQ(lines[group + 6], "  LB_SetupBossHUDHealth");
        // Exactly one variant in the whole stage.
        int found = 0;
        for (const char* variant : variants)
            for (const std::string& line : lines)
                found += line.find("LB_ApplyBuff " + Testing::hex(Kiv::Base::hashFnv1a(variant))) != std::string::npos;
        // Each matching line adds one, over three variants and the whole dump. Together with the
        // check at group + 5, a total of 1 means that the expected variant is the one present and
        // that it is applied once.
        EXPECT_EQ(found, 1);
        // The bar's close is added before the completion on the same set, so
        // the boss's death runs it first; the group counts in no set total.
        const size_t close = findLine(lines, "AllTrackedActorsDead 0x493228de");
        ASSERT_LT(close + 1, lines.size());
        EXPECT_EQ(lines[close + 1], "  LB_CloseBossHUDHealth");
        // The search starts one line after the first match; starting at `close` itself would
        // return the same node again.
        const size_t win = findLine(lines, "AllTrackedActorsDead 0x493228de", close + 1);
        ASSERT_LT(win, lines.size());
        // The line count is findLine's answer for "not there", so these two checks assert absence.
        // The two-space prefix limits the first one to blocks directly under a node.
        EXPECT_EQ(findLine(lines, "  LB_TrackSelectedActors 0x823e034c"), lines.size());
        EXPECT_EQ(findLine(lines, "Custom 0x3520b8bf"), lines.size());
    }
}

TEST(ArenaStages, TheRuzzBossStageGivesItsBossTheBossSetTreatment)
{
    Testing::EncounterWorld world(12, 7, GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    Testing::MinibossRecorder recorder;
    const std::vector<std::string> lines = splitLines(Testing::buildAndDump(world, &ArenaChallenges::Sewer::buildBossRuzz001));
    // Four spaces mean that this spawn is nested inside another block, unlike the Zorva bosses,
    // whose spawn stands directly under its node.
    const size_t spawn = findLine(lines, "    LB_SpawnActor archetype 0xd2a23405 actor " +
                                             Testing::hex(Kiv::Base::hashFnv1a("*Ruzz*")));
    // The bound also rejects a spawn that was not found. Offsets 3 to 6 after the spawn are not
    // checked in this test and are left to the golden dump.
    ASSERT_LT(spawn + 12, lines.size());
    // The set-member spawn's random delay comes first.
    EXPECT_EQ(lines[spawn - 1], "    LB_Delay 0 2");
    EXPECT_EQ(lines[spawn + 1], "    LB_TrackSelectedActors 0x493228de");
    // Here the boss joins a second set as well, the one the Zorva boss group is checked not to
    // join.
    EXPECT_EQ(lines[spawn + 2], "    LB_TrackSelectedActors 0x823e034c");
    // The duration is part of the expected text: the first two buffs are applied with -1, while
    // Buff_Undying must carry exactly 4.5.
    const std::pair<const char*, const char*> boss[] = {
        {"Buff_HidePlaque", "dur -1"}, {"Buff_Boss", "dur -1"}, {"Buff_Undying", "dur 4.5"}};
    // These three lines are spawn + 7 to spawn + 9, so the health bar block checked next follows
    // directly at spawn + 10.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(lines[spawn + 7 + i].rfind("    LB_ApplyBuff " + Testing::hex(Kiv::Base::hashFnv1a(boss[i].first)) +
                                                  " " + boss[i].second,
                                              0),
                  0u)
            << lines[spawn + 7 + i];
    EXPECT_EQ(lines[spawn + 10], "    LB_SetupBossHUDHealth");
    // The bar closes on the same death before the stage is won.
    const size_t close = findLine(lines, "AllTrackedActorsDead 0x493228de");
    ASSERT_LT(close + 1, lines.size());
    EXPECT_EQ(lines[close + 1], "  LB_CloseBossHUDHealth");
    const size_t win = findLine(lines, "AllTrackedActorsDead 0x493228de", close + 1);
    // The win event is the second line under the completion node, hence the bound of win + 2.
    ASSERT_LT(win + 2, lines.size());
    EXPECT_EQ(lines[win + 2], "  LB_TriggerCustomEvent 0x6d7999c5 broadcast");
}

TEST(ArenaStages, EveryStageProfileIsShippedUnderItsHash)
{
    Testing::EncounterWorld world(12, 1, GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    // A null name is how profileActorName answers for a hash it has no profile for. The hash is
    // printed so that a failure says which table entry is at fault.
    for (uint32_t i = 0; i < ArenaChallenges::kStageProfileCount; ++i)
        EXPECT_NE(profileActorName(ArenaChallenges::kStageProfiles[i]), nullptr)
            << Testing::hex(ArenaChallenges::kStageProfiles[i]);
    // And the three picks of every random key.
    for (const uint32_t key : {0xb3e3fd97u, 0xb4e3ff2au, 0x6db6c714u, 0x65086e83u})
        for (int draw = 0; draw < 3; ++draw)
            EXPECT_NE(profileActorName(resolveRandomKey(key, draw)), nullptr) << Testing::hex(key) << " " << draw;
}

TEST(ArenaEncounterTables, LightningWeatherAndRandomKeys)
{
    // The four rolls test both ends and the edge between them: 25 still gives lightning and 26
    // does not.
    EXPECT_TRUE(lightningFor(0));
    EXPECT_TRUE(lightningFor(25));
    EXPECT_FALSE(lightningFor(26));
    EXPECT_FALSE(lightningFor(100));
    // Indexed by the roll: 0 gives 1, 1 gives 3, 2 gives 2, and 3 to 5 give 0.
    const int32_t weather[] = {1, 3, 2, 0, 0, 0};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(weatherFor(r), weather[r]) << r;

    struct Key {
        uint32_t mKey;
        uint32_t mPicks[3];
    };
    // The picks are written out as literals, so a change in the order of a key's picks fails here
    // even if the same three profiles remain.
    const Key keys[] = {
        {0xb3e3fd97, {0x3e97c4fe, 0x63b12044, 0x4f9671d7}},
        {0xb4e3ff2a, {0xe09f7fc9, 0xfdae411b, 0x6598d310}},
        {0x6db6c714, {0x45b63603, 0xf6834b5d, 0xb1ad63aa}},
        {0x65086e83, {0x275282e2, 0x7253759c, 0xf4db2dfb}},
    };
    for (const Key& key : keys) {
        EXPECT_TRUE(isRandomKey(key.mKey));
        // The draws run past 3 to check the wrap: draw 4 must give the pick at index 1, because 4
        // % 3 is 1.
        for (int draw = 0; draw < 6; ++draw)
            EXPECT_EQ(resolveRandomKey(key.mKey, draw), key.mPicks[draw % 3]);
    }
    // Any other hash stands.
    EXPECT_FALSE(isRandomKey(ArenaChallenges::Profiles::RatsFeral));
    // A hash that is not a random key comes back unchanged, so callers can pass any entry through
    // resolveRandomKey.
    EXPECT_EQ(resolveRandomKey(ArenaChallenges::Profiles::RatsFeral, 2), ArenaChallenges::Profiles::RatsFeral);
}

TEST(ArenaEncounterTables, RatsAndAlliesComeAtTheStoredPositionOrTheOrigin)
{
    Testing::EncounterWorld world(12, 1);
    ASSERT_TRUE(world.ready());
    // Neither location variable has been written yet, so these reads take the fallback.
    const Kiv::Math::Vector3 none = enemySpawnLocation();
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
    EXPECT_EQ(allySpawnLocation().x, 0.0f);
    // The two variables get different values, so a function reading the other's variable would
    // fail. The calls below must see the new values, which shows the location is read anew at each
    // call.
    G::ScriptVariables::applyToTable(&world.world().mpLevel->mVariables, 1, kScriptVar_Arena_EnemySpawnLocation,
                                     Kiv::Math::Vector3{3.0f, 0.0f, -2.0f});
    G::ScriptVariables::applyToTable(&world.world().mpLevel->mVariables, 1, kScriptVar_Arena_AllySpawnLocation,
                                     Kiv::Math::Vector3{-1.0f, 0.0f, 5.0f});
    EXPECT_EQ(enemySpawnLocation().x, 3.0f);
    EXPECT_EQ(enemySpawnLocation().z, -2.0f);
    EXPECT_EQ(allySpawnLocation().x, -1.0f);
    EXPECT_EQ(allySpawnLocation().z, 5.0f);
}

TEST(ArenaEncounterTables, AMissingProfileIsSkippedWithOneWarning)
{
    Testing::EncounterWorld world(12, 1);
    ASSERT_TRUE(world.ready());
    Testing::MinibossRecorder recorder;
    // Warnings logged while the world was set up would spoil the exact count below.
    world.clearLog();
    // This world is created without the argument that the tests on shipped profiles pass, and the
    // hash is an arbitrary one that must find no profile.
    const SetEntry entries[] = {{0x12345678, 0}};
    const std::string dump = Testing::buildAndDump(
        world, [&](G::CLevelLogic* logic) { addEnemySet(logic, ArenaEvent_SpawnTrigger_A_Start, entries, 1, 0); });
    // The set still counts itself; no member spawn is built.
    EXPECT_EQ(dump.find("LB_SpawnActor"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Custom " + Testing::hex(ArenaEvent_UpdateEnemySetCount)), std::string::npos) << dump;
    const std::vector<std::string> warnings = world.lines(Kiv::Base::kLogWarning);
    // The count is asserted, not just expected, because the next line indexes the first warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("12345678"), std::string::npos) << warnings[0];
}

} // namespace
} // namespace Kiv::Solvane
