// The encounter helper library: the overrides its spawn lists write and the
// branches fixed when they are built, the random-chance condition, and the
// abort when a spawn finds nobody to spawn around.
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/MinibossDump.h"
#include "Common/Tests/MinibossRunWorld.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using namespace EncounterHelpers;
using List = G::BuildingBlockList;
using Testing::holds;
using Testing::occurrences;

// Runs make inside the callback of buildAndDump, while a level logic is being built, and turns the
// list into text there, so only the string leaves the callback.
std::string listDump(Testing::EncounterWorld& world, const std::function<List()>& make)
{
    std::string out;
    Testing::buildAndDump(world, [&](G::CLevelLogic*) { out = Testing::dumpBlocks(make()); });
    return out;
}

// Checks that the helpers read the challenge and their arguments while building. What was decided
// then shows in the dump as a comparison between two constants, such as "(1 op 3 0)".
TEST(EncounterHelpers, BranchesAreFixedWhenTheListIsBuilt)
{
    // The texts in present have to occur somewhere in the dump and those in absent nowhere; their
    // order is not checked.
    struct Case {
        const char* what;
        int32_t challenge;
        std::function<List()> make;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Both lines write the same variable, so the two ranks differ only in the value.
    const std::string rank5 = "LB_ModifyInt scope 3 0x70215562 := 5";
    const std::string rank3 = "LB_ModifyInt scope 3 0x70215562 := 3";
    const std::string despawn = "0x5ca64143 := ";
    const Case cases[] = {
        // An ordinary room picks rank 3; any challenge, shimmering too, rank 5.
        {"miniboss ordinary", 0, [] { return spawnMiniboss(0x9bf1baae, 0x335b5d02, 1, 0x1111, true, 2); },
         {"LB_If (0 op 3 0)", "0xb456804c := 2", "LB_ModifyString scope 3 0xb7a8e6d1 := 0x9bf1baae",
          "LB_ModifyString scope 3 0xbbaf7374 := 0x335b5d02", "LB_ModifyString scope 3 0xa1c6cc6e := 0x00001111",
          "LB_ApplyBuff " + Testing::hex(Kiv::Base::hashFnv1a("Buff_Undying")) + " dur 4.5"},
         {}},
        {"miniboss hard", 1, [] { return spawnMiniboss(0x9bf1baae, 0x335b5d02, 1, 0x1111, true, 0); },
         {"LB_If (1 op 3 0)"}, {}},
        {"miniboss shimmering", 3, [] { return spawnMiniboss(0x9bf1baae, 0x335b5d02, 1, 0x1111, false, 0); },
         {"LB_If (1 op 3 0)", "LB_If (0 op 3 0)"}, {}},
        // The adds: a despawn time only when above 0, the team always.
        {"adds despawn 0", 0, [] { return instantiateBossAdds("Rogue_EncounterBuilder_Boss_SpawnAdds_A", 0, 0, 0.0f); },
         {"LB_ModifyInt scope 3 0xb456804c := 0", "LB_If (0 op 3 0)"}, {"LB_If (1 op 3 0)"}},
        {"adds despawn -1", 0, [] { return spawnBossAddsB(3, 0, -1.0f); },
         {"LB_ModifyInt scope 3 0xb456804c := 3",
          "LB_InstantiateLevelLogic " + Testing::hex(Kiv::Base::hashFnv1a("Rogue_EncounterBuilder_Boss_SpawnAdds_B"))},
         {"LB_If (1 op 3 0)"}},
        {"adds despawn 2.5 and a set", 0, [] { return spawnBossAddsC(0, 0x42, 2.5f); },
         {"LB_ModifyFloat scope 3 0x5ca64143 := 2.5", "0xb7a8e6d1 := 0x00000042"}, {"LB_If (0 op 3 0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps the challenge of one case from reaching the next.
        Testing::EncounterWorld world;
        // Has to be set before make runs, because the helper reads it while building and not when
        // the list is run.
        world.world().setLevelInt(kRogueVar_CurrentRoomChallenge, c.challenge);
        // Must exist before listDump builds anything, or the blocks would not come from the
        // recording factories.
        Testing::MinibossRecorder recorder;
        const std::string dump = listDump(world, c.make);
        for (const std::string& text : c.present)
            EXPECT_TRUE(holds(dump, text)) << text << "\n" << dump;
        for (const std::string& text : c.absent)
            EXPECT_FALSE(holds(dump, text)) << text << "\n" << dump;
        // The rank branches hold both values whatever was chosen.
        if (holds(dump, rank5)) {
            // The choice lies in the condition alone: one branch sets 5 and the other 3, and both
            // stay in the list.
            EXPECT_TRUE(holds(dump, rank3));
        }
    }
}

// Compares longer pieces of the dump as single strings, so these checks cover the order and
// nesting of the blocks as well as their presence.
TEST(EncounterHelpers, RingSpawnsAbortWithoutAnActorAndEndTheFight)
{
    Testing::EncounterWorld world;
    Testing::MinibossRecorder recorder;
    const std::string ring = listDump(world, [] {
        return spawnProfileNearActorOfInterest("*Profile_Rats_Feral*", 3, 0, 6.0f, 12.0f, 360.0f, 0.0f, 0.4f);
    });
    // With an actor found, the empty "then" branch falls through to captureInterest. Without one,
    // the overrides are reset before the break, because nothing after the break in this list would
    // run.
    EXPECT_TRUE(holds(ring, "LB_SelectActorOfInterest\n  LB_If (selection > 0)\n   then\n   else\n"
                            "    LB_Callback resetOverrides\n    LB_BreakFromBehaviorList\n"
                            "  LB_Callback captureInterest\n"))
        << ring;
    EXPECT_TRUE(holds(ring, "LB_ModifyFloat scope 3 0x69fdbb5f := cb")); // the angle, drawn per run
    EXPECT_TRUE(holds(ring, "LB_ModifyInt scope 3 0x11d45db7 := 1"));
    // The two lines are matched together: the callback has to come directly before the spawner is
    // instantiated.
    EXPECT_TRUE(holds(ring, "LB_Callback ringAtInterest\n  LB_InstantiateLevelLogic " +
                                Testing::hex(Kiv::Base::hashFnv1a("Rogue_EncounterBuilder_SpawnFromProfile"))));
    // The variant for players selects a tracked set by name instead of the actor of interest.
    const std::string players = listDump(world, [] {
        return spawnProfileNearTrackedPlayers("*Profile_Rats_Feral*", 1, 0, 5.0f, 8.0f, 120.0f, 0.0f, 0.0f);
    });
    EXPECT_TRUE(holds(players, "LB_SelectTrackedActors " + Testing::hex(Kiv::Base::hashFnv1a("trackedPlayersSet"))));
    EXPECT_TRUE(holds(players, "LB_Callback capturePlayers"));

    const std::string end = listDump(world, [] { return endOnMinibossesDefeated(0x9bf1baae); });
    // The hash of the name is the seventh override, an integer, so the dump shows it as a signed
    // decimal and the expected text has to be built the same way.
    EXPECT_TRUE(holds(end, "LB_ApplyBuff " + Testing::hex(Kiv::Base::hashFnv1a("Buff_Invulnerability")) +
                               " dur -1 scale 1 stacks 1 overrides 0 0 0 0 0 0 " +
                               std::to_string(static_cast<int32_t>(Kiv::Base::hashFnv1a("EndEncounterOnMinibossesDefeated")))))
        << end;
    // The deeper indentation shows that the slowdown is nested, while the event sits one level up,
    // after it. The speed is back at 1 before the event is raised.
    EXPECT_TRUE(holds(end, "    LB_SetSimulationSpeed 0.125 over 0.2\n    LB_Delay 0.0875 0.0875\n"
                           "    LB_SetSimulationSpeed 1 over 0.1\n  LB_TriggerCustomEvent 0x21bbedbc broadcast\n"));
}

TEST(EncounterHelpers, RandomChanceDrawsOncePerEvaluation)
{
    struct Case {
        float chance;
        int low;
        int high;
    };
    // A chance of 0.2 should give about 2000 hits in 10000 draws, with a standard deviation of 40,
    // so the bounds lie 2.5 deviations away. The chances 1 and 0 have to be exact.
    for (const Case c : {Case{0.2f, 1900, 2100}, Case{1.0f, 10000, 10000}, Case{0.0f, 0, 0}}) {
        // The fixed second argument seeds the draws, which makes the hit count the same in each
        // run.
        Testing::EncounterWorld world(1, 77);
        int hits = 0;
        for (int i = 0; i < 10000; ++i)
            hits += RandomChanceCondition::decide(GameRandom::draw(), c.chance) ? 1 : 0;
        EXPECT_GE(hits, c.low) << c.chance;
        EXPECT_LE(hits, c.high) << c.chance;
    }
    // A missing variable reads 0: only the draw 0 passes.
    EXPECT_TRUE(RandomChanceCondition::decide(0, 0.0f));
    // Together with the line above this fixes the edge: at chance 0 the draw 0 passes and the draw
    // 1 does not.
    EXPECT_FALSE(RandomChanceCondition::decide(1, 0.0f));
    // 0x7fffffff is the largest draw, and it still has to pass at chance 1.
    EXPECT_TRUE(RandomChanceCondition::decide(0x7fffffff, 1.0f));
}

TEST(EncounterHelpers, UniqueNamesAndRingAngles)
{
    // The fraction in fixed notation, six decimals, then the suffix.
    EXPECT_EQ(uniqueSetName(0, 10000.0f, "Enemies1"), Kiv::Base::hashFnv1a("0.000000Enemies1"));
    // 1 << 30 is half of the draw range of 2^31, so 10001 * 0.5 gives 5000.5, written as
    // "5000.500000".
    EXPECT_EQ(uniqueSetName(1 << 30, 10001.0f, "CustomSpawner"), Kiv::Base::hashFnv1a("5000.500000CustomSpawner"));
    EXPECT_EQ(ringAngleOf(0), 0.0f);
    // 2^28 is an eighth of 2^31, and an eighth of 360 degrees is 45.
    EXPECT_EQ(ringAngleOf(1 << 28), 45.0f);
    EXPECT_EQ(ringAngleOf(0x7fffffff), 360.0f); // rounds up in single precision, kept
}

constexpr uint32_t kProbe = Kiv::Base::hashFnv1a("Test_HelpersProbe");
// A level variable that is written only if the run gets past the spawn step.
constexpr uint32_t kMarker = Kiv::Base::hashFnv1a("Test_HelpersMarker");

// Builds a definition with one custom node: a wrapped ring spawn, followed by a step that sets the
// marker.
void buildProbe(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    // The scratch scope lies over the arena of the logic and stays open until the last list has
    // been made and appended.
    G::ScratchArena::open(&scope, &logic->mArena);
    // The same event value is raised by the test below; the two have to match for the node to run.
    auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, 0x6e3796ec);
    RogueSteps::append(node, EncounterSteps::wrapped(spawnProfileNearActorOfInterest("*Profile_Rats_Rabid*", 1, 0, 10.0f,
                                                                                     12.0f, 360.0f, 0.0f, 0.0f)));
    // Appended to the node itself, outside the wrapped list, so it shows whether the break ends
    // the whole run or just the inner list.
    RogueSteps::append(node, RogueSteps::setLevelInt(kMarker, 1));
    G::ScratchArena::close(&scope);
}

TEST(EncounterHelpers, AMissingActorOfInterestResetsTheOverridesAndAbortsTheRun)
{
    Testing::MinibossRunWorld run;
    // The definition has to be registered before start looks it up by its hash.
    G::LevelLogicDefinitionRegistry::registerDefinition(kProbe, &buildProbe);
    // Both overrides get values other than -1, so that the reset is visible afterwards.
    LevelVariables::setInt(EncounterSpawner::kScriptVar_EncounterBuilder_Team, 4);
    LevelVariables::setFloat(EncounterSpawner::kScriptVar_EncounterBuilder_DespawnAfter, 8.0f);
    G::WeakHandle probe = run.start(kProbe);
    ASSERT_NE(probe.resolve(), nullptr);
    run.raiseOnAll(0x6e3796ec);
    run.frames(2);
    // The fallback 0 differs from -1, so reading -1 proves that the reset wrote the variable and
    // did not just leave it missing.
    EXPECT_EQ(LevelVariables::getInt(EncounterSpawner::kScriptVar_EncounterBuilder_Team, 0), -1);
    EXPECT_EQ(LevelVariables::getFloat(EncounterSpawner::kScriptVar_EncounterBuilder_DespawnAfter, 0.0f), -1.0f);
    // Getting the fallback -7 back means that the variable was never set.
    EXPECT_EQ(LevelVariables::getInt(kMarker, -7), -7); // the caller's later step did not run
    // No spawn count is left behind either.
    EXPECT_EQ(LevelVariables::getInt(EncounterHelperIds::kScriptVar_EncounterBuilder_SpawnCount, -7), -7);
}

} // namespace
} // namespace Kiv::Solvane
