// The room variables, the chapter loader and the run flow's registration:
// what the two room-variable definitions write in chapter, hub and debug
// modes, what a loaded game state leads to, and that the eight definitions
// are linked once each, by name, in the golden order.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterFlow.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterLoader.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Common/Tests/SwitchListener.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Testing/SourceTree.h"

#include <cstring>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Testing::RogueFlowWorld;

// ------------------------------------------------------------ room variables

// The level's name variable (0 when absent).
uint32_t levelName(uint32_t key)
{
    // Reads whichever level is live at the call, so a caller needs no handle to the world it
    // built. Without a live level the answer is 0, the same as for a missing variable.
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    if (!level)
        return 0;
    const void* stored = level->mVariables.find(key, false);
    // Stays 0 when the key is absent, so a result of 0 cannot tell an absent name from one stored
    // as 0. Tests that must prove a variable was left alone seed a nonzero value first.
    uint32_t value = 0;
    if (stored)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

// The four tables share one index: element i belongs to slot i + 1, and the tests build the
// expected suffix from that. Reordering one table alone would check a slot against another slot's
// name.
const uint32_t kEntries[] = {kScriptVar_Transitions_CurrentRoom_NamedEntry1,
                             kScriptVar_Transitions_CurrentRoom_NamedEntry2,
                             kScriptVar_Transitions_CurrentRoom_NamedEntry3,
                             kScriptVar_Transitions_CurrentRoom_NamedEntry4};
const uint32_t kExitStarts[] = {kScriptVar_Transitions_CurrentRoom_NamedExitStart1,
                                kScriptVar_Transitions_CurrentRoom_NamedExitStart2,
                                kScriptVar_Transitions_CurrentRoom_NamedExitStart3,
                                kScriptVar_Transitions_CurrentRoom_NamedExitStart4};
const uint32_t kExitEnds[] = {kScriptVar_Transitions_CurrentRoom_NamedExitEnd1,
                              kScriptVar_Transitions_CurrentRoom_NamedExitEnd2,
                              kScriptVar_Transitions_CurrentRoom_NamedExitEnd3,
                              kScriptVar_Transitions_CurrentRoom_NamedExitEnd4};
const uint32_t kHardEnds[] = {kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd1,
                              kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd2,
                              kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd3,
                              kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4};

// Runs the definition in two short lives: once with the index on the sequence's only room, once
// with the index beyond it. The names are compared as hashes, since the level stores only the
// hash.
TEST(RoomVariables, TheChapterFormNamesTheCurrentRoomAndLeavesAfterItsDelay)
{
    RogueFlowWorld flow("Sewers", 1);
    ASSERT_TRUE(flow.ready());
    flow.at({flow.room(12, 3)}, 0);
    Kiv::Gameplay::WeakHandle logic = flow.instantiate("Rogue_SetValidRoomVars");
    // One frame is enough for the names to be written, and 0.02 s is short enough that the logic
    // is still inside its wait when it is checked below.
    flow.frame(0.02f);
    EXPECT_EQ(levelName(kRogueVar_PlayerSpawnLocator), hashFnv1a("Sewers_Room_12_Entry"));
    EXPECT_EQ(levelName(kScriptVar_Transitions_CurrentRoom_Bounds), hashFnv1a("Sewers_Room_12_Bounds"));
    EXPECT_EQ(levelName(kScriptVar_Transitions_CurrentRoom_Entry), hashFnv1a("Sewers_Room_12_Entry"));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        const std::string slot = std::to_string(i + 1);
        EXPECT_EQ(levelName(kEntries[i]), hashFnv1a(("Sewers_Room_12_Entry_" + slot).c_str()));
        // Exit starts and hard ends carry no slot number: all four name the same portal locator.
        // Entries and exit ends get their own suffix, such as Entry_3 or Exit_End_3 for i = 2.
        EXPECT_EQ(levelName(kExitStarts[i]), hashFnv1a("Sewers_Room_12_Portal"));
        EXPECT_EQ(levelName(kExitEnds[i]), hashFnv1a(("Sewers_Room_12_Exit_End_" + slot).c_str()));
        EXPECT_EQ(levelName(kHardEnds[i]), hashFnv1a("Sewers_Room_12_PortalHard"));
    }
    EXPECT_NE(logic.resolve(), nullptr) << "it waits 0.1 s";
    // Together with the first frame this makes 0.12 s, past the 0.1 s wait; the short frame after
    // it leaves time for the ended logic to go, so its handle resolves to null.
    flow.frame(0.1f);
    flow.frame(0.02f);
    EXPECT_EQ(logic.resolve(), nullptr);

    // Outside the sequence the names fall back to the prefix and suffix.
    flow.at({flow.room(12, 3)}, 5);
    // The sequence holds one room, so index 5 finds none and the "Room_12_" part drops out of the
    // name. A new instance is needed because the first one has already ended.
    flow.instantiate("Rogue_SetValidRoomVars");
    flow.frame(0.02f);
    EXPECT_EQ(levelName(kScriptVar_Transitions_CurrentRoom_Bounds), hashFnv1a("Sewers_Bounds"));
}

// The same definition as in the chapter test takes its hub form here, because the world is made
// with 12 instead of a chapter such as 1. It runs once without an arena manager and once with one.
TEST(RoomVariables, TheHubFormWritesTheArenaEntryAndKeepsTheExitEnds)
{
    RogueFlowWorld flow("Sewers", 12);
    ASSERT_TRUE(flow.ready());
    flow.at({flow.room(12, 3)}, 0);
    // A nonzero marker is needed here: had the slot been left absent, it would read as 0 whether
    // or not the hub form wrote a 0 to it.
    Kiv::Gameplay::ScriptVariables::applyToTable(&flow.world().mpLevel->mVariables, 1, kExitEnds[0],
                                                 Kiv::Gameplay::HashedString{0x1234u});
    // Without an arena manager every hub value is 0.
    flow.instantiate("Rogue_SetValidRoomVars");
    flow.frame(0.02f);
    EXPECT_EQ(levelName(kRogueVar_PlayerSpawnLocator), 0u);
    EXPECT_EQ(levelName(kScriptVar_Transitions_CurrentRoom_Bounds), 0u);
    EXPECT_EQ(levelName(kExitStarts[3]), 0u);
    EXPECT_EQ(levelName(kExitEnds[0]), 0x1234u) << "not written in a hub";

    CArenaManager* arena = flow.world().addArena();
    ASSERT_NE(arena, nullptr);
    // Only the entry locator is set. The spawn locator, the room entry and the numbered entries
    // all take this value, while the bounds below come out as a different name that goes with it.
    arena->mEntryLocator = RoomNames::kBreakShopEntryLocator;
    flow.frame(0.2f);
    flow.instantiate("Rogue_SetValidRoomVars");
    flow.frame(0.02f);
    EXPECT_EQ(levelName(kRogueVar_PlayerSpawnLocator), RoomNames::kBreakShopEntryLocator);
    EXPECT_EQ(levelName(kScriptVar_Transitions_CurrentRoom_Entry), RoomNames::kBreakShopEntryLocator);
    EXPECT_EQ(levelName(kEntries[2]), RoomNames::kBreakShopEntryLocator);
    EXPECT_EQ(levelName(kScriptVar_Transitions_CurrentRoom_Bounds), RoomNames::kBreakBounds);
    // Hard ends stay 0 even with an arena manager present, so this zero does not come from a
    // missing manager as the earlier ones do.
    EXPECT_EQ(levelName(kHardEnds[0]), 0u);
}

// Covers the order of choice for the hub's entry: the manager's entry locator if it is nonzero,
// otherwise its respawn locator.
TEST(RoomVariables, AChallengeThatEnteredNoRoomPlacesHeroesAtItsRespawnPoint)
{
    RogueFlowWorld flow("Sewers", 12);
    ASSERT_TRUE(flow.ready());
    flow.at({flow.room(12, 3)}, 0);
    // As a challenge's start leaves the manager: no entry yet, the respawn
    // point at the shop's entry. The first hero to be ready is placed (and
    // spawned) at the spawn locator, so it must name a place.
    CArenaManager* arena = flow.world().addArena();
    ASSERT_NE(arena, nullptr);
    // Zero stands for no room entered, which is what makes the respawn locator count.
    arena->mEntryLocator = 0;
    arena->mRespawnLocator = CArenaManager::kShopEntryLocator;
    flow.frame(0.2f);
    flow.instantiate("Rogue_SetValidRoomVars");
    flow.frame(0.02f);
    EXPECT_EQ(levelName(kRogueVar_PlayerSpawnLocator), CArenaManager::kShopEntryLocator);
    EXPECT_EQ(levelName(kScriptVar_Transitions_CurrentRoom_Entry), CArenaManager::kShopEntryLocator);
    EXPECT_EQ(levelName(kEntries[0]), CArenaManager::kShopEntryLocator);
    // The helper gives the same answer as the variables written by the definition, so code that
    // asks it directly agrees with the level.
    EXPECT_EQ(ChapterFlow::arenaEntryLocator(), CArenaManager::kShopEntryLocator);

    // Once a room is entered its entry holds, whatever the respawn point.
    arena->mEntryLocator = hashFnv1a("ArenaSewers_Combat_Entry");
    // No new instance is made: the helper reads the manager at the call, so it sees the changed
    // entry at once. The respawn locator still holds the shop entry, which shows that the entry
    // wins.
    EXPECT_EQ(ChapterFlow::arenaEntryLocator(), hashFnv1a("ArenaSewers_Combat_Entry"));
}

// Room 9 is the current room of the sequence, yet no expected name contains it: the debug form
// builds its names from the entry room instead, with the same suffixes and slot numbers as the
// chapter form.
TEST(RoomVariables, TheDebugFormNamesTheEntryRoom)
{
    RogueFlowWorld flow("Junkyard", 4);
    ASSERT_TRUE(flow.ready());
    flow.at({flow.room(9, 3)}, 0);
    // The mode asks for the debug locator, but the level has none.
    flow.world().setModeFlag(GameModeCompanion::kDebugRoomVars, true);
    flow.instantiate("Rogue_SetDebugRoomVars");
    flow.frame(0.02f);
    EXPECT_EQ(levelName(kRogueVar_PlayerSpawnLocator), hashFnv1a("Junkyard_Entry_Room_Entry"));
    EXPECT_EQ(levelName(kScriptVar_Transitions_CurrentRoom_Bounds), hashFnv1a("Junkyard_Entry_Room_Bounds"));
    EXPECT_EQ(levelName(kEntries[3]), hashFnv1a("Junkyard_Entry_Room_Entry_4"));
    EXPECT_EQ(levelName(kExitEnds[1]), hashFnv1a("Junkyard_Entry_Room_Exit_End_2"));
    EXPECT_EQ(levelName(kHardEnds[2]), hashFnv1a("Junkyard_Entry_Room_PortalHard"));
    EXPECT_EQ(ChapterFlow::debugEntryLocator(), hashFnv1a("Junkyard_Entry_Room_Entry"));
    // This world has no arena manager, so the helper has neither an entry nor a respawn point to
    // give.
    EXPECT_EQ(ChapterFlow::arenaEntryLocator(), 0u);
}

// ------------------------------------------------------------ chapter loader

using Testing::SwitchListener;

TEST(ChapterLoader, ALoadedStateLeadsToItsChapterOrTheHomeLair)
{
    // One saved state and where it must lead. The two "After" fields tell whether the loader
    // resets the saved variables or leaves them as they were.
    struct Case {
        const char* what;
        int32_t chapter; // -99: absent
        int32_t index; // -99: absent
        float stage;
        const char* mode;
        int32_t chapterAfter;
        int32_t indexAfter;
    };
    // Index -1 outweighs a valid chapter: chapter 2 with -1 goes home and both variables become 0.
    // Chapter 7 also goes home but keeps its value. The stage picks the lair: 2.5 gives 3, 12 is
    // held at 8, and 0 and 1 stay as they are.
    const Case cases[] = {
        {"chapter under way", 3, 4, 0.0f, "*GameMode_Rogue_Streets*", 3, 4},
        {"ended run", 2, -1, 2.5f, "*GameMode_HomeLair_3*", 0, 0},
        {"no chapter", 0, 0, 12.0f, "*GameMode_HomeLair_8*", 0, 0},
        {"chapter past the last", 7, 0, 0.0f, "*GameMode_HomeLair_0*", 7, 0},
        {"nothing saved", -99, -99, 1.0f, "*GameMode_HomeLair_1*", -99, -99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RogueFlowWorld flow("Loader", 0);
        ASSERT_TRUE(flow.ready());
        // Written in each case, even when the stage is 0, so that no value from the case before
        // can choose the lair.
        GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, c.stage);
        // Skipping the write keeps the variable truly absent. The reads at the end use -99 as
        // their default, so the last case also shows that the loader does not create the
        // variables.
        if (c.chapter != -99)
            flow.world().setLevelInt(RogueVar_CurrentChapter, c.chapter);
        if (c.index != -99)
            flow.world().setLevelInt(kRogueVar_CurrentRoomSequenceIndex, c.index);
        // Has to exist before the load is published, as it records only the switches made during
        // its life.
        SwitchListener switches;
        flow.instantiate("Rogue_ChapterLoader");
        flow.frame(0.02f);
        EXPECT_EQ(switches.mModes, std::vector<std::string>{}) << "nothing before a state is loaded";
        Kiv::Base::gGameEventBus.publish(kOnLoadedGameState);
        flow.frame(0.05f);
        EXPECT_EQ(switches.mModes, std::vector<std::string>{}) << "it waits 0.1 s";
        // The frames since the load now add up to 0.11 s, just past the wait. Comparing the whole
        // list also proves that there was exactly one switch.
        flow.frame(0.06f);
        EXPECT_EQ(switches.mModes, std::vector<std::string>{c.mode});
        EXPECT_EQ(flow.levelInt(RogueVar_CurrentChapter, -99), c.chapterAfter);
        EXPECT_EQ(flow.levelInt(kRogueVar_CurrentRoomSequenceIndex, -99), c.indexAfter);
    }
}

// Two loads overlap, 0.05 s apart. Each must keep its own timer: a loader that restarted or shared
// one wait would give a single switch.
TEST(ChapterLoader, EveryLoadStartsItsOwnRun)
{
    RogueFlowWorld flow("Loader", 0);
    ASSERT_TRUE(flow.ready());
    // The room index is left absent here; a valid chapter is enough to lead to its game mode.
    flow.world().setLevelInt(RogueVar_CurrentChapter, 1);
    SwitchListener switches;
    flow.instantiate("Rogue_ChapterLoader");
    Kiv::Base::gGameEventBus.publish(kOnLoadedGameState);
    flow.frame(0.05f);
    // A second load while the first waits: two switches, each after its own
    // delay; the second sees the chapter as it is then.
    Kiv::Base::gGameEventBus.publish(kOnLoadedGameState);
    // Changed while both loads are waiting. The first load was published under chapter 1 but still
    // switches to the Rooftops, so the chapter is read after the wait and not when the load
    // arrives.
    flow.world().setLevelInt(RogueVar_CurrentChapter, 5);
    // The first load is now 0.11 s old and the second 0.06 s, so only one switch is due. The next
    // frame brings the second to 0.12 s.
    flow.frame(0.06f);
    EXPECT_EQ(switches.mModes, (std::vector<std::string>{"*GameMode_Rogue_Rooftops*"}));
    flow.frame(0.06f);
    EXPECT_EQ(switches.mModes, (std::vector<std::string>{"*GameMode_Rogue_Rooftops*", "*GameMode_Rogue_Rooftops*"}));
    EXPECT_STREQ(ChapterLoader::kLoaderGameMode, "*GameMode_Rogue_ChapterLoader*");
}

// ------------------------------------------------------------ registration

struct GoldenUnit {
    // One "unit" block of the golden file; both lists keep the order of its lines, which is the
    // order the test demands of the linked definitions.
    std::string mName;
    std::vector<std::string> mLevels;
    std::vector<std::string> mBuffs;
};

// Parses lines of the form "unit X", "level X" and "buff X". A level or buff line belongs to the
// latest unit above it and is dropped if there is none; lines with other prefixes are ignored. A
// file that cannot be opened gives an empty list, which the caller must check.
std::vector<GoldenUnit> readGolden()
{
    std::ifstream in(Kiv::Testing::sourcePath("Common/Tests/RunFlowDefinitions.golden"));
    std::vector<GoldenUnit> units;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // rfind with position 0 matches only at the start of the line, so it acts as a prefix
        // test. The substr offsets are the prefix lengths, space included: 5 for "unit " and "buff
        // ", 6 for "level ".
        if (line.rfind("unit ", 0) == 0)
            units.push_back({line.substr(5), {}, {}});
        else if (!units.empty() && line.rfind("level ", 0) == 0)
            units.back().mLevels.push_back(line.substr(6));
        else if (!units.empty() && line.rfind("buff ", 0) == 0)
            units.back().mBuffs.push_back(line.substr(5));
    }
    return units;
}

// The names of a unit appear in the list once each and one after another.
void expectInOrder(const std::vector<std::string>& linked, const std::vector<std::string>& names)
{
    // The names must not be empty, since front() on an empty vector is undefined; callers check
    // this first.
    const auto first = std::find(linked.begin(), linked.end(), names.front());
    ASSERT_NE(first, linked.end());
    // Keeps first + i inside the list in the loop below. A failed ASSERT leaves only this helper,
    // so the calling test goes on with its next checks.
    ASSERT_GE(std::distance(first, linked.end()), std::ptrdiff_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(*(first + std::ptrdiff_t(i)), names[i]);
        // The position check alone would miss a second registration further on. With A, B, C, B
        // linked and B, C expected, both positions match, but B is counted twice and fails.
        EXPECT_EQ(std::count(linked.begin(), linked.end(), names[i]), 1);
    }
}

TEST(RunFlowDefinitions, EachUnitLinksTheGoldenListOnceAndInOrder)
{
    const auto units = readGolden();
    ASSERT_FALSE(units.empty()) << "golden file missing";
    std::vector<std::string> linked;
    // The registry is a list with the newest entry at its head, so inserting at the front turns it
    // back into link order: a walk over C, B, A gives A, B, C. The buff list below is turned round
    // in the same way.
    for (const auto* node = Kiv::Gameplay::LevelLogicDefinitionRegistry::list(); node; node = node->mpNext)
        linked.insert(linked.begin(), node->mpName ? node->mpName : ""); // the head is the latest
    std::vector<std::string> buffs;
    for (const auto* record = Kiv::Gameplay::getBuffDefinitionList(); record; record = record->mpNext)
        buffs.insert(buffs.begin(), record->mpName ? record->mpName : "");
    // Gathers buff and shot names together, so that one lookup shows whether a level logic name is
    // also used by another kind of definition.
    std::set<std::string> otherLists(buffs.begin(), buffs.end());
    for (const auto* record = Kiv::Gameplay::getShotDefinitionList(); record; record = record->mpNext)
        otherLists.insert(record->mpName);

    RogueFlowWorld flow; // folds the list into the registry
    ASSERT_TRUE(flow.ready());
    for (const GoldenUnit& unit : units) {
        SCOPED_TRACE(unit.mName);
        // Every unit needs at least one level line, also because expectInOrder takes the front of
        // the list. Buff lines are optional and are therefore guarded by a condition instead.
        ASSERT_FALSE(unit.mLevels.empty());
        expectInOrder(linked, unit.mLevels);
        for (const std::string& name : unit.mLevels) {
            SCOPED_TRACE(name);
            EXPECT_EQ(otherLists.count(name), 0u);
            // Hashes the name and looks it up again: a missing entry, or another name answering
            // for the same hash, would fail here.
            EXPECT_STREQ(levelLogicDefinitionName(hashFnv1a(name.c_str())), name.c_str());
        }
        if (!unit.mBuffs.empty())
            expectInOrder(buffs, unit.mBuffs);
        for (const std::string& name : unit.mBuffs) {
            SCOPED_TRACE(name);
            EXPECT_EQ(std::count(linked.begin(), linked.end(), name), 0);
            EXPECT_STREQ(buffDefinitionName(hashFnv1a(name.c_str())), name.c_str());
        }
    }
    // Instantiated by name, each builds nodes (the controller in a mode
    // that completes chapters).
    flow.world().setModeFlag(GameModeCompanion::kChapterCompletion, true);
    // These two must build no callbacks at all. The check below works both ways, so giving either
    // of them a callback means taking it out of this set.
    const std::set<std::string> builtEmpty = {"Rogue_DontDoADamnThing", "RogueCamera"}; // on purpose
    for (const GoldenUnit& unit : units)
        for (const std::string& name : unit.mLevels) {
            SCOPED_TRACE(name);
            Kiv::Gameplay::WeakHandle handle = flow.instantiate(name.c_str());
            // The handle is resolved before the cast, so a definition that could not be
            // instantiated ends as a null logic and fails the ASSERT, which stops the whole test.
            auto* logic = handle.resolve() ? Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(handle.resolve())
                                           : nullptr;
            ASSERT_NE(logic, nullptr);
            if (builtEmpty.count(name) == 0)
                EXPECT_GT(logic->callbackCount(), 0u);
            else
                EXPECT_EQ(logic->callbackCount(), 0u);
        }
}

} // namespace
} // namespace Kiv::Solvane
