// The mini-boss sets and the Docks gauntlet stages: every set's nodes in an
// ordinary and a hard room against a golden dump, the statistics each set
// names, the spawn timers and stage reactions, and the stages' arming, once-
// only firing and actor test with the real blocks.
#include "Common/Behaviors/LevelLogic/MinibossSets.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/AttributeSet.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/MinibossDump.h"
#include "Common/Tests/MinibossRunWorld.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using namespace MinibossSets;
using Testing::heardEvents;
using Testing::holds;

// The path points into the source tree, so a rewrite changes the very file that the next run
// compares with.
std::string goldenPath() { return Kiv::Testing::sourcePath("Common/Tests/MinibossSets.golden"); }

// Needs a live MinibossRecorder, whose lines make up the text. A name that buildSet does not know
// adds no nodes, and the result is an empty string.
std::string dumpSet(Testing::EncounterWorld& world, const char* name)
{
    return Testing::buildAndDump(world, [name](G::CLevelLogic* logic) { buildSet(logic, name); });
}

// Compares 21 sets in two rooms each, 42 dumps, as one text, so a change to a single node or
// number of any set shows up here.
TEST(MinibossSets, EverySetInAnOrdinaryAndAHardRoomMatchesTheGoldenDump)
{
    std::ostringstream out;
    // This heading is part of the compared text, so changing its wording also calls for a rewrite
    // of the golden file.
    out << "# Mini-boss sets: per set and room challenge each node with its kind\n"
           "# and event (or set) and its blocks, nested under LB_If and\n"
           "# LB_BehaviorList. Rewrite with KIV_WRITE_GOLDEN=1.\n";
    // Stops the test before the rewrite branch, so a set added or lost by accident cannot slip
    // into the golden file. After a wanted change, adapt the number first.
    ASSERT_EQ(sets().size(), 21u);
    for (const SetInfo& set : sets()) {
        for (const int32_t challenge : {0, 1}) {
            // World and recorder are new for each dump, so no variable or block line carries over.
            // The dump shows what gets built, so the challenge must be in place before dumpSet
            // runs.
            Testing::EncounterWorld world;
            world.world().setLevelInt(kRogueVar_CurrentRoomChallenge, challenge);
            Testing::MinibossRecorder recorder;
            out << "== " << set.mName << " challenge " << challenge << "\n" << dumpSet(world, set.mName);
        }
    }
    // Only the presence of the variable counts, not its value. The run then writes the file and
    // compares nothing.
    if (std::getenv("KIV_WRITE_GOLDEN")) {
        std::ofstream(goldenPath()) << out.str();
        return;
    }
    // A file that cannot be opened reads as empty text, and the comparison fails because the
    // output at least holds its heading.
    std::ifstream in(goldenPath());
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

// The three ids of a set follow each other from mFirstStatistic in the order reached, victory,
// hard victory. For the Bombardiers these are 90, 91 and 92, so a set's first id fixes the other
// two.
TEST(MinibossSets, EachSetNamesItsThreeStatistics)
{
    for (const SetInfo& set : sets()) {
        SCOPED_TRACE(set.mName);
        const std::string stem = std::string("stat_miniboss_") + set.mKey;
        EXPECT_STREQ(attributeKey(set.mFirstStatistic), (stem + "_reached").c_str());
        EXPECT_STREQ(attributeKey(set.mFirstStatistic + 1), (stem + "_victory").c_str());
        EXPECT_STREQ(attributeKey(set.mFirstStatistic + 2), (stem + "_victory_hard").c_str());
    }
    Testing::EncounterWorld world;
    Testing::MinibossRecorder recorder;
    const std::string dump = dumpSet(world, "Miniboss_Bombardiers");
    // 90 is set, while 91 and 92 are counted up by 1. The text for 92 includes the "then" line
    // above it, which proves that it sits inside a branch and not beside it.
    EXPECT_TRUE(holds(dump, "LB_SetPlayerStat 90 := ")) << dump;
    EXPECT_TRUE(holds(dump, "LB_IncPlayerStat 91 += 1\n"));
    EXPECT_TRUE(holds(dump, "   then\n    LB_IncPlayerStat 92 += 1\n"));
    EXPECT_EQ(dumpSet(world, "Miniboss_Unknown"), "");
    EXPECT_EQ(unitTrackedSet(), trackedMinibossesSet);
}

TEST(MinibossSets, TimersAndStageReactions)
{
    // Each text is searched as a plain substring and may span several lines. Its line breaks and
    // leading spaces therefore also fix the order and depth of the blocks.
    struct Case {
        const char* set;
        std::vector<std::string> present;
    };
    const std::string spawner = "LB_InstantiateLevelLogic " +
                                Testing::hex(Kiv::Base::hashFnv1a("Rogue_EncounterBuilder_SpawnFromProfile"));
    const std::string players = "LB_SelectTrackedActors " + Testing::hex(Kiv::Base::hashFnv1a("trackedPlayersSet"));
    // The dump holds hashes instead of names, so the profile name is hashed here as well,
    // including its asterisks.
    const auto profile = [](const char* name) {
        return "LB_ModifyString scope 3 0xbbaf7374 := " + Testing::hex(Kiv::Base::hashFnv1a(name));
    };
    // The line break at the end of a number is part of the check: without it ":= 5" would also be
    // found in ":= 50".
    const Case cases[] = {
        {"Miniboss_Bombardiers",
         {"Timer start 0x00000000 every 4..6 limit -1 delay 0\n  LB_BehaviorList\n    LB_ModifyFloat scope 3 0x5ca64143 := 12\n"
          "  LB_BehaviorList\n    " + players,
          profile("*Profile_Nibbots_LightSupport*"), "LB_ModifyFloat scope 3 0x14fb5872 := 5\n",
          "Custom 0x3ebd42ed\nCustom 0x3bbd3e34\nCustom 0x3cbd3fc7\n", "LB_ModifyInt scope 3 0x515afd67 := 1"}},
        {"Miniboss_RiotSeason_ThornFaceoff",
         {"Timer start 0x00000000 every 1.5..2.5 limit -1 delay 0\n  LB_BehaviorList\n    LB_ModifyFloat scope 3 0x5ca64143 := 16\n"
          "  LB_BehaviorList\n    LB_ModifyInt scope 3 0xb456804c := 3\n",
          profile("*Profile_Rats_Feral*")}},
        {"Miniboss_RiotSeason_MysticStrike", {"every 1.5..2.5 limit -1", profile("*Profile_Rats_Feral*")}},
        {"Miniboss_RiotSeason_PowerPlay",
         {"Timer start 0x00000000 every 3.5..8.5 limit -1 delay 0\n  LB_BehaviorList\n    LB_ModifyFloat scope 3 0x5ca64143 := 16\n"
          "  LB_BehaviorList\n    LB_ModifyInt scope 3 0xb456804c := 2\n",
          profile("*Profile_Nibbots_MegaMine*"), "LB_ModifyFloat scope 3 0x14fb5872 := 7\n"}},
        {"Miniboss_Hruvald", {"every 3.5..8.5 limit -1"}},
        {"Miniboss_PierPressure",
         {"LB_ModifyInt scope 3 0x511c9a22 := 1", "Custom 0x73feabfc\n  LB_BehaviorList\n    " + players,
          "Custom 0x76feb0b5\n  LB_BehaviorList\n    LB_SelectActorOfInterest\n",
          "Custom 0x75feaf22\n  LB_BehaviorList\n    LB_SelectActorOfInterest\n", profile("*Profile_Nibbots_Scout*"),
          "LB_ModifyFloat scope 3 0xe43d1c5d := 360\n    LB_ModifyFloat scope 3 0x14fb5872 := 4\n"
          "    LB_ModifyFloat scope 3 0xd8e526d0 := 10\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        Testing::EncounterWorld world;
        Testing::MinibossRecorder recorder;
        const std::string dump = dumpSet(world, c.set);
        for (const std::string& text : c.present)
            EXPECT_TRUE(holds(dump, text)) << text << "\n" << dump;
        // Whatever their timers and stages do, all the sets in the table also start the shared
        // spawner definition.
        EXPECT_TRUE(holds(dump, spawner));
    }
    // Sets without an extra have no timer.
    Testing::EncounterWorld world;
    Testing::MinibossRecorder recorder;
    EXPECT_FALSE(holds(dumpSet(world, "Miniboss_Nightwatch"), "Timer"));
}

// The stages with the real blocks: armed by a level variable, fired once
// by an actor with world flag bit 0.
struct Stage {
    uint32_t definition;
    uint32_t event;
};

constexpr uint32_t kStageListener = Kiv::Base::hashFnv1a("Test_StageListener");

// Brings the three stage events into heardEvents(), where the test reads which stages fired and in
// which order.
void buildListener(G::CLevelLogic* logic)
{
    Testing::buildEventListener(
        logic, {Docks_Room_07_GauntletStage1, Docks_Room_07_GauntletStage2, Docks_Room_07_GauntletStage3});
}

TEST(MinibossSets, GauntletStagesFireOnceWhenArmed)
{
    Testing::MinibossRunWorld run;
    // The list is shared by all users of the listener, so it is emptied before the test and again
    // at its end.
    heardEvents().clear();
    G::LevelLogicDefinitionRegistry::registerDefinition(kStageListener, &buildListener);
    run.start(kStageListener);
    G::WeakHandle one = run.start(Kiv::Base::hashFnv1a("Docks_Room_07_Gauntlet1"));
    G::WeakHandle two = run.start(Kiv::Base::hashFnv1a("Docks_Room_07_Gauntlet2"));
    ASSERT_TRUE(one.resolve() && two.resolve());
    // A starting stage sets the armed variable to 0, as the third stage shows below. This frame
    // has to pass before the room is armed, or the arming could be lost.
    run.frames(1);
    // Both actors stand in the same set and only hero gets bit 0, so any difference between them
    // comes from the flag and not from the set.
    G::CActor* hero = run.addTracked(0x1);
    G::CActor* other = run.addTracked(0x1);
    G::changeWorldFlags(hero, 1, true);
    // Fires the event on one stage instead of on the whole level, so that the stages can be
    // entered separately. The entering actor travels in mActorA.
    const auto enter = [](G::WeakHandle& stage, G::CActor* actor) {
        G::LevelEventArgs arguments;
        arguments.mActorA = G::WeakHandle(actor);
        if (auto* logic = G::componentAs<G::CLevelLogic>(stage.resolve()))
            logic->fire(0xaef43438, &arguments);
    };
    // Not armed yet: nothing, and the stage is not used up.
    enter(one, hero);
    run.frames(1);
    EXPECT_TRUE(heardEvents().empty());
    LevelVariables::setInt(kScriptVar_Docks_Room_07_GauntletArmed, 1);
    // An actor without bit 0 does nothing either.
    enter(one, other);
    run.frames(1);
    EXPECT_TRUE(heardEvents().empty());
    enter(one, hero);
    run.frames(1);
    EXPECT_EQ(heardEvents(), (std::vector<uint32_t>{Docks_Room_07_GauntletStage1}));
    // The mark lies in the stage's own variables, which is why using up the first stage leaves the
    // second one ready.
    EXPECT_EQ(Testing::MinibossRunWorld::ownInt(one, kScriptVar_Gauntlet_Triggered), 1);
    // A second entry does nothing; the other stage fires on its own.
    enter(one, hero);
    enter(two, hero);
    run.frames(1);
    EXPECT_EQ(heardEvents(), (std::vector<uint32_t>{Docks_Room_07_GauntletStage1, Docks_Room_07_GauntletStage2}));
    // A stage started after the arming disarms the room.
    G::WeakHandle three = run.start(Kiv::Base::hashFnv1a("Docks_Room_07_Gauntlet3"));
    run.frames(1);
    // A missing variable would give the fallback -7, so the 0 shows that the stage really wrote
    // it.
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_Docks_Room_07_GauntletArmed, -7), 0);
    enter(three, hero);
    run.frames(1);
    // Still the two events from before: the third stage adds none in a disarmed room.
    EXPECT_EQ(heardEvents().size(), 2u);
    heardEvents().clear();
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

constexpr uint32_t kEndListener = Kiv::Base::hashFnv1a("Test_FightEndListener");

// The callback is a plain function and cannot carry a list of its own, so it shares this one with
// the test. Each case has to clear it.
std::vector<uint32_t>& ends()
{
    static std::vector<uint32_t> events;
    return events;
}

// The callback can take one signed integer, so the event id is passed as such and cast back here.
// Ids above 0x7fffffff survive this round trip unchanged.
uint32_t noteEnd(G::LevelLogicRunContext&, int32_t event)
{
    ends().push_back(static_cast<uint32_t>(event));
    return 1;
}

void buildEndListener(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    // Both endings are noted in one list, so a case that expects one of them also proves that the
    // other did not come.
    for (uint32_t event : {EncounterIds::encounterSpawner_AllEnemiesDefeated,
                           EncounterHelperIds::LogicEvent_MinibossEncounterComplete}) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
        G::CallbackParams params;
        params.setCallback(&noteEnd, static_cast<int32_t>(event));
        // The block is taken from the registry, so the real LB_Callback must be registered. Under
        // a MinibossRecorder this would give a recording block that does not call noteEnd.
        if (node)
            node->mBlocks.append(G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &params));
    }
    G::ScratchArena::close(&scope);
}

// The fight's frame with the real blocks: the victory comes with the last
// mini-boss of the set, the fight stays afterwards; a forced completion and
// a wipe end it.
TEST(MinibossSets, TheFightEndsWithItsLastMinibossOrFromOutside)
{
    // With outside at 0 the test kills the first two bosses, so such a case needs bosses to be 2.
    // The field stays tells whether the fight's logic must still resolve at the end.
    struct Case {
        const char* what;
        int bosses;
        uint32_t outside; // 0: the bosses die
        std::vector<uint32_t> heard;
        bool stays;
    };
    // In the last two cases the one boss stays alive, so the ending can only come from the raised
    // event. When every hero is down the fight goes without either of the noted events.
    const Case cases[] = {
        {"two bosses: the victory with the second", 2, 0, {EncounterIds::encounterSpawner_AllEnemiesDefeated}, true},
        {"forced completion", 1, EncounterHelperIds::LogicEvent_ForceMinibossEncounterComplete,
         {EncounterHelperIds::LogicEvent_MinibossEncounterComplete}, false},
        {"every hero down", 1, EncounterIds::LogicEvent_OnAllHeroesDown, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::MinibossRunWorld run;
        ends().clear();
        G::LevelLogicDefinitionRegistry::registerDefinition(kEndListener, &buildEndListener);
        run.start(kEndListener);
        std::vector<G::CActor*> bosses;
        // The bosses join the set before the fight starts, so the fight does not begin with an
        // empty set.
        for (int i = 0; i < c.bosses; ++i)
            bosses.push_back(run.addTracked(trackedMinibossesSet));
        G::WeakHandle fight = run.start(Kiv::Base::hashFnv1a("Miniboss_LurkingMenace"));
        ASSERT_NE(fight.resolve(), nullptr);
        // The test starts the fight directly, so it fires this event by hand, and on the fight
        // alone.
        if (auto* logic = G::componentAs<G::CLevelLogic>(fight.resolve())) {
            G::LevelEventArgs arguments;
            logic->fire(EncounterIds::LevelLogic_OnInstantiated, &arguments);
        }
        run.frames(2);
        if (c.outside) {
            run.raiseOnAll(c.outside);
        } else {
            Testing::MinibossRunWorld::kill(bosses[0]);
            // Three frames, 0.3 s, give the fight time to react to the first death, so a victory
            // that comes too early is caught before the second kill.
            run.frames(3);
            EXPECT_TRUE(ends().empty()) << "one mini-boss is left";
            Testing::MinibossRunWorld::kill(bosses[1]);
        }
        // Waits longer than one frame, so that an ending reported twice would also show in the
        // comparison.
        run.frames(5);
        EXPECT_EQ(ends(), c.heard);
        EXPECT_EQ(fight.resolve() != nullptr, c.stays);
        ends().clear();
    }
}

} // namespace
} // namespace Kiv::Solvane
