// The profile spawner: the values it builds from its input variables, the
// nodes of its two forms, the variables it writes back, the faults it
// refuses (unknown profiles, counts below 1), and how an instance ends.
#include "Common/Behaviors/LevelLogic/ProfileSpawner.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/EncounterFixture.h"
#include "Common/Tests/MinibossDump.h"
#include "Common/Tests/MinibossRunWorld.h"

#include <gtest/gtest.h>

#include <optional>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using namespace EncounterHelperIds;
using Testing::holds;

// Hash of the name that source() gives its profile. The two strings must stay equal, or the
// default inputs would name an unknown profile.
constexpr uint32_t kProfile = Kiv::Base::hashFnv1a("ProfSpawn");

// Builds the data a world loads: one profile and one map under the name the world expects. The
// style is a parameter because the plan's style value, interval bounds and area depend on it.
Testing::EncounterSource source(int32_t style)
{
    Testing::EncounterSource out;
    out.profile({.name = "ProfSpawn", .actor = "Enemy_Spawned", .style = style});
    out.map(Testing::EncounterWorld::kMapName, Testing::MapSpec{});
    return out;
}

// Optional inputs; unset ones stay absent.
struct Inputs {
    // The one input with a default, so an empty Inputs still names a known profile. A test without
    // a profile has to pass 0 explicitly, which write() stores as a value.
    std::optional<uint32_t> profile = kProfile;
    // The rows use designated initializers, which C++ requires in declaration order, so moving a
    // field here breaks rows that name both it and a neighbour it has passed.
    std::optional<int32_t> count;
    std::optional<int32_t> rank;
    std::optional<float> delay;
    std::optional<float> interval;
    std::optional<uint32_t> locator;
    std::optional<uint32_t> set;
    std::optional<uint32_t> done;
};

// Stores the inputs that hold a value and leaves the other variables alone, so a row can tell "not
// written" from "written as 0". The tests call it after the world has loaded and before they plan,
// build or start an instance.
void write(const Inputs& in)
{
    if (in.profile)
        LevelVariables::setName(kScriptVar_EncounterBuilder_Profile, *in.profile);
    if (in.count)
        LevelVariables::setInt(kScriptVar_EncounterBuilder_SpawnCount, *in.count);
    if (in.rank)
        LevelVariables::setInt(kScriptVar_EncounterBuilder_Rank, *in.rank);
    if (in.delay)
        LevelVariables::setFloat(kScriptVar_EncounterBuilder_SpawnDelay, *in.delay);
    if (in.interval)
        LevelVariables::setFloat(kScriptVar_EncounterBuilder_SpawnInterval, *in.interval);
    if (in.locator)
        LevelVariables::setName(kScriptVar_EncounterBuilder_SpawnLocator, *in.locator);
    if (in.set)
        LevelVariables::setName(kScriptVar_EncounterBuilder_TrackedSet, *in.set);
    if (in.done)
        LevelVariables::setName(kScriptVar_EncounterBuilder_DoneEvent, *in.done);
}

TEST(ProfileSpawner, ValuesBuiltFromTheInputs)
{
    struct Case {
        const char* what;
        int32_t style;
        // What write() stores before the plan is made; the members below are what the plan must
        // then hold.
        Inputs in;
        int32_t rank;
        float styleValue;
        // The interval may be drawn at random, so it is checked against inclusive bounds. Equal
        // bounds pin it to one value, as in the row where a given 2.0 must stay 2.0.
        float intervalLow;
        float intervalHigh;
        float delay;
        // A function and not a value, because the table is built before the row's world exists; it
        // is called once that world has loaded.
        uint32_t (*areaOf)(); // the style's area; null: `area`
        uint32_t area;
    };
    // Rank numbers map to three ranks: 5 gives 2, 3 and 4 give 1, and 1 and 6 give 0. With style 2
    // the rank also moves the style value, from 0.5 at rank 0 to 1.0 above it. Style 9 has no
    // values or area of its own, yet rank number 5 still becomes rank 2.
    const Case cases[] = {
        {"defaults: rank number 1 is common", 2, {}, 0, 0.5f, 0.0f, 0.0f, 0.0f, &RoomNames::currentRoomClearingHash, 0},
        {"rank number 5 is champion", 2, {.rank = 5}, 2, 1.0f, 0.0f, 0.0f, 0.0f, &RoomNames::currentRoomClearingHash, 0},
        {"rank number 4 is veteran", 2, {.rank = 4}, 1, 1.0f, 0.0f, 0.0f, 0.0f, &RoomNames::currentRoomClearingHash, 0},
        {"rank number 3 is veteran", 2, {.rank = 3}, 1, 1.0f, 0.0f, 0.0f, 0.0f, &RoomNames::currentRoomClearingHash, 0},
        {"rank number 6 is common", 2, {.rank = 6}, 0, 0.5f, 0.0f, 0.0f, 0.0f, &RoomNames::currentRoomClearingHash, 0},
        {"interval -1 draws from the style", 2, {.interval = -1.0f}, 0, 0.5f, 0.9f, 1.8f, 0.0f, &RoomNames::currentRoomClearingHash, 0},
        {"interval -1 without style bounds", 4, {.interval = -1.0f}, 0, 1.0f, 0.0f, 0.0f, 0.0f, &RoomNames::currentRoomEliteClearingHash, 0},
        {"a given interval stands", 2, {.interval = 2.0f}, 0, 0.5f, 2.0f, 2.0f, 0.0f, &RoomNames::currentRoomClearingHash, 0},
        {"a negative delay counts as 0", 2, {.delay = -3.0f}, 0, 0.5f, 0.0f, 0.0f, 0.0f, &RoomNames::currentRoomClearingHash, 0},
        {"a locator replaces the area", 2, {.delay = 1.5f, .locator = 0x77}, 0, 0.5f, 0.0f, 0.0f, 1.5f, nullptr, 0x77},
        {"a style outside 0-7 gives zeros", 9, {.rank = 5, .interval = -1.0f}, 2, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row has its own world, loaded with the row's style before the inputs are written.
        Testing::EncounterWorld world;
        ASSERT_EQ(world.load(source(c.style)), "");
        write(c.in);
        const ProfileSpawner::SpawnPlan plan = ProfileSpawner::plan();
        EXPECT_TRUE(plan.mbProfileFound);
        EXPECT_EQ(plan.mRank, c.rank);
        EXPECT_EQ(plan.mStyle.mStyleValue, c.styleValue);
        EXPECT_GE(plan.mInterval, c.intervalLow);
        EXPECT_LE(plan.mInterval, c.intervalHigh);
        EXPECT_EQ(plan.mDelay, c.delay);
        EXPECT_EQ(plan.mArea, c.areaOf ? c.areaOf() : c.area);
    }
    // The game mode's kind gives the grade.
    const int32_t grades[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 4}, {8, 1}};
    // The mapping is neither a clamp nor the kind itself: kinds 1 to 3 give their own number, 4
    // drops back to 1, 5 gives 4, and 8 gives 1 again.
    for (const auto& g : grades)
        EXPECT_EQ(ProfileSpawner::gradeOfKind(g[0]), g[1]) << g[0];
}

// With no set written, every one of these plan() calls returns a new set although the inputs are
// the same. Code that needs the set twice must keep the plan and not ask again.
TEST(ProfileSpawner, TrackedSetsAreUniqueUnlessOneIsWritten)
{
    Testing::EncounterWorld world;
    ASSERT_EQ(world.load(source(0)), "");
    const uint32_t first = ProfileSpawner::plan().mTrackedSet;
    const uint32_t second = ProfileSpawner::plan().mTrackedSet;
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // Nothing writes the set back: two instances after one write share it.
    write({.set = 0x5e7});
    EXPECT_EQ(ProfileSpawner::plan().mTrackedSet, 0x5e7u);
    EXPECT_EQ(ProfileSpawner::plan().mTrackedSet, 0x5e7u);
}

// Builds the nodes, dumps them as text and searches the text. The expected pieces span line breaks
// and indentation, so they also pin which node follows which and under which event.
TEST(ProfileSpawner, NodesOfEachFormAndTheFaultsItRefuses)
{
    struct Case {
        const char* what;
        Inputs in;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        // Warnings logged by the build: 0 for valid inputs and 1 for each refused one.
        size_t warnings;
    };
    // The start event's header line. The first row expects it both before the spawn and before the
    // tracking nodes, so the event has more than one block in the dump.
    const std::string start = "Custom 0x6e3796ec\n";
    // An interval of 2.0 becomes a timer between 2.0 x 0.67 = 1.34 and 2.0 x 1.33 = 2.66 that
    // fires 3 times and spawns 1 each time, in place of one spawn of 3. A count of -2 is stored as
    // it is, but no spawn node is built. Refused inputs still get the nodes of the ending event
    // 0x4b8ac497, whose condition starts with 1 when a done event is given and with 0 otherwise.
    const Case cases[] = {
        {"all at once at the start", {.count = 3, .set = 0x5e7},
         {start + "  LB_SpawnActor", " count 3 ", "Custom 0x6e3796ec\n  LB_TrackSelectedActors 0x000005e7\n"
                                                  "  LB_ModifyInt scope 0 0x7ae12734 := 3\n  LB_ModifyInt scope 0 0xe74ef6f7 := 3\n",
          "AllTrackedActorsDead 0x000005e7\n  LB_Delay 2 2\n  LB_TriggerCustomEvent 0x4b8ac497 local\n",
          "LB_ApplyBuff " + Testing::hex(Kiv::Base::hashFnv1a("Buff_GracefulDespawn_Marker")),
          "Custom 0x4b8ac497\n  LB_If (0 op 3 0)\n"},
         {"Timer"}, 0},
        {"after a delay", {.count = 3, .delay = 1.0f}, {start + "  LB_Delay 1 1\n  LB_SpawnActor"}, {"Timer"}, 0},
        {"one at a time", {.count = 3, .interval = 2.0f}, {"Timer start 0x00000000 every 1.34..2.66 limit 3 delay 0\n", " count 1 "},
         {}, 0},
        {"a done event", {.done = 0xd0e}, {"LB_If (1 op 3 0)\n   then\n    LB_TriggerCustomEvent 0x00000d0e broadcast\n"}, {}, 0},
        {"a count below 1", {.count = -2}, {"LB_ModifyInt scope 0 0x7ae12734 := -2"}, {"LB_SpawnActor", "Timer"}, 1},
        {"no profile", {.profile = 0u}, {"Custom 0x4b8ac497"}, {"LB_SpawnActor"}, 1},
        {"an unknown profile", {.profile = 0xbad}, {"Custom 0x21bbedbc\n  LB_TriggerCustomEvent 0x4b8ac497 local\n"},
         {"LB_SpawnActor"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::EncounterWorld world;
        ASSERT_EQ(world.load(source(0)), "");
        write(c.in);
        Testing::MinibossRecorder recorder;
        // Cleared after the load and the writes, so the count below covers the build's warnings
        // and no earlier ones.
        world.clearLog();
        const std::string dump = Testing::buildAndDump(world, &ProfileSpawner::build);
        for (const std::string& text : c.present)
            EXPECT_TRUE(holds(dump, text)) << text << "\n" << dump;
        for (const std::string& text : c.absent)
            EXPECT_FALSE(holds(dump, text)) << text << "\n" << dump;
        EXPECT_EQ(world.lines(Kiv::Base::kLogWarning).size(), c.warnings);
    }
}

// After a build, most inputs are back at neutral values: an instance built next without new writes
// would find no profile, a count of 1 and no delay. It would still inherit the interval 1.5 and
// the set 0x5e7.
TEST(ProfileSpawner, WritesBackItsInputsButNotIntervalOrSet)
{
    Testing::EncounterWorld world;
    ASSERT_EQ(world.load(source(0)), "");
    write({.count = 4, .rank = 5, .delay = 2.0f, .interval = 1.5f, .locator = 0x9, .set = 0x5e7, .done = 0xd0e});
    // Team and despawn time are not part of Inputs, so they are written here directly; the build
    // puts both back to -1.
    LevelVariables::setInt(EncounterSpawner::kScriptVar_EncounterBuilder_Team, 2);
    LevelVariables::setFloat(EncounterSpawner::kScriptVar_EncounterBuilder_DespawnAfter, 16.0f);
    Testing::MinibossRecorder recorder;
    // The dump is ignored; the build is run for what it does to the variables.
    Testing::buildAndDump(world, &ProfileSpawner::build);
    // The fallback -7 matches none of the expected values, so a variable that was removed instead
    // of reset fails too.
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_EncounterBuilder_SpawnCount, -7), 1);
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_EncounterBuilder_Rank, -7), 0);
    EXPECT_EQ(LevelVariables::getFloat(kScriptVar_EncounterBuilder_SpawnDelay, -7.0f), 0.0f);
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_EncounterBuilder_Profile, -7), 0);
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_EncounterBuilder_DoneEvent, -7), 0);
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_EncounterBuilder_SpawnLocator, -7), 0);
    EXPECT_EQ(LevelVariables::getInt(EncounterSpawner::kScriptVar_EncounterBuilder_Team, -7), -1);
    EXPECT_EQ(LevelVariables::getFloat(EncounterSpawner::kScriptVar_EncounterBuilder_DespawnAfter, -7.0f), -1.0f);
    EXPECT_EQ(LevelVariables::getFloat(kScriptVar_EncounterBuilder_SpawnInterval, -7.0f), 1.5f);
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_EncounterBuilder_TrackedSet, -7), 0x5e7);
}

// A running instance with stand-in actors in its set (the profile is
// unknown, so it spawns nothing itself).
TEST(ProfileSpawner, AnInstanceEndsAtTheLastDeathOrTwoSecondsLater)
{
    struct Case {
        const char* what;
        int32_t remaining; // what the spawns left to come
        int32_t aliveFor; // 0.1 s frames after the last death it still lives (0: none)
        int32_t goneAfter; // frames after which it is gone
    };
    // At 0.1 s a frame, 18 frames are 1.8 s and 23 are 2.3 s, so the 2.0 s delay is bracketed with
    // a few frames to spare. With nothing left to spawn, one frame is enough.
    const Case cases[] = {
        {"nothing left to spawn: at once", 0, 0, 1},
        {"spawns still due: 2.0 s later", 2, 18, 23},
    };
    constexpr uint32_t kSet = 0x5e7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::MinibossRunWorld run;
        ASSERT_EQ(run.mWorld.load(source(0)), "");
        // The count still reaches the instance's counter although the unknown profile prevents
        // spawning, which is why 3 is expected after the first frame.
        write({.profile = 0xbad, .count = 3, .set = kSet});
        G::CActor* first = run.addTracked(kSet);
        G::CActor* second = run.addTracked(kSet);
        // A weak handle can be asked again after the instance has ended; it then resolves to null,
        // where a raw pointer would dangle.
        G::WeakHandle spawner = run.start(Kiv::Base::hashFnv1a(ProfileSpawner::kDefinitionName));
        ASSERT_NE(spawner.resolve(), nullptr);
        run.raiseOnAll(EncounterIds::LevelLogic_OnInstantiated);
        run.frames(1);
        EXPECT_EQ(Testing::MinibossRunWorld::ownInt(spawner, EncounterIds::encounterSpawner_RemainingEncounterEnemies), 3);
        // Overwrites the counter after the first frame, because the instance's own nodes have set
        // it to 3 by then and would replace an earlier value.
        Testing::MinibossRunWorld::setOwn(spawner, EncounterIds::encounterSpawner_RemainingEncounterEnemies, c.remaining);
        Testing::MinibossRunWorld::kill(first);
        run.frames(1);
        EXPECT_NE(spawner.resolve(), nullptr); // one still lives
        Testing::MinibossRunWorld::kill(second);
        run.frames(c.aliveFor);
        if (c.aliveFor > 0) {
            EXPECT_NE(spawner.resolve(), nullptr) << "ended too early";
        }
        // goneAfter counts from the last death, so the frames already run are taken off: 23 - 18 =
        // 5 more.
        run.frames(c.goneAfter - c.aliveFor);
        EXPECT_EQ(spawner.resolve(), nullptr);
    }
}

} // namespace
} // namespace Kiv::Solvane
