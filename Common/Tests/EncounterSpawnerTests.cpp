// Encounter spawn steps: the spawn-style table with its hub and rank rules,
// the wave and start forms, the overrides read at build time, and the
// markers, eliteness and grade buffs each spawned actor gets.
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/EncounterDump.h"
#include "Common/Tests/EncounterFixture.h"
#include "Common/Tests/EncounterWorld.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <gtest/gtest.h>

#include <functional>

// The record specs are written naming only the fields that differ.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Kiv::Solvane {
namespace {

using namespace EncounterSpawner;
using Testing::EncounterSource;
using Testing::EncounterWorld;

// Checks spawn steps by the blocks they build, not by running them: no test here advances a frame.
// A world loads one profile made by profileSource, findProfile reads it back, and buildStep lets a
// step fill a fresh logic and returns its dump as text, in which holds looks for fragments. Two
// tests skip the dump and check the results of spawnStyle and resetSpawnOverrides directly. The
// load must come before findProfile, and overrides must be set before buildStep, because a step
// reads them while it is being built.
constexpr uint32_t kMarkerCommon = Kiv::Base::hashFnv1a("Buff_NarrativeMarker_CommonEnemy");
constexpr uint32_t kMarkerVeteran = Kiv::Base::hashFnv1a("Buff_NarrativeMarker_VeteranEnemy");
constexpr uint32_t kMarkerChampion = Kiv::Base::hashFnv1a("Buff_NarrativeMarker_ChampionEnemy");

// Makes one profile whose eliteness buffs are numbered from 0: two steps give Buff_Elite_0 and
// Buff_Elite_1, and 0 leaves the list empty. The name ProfStep must stay the same as the one
// findProfile hashes.
EncounterSource profileSource(int32_t style, int32_t elitenessSteps)
{
    EncounterSource source;
    Testing::ProfileSpec profile{.name = "ProfStep", .actor = "Enemy_Step", .score = 4.0f, .style = style};
    for (int32_t i = 0; i < elitenessSteps; ++i)
        profile.eliteness.push_back({.buff = "Buff_Elite_" + std::to_string(i), .scoreFactor = 2.0f});
    source.profile(profile);
    source.map(EncounterWorld::kMapName, Testing::MapSpec{});
    return source;
}

// Looks in pool 0, where EncounterWorld::load puts the compiled records. Without pools or a
// matching record the DesignRecord wraps a null pointer, so check the load first. The type is
// asked for only because find reports it.
DesignRecord findProfile()
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, Kiv::Base::hashFnv1a("ProfStep"), &type) : nullptr;
    return DesignRecord(data, ActorScalingProfileLayout::kSize);
}

// The nodes one step builds into a fresh logic.
std::string buildStep(EncounterWorld& world, const std::function<void(Kiv::Gameplay::CLevelLogic*)>& build)
{
    using namespace Kiv::Gameplay;
    auto* logic = componentAs<CLevelLogic>(createComponent(world.world().mpLevel, CLevelLogic::sTypeIndex));
    if (!logic)
        return "no logic";
    // The scope on the logic's own arena is open just while build runs and is closed before the
    // logic is dumped.
    ScratchArena scope;
    ScratchArena::open(&scope, &logic->mArena);
    build(logic);
    ScratchArena::close(&scope);
    return Testing::dumpLogic(logic);
}

// Plain substring search. Fragments that span line breaks and indentation also pin which block
// follows which and how deep it is nested; the spaces around " count 1 " keep it from matching a
// count of 10.
bool holds(const std::string& dump, const std::string& text) { return dump.find(text) != std::string::npos; }

TEST(EncounterSpawner, SpawnStyleTableWithHubAndRankRules)
{
    struct Case {
        int32_t kind;
        bool arena;
        int32_t style;
        int32_t rank;
        SpawnStyle expected;
        // A function rather than a value, because the name hash depends on the current room and so
        // can only be asked for once the case's world exists.
        uint32_t (*area)(); // null: expected.mArea as given
    };
    // Rank can lift the style value to 1: style 9 goes from 0 at rank 0 to 1 at rank 1. Kind 8 at
    // rank 2 gets that lift only with an arena, 1 against 0.35, while radius and intervals stay
    // equal in both rows.
    const Case cases[] = {
        {1, false, 0, 0, {0.35f, 6, 0.4f, 0.8f, 0}, &RoomNames::currentRoomClearingHash},
        {1, false, 2, 0, {0.5f, 6, 0.9f, 1.8f, 0}, &RoomNames::currentRoomClearingHash},
        {1, false, 4, 0, {1.0f, 3, 0, 0, 0}, &RoomNames::currentRoomEliteClearingHash},
        {1, false, 6, 0, {0.2f, 2, 0.2f, 0.4f, 0}, &RoomNames::currentRoomMouseholeHash},
        {1, false, 7, 2, {1.0f, 3, 0.6f, 1.2f, 0}, &RoomNames::currentRoomMouseholeHash},
        {1, false, 9, 0, {0, 0, 0, 0, 0}, nullptr},
        {1, false, 9, 1, {1.0f, 0, 0, 0, 0}, nullptr},
        // A hub without an arena manager keeps the table's area and value.
        {8, false, 1, 2, {0.35f, 6, 0.4f, 0.9f, 0}, &RoomNames::currentRoomClearingHash},
        // With one, its spawn location (here the fallback) and the rank rule.
        {8, true, 1, 2, {1.0f, 6, 0.4f, 0.9f, kHubFallbackArea}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " style " << c.style << " rank " << c.rank);
        EncounterWorld world(c.kind);
        ASSERT_EQ(world.load(profileSource(c.style, 0)), "");
        // The arena must be there before spawnStyle is called, since its presence decides between
        // the last two rows.
        if (c.arena) {
            ASSERT_NE(world.world().addArena(), nullptr);
        }
        const SpawnStyle style = spawnStyle(findProfile(), c.rank);
        // Exact float comparison is fine here: the expected numbers are the table's own constants,
        // not results of arithmetic.
        EXPECT_EQ(style.mStyleValue, c.expected.mStyleValue);
        EXPECT_EQ(style.mScatterRadius, c.expected.mScatterRadius);
        EXPECT_EQ(style.mIntervalLow, c.expected.mIntervalLow);
        EXPECT_EQ(style.mIntervalHigh, c.expected.mIntervalHigh);
        EXPECT_EQ(style.mArea, c.area ? c.area() : c.expected.mArea);
    }
}

TEST(EncounterSpawner, WaveStepsTimeTheirSpawns)
{
    EncounterWorld world;
    ASSERT_EQ(world.load(profileSource(0, 0)), "");
    Testing::EncounterRecorder recorder;
    SpawnSpec spec;
    spec.mCount = 3;
    spec.mProfile = findProfile();
    // Interval 0.5, three enemies: one at a time, 0.335 to 0.665 s apart.
    const std::string timed = buildStep(world, [&](auto* logic) { addWaveSpawnStep(logic, 0, 0.5f, spec); });
    const std::string wave0 = Testing::hex(EncounterIds::waveEventId(0));
    // The whole count of 3 is added to this variable once, when the wave's event arrives, even
    // though the enemies come one by one.
    EXPECT_TRUE(holds(timed, "Custom " + wave0 + "\n  LB_ModifyInt scope 0 0x9774b29a += 3\n"));
    // The bounds are the interval less and plus 33 percent: 0.5 - 0.165 = 0.335 and 0.5 + 0.165 =
    // 0.665. The limit equals the enemy count, one spawn per tick.
    EXPECT_TRUE(holds(timed, "Timer start " + wave0 + " every 0.335..0.665 limit 3 delay 0\n  LB_Delay 2 2\n"));
    EXPECT_TRUE(holds(timed, " count 1 "));
    // Each tick takes off one, so three ticks take off 3, the same total as the single -3 of the
    // all-at-once form below.
    EXPECT_TRUE(holds(timed, "LB_ModifyInt scope 0 0xe74ef6f7 += -1"));
    // Interval 0: all at once, 0.4 s after a later wave's event.
    const std::string atOnce = buildStep(world, [&](auto* logic) { addWaveSpawnStep(logic, 1, 0.0f, spec); });
    const std::string wave1 = Testing::hex(EncounterIds::waveEventId(1));
    // With interval 0 there is no timer; the spawn follows the delay directly in the event's
    // handler.
    EXPECT_TRUE(holds(atOnce, "Custom " + wave1 + "\n  LB_Delay 0.4 0.4\n  LB_SpawnActor"));
    EXPECT_TRUE(holds(atOnce, " count 3 "));
    EXPECT_TRUE(holds(atOnce, "LB_ModifyInt scope 0 0xe74ef6f7 += -3"));
    // The start form: a first delay, then every enemy at once.
    const std::string start =
        buildStep(world, [&](auto* logic) { addStartSpawnStep(logic, 0x1234u, 1.5f, 0.0f, spec); });
    // The delay is the 1.5 passed in, not a fixed one as in the wave form, and the spawned actors
    // go to the set named by the caller's key, 0x1234.
    EXPECT_TRUE(holds(start, "Custom 0x6e3796ec\n  LB_Delay 1.5 1.5\n  LB_SpawnActor"));
    EXPECT_TRUE(holds(start, "LB_TrackSelectedActors 0x00001234"));
}

TEST(EncounterSpawner, OverridesAndMarkers)
{
    // For both overrides -1 is the neutral value. Ranks 0, 1 and 2 are common, veteran and
    // champion.
    struct Case {
        const char* name;
        int32_t rank;
        int32_t teamOverride;
        float despawnAfter;
        int32_t eliteness;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::string common = Testing::hex(kMarkerCommon);
    const std::string veteran = Testing::hex(kMarkerVeteran);
    const std::string champion = Testing::hex(kMarkerChampion);
    const std::string despawn = Testing::hex(Kiv::Base::hashFnv1a("Buff_GracefulDespawn_AfterDuration"));
    const std::string elite0 = Testing::hex(Kiv::Base::hashFnv1a("Buff_Elite_0"));
    // The variable 0xf724e887 is the champion check, as the veteran case tests it alone. A
    // common's marker sits inside two nested checks, veterans outside and champions inside, so the
    // fragment fails if the order is swapped.
    const Case cases[] = {
        {"team override 5 replaces the team", 0, 5, -1.0f, 0, {" team 5 "}, {" team 7 "}},
        {"the neutral override keeps it", 0, -1, -1.0f, 0, {" team 7 "}, {" team 5 "}},
        {"a common's marker waits for no veterans and no champions", 0, -1, -1.0f, 0,
         {"(var:0x8f41652d@3 op 2 0)\n   then\n    LB_If (var:0xf724e887@3 op 2 0)\n     then\n      LB_ApplyBuff " + common},
         {veteran, champion}},
        {"a veteran's marker waits for no champions", 1, -1, -1.0f, 0,
         {"(var:0xf724e887@3 op 2 0)\n   then\n    LB_ApplyBuff " + veteran}, {common, champion}},
        {"a champion of one eliteness step gets that step", 2, -1, -1.0f, 1, {"LB_ApplyBuff " + champion, elite0},
         {common}},
        {"DespawnAfter 0 adds no despawn buff", 0, -1, 0.0f, 0, {}, {despawn}},
        {"DespawnAfter 3 despawns and times the markers", 2, -1, 3.0f, 0,
         {"LB_ApplyBuff " + despawn + " dur 3 ", "LB_ApplyBuff " + champion + " dur 3 "}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncounterWorld world;
        ASSERT_EQ(world.load(profileSource(0, c.eliteness)), "");
        world.world().setLevelInt(kScriptVar_EncounterBuilder_Team, c.teamOverride);
        LevelVariables::setFloat(kScriptVar_EncounterBuilder_DespawnAfter, c.despawnAfter);
        Testing::EncounterRecorder recorder;
        SpawnSpec spec;
        spec.mCount = 1;
        spec.mRank = c.rank;
        spec.mProfile = findProfile();
        spec.mFlags.mbNarrativeMarkers = true;
        spec.mFlags.mTeam = 7;
        // Interval 0 keeps the spawn out of a timer, which the indentation in the expected
        // fragments relies on.
        const std::string dump = buildStep(world, [&](auto* logic) { addWaveSpawnStep(logic, 0, 0.0f, spec); });
        for (const std::string& text : c.present)
            EXPECT_TRUE(holds(dump, text)) << text << "\n" << dump;
        for (const std::string& text : c.absent)
            EXPECT_FALSE(holds(dump, text)) << text << "\n" << dump;
    }
}

TEST(EncounterSpawner, ResetPutsTheNeutralValuesBack)
{
    EncounterWorld world;
    // All three values that get reset start away from their neutral ones, so a reset that did
    // nothing would fail.
    LevelVariables::setInt(kScriptVar_EncounterBuilder_Team, 4);
    LevelVariables::setInt(kScriptVar_EncounterBuilder_RingPlacement, 1);
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_DespawnAfter, 2.0f);
    LevelVariables::setFloat(kScriptVar_EncounterBuilder_RingAngle, 30.0f);
    resetSpawnOverrides();
    // In each of these reads the default differs from the expected value, so a variable that is
    // missing cannot pass as one that was reset.
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_EncounterBuilder_Team, 0), -1);
    EXPECT_EQ(LevelVariables::getInt(kScriptVar_EncounterBuilder_RingPlacement, 1), 0);
    EXPECT_EQ(LevelVariables::getFloat(kScriptVar_EncounterBuilder_DespawnAfter, 0.0f), -1.0f);
    EXPECT_EQ(LevelVariables::getFloat(kScriptVar_EncounterBuilder_RingAngle, 0.0f), 30.0f); // kept
}

} // namespace
} // namespace Kiv::Solvane
