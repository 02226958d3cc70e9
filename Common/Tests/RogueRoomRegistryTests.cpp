// The room registry: the actor selections against a small cast, the marker
// names of the current, next and entry rooms (hashed by the test from the
// texts), and where a run goes after each kind of game mode.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/DesignWorld.h"

#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::ActorQuery;
using Kiv::Gameplay::CActor;
using Testing::DesignWorld;
using Testing::LifeCycleWorld;

// ------------------------------------------------------------ selections

Kiv::Testing::TestActor plain(const char* name)
{
    // The actor gets a name and nothing else. Flags and buffs are added after spawning, so each
    // test controls them itself.
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

using Preset = void (*)(Kiv::Gameplay::BlockContextRef, ActorQuery&);

// Runs every preset against the same cast and compares the full set of selected names, so an actor
// wrongly let in fails the test just as one wrongly left out does.
TEST(ActorQueryPresets, EachPresetSelectsItsPartOfTheCast)
{
    // Live targetable actors carry state flags 5 and 17; heroes flag 0.
    constexpr uint64_t kLive = 0x20 | 0x20000;
    constexpr uint64_t kHero = 0x1;
    // Death is state flag 11. It is set on top of the live flags, so a dead actor can still count
    // as targetable.
    constexpr uint64_t kDead = 0x800;
    struct Member {
        const char* name;
        uint64_t flags;
        std::vector<const char*> buffs;
    };
    // Neighbouring members differ in one trait, so a wrong selection points at the condition
    // behind it. Alive and Down differ in death, Alive and Idle in the idle buff, Shell and
    // ShellUntargetable in flag 17. Hidden's extra flag must change nothing, and Prop, with
    // neither hero flag nor buff, is selected by no preset.
    const std::vector<Member> cast = {
        {"Alive", kLive | kHero, {"Buff_Vonnel"}},
        {"Down", kLive | kHero | kDead, {"Buff_Vonnel"}},
        {"Hidden", kLive | kHero | 0x4000, {"Buff_Vonnel"}},
        {"Idle", kLive | kHero, {"Buff_Vonnel", "Buff_NoForceIdle"}},
        {"Shell", kLive | kHero | kDead, {}},
        {"ShellUntargetable", 0x20 | kHero | kDead, {}},
        {"Staff", kLive | kHero | kDead, {"Buff_PermaUpgrade_Artifact_013_WarStaff"}},
        {"Foe", kLive, {"Buff_EnemyActor"}},
        {"FoeDown", kLive | kDead, {"Buff_EnemyActor"}},
        {"Prop", kLive, {}},
    };
    std::vector<Kiv::Testing::TestActor> actors;
    for (const Member& member : cast)
        actors.push_back(plain(member.name));
    LifeCycleWorld world(actors, {"Buff_NoForceIdle", "Buff_PermaUpgrade_Artifact_013_WarStaff"});
    ASSERT_TRUE(world.ready());
    std::vector<CActor*> spawned;
    for (const Member& member : cast) {
        CActor* actor = world.spawn(member.name);
        ASSERT_NE(actor, nullptr) << member.name;
        // Buffs first: a dead actor takes no new buff.
        Kiv::Gameplay::changeWorldFlags(actor, kLive, true);
        for (const char* buff : member.buffs)
            ASSERT_NE(world.apply(actor, buff), nullptr) << member.name << " " << buff;
        // The live flags were lent so that the buffs could be applied. They are taken off again
        // before the member's own flags go on, otherwise ShellUntargetable would keep flag 17 and
        // be selected as a room encounter actor.
        Kiv::Gameplay::changeWorldFlags(actor, kLive, false);
        Kiv::Gameplay::changeWorldFlags(actor, member.flags, true);
        // The actors stay in cast order, because the selection loop below finds an actor's name by
        // its index.
        spawned.push_back(actor);
    }
    // One hero of team 0.
    CActor* teamless = world.spawn("Alive", {0.0f, 0.0f, 0.0f}, 0);
    ASSERT_NE(teamless, nullptr);
    // With these flags the actor would pass roomEncounterActors on any other team, as Shell does
    // without buffs, so its team alone must keep it out. It is not added to the spawned list,
    // where its name would be confused with Alive's.
    Kiv::Gameplay::changeWorldFlags(teamless, kLive | kHero, true);

    struct Case {
        const char* preset;
        Preset function;
        std::set<std::string> selected;
    };
    const Case cases[] = {
        {"livingHeroes", &ActorQueryPresets::livingHeroes, {"Alive", "Hidden", "Idle"}},
        {"allHeroes", &ActorQueryPresets::allHeroes, {"Alive", "Down", "Hidden", "Idle"}},
        {"deadHeroes", &ActorQueryPresets::deadHeroes, {"Down"}},
        {"heroesNotForcedIdle", &ActorQueryPresets::heroesNotForcedIdle, {"Alive", "Down", "Hidden"}},
        {"deadHeroActorsWithoutHeroBuff",
         &ActorQueryPresets::deadHeroActorsWithoutHeroBuff,
         {"Shell", "ShellUntargetable", "Staff"}},
        {"warStaffCarriers", &ActorQueryPresets::warStaffCarriers, {"Staff"}},
        {"enemies", &ActorQueryPresets::enemies, {"Foe"}},
        // Team 0 is left out; hero-flagged actors of any other team pass dead
        // or alive, buffs or not, but not without state flag 17.
        {"roomEncounterActors",
         &ActorQueryPresets::roomEncounterActors,
         {"Alive", "Down", "Hidden", "Idle", "Shell", "Staff"}},
    };
    Kiv::Gameplay::EvalContext context;
    context.init(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // A preset configures the query it is given, so each case starts from a new one and
        // inherits no options from the preset before.
        ActorQuery query;
        c.function(Kiv::Gameplay::BlockContextRef(context), query);
        std::set<std::string> selected;
        for (size_t i = 0; i < spawned.size(); ++i)
            if (query.matches(spawned[i]))
                selected.insert(cast[i].name);
        EXPECT_EQ(selected, c.selected);
        // The team rule is checked for this preset alone, as the actor of team 0 is missing from
        // the name sets.
        if (c.function == &ActorQueryPresets::roomEncounterActors) {
            EXPECT_FALSE(query.matches(teamless));
        }
    }
}

// The preset looks up the local player when it fills the query, so the test builds one query
// before a player is set and another afterwards.
TEST(ActorQueryPresets, LocalPlayerZeroAdmitsOnlyThatActorAndNothingWithoutIt)
{
    LifeCycleWorld world({plain("First"), plain("Second")});
    ASSERT_TRUE(world.ready());
    CActor* first = world.spawn("First");
    CActor* second = world.spawn("Second");
    // Both actors need flags 5 and 17 to pass the query's other options. Without them a mismatch
    // would say nothing about the admitted actor.
    for (CActor* actor : {first, second})
        Kiv::Gameplay::changeWorldFlags(actor, 0x20 | 0x20000, true);
    Kiv::Gameplay::EvalContext context;
    context.init(nullptr);

    // No local player: the inconsistency line, and the query selects by its
    // other options.
    {
        // The capture lives in this block, so it covers the lookup that finds no player and ends
        // before a player is set.
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        ActorQuery query;
        ActorQueryPresets::localPlayerZero(Kiv::Gameplay::BlockContextRef(context), query);
        EXPECT_TRUE(log.contains("[getLocalPlayerActor] Inconsistency. Actor is null. slot:0"));
        EXPECT_FALSE(query.hasAdmittedActor());
        EXPECT_TRUE(query.matches(first));
        EXPECT_TRUE(query.matches(second));
    }
    // Second is chosen rather than first, so that a query which merely took the first spawned
    // actor would fail.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(second, 0, 0);
    ActorQuery query;
    ActorQueryPresets::localPlayerZero(Kiv::Gameplay::BlockContextRef(context), query);
    EXPECT_FALSE(query.matches(first));
    EXPECT_TRUE(query.matches(second));
    // The other options still apply to the admitted actor.
    Kiv::Gameplay::changeWorldFlags(second, 0x20, false);
    EXPECT_FALSE(query.matches(second));
    Kiv::Gameplay::changeWorldFlags(second, 0x20, true);
    // Clearing the admitted actor lifts the restriction.
    query.setAdmittedActor(nullptr);
    EXPECT_TRUE(query.matches(first));
}

// ------------------------------------------------------------ room names

ChapterPlan& plan() { return GameStatics::chapterPlan(); }

// The chapter plan is shared by the whole process. Clearing it on construction and on destruction
// keeps rooms from leaking into this test or out of it, even when an ASSERT leaves the test early.
struct PlanReset {
    PlanReset() { clear(); }
    ~PlanReset() { clear(); }
    static void clear()
    {
        plan().mRooms.clear();
        plan().mRoomSequence.clear();
    }
};

// Fills in the two fields these tests vary, the number and the type. The rest of the room keeps
// its defaults.
PlannedRoom room(int32_t id, int32_t type)
{
    PlannedRoom entry;
    entry.mRoomId = id;
    entry.mRoomType = type;
    return entry;
}

// A chapter level: the mode's prefix and kind, the plan and the index.
struct NamedWorld {
    // The level has to exist for the sequence index set in at() to have somewhere to live. The
    // mode supplies the prefix and the kind, and kind 1 is an ordinary chapter.
    explicit NamedWorld(const char* prefix, int32_t kind = 1)
    {
        world.addLevel();
        world.setModeText(GameModeLayout::kRoomNamePrefix, prefix);
        world.setModeI32(GameModeLayout::kModeKind, kind);
        world.addMode();
    }
    // Replaces the whole room list and then sets the index. The index is not checked against the
    // list, so cases can place it before the first room or past the last.
    void at(std::vector<PlannedRoom> rooms, int32_t index)
    {
        plan().mRooms = std::move(rooms);
        world.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, index);
    }
    // Declared before the world, so the plan is cleared before the world is built and cleared
    // again after the world is destroyed.
    PlanReset reset;
    DesignWorld world;
};

// The callbacks take no arguments and return a hash, so each case sets up mode, plan and index and
// compares the result with the hash of the full expected text.
TEST(RoomNames, NamesFollowTheRoomKindNumberAndSuffix)
{
    using namespace RoomNames;
    struct Case {
        const char* prefix;
        std::vector<PlannedRoom> rooms;
        int32_t index;
        uint32_t (*callback)();
        const char* name;
    };
    // A name is prefix, kind, number and suffix joined by underscores. For Docks at index 1 the
    // current room is number 7 of type 5, which gives "Docks_", "Room_", "07_" and "Entry".
    // Numbers are padded to two characters, so 0 becomes 00 while 100 and -7 stay as they are, and
    // -1 drops the number. Types 3 and 5 are numbered, 4 and 6 have a kind but no number, and 1
    // and 7 have neither. Index -1 has no next room, although adding one would reach room 0.
    const Case cases[] = {
        {"Sewers", {room(12, 3)}, 0, &currentRoomBoundsHash, "Sewers_Room_12_Bounds"},
        {"Sewers", {room(12, 3)}, 0, &currentRoomExitEndHash3, "Sewers_Room_12_Exit_End_3"},
        {"Docks", {room(1, 2), room(7, 5)}, 1, &currentRoomEntryHash, "Docks_Room_07_Entry"},
        {"Docks", {room(0, 3)}, 0, &currentRoomEntryHash, "Docks_Room_00_Entry"},
        {"Streets", {room(40, 6)}, 0, &currentRoomRewardHash, "Streets_Boss_Room_Reward"},
        {"Streets", {room(-1, 3)}, 0, &currentRoomBoundsHash, "Streets_Room_Bounds"},
        {"Streets", {room(-7, 3)}, 0, &currentRoomBoundsHash, "Streets_Room_-7_Bounds"},
        {"Rooftops", {room(100, 3)}, 0, &currentRoomBoundsHash, "Rooftops_Room_100_Bounds"},
        {"Sewers", {room(3, 1)}, 0, &currentRoomRewardHash, "Sewers_Reward"},
        {"Sewers", {room(3, 4)}, 0, &currentRoomHardPortalHash, "Sewers_Break_Room_PortalHard"},
        {"Sewers", {room(3, 7)}, 0, &currentRoomClearingHash, "Sewers_Clearing"},
        // The next room: in the last room there is none.
        {"Sewers", {room(1, 2), room(5, 3)}, 0, &nextRoomEntryHash, "Sewers_Room_05_Entry"},
        {"Sewers", {room(1, 2), room(5, 3)}, 1, &nextRoomEntryHash, "Sewers_Entry"},
        {"Sewers", {room(1, 2), room(5, 3)}, -1, &nextRoomEntryHash, "Sewers_Entry"},
        // Outside the sequence the kind and number fall away.
        {"Sewers", {room(5, 3)}, 4, &currentRoomEntryHash, "Sewers_Entry"},
        {"Sewers", {room(5, 3)}, -1, &currentRoomBoundsHash, "Sewers_Bounds"},
        // The entry room's names, whatever room is current.
        {"Junkyard", {room(9, 3)}, 0, &debugRoomEntryHash, "Junkyard_Entry_Room_Entry"},
        {"Junkyard", {}, 0, &debugRoomHardExitEndHash2, "Junkyard_Entry_Room_PortalHard"},
        // No prefix: the names start with "_".
        {"", {room(2, 3)}, 0, &currentRoomEntryHash, "_Room_02_Entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per case also clears the plan, so the case with an empty room list really
        // runs without rooms.
        NamedWorld named(c.prefix);
        ASSERT_TRUE(named.world.ready());
        named.at(c.rooms, c.index);
        EXPECT_EQ(c.callback(), hashFnv1a(c.name));
    }
}

// Checks the parts the full names are joined from, so that a failure shows which part is wrong
// when the hashes above differ.
TEST(RoomNames, PiecesAndTheSharedExitSlots)
{
    using namespace RoomNames;
    NamedWorld named("Docks");
    ASSERT_TRUE(named.world.ready());
    // Index 0 makes room 7 the current one and the break room the next one, so both positions are
    // read from a single setup.
    named.at({room(7, 5), room(3, 4)}, 0);
    EXPECT_EQ(modePrefix(), "Docks_");
    EXPECT_EQ(roomKindPart(RoomPosition::kCurrent), "Room_");
    EXPECT_EQ(roomNumberPart(RoomPosition::kCurrent), "07_");
    EXPECT_EQ(roomPrefix(RoomPosition::kCurrent), "Docks_Room_07_");
    EXPECT_EQ(roomKindPart(RoomPosition::kNext), "Break_Room_");
    // The break room has number 3 in the plan, yet its type suppresses the number part.
    EXPECT_EQ(roomNumberPart(RoomPosition::kNext), "");
    EXPECT_EQ(roomPrefix(RoomPosition::kNext), "Docks_Break_Room_");
    // Slots 1 and 4 share one start locator, which is also the room's portal, and the hard exits
    // share their end in the same way. The ordinary exit ends carry their slot number and
    // therefore differ.
    EXPECT_EQ(currentRoomExitStartHash1(), currentRoomExitStartHash4());
    EXPECT_EQ(currentRoomExitStartHash1(), currentRoomPortalHash());
    EXPECT_EQ(currentRoomHardExitEndHash1(), currentRoomHardExitEndHash4());
    EXPECT_NE(currentRoomExitEndHash1(), currentRoomExitEndHash2());
}

// For these mode kinds the bounds depend on where the arena was entered and not on the planned
// room. One world is used for all three states, so the hash has to be worked out anew on each
// call.
TEST(RoomNames, HubBoundsComeFromTheArenaEntry)
{
    using namespace RoomNames;
    // The literal values pin both constants, since the comparisons below use the constants
    // themselves and would not notice a change in them.
    EXPECT_EQ(kBreakBounds, 0x49bb7128u);
    EXPECT_EQ(kCombatBounds, 0x4be4728bu);
    for (const int32_t kind : {8, 10, 11, 12}) {
        SCOPED_TRACE(kind);
        NamedWorld named("Sewers", kind);
        ASSERT_TRUE(named.world.ready());
        // A valid room is planned on purpose. The bounds must ignore it, while the entry name at
        // the end still uses its number 12.
        named.at({room(12, 3)}, 0);
        EXPECT_EQ(currentRoomBoundsHash(), 0u) << "no arena manager: no bounds";
        CArenaManager* arena = named.world.addArena();
        ASSERT_NE(arena, nullptr);
        arena->mEntryLocator = kBreakShopEntryLocator;
        EXPECT_EQ(currentRoomBoundsHash(), kBreakBounds);
        // Any locator other than the break shop's stands for the combat side, so an unknown name
        // is enough here.
        arena->mEntryLocator = hashFnv1a("Somewhere_Else");
        EXPECT_EQ(currentRoomBoundsHash(), kCombatBounds);
        // The other names keep the room sequence.
        EXPECT_EQ(currentRoomEntryHash(), hashFnv1a("Sewers_Room_12_Entry"));
    }
}

// The callbacks must give a usable name even before a level or mode exists. The missing prefix
// leaves the leading underscore, and the missing index drops kind and number.
TEST(RoomNames, WithoutLevelOrModeTheNamesStayNeutral)
{
    PlanReset reset;
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    // A room is present in the plan, so the short name below results from the missing index and
    // not from an empty list.
    plan().mRooms = {room(5, 3)};
    // No level (no index) and no mode: prefix "", no room.
    EXPECT_EQ(RoomNames::currentRoomBoundsHash(), hashFnv1a("_Bounds"));
    // The entry room's name has a fixed kind, so it keeps "Entry_Room_" where the current room's
    // name loses its kind.
    EXPECT_EQ(RoomNames::debugRoomEntryHash(), hashFnv1a("_Entry_Room_Entry"));
    EXPECT_EQ(RoomNames::modePrefix(), "_");
}

// ------------------------------------------------------------ succession

TEST(ChapterSuccession, EveryKindLeadsOn)
{
    // The stage matters where a home lair is named. For the other kinds it is left at 0.
    struct Case {
        int32_t kind;
        float stage;
        const char* next;
        int32_t nextChapter;
        const char* current;
    };
    // The lair number comes from the stage, kept within 0 to 8: 3.5 leads to lair 4, 11 is capped
    // at 8, and -2 and NaN both end at 0. Kinds 3 and 4 both lead to Rooftops as chapter 5, so
    // chapter 4 is never next. Kind 8 names a lair but has no chapter number, which is why its -1
    // differs from the 0 of a regular return home.
    const Case cases[] = {
        {0, 11.0f, "*GameMode_Rogue_Sewers*", 1, "*GameMode_HomeLair_8*"},
        {1, 0.0f, "*GameMode_Rogue_Docks*", 2, "*GameMode_Rogue_Sewers*"},
        {2, 0.0f, "*GameMode_Rogue_Streets*", 3, "*GameMode_Rogue_Docks*"},
        {3, 0.0f, "*GameMode_Rogue_Rooftops*", 5, "*GameMode_Rogue_Streets*"},
        {4, 0.0f, "*GameMode_Rogue_Rooftops*", 5, "*GameMode_Rogue_Junkyard*"},
        {5, 3.5f, "*GameMode_HomeLair_4*", 0, "*GameMode_Rogue_Rooftops*"},
        {5, -2.0f, "*GameMode_HomeLair_0*", 0, "*GameMode_Rogue_Rooftops*"},
        {5, std::numeric_limits<float>::quiet_NaN(), "*GameMode_HomeLair_0*", 0, "*GameMode_Rogue_Rooftops*"},
        {6, 0.0f, "*GameMode_HomeLair_Tutorial*", 0, "*GameMode_HomeLair_Tutorial*"},
        {7, 0.0f, "*GameMode_HomeLair_Tutorial*", 0, "*GameMode_HomeLair_Tutorial*"},
        {8, 2.0f, "*GameMode_HomeLair_2*", -1, ""},
        {9, 0.0f, "", -1, ""},
        {12, 0.0f, "", -1, ""},
        {-1, 0.0f, "", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        world.setModeI32(GameModeLayout::kModeKind, c.kind);
        world.addMode();
        // The stage is stored in the shared game state record and not in the world, so it survives
        // from case to case. Each row writes its own value, zero included, to replace the one
        // before.
        GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, c.stage);
        EXPECT_EQ(ChapterSuccession::nextChapterGameModeName(), c.next);
        EXPECT_EQ(ChapterSuccession::nextChapterNumber(), c.nextChapter);
        EXPECT_EQ(ChapterSuccession::currentChapterGameModeName(), c.current);
    }
}

// The flag reads false without a mode and also with a mode that has not set it, so false alone
// does not tell the two apart.
TEST(ChapterSuccession, TheCompletionFlagIsTheModes)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    EXPECT_FALSE(GameModeHelpers::chapterCompletionFlag()) << "no mode";
    world.addMode();
    EXPECT_FALSE(GameModeHelpers::chapterCompletionFlag());
    // The flag is set after the mode was added, so the helper has to read the mode's current data
    // on each call.
    world.setModeFlag(GameModeCompanion::kChapterCompletion, true);
    EXPECT_TRUE(GameModeHelpers::chapterCompletionFlag());
}

} // namespace
} // namespace Kiv::Solvane
