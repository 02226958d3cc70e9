// The mini-boss encounter start and its adds spawners over a compiled
// mini-boss encounter: empty slots, the loop over a slot's entries, the
// repeating slots and their handlers, and the faults they survive.
#include "Common/Behaviors/LevelLogic/MinibossAdds.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/EncounterFixture.h"
#include "Common/Tests/MinibossDump.h"
#include "Common/Tests/MinibossRunWorld.h"

#include <gtest/gtest.h>

#include <sstream>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Testing::holds;
using Testing::occurrences;

// An adds entry with its count (weight 0 fails the roster's checks).
std::string addsEntry(const std::string& name, int32_t count, int32_t weight, bool withProfile = true)
{
    std::ostringstream out;
    // The string entry is written before the enemies entry that refers to it by name plus "_Ref".
    // Without a profile, both the entry and the reference are left out, and the Profiles line
    // below stays as a bare key.
    if (withProfile)
        out << "object StringEntry " << name << "_Ref\nText ProfAdd\nend\n";
    out << "object EncounterEnemies " << name << "\n"
        << "AddsCount " << count << "\n"
        << "Weight " << weight << "\n"
        << "Profiles" << (withProfile ? " " + name + "_Ref" : "") << "\n";
    // All five room flags are on and both grades are -1 for every entry, so entries differ only in
    // name, count, weight and profile.
    for (const char* flag : {"EarlyRooms", "MiddleRooms", "LateRooms", "Behavior1Rooms", "Behavior2Rooms"})
        out << flag << " true\n";
    out << "MinGrade -1\nMaxGrade -1\nend\n";
    return out.str();
}

// Input for one boss. The arrays run in parallel by index 0 to 2, while the builders under test
// take slot numbers from 1: buildSpawner with slot 2 reads slots[1], repeat[1] and events[1].
struct BossLists {
    std::vector<std::string> slots[3];
    bool repeat[3] = {};
    std::string events[3];
    std::string logic = "Miniboss_Nightwatch";
};

std::string bossSource(const BossLists& boss)
{
    // The text is put together in the order profile, adds entries, boss, map, so each name is
    // defined ahead of the object that uses it.
    Testing::EncounterSource source;
    source.profile({.name = "ProfAdd", .actor = "Enemy_Add", .style = 0});
    std::ostringstream out;
    out << source.text();
    // The usable counts 2, 3 and 4 are distinct, so a sum in the dump tells which entries were
    // spawned. The other entries each break one condition: weight 0, no profile, or a negative
    // count.
    out << addsEntry("AddOne", 2, 1) << addsEntry("AddTwo", 3, 1) << addsEntry("AddThree", 4, 1)
        << addsEntry("AddOff1", 5, 0) << addsEntry("AddOff2", 6, 0) << addsEntry("AddBare", 7, 1, false)
        << addsEntry("AddNegative", -3, 1);
    out << "object BossEncounter BossTest\n"
        << "Weight 1\n"
        << "RoomId 7\n"
        << "Miniboss 3\n";
    // An empty logic name drops the whole line instead of writing a key without a value; the
    // events below are treated the same way.
    if (!boss.logic.empty())
        out << "LogicName " << boss.logic << "\n";
    for (uint32_t i = 0; i < 3; ++i) {
        if (!boss.events[i].empty())
            out << "AddsEvents[" << i << "] " << boss.events[i] << "\n";
        out << "AddsRepeat[" << i << "] " << (boss.repeat[i] ? "true" : "false") << "\n";
    }
    for (uint32_t i = 0; i < 3; ++i) {
        // The list line is written even for a slot with no entries, so an empty slot reaches the
        // compiler as an explicit empty list.
        out << "AddsLists[" << i << "]";
        for (const std::string& name : boss.slots[i])
            out << " " << name;
        out << "\n";
    }
    out << "end\n";
    Testing::MapSpec map;
    map.minibosses = {"BossTest"};
    Testing::EncounterSource tail;
    tail.map(Testing::EncounterWorld::kMapName, map);
    out << tail.text();
    return out.str();
}

// Loads the boss and selects it for a mini-boss room.
bool selectBoss(Testing::EncounterWorld& world, const BossLists& boss)
{
    // A non-empty result from load counts as failure, and then the roster is not touched.
    if (!world.load(bossSource(boss)).empty())
        return false;
    EncounterRoster& roster = EncounterRoster::instance();
    const EncounterChapterMap chapter = ChapterHelpers::encounterChapterMap();
    // The chapter has to be loaded before the selection, and the room set before it too. The 7 and
    // 3 passed to room match the RoomId and Miniboss values written by bossSource.
    roster.loadChapter(chapter);
    world.room(5, 0, 7, 3);
    roster.selectForRoom(chapter);
    return roster.selectedMiniboss() != nullptr;
}

TEST(MinibossAdds, SpawnersOverTheirSlot)
{
    // The slot is numbered from 1. Groups is the expected number of LB_SpawnActor nodes, sum is
    // the value expected in the counters, and warnings covers the build alone.
    struct Case {
        const char* what;
        BossLists boss;
        uint32_t slot;
        size_t groups;
        int32_t sum;
        size_t warnings;
        std::vector<std::string> present;
    };
    const std::string startReset =
        "Custom 0x6e3796ec\n  LB_Callback resetOverrides\n  LB_DestroyThisLevelLogic\n";
    // Sums follow from the entry counts: 2 + 3 + 4 = 9 for three usable candidates. With AddOff1
    // and AddOff2 out on weight 0, AddTwo fills two groups, giving 3 + 3 = 6. AddBare and
    // AddNegative add neither a group nor their 7 or -3 to the sum, but cost one warning each.
    const Case cases[] = {
        {"an empty slot only resets the overrides and ends", {.slots = {{"AddOne"}, {}, {}}}, 2, 0, 0, 0,
         {startReset, "Custom 0x4efb9bc8\n  LB_TriggerCustomEvent 0x70883cba local\n",
          "Custom 0x03ff52be\n  LB_TriggerCustomEvent 0x1929843c local\n",
          "Custom 0x21bbedbc\n  LB_TriggerCustomEvent 0x1929843c local\n"}},
        {"three candidates give three groups", {.slots = {{"AddOne", "AddTwo", "AddThree"}, {}, {}}}, 1, 3, 9, 0,
         {"LB_ModifyInt scope 0 0x7ae12734 := 9\n  LB_ModifyInt scope 0 0xe74ef6f7 := 9\n", " count 2 ", " count 3 ",
          " count 4 "}},
        {"one of three sources passes: its group twice", {.slots = {{}, {}, {"AddOff1", "AddTwo", "AddOff2"}}}, 3, 2, 6, 0,
         {"LB_ModifyInt scope 0 0x7ae12734 := 6\n"}},
        {"an entry without a profile spawns nothing", {.slots = {{"AddBare", "AddOne"}, {}, {}}}, 1, 1, 2, 1,
         {"LB_ModifyInt scope 0 0x7ae12734 := 2\n"}},
        {"an entry with a count below 1 spawns nothing", {.slots = {{"AddNegative", "AddTwo"}, {}, {}}}, 1, 1, 3, 1,
         {"LB_ModifyInt scope 0 0x7ae12734 := 3\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::EncounterWorld world;
        ASSERT_TRUE(selectBoss(world, c.boss));
        Testing::MinibossRecorder recorder;
        // Clearing here keeps messages from loading and selecting out of the warning count checked
        // below.
        world.clearLog();
        const std::string dump =
            Testing::buildAndDump(world, [&c](G::CLevelLogic* logic) { MinibossAdds::buildSpawner(logic, c.slot); });
        EXPECT_EQ(occurrences(dump, "LB_SpawnActor"), c.groups) << dump;
        for (const std::string& text : c.present)
            EXPECT_TRUE(holds(dump, text)) << text << "\n" << dump;
        EXPECT_EQ(world.lines(Kiv::Base::kLogWarning).size(), c.warnings);
        if (c.groups == 0) {
            // With nothing spawned there must be no wait for tracked actors to die.
            EXPECT_FALSE(holds(dump, "AllTrackedActorsDead"));
        } else {
            // A spawn without delay counts itself off at once: the counters
            // must hold the sum before the first spawn node runs.
            const std::string counters = "0x7ae12734 := " + std::to_string(c.sum) + "\n";
            // If the counter text is missing, find returns npos, the largest size_t, so this
            // comparison fails as well.
            EXPECT_LT(dump.find(counters), dump.find("LB_SpawnActor")) << dump;
        }
    }
}

TEST(MinibossAdds, RepeatingSlotsHandTheirSetAndTeamToAHandler)
{
    Testing::EncounterWorld world;
    // Slot 1 repeats and has an event, slot 2 has entries but does not repeat, so the two builds
    // below differ in the repeat flag.
    BossLists boss{.slots = {{"AddOne"}, {"AddTwo"}, {}}, .repeat = {true, false, false}, .events = {"AddsA_Done", "", ""}};
    ASSERT_TRUE(selectBoss(world, boss));
    Testing::MinibossRecorder recorder;
    // Set before the build, because the builder reads the team while building: the 3 must turn up
    // in the dump, and the variable must be back at -1 afterwards.
    LevelVariables::setInt(EncounterSpawner::kScriptVar_EncounterBuilder_Team, 3);
    const std::string repeating =
        Testing::buildAndDump(world, [](G::CLevelLogic* logic) { MinibossAdds::buildSpawner(logic, 1); });
    // The left operand is the slot's repeat flag, 1 here and 0 for slot 2 below. The branch is
    // emitted in both cases, and the flag decides at run time. The match stops at "0x", leaving
    // the stored value open.
    EXPECT_TRUE(holds(repeating, "  LB_If (1 op 3 0)\n   then\n    LB_ModifyString scope 3 0xa42e451c := 0x")) << repeating;
    EXPECT_TRUE(holds(repeating, "    LB_ModifyInt scope 3 0xb456804c := 3\n    LB_InstantiateLevelLogic " +
                                     Testing::hex(Kiv::Base::hashFnv1a("Rogue_EncounterBuilder_Adds_A_Continuous_Handler"))));
    EXPECT_TRUE(holds(repeating, "LB_TriggerCustomEvent " + Testing::hex(Kiv::Base::hashFnv1a("AddsA_Done")) + " broadcast"));
    // The fallback -7 differs from the expected 0, so a variable that was never written cannot
    // pass.
    EXPECT_EQ(LevelVariables::getInt(MinibossAdds::kScriptVar_EncounterBuilder_AddsReset, -7), 0);
    EXPECT_EQ(LevelVariables::getInt(EncounterSpawner::kScriptVar_EncounterBuilder_Team, 0), -1); // reset after

    const std::string plain =
        Testing::buildAndDump(world, [](G::CLevelLogic* logic) { MinibossAdds::buildSpawner(logic, 2); });
    EXPECT_TRUE(holds(plain, "  LB_If (0 op 3 0)\n   then\n    LB_ModifyString scope 3 0xa42e451c")) << plain;

    // The handler takes the saved team and event once, and clears them.
    LevelVariables::setInt(EncounterSpawner::kScriptVar_EncounterBuilder_Team, 3);
    // The handler listens for this value as its event; the dump pads it to eight digits,
    // 0x0000e5e7.
    LevelVariables::setName(MinibossAdds::kScriptVar_EncounterBuilder_RepeatEvent, 0xe5e7);
    const std::string handler =
        Testing::buildAndDump(world, [](G::CLevelLogic* logic) { MinibossAdds::buildHandler(logic, 1); });
    // The order matters: the team is written back before the spawner logic is instantiated, and
    // the handler destroys itself last. Handler 1 starts the spawner whose name ends in A.
    EXPECT_TRUE(holds(handler, "Custom 0x0000e5e7\n  LB_Delay 0.5 0.5\n  LB_BehaviorList\n    LB_ModifyInt scope 3 "
                               "0xb456804c := 3\n  LB_InstantiateLevelLogic " +
                                   Testing::hex(Kiv::Base::hashFnv1a("Rogue_EncounterBuilder_Boss_SpawnAdds_A")) +
                                   "\n  LB_DestroyThisLevelLogic\n"))
        << handler;
    // Each of these events must end the handler with nothing else in between. The last three also
    // occur in the empty-slot dump of the first test.
    for (const char* end : {"0x51fba081", "0x02ff512b", "0x21bbedbc", "0x1929843c", "0x70883cba"})
        EXPECT_TRUE(holds(handler, std::string("Custom ") + end + "\n  LB_DestroyThisLevelLogic\n")) << end;
    EXPECT_EQ(LevelVariables::getInt(EncounterSpawner::kScriptVar_EncounterBuilder_Team, 0), -1);
    EXPECT_EQ(LevelVariables::getInt(MinibossAdds::kScriptVar_EncounterBuilder_RepeatEvent, -7), 0);
}

TEST(MinibossAdds, TheEncounterStartsTheSelectedMinibossLogic)
{
    struct Case {
        const char* what;
        bool select;
        std::string logic;
        bool instantiates;
        size_t warnings;
    };
    const Case cases[] = {
        {"a selected encounter", true, "Miniboss_Nightwatch", true, 0},
        {"a selected encounter without a logic name", true, "", false, 0},
        {"no selected encounter", false, "", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::EncounterWorld world;
        BossLists boss;
        // An empty name makes bossSource leave out LogicName, so the boss is still selected but
        // has no logic to start.
        boss.logic = c.logic;
        if (c.select) {
            ASSERT_TRUE(selectBoss(world, boss));
        }
        Testing::MinibossRecorder recorder;
        world.clearLog();
        const std::string dump = Testing::buildAndDump(world, &MinibossAdds::buildBoss);
        // Both writes are expected in all three cases, with or without a selected encounter.
        EXPECT_TRUE(holds(dump, "Custom 0x6e3796ec\n  LB_ModifyInt scope 0 0x78625331 := 0\n")) << dump;
        EXPECT_TRUE(holds(dump, "LB_ModifyInt scope 0 0xe398efe4 := -1\n"));
        // Comparing with the flag also checks that the node is absent in the two cases that must
        // not start a logic.
        EXPECT_EQ(holds(dump, "LB_InstantiateLevelLogic " + Testing::hex(Kiv::Base::hashFnv1a("Miniboss_Nightwatch"))),
                  c.instantiates);
        // Only the missing selection warns; a selected boss without a logic name is accepted
        // silently.
        EXPECT_EQ(world.lines(Kiv::Base::kLogWarning).size(), c.warnings);
    }
}

} // namespace
} // namespace Kiv::Solvane
