// The boss and elite trees ticked in a small world where the scenarios
// cannot go: the seeded odds of Zorva's melee table and of the wraith's
// heavy cast, bad input (no ability set, no level logic, no locator), and
// the kept orders of the two-boss set-up and Ruzz's threshold flag.
#include "Common/Behaviors/AI/BossTrees.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/AiTreeScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Kiv::Testing::AiTreeScene;
using Record = AiTreeScene::Record;
using Names = std::vector<std::string>;

constexpr float kStep = 0.1f;

// An ability that was never played has no entry, so at() throws for it while count() gives 0. The
// tests pick between the two accordingly.
std::map<std::string, int> playCounts(const std::vector<Record>& records)
{
    std::map<std::string, int> counts;
    for (const Record& record : records)
        if (record.mKind == Record::kPlay)
            ++counts[record.mName];
    return counts;
}

// Order and repeats are kept, so a comparison with a one-name list also proves that the event came
// exactly once.
Names events(const std::vector<Record>& records)
{
    Names names;
    for (const Record& record : records)
        if (record.mKind == Record::kLevelEvent)
            names.push_back(record.mName);
    return names;
}

// A variable that was never written reads as 0, the same as one that was cleared. The bytes are
// copied out with memcpy because the memory hands back an untyped pointer.
int32_t variable(const AiTreeScene::Mob* mob, uint32_t key)
{
    const void* value = mob->mpContext->mMemory.find(key, false);
    int32_t result = 0;
    if (value)
        std::memcpy(&result, value, sizeof(result));
    return result;
}

// With `shippedData` the world starts on the game's data, whose descriptors
// the buffs a tree applies need.
std::unique_ptr<AiTreeScene> scene(const Names& abilities, uint32_t seed = 17, bool shippedData = false)
{
    // One square floor around the origin, where these tests put their mobs.
    const std::vector<AiTreeScene::Floor> floors{{-80.0f, -80.0f, 80.0f, 80.0f}};
    auto made = std::make_unique<AiTreeScene>(abilities, seed, floors, 0.5f, Names{}, shippedData);
    EXPECT_TRUE(made->ready());
    return made;
}

TEST(BossTreeOddsTest, ZorvasNormalMeleeTriesDashAttackAndCleaveFirstTwoToThreeToOne)
{
    auto world = scene({"Zorva_Dash_Attack", "Zorva_Attack", "Zorva_Cleave"});
    world->hero(0, 5);
    AiTreeScene::Mob* boss = world->mob("Boss_Zorva", 0, 0);
    // Holding the boss in place keeps the enemy at distance 5 for the whole run, so each turn is
    // decided in the same situation.
    world->give(boss->mpActor, "Buff_LockMovement");
    // Each step outlasts the 1.2-1.6 s cooldown: one turn a step.
    constexpr int kTurns = 6000;
    const std::map<std::string, int> counts = playCounts(world->run(kTurns, 1.7f));
    int total = 0;
    for (const auto& [name, count] : counts)
        total += count;
    // One play in each step: a turn without a play, or with two, would shift the odds checked
    // below.
    EXPECT_EQ(total, kTurns);
    // Two, three and one of the six rows; about 3 standard deviations.
    EXPECT_NEAR(counts.at("Zorva_Dash_Attack"), kTurns * 2 / 6, 120);
    // The product is taken before the division, so the integer arithmetic is exact: 6000 * 3 / 6 =
    // 3000. The standard deviation at one half is about 39, which makes 120 roughly three of them.
    EXPECT_NEAR(counts.at("Zorva_Attack"), kTurns * 3 / 6, 120);
    // The expected 1000 has a smaller spread, about 29, hence the tighter tolerance.
    EXPECT_NEAR(counts.at("Zorva_Cleave"), kTurns * 1 / 6, 100);
}

TEST(BossTreeOddsTest, TheWraithAtTenCastsHeavyFirstInTwoOfFiveAttempts)
{
    // All six casts are on offer, so a count of zero below means that the tree did not choose the
    // ability, not that the wraith lacked it.
    auto world = scene({"Astral_HeavyCast", "Astral_LightCast", "Astral_Teleport_Aggressive",
                        "Astral_Teleport_Evasive", "Astral_Teleport", "Astral_CloseCombat"});
    world->hero(0, 10);
    AiTreeScene::Mob* wraith = world->mob("AstralWraith", 0, 0);
    world->give(wraith->mpActor, "Buff_LockMovement");
    // One attempt a step gives 5000 * 2 / 5 = 2000 expected heavy casts with a standard deviation
    // of about 35, so 110 is a little over three.
    constexpr int kAttempts = 5000; // each step outlasts the 1.6-2.4 s cooldown
    const std::map<std::string, int> counts = playCounts(world->run(kAttempts, 2.5f));
    EXPECT_NEAR(counts.at("Astral_HeavyCast"), kAttempts * 2 / 5, 110);
    EXPECT_EQ(counts.count("Astral_Teleport"), 0u);
    EXPECT_EQ(counts.count("Astral_CloseCombat"), 0u);
}

// ------------------------------------------------------------ bad input

struct TreeCase {
    const char* tree;
    // Given to the mob before its first tick, to put it in the phase or variant under test. Empty
    // where the tree needs none.
    std::vector<const char*> buffs;
};

const TreeCase kTreeCases[] = {
    {"Boss_Tazlo", {"Buff_Phase1_TWFight"}},
    {"Boss_Wendolvast", {"Buff_Phase3_TWFight"}},
    {"Boss_Zorva", {"Buff_Zorva_HardMode_Marker"}},
    {"Ruzz_Default", {}},
    {"Mirefang", {}},
    {"Mirefang_AmbushTest", {"Buff_Boss_Mirefang_Variant_Waves"}},
    {"Boss_GrimVelkMech", {}},
    {"AstralWraith", {}},
};

// Each tree is ticked once with its abilities and the wait buff, then loses both and runs on for
// 10 s at low health. Low health matters because it brings in the branches that are tied to health
// thresholds.
TEST(BossTreeBadInputTest, WithoutAnAbilitySetNothingIsPlayed)
{
    for (const TreeCase& c : kTreeCases) {
        SCOPED_TRACE(c.tree);
        auto world = scene({"Unused"});
        world->hero(0, 3);
        AiTreeScene::Mob* mob = world->mob(c.tree, 0, 0);
        for (const char* buff : c.buffs)
            world->give(mob->mpActor, buff);
        world->give(mob->mpActor, "Buff_Boss_NarrativeWait");
        world->step(kStep);
        world->take(mob->mpActor, "Buff_Boss_NarrativeWait");
        world->setHealth(mob->mpActor, 0.1f);
        // Taken away only after a first tick, so the tree has to cope with the set vanishing under
        // a running mob, not just with a mob that started without one.
        world->removeAbilities(mob->mpActor);
        EXPECT_TRUE(playCounts(world->run(100, kStep)).empty());
    }
}

// Each tree runs twice, without and with listeners. The second run is the control: it shows that
// the set-up does raise an event, so the silence of the first run is owed to the missing level
// logic.
TEST(BossTreeBadInputTest, WithoutALevelLogicNoEventArrives)
{
    const TreeCase cases[] = {
        {"Boss_Tazlo", {"Buff_Phase1_TWFight"}},
        {"Boss_Zorva", {"Buff_Zorva_HardMode_Marker"}},
        {"Boss_GrimVelkMech", {}},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.tree);
        for (bool logic : {false, true}) {
            auto world = scene({"Unused"});
            if (logic)
                for (const char* event : {"CompletePhase1_TazloInjured", "HardZorva_InitialAdds",
                                          "HardZorva_FinalAdds", "GrimVelkMech_PartialDMGTaken_Narrative",
                                          "GrimVelkMech_PartialDMGLeft_Narrative"})
                    world->listenFor(event);
            world->hero(0, 30);
            AiTreeScene::Mob* mob = world->mob(c.tree, 0, 0);
            for (const char* buff : c.buffs)
                world->give(mob->mpActor, buff);
            world->setHealth(mob->mpActor, 0.1f);
            // With logic false the list must be empty, with logic true it must not be; comparing
            // with !logic covers both runs in one line.
            EXPECT_EQ(events(world->run(30, kStep)).empty(), !logic) << logic;
        }
    }
}

TEST(BossTreeBadInputTest, AnAmbushStageWithoutItsLocatorWaitsAndWarnsOnce)
{
    // Declared before the world, so it is capturing while the world is set up and is destroyed
    // after it.
    Kiv::Testing::LogCapture log;
    auto world = scene({"Mirefang_DiveIntoWater", "Mirefang_Ambush_Setup"});
    world->listenFor("LevelEvent_Mirefang_AmbushDiveNarrative");
    world->hero(0, 30);
    AiTreeScene::Mob* boss = world->mob("Mirefang_AmbushTest", 0, 0);
    world->give(boss->mpActor, "Buff_Boss_Mirefang_Phase1");
    world->setHealth(boss->mpActor, 0.6f);
    const std::vector<Record> waiting = world->run(20, kStep);
    // The narrative is raised on every try; no walk, no dive, no stage.
    EXPECT_EQ(events(waiting).size(), 20u);
    EXPECT_TRUE(playCounts(waiting).empty());
    EXPECT_EQ(std::count_if(waiting.begin(), waiting.end(), [](const Record& r) { return r.mKind == Record::kMove; }),
              0);
    // The failed walk stops the stage before its flag is set, and the phase buff checked next is
    // kept, so the stage can be tried again.
    EXPECT_EQ(variable(boss, kAmbushActiveKey), 0);
    EXPECT_TRUE(world->holds(boss->mpActor, "Buff_Boss_Mirefang_Phase1"));
    // Twenty tries, one warning: the missing locator is not reported again on each tick.
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, "MoveToLocator: no level locator \"ch1BossRoom_In\"; the move fails"),
              1u);

    // Once the entrance exists (where the boss stands) the stage goes on.
    world->addLocator("ch1BossRoom_In", 0, 0);
    // Three ticks are enough because the locator lies where the boss stands, leaving no distance
    // to walk.
    const std::map<std::string, int> played = playCounts(world->run(3, kStep));
    EXPECT_EQ(played.count("Mirefang_DiveIntoWater"), 1u);
    EXPECT_EQ(variable(boss, kAmbushActiveKey), 1);
    EXPECT_EQ(variable(boss, kAmbushStage1DoneKey), 1);
}

// ------------------------------------------------------------ kept orders

TEST(TwoBossTreeTest, AnEventRaisedBeforeTheFirstSightingCanComeASecondTime)
{
    auto world = scene({"Tazlo_Attack"});
    world->listenFor("CompletePhase1_TazloInjured");
    CActor* enemy = world->hero(0, 120); // nobody within 100 yet
    AiTreeScene::Mob* boss = world->mob("Boss_Tazlo", 0, 0);
    world->give(boss->mpActor, "Buff_Phase1_TWFight");
    world->give(boss->mpActor, "Buff_LockMovement");
    world->setHealth(boss->mpActor, 0.4f);
    // Twenty ticks below the threshold give one event, because the flag checked next holds back
    // the repeats.
    EXPECT_EQ(events(world->run(20, kStep)), Names{"CompletePhase1_TazloInjured"});
    EXPECT_EQ(variable(boss, kTazloInjuredEventSentKey), 1);
    // The set-up's first run clears the flag: the event comes again, once.
    AiTreeScene::place(enemy, 0, 50);
    EXPECT_EQ(events(world->run(30, kStep)), Names{"CompletePhase1_TazloInjured"});
    // The set-up does not run a second time, so the flag stays set and the event is not raised
    // again.
    EXPECT_EQ(events(world->run(30, kStep)), Names{});
}

TEST(RuzzTreeTest, TheThresholdFlagIsClearedUntilTheFirstSightingYetTheBuffComesOnce)
{
    // The tree applies a real buff here, so the world needs the shipped descriptors; 17 is just
    // the default seed, spelled out to reach the last argument.
    auto world = scene({"Ruzz_Basic_1"}, 17, true);
    CActor* enemy = world->hero(0, 120);
    AiTreeScene::Mob* boss = world->mob("Ruzz_Default", 0, 0);
    world->setHealth(boss->mpActor, 0.9f);
    world->run(10, kStep);
    constexpr const char* kBuff = "Buff_Boss_Ruzz_BelowNibbotIntervalSpawnThreshold";
    EXPECT_TRUE(world->holds(boss->mpActor, kBuff));
    world->step(kStep);
    EXPECT_EQ(variable(boss, kRuzzThresholdAppliedKey), 0); // cleared again
    // With the flag reading 0 and the buff gone, 20 more ticks still do not bring it back, so the
    // buff coming only once does not rest on the flag.
    world->take(boss->mpActor, kBuff);
    world->run(20, kStep);
    EXPECT_FALSE(world->holds(boss->mpActor, kBuff));
    // After the first sighting the flag is left alone.
    AiTreeScene::place(enemy, 0, 50);
    world->run(5, kStep);
    // The sighting, which runs the set-up, must not bring the buff back either.
    EXPECT_FALSE(world->holds(boss->mpActor, kBuff));
}

} // namespace
} // namespace Kiv::Solvane
