// The room-wide logics around the fight, built on a headless chapter level
// and read back as a dump of their nodes and blocks: the room's hazards,
// the weather decisions with their storm, the storm's strike timers and
// values, and the combat director's token dispensers.
#include "Common/Behaviors/LevelLogic/CombatDirector.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueWeather.h"
#include "Common/Behaviors/LevelLogic/LightningStorm.h"
#include "Common/Behaviors/LevelLogic/RoomHazards.h"
#include "Common/Behaviors/LevelLogic/WeatherVisuals.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EncounterDump.h"
#include "Common/Tests/EncounterWorld.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Testing::EncounterWorld;
using Testing::hex;

// Blocks the shared recorder does not describe, recorded with what the
// tests read of them.
G::LevelLogicBlock* recordDestroyActor(const void* params)
{
    G::LevelLogicBlock* block = G::makeLevelLogicBlock<G::LevelLogicBlock>(nullptr);
    // 1: every selected actor (0 would be the logic's own actor).
    Testing::encounterBlockLines()[block] =
        std::string("LB_DestroyActor ") + (params && *static_cast<const int32_t*>(params) == 1 ? "selected" : "owner");
    return block;
}
G::LevelLogicBlock* recordInstantiate(const void* params)
{
    G::LevelLogicBlock* block = G::makeLevelLogicBlock<G::LevelLogicBlock>(nullptr);
    Testing::encounterBlockLines()[block] =
        "LB_InstantiateLevelLogic " +
        hex(static_cast<const G::InstantiateLevelLogicParams*>(params)->mDefinitionId.constant());
    return block;
}
G::LevelLogicBlock* recordStat(const void* params)
{
    G::LevelLogicBlock* block = G::makeLevelLogicBlock<G::LevelLogicBlock>(nullptr);
    const auto* p = static_cast<const IdSourceEntry*>(params);
    Testing::encounterBlockLines()[block] =
        "LB_IncPlayerStat " + std::to_string(p->mStatId) + " by " + Testing::valueText(p->mAmount, false);
    return block;
}
G::LevelLogicBlock* recordAnnouncement(const void* params)
{
    G::LevelLogicBlock* block = G::makeLevelLogicBlock<G::LevelLogicBlock>(nullptr);
    const auto* p = static_cast<const AnnouncementParams*>(params);
    Testing::encounterBlockLines()[block] = "LB_Announcement " + hex(p->mAnnouncementId) + " per " +
                                            std::to_string(p->mbPerSelectedActor) + " " +
                                            std::to_string(p->mLastFlag);
    return block;
}

class Recorder : public Testing::EncounterRecorder {
public:
    Recorder()
    {
        G::LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_DestroyActor"), &recordDestroyActor);
        G::LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_InstantiateLevelLogic"), &recordInstantiate);
        G::LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_IncPlayerStat"), &recordStat);
        G::LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_Announcement"), &recordAnnouncement);
    }
};

std::string build(EncounterWorld& world, const std::function<void(G::CLevelLogic*)>& builder)
{
    auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(world.world().mpLevel, G::CLevelLogic::sTypeIndex));
    if (!logic)
        return "no logic";
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    builder(logic);
    G::ScratchArena::close(&scope);
    return Testing::dumpLogic(logic);
}

bool holds(const std::string& dump, const std::string& text) { return dump.find(text) != std::string::npos; }

size_t countOf(const std::string& dump, const std::string& text)
{
    size_t count = 0;
    for (size_t at = dump.find(text); at != std::string::npos; at = dump.find(text, at + 1))
        ++count;
    return count;
}

// The current room of the plan is the named Room record.
void enterRoom(EncounterWorld& world, const char* room)
{
    GameStatics::chapterPlan().mRoomSequence = {hashFnv1a(room)};
    world.world().setLevelInt(kRogueVar_CurrentRoom, 0);
}

// ---- hazards

constexpr const char* kHazardSource = R"(object Hazard Spikes_A
Archetype Hazard_Spikes
Locator Loc_Spikes_A
end
object Hazard Spikes_B
Archetype Hazard_Spikes
Locator Loc_Spikes_B
end
object Hazard Turret_C
Archetype Hazard_Turret
Locator Loc_Turret_C
end
object HazardSet Set_One
Primary Spikes_A Spikes_B
Secondary Turret_C
end
object StringEntry Set_One_Ref
Text Set_One
end
object Room Room_WithHazards
Name Room_WithHazards
HazardSets Set_One_Ref
end
object Room Room_Bare
Name Room_Bare
end
)";

std::string spawnLine(uint32_t kind, const char* actor)
{
    return "LB_SpawnActor archetype " + hex(kind) + " actor " + hex(hashFnv1a(actor)) + " team 0";
}

TEST(RoomHazards, OneSetSpawnsInListOrderAndEveryEndEventRemovesIt)
{
    EncounterWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_EQ(world.load(kHazardSource), "");
    enterRoom(world, "Room_WithHazards");
    Recorder recorder;
    const std::string dump = build(world, &RoomHazards::buildHazardLogic);
    const std::string tracked = "LB_TrackSelectedActors " + hex(hashFnv1a("roomHazard"));
    // Two primary hazards, then the secondary one with the enemy kind word;
    // each is tracked right after it spawns (the selection is not cleared).
    const std::string primary = spawnLine(RoomHazards::kPrimaryKind, "Hazard_Spikes");
    const std::string secondary = spawnLine(RoomHazards::kSecondaryKind, "Hazard_Turret");
    const size_t first = dump.find("Custom 0xff9e0ae4");
    EXPECT_NE(first, std::string::npos) << dump; // the start node (onApply)
    const size_t a = dump.find(primary);
    const size_t b = dump.find(primary, a + 1);
    const size_t c = dump.find(secondary);
    ASSERT_NE(a, std::string::npos) << dump;
    ASSERT_NE(b, std::string::npos) << dump;
    ASSERT_NE(c, std::string::npos) << dump;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(countOf(dump, tracked), 3u);
    EXPECT_EQ(countOf(dump, "LB_ClearSelection"), 0u);
    EXPECT_EQ(countOf(dump, " radius 0.1 "), 3u);
    // Five end nodes, in order, each removing every member and the logic.
    size_t at = 0;
    for (const uint32_t event : RoomHazards::kEndEvents) {
        const std::string node = "Custom " + hex(event) + "\n  LB_SelectTrackedActors " + hex(hashFnv1a("roomHazard")) +
                                 "\n  LB_DestroyActor selected\n  LB_DestroyThisLevelLogic\n";
        const size_t found = dump.find(node, at);
        EXPECT_NE(found, std::string::npos) << hex(event) << "\n" << dump;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_TRUE(world.lines(Kiv::Base::kLogWarning).empty());
}

TEST(RoomHazards, RoomWithoutSetsOrRecordPlacesNothingButStillEnds)
{
    for (const char* room : {"Room_Bare", "Room_Missing"}) {
        SCOPED_TRACE(room);
        EncounterWorld world;
        ASSERT_EQ(world.load(kHazardSource), "");
        enterRoom(world, room);
        Recorder recorder;
        world.clearLog();
        const std::string dump = build(world, &RoomHazards::buildHazardLogic);
        EXPECT_FALSE(holds(dump, "LB_SpawnActor")) << dump;
        EXPECT_EQ(countOf(dump, "LB_DestroyThisLevelLogic"), 5u) << dump;
        EXPECT_EQ(world.lines(Kiv::Base::kLogWarning).size(), 1u);
    }
}

// ---- weather

std::string chapterMap(float chance2, float chance3, const std::vector<std::vector<float>>& tokens = {})
{
    std::string text = std::string("object EncounterChapterMap ") + EncounterWorld::kMapName +
                       "\nChanceWeather2 " + std::to_string(chance2) + "\nChanceWeather3 " + std::to_string(chance3) +
                       "\n";
    for (size_t k = 0; k < tokens.size(); ++k) {
        const std::string index = "[" + std::to_string(k) + "] ";
        text += "TokenCount" + index + std::to_string(static_cast<int32_t>(tokens[k][0])) + "\n";
        const char* const fields[] = {"TokenMinimum", "TokenMaximum", "TokenDuration"};
        for (uint32_t f = 1; f < 4; ++f)
            text += fields[f - 1] + index + std::to_string(tokens[k][f]) + "\n";
    }
    return text + "end\n";
}

// Draws handed to rand() one after another.
std::vector<int>& pendingDraws()
{
    static std::vector<int> draws;
    return draws;
}
int nextDraw()
{
    if (pendingDraws().empty())
        return 0;
    const int draw = pendingDraws().front();
    pendingDraws().erase(pendingDraws().begin());
    return draw;
}

int drawOf(double fraction) { return static_cast<int>(fraction * 2147483648.0); }

TEST(RogueWeather, LightningRollTable)
{
    struct Case {
        const char* name;
        int32_t weather;
        int32_t roomType;
        bool storms;
        int32_t forced;   // the debug override
        int32_t mirefang; // the boss's storm flag
        double draw;
        bool expected;
        bool logged;
    };
    const Case cases[] = {
        {"clear", 0, 3, false, 0, 0, 0.0, false, true},
        {"light rain", 1, 3, true, 0, 0, 0.0, false, true},
        {"rain below its chance", 2, 3, false, 0, 0, 0.49, true, true},
        {"rain at its chance", 2, 3, false, 0, 0, 0.5, false, true},
        {"storm portal raises the chance", 2, 3, true, 0, 0, 0.6499, true, true},
        {"storm portal, above the raised chance", 2, 3, true, 0, 0, 0.6501, false, true},
        {"heavy weather uses its own chance", 3, 3, false, 0, 0, 0.79, true, true},
        {"heavy weather with the portal always", 3, 3, true, 0, 0, 0.9999, true, true},
        {"portal in a boss room", 0, 6, true, 0, 0, 0.9999, true, true},
        {"boss room without the portal", 0, 6, false, 0, 0, 0.0, false, true},
        {"debug override", 0, 3, false, 1, 0, 0.9999, true, false},
        {"boss storm", 0, 3, false, 0, 1, 0.9999, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncounterWorld world;
        ASSERT_EQ(world.load(chapterMap(0.5f, 0.8f)), "");
        world.room(c.roomType, 0);
        world.world().setLevelInt(kRogueVar_CurrentRoomWeather, c.weather);
        world.world().setLevelInt(kRogueVar_HasActivated_Shimmering_Storms, c.storms ? 1 : 0);
        world.world().setLevelInt(RogueWeather::kDebugForceStorms, c.forced);
        world.world().setLevelInt(RogueWeather::kMirefangStorms, c.mirefang);
        pendingDraws() = {drawOf(c.draw)};
        Kiv::Base::setRandomSource(&nextDraw);
        world.clearLog();
        EXPECT_EQ(RogueWeather::rollLightning(), c.expected);
        const std::vector<std::string> info = world.lines(Kiv::Base::kLogInfo);
        if (c.logged) {
            ASSERT_EQ(info.size(), 1u);
            char expected[96];
            std::snprintf(expected, sizeof expected, "\n\nPORTAL OF STORMS ACTIVE: %d\nIS BOSS ROOM: %d\n\n",
                          c.storms ? 1 : 0, c.roomType == 6 ? 1 : 0);
            EXPECT_EQ(info[0], expected);
        } else {
            EXPECT_TRUE(info.empty());
        }
    }
}

TEST(RogueWeather, RoomWeatherChoice)
{
    struct Case {
        const char* name;
        int32_t planned;
        int32_t roomType;
        bool storms;
        int32_t mirefang;
        int32_t expected;
    };
    const Case cases[] = {
        {"the planned state", 2, 3, false, 0, 2},
        {"portal outside a boss room keeps the plan", 1, 3, true, 0, 1},
        {"portal in a boss room", 0, 6, true, 0, 3},
        {"the boss's storm", 1, 3, false, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncounterWorld world;
        world.room(c.roomType, 0);
        GameStatics::chapterPlan().mRooms[0].mWeatherState = c.planned;
        world.world().setLevelInt(kRogueVar_HasActivated_Shimmering_Storms, c.storms ? 1 : 0);
        world.world().setLevelInt(RogueWeather::kMirefangStorms, c.mirefang);
        RogueWeather::chooseRoomWeather();
        EXPECT_EQ(LevelVariables::getInt(kRogueVar_CurrentRoomWeather, -1), c.expected);
    }
}

TEST(RogueWeather, NodesDecideOnTheMoveActOnEntryAndAnnounceChanges)
{
    EncounterWorld world;
    Recorder recorder;
    const std::string dump = build(world, &RogueWeather::buildRogueWeather);
    const std::string lightning = hex(kRogueVar_CurrentRoomLightning);
    const std::string storm = "LB_InstantiateLevelLogic " + hex(hashFnv1a("RogueWeather_LightningStorm_Default"));
    // 1: the weather actor with its buff, then the selection is cleared.
    EXPECT_TRUE(holds(dump, "Custom 0xff9e0ae4\n  LB_SpawnActor archetype 0x4e71799a actor " +
                                hex(hashFnv1a("*GenericActor*")) + " team 0"))
        << dump;
    EXPECT_TRUE(holds(dump, "  LB_ApplyBuff " + hex(hashFnv1a("Buff_WeatherVisualsController")) +
                                " dur -1 scale 1 stacks 1 overrides 0 0 0 0 0 0 0\n  LB_ClearSelection\n"))
        << dump;
    // 2: 0.1 s after the move, the last room's copies, then the choice.
    EXPECT_TRUE(holds(dump, "Custom 0x062a173e\n  LB_Delay 0.1 0.1\n  LB_ModifyInt scope 3 " +
                                hex(kRogueVar_LastRoomWeather) + " := var:" + hex(kRogueVar_CurrentRoomWeather) +
                                "@3\n  LB_ModifyInt scope 3 " + hex(kRogueVar_LastRoomLightning) + " := var:" +
                                lightning + "@3\n  LB_Callback\n  LB_If"))
        << dump;
    // 3: entry counts the statistics and starts the storm.
    EXPECT_TRUE(holds(dump, "Custom 0xcb78ce64\n  LB_If (var:" + lightning +
                                "@3 op 2 1)\n   then\n    LB_SelectActorsFromFilter other\n    LB_IncPlayerStat 220 "
                                "by 1\n    LB_ClearSelection\n    " +
                                storm))
        << dump;
    EXPECT_TRUE(holds(dump, "  LB_If (var:" + hex(kRogueVar_CurrentRoomWeather) +
                                "@3 op 0 1)\n   then\n    LB_SelectActorsFromFilter other\n    LB_IncPlayerStat 219"))
        << dump;
    // 4 to 6: the debug switch, the boss's storm and the boss fight.
    for (const uint32_t event : {RogueWeather::kDebugStorms, RogueWeather::kMirefangStormsChanged,
                                 RogueWeather::kBossFightStart})
        EXPECT_TRUE(holds(dump, "Custom " + hex(event) + "\n")) << hex(event);
    // The storm logic is started at entry, by the debug switch and by the boss.
    EXPECT_EQ(countOf(dump, storm), 3u);
    // Announcements: entry (outside boss and break rooms) and nodes 4 to 6.
    EXPECT_EQ(countOf(dump, "LB_InstantiateLevelLogic " + hex(hashFnv1a("AnnouncementAfterDelay_StormStart"))), 4u);
    EXPECT_EQ(countOf(dump, "LB_InstantiateLevelLogic " + hex(hashFnv1a("AnnouncementAfterDelay_StormEnd"))), 4u);
}

TEST(RogueWeather, AnnouncementCheckComparesWithTheLastRoom)
{
    EncounterWorld world;
    Recorder recorder;
    const std::string dump = build(world, [](G::CLevelLogic* logic) {
        G::BuildingBlockList list = RogueWeather::stormAnnouncementList();
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, 1u);
        node->mBlocks.appendList(list);
    });
    const std::string expected = "Custom 0x00000001\n  LB_If (var:" + hex(kRogueVar_LastRoomLightning) +
                                 "@3 op 2 0)\n   then\n    LB_If (var:" + hex(kRogueVar_CurrentRoomLightning) +
                                 "@3 op 2 1)\n     then\n      LB_InstantiateLevelLogic " +
                                 hex(hashFnv1a("AnnouncementAfterDelay_StormStart")) + "\n     else\n   else\n    LB_If (var:" +
                                 hex(kRogueVar_CurrentRoomLightning) + "@3 op 2 0)\n     then\n      LB_InstantiateLevelLogic " +
                                 hex(hashFnv1a("AnnouncementAfterDelay_StormEnd")) + "\n     else\n";
    EXPECT_EQ(dump, expected);

    const std::string started = build(world, &RogueWeather::buildStormStartAnnouncement);
    EXPECT_EQ(started, "Custom 0xff9e0ae4\n  LB_Delay 4 4\n  LB_SelectActorsFromFilter other\n  LB_Announcement " +
                           hex(hashFnv1a("Storm_Started")) + " per 1 1\n  LB_DestroyThisLevelLogic\n");
    const std::string subsided = build(world, &RogueWeather::buildStormEndAnnouncement);
    EXPECT_TRUE(holds(subsided, "LB_Announcement " + hex(hashFnv1a("Storm_Subsided"))));
}

// ---- the storm

TEST(LightningStorm, ValuesAndOverridesByPortal)
{
    struct Case {
        const char* name;
        bool storms, pacing, projection;
        float far, near, a, c, d;
        int32_t first, second;
    };
    const Case cases[] = {
        {"no portal", false, false, false, 2.5f, 1.5f, 2.5f, 1.1f, 8.0f, 25, 51},
        {"storms", true, false, false, 1.5f, 1.05f, 2.75f, 0.99f, 10.0f, 27, 49},
        {"storms and pacing", true, true, false, 1.05f, 0.84f, 2.75f, 0.891f, 10.0f, 27, 48},
        {"pacing alone", false, true, false, 1.75f, 1.2f, 2.5f, 0.99f, 8.0f, 25, 49},
        {"projection alone", false, false, true, 2.5f, 1.5f, 3.125f, 1.1f, 8.0f, 31, 51},
        {"storms and projection", true, false, true, 1.5f, 1.05f, 3.4375f, 0.99f, 10.0f, 34, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LightningStorm::StormValues v = LightningStorm::stormValues(c.storms, c.pacing, c.projection);
        EXPECT_FLOAT_EQ(v.mFarInterval, c.far);
        EXPECT_FLOAT_EQ(v.mNearInterval, c.near);
        EXPECT_FLOAT_EQ(v.mValueA, c.a);
        EXPECT_FLOAT_EQ(v.mValueC, c.c);
        EXPECT_FLOAT_EQ(v.mValueD, c.d);
        EXPECT_EQ(LightningStorm::firstOverride(v), c.first);
        EXPECT_EQ(LightningStorm::secondOverride(v), c.second);
    }
}

TEST(LightningStorm, TwoTimersRaiseOneTickThatStrikesFarAndNear)
{
    EncounterWorld world;
    ASSERT_EQ(world.load("object AOE *AOE_Lightning_Strike_Default*\nElementBuff Buff_Strike\nend\n"), "");
    Recorder recorder;
    const std::string dump = build(world, &LightningStorm::buildLightningStorm);
    EXPECT_TRUE(holds(dump, "Custom 0x4f10c4ad\n  LB_DestroyThisLevelLogic\n")) << dump;
    EXPECT_TRUE(holds(dump, "Custom 0x774a198c\n  LB_DestroyThisLevelLogic\n")) << dump;
    EXPECT_TRUE(holds(dump, "Custom 0x52af421f\n  LB_If (var:" + hex(RogueWeather::kDebugForceStorms) +
                                "@3 op 2 0)\n   then\n    LB_DestroyThisLevelLogic\n"))
        << dump;
    const std::string tick = hex(AreaEffects::kSpawnBeneathEvent);
    const std::string select = "LB_SelectTrackedActors " + hex(hashFnv1a("trackedPlayersSet"));
    const std::string far = "LB_ApplyBuff " + hex(hashFnv1a(LightningStorm::kFarStrikeBuff)) + " dur 1 ";
    const std::string near = "LB_ApplyBuff " + hex(hashFnv1a(LightningStorm::kNearStrikeBuff)) + " dur 1 ";
    EXPECT_TRUE(holds(dump, "Custom " + tick + "\n  " + select + "\n  " + far)) << dump;
    EXPECT_TRUE(holds(dump, "Custom " + tick + "\n  " + select + "\n  " + near)) << dump;
    EXPECT_TRUE(holds(dump, " 25 51 ")) << dump; // the integer overrides without portals
    EXPECT_EQ(countOf(dump, "LB_TriggerCustomEvent " + tick + " local"), 2u) << dump;
}

// ---- the director

TEST(CombatDirector, DispensersFollowTheChapterAndPacing)
{
    struct Case {
        const char* name;
        bool pacing;
        std::vector<std::vector<float>> tokens; // count, minimum, maximum, duration per kind
        std::vector<std::string> expected;      // timer lines, in order
        size_t applies;
    };
    const Case cases[] = {
        {"no tokens in the chapter", false, {}, {}, 0},
        {"three ultimates",
         false,
         {{3, 4, 9, 5}},
         {"every 4..9 limit - delay 1\n", "every 4..9 limit - delay 2.6\n", "every 4..9 limit - delay 4.2\n"},
         3},
        {"pacing shortens the intervals", true, {{1, 4, 8, 5}}, {"every 3..6 limit - delay 1\n"}, 1},
        {"one dash after an empty kind",
         false,
         {{0, 1, 2, 3}, {0, 1, 2, 3}, {1, 2, 3, 7}},
         {"every 2..3 limit - delay 1\n"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncounterWorld world;
        ASSERT_EQ(world.load(chapterMap(0.0f, 0.0f, c.tokens)), "");
        world.world().setLevelInt(kRogueVar_HasActivated_Shimmering_Pacing, c.pacing ? 1 : 0);
        Recorder recorder;
        const std::string dump = build(world, &CombatDirector::buildDirector);
        EXPECT_TRUE(holds(dump, "Custom 0xff9e0ae4\n  LB_ModifyInt scope 3 0xebf91daa := 1\n")) << dump;
        EXPECT_TRUE(holds(dump, "Custom 0xa47d5245\n  LB_ModifyInt scope 3 0xebf91daa := 0\n  "
                                "LB_DestroyThisLevelLogic\n"))
            << dump;
        size_t at = 0;
        for (const std::string& line : c.expected) {
            const size_t found = dump.find("Timer start 0x00000000 " + line, at);
            EXPECT_NE(found, std::string::npos) << line << dump;
            at = found == std::string::npos ? at : found + 1;
        }
        EXPECT_EQ(countOf(dump, "Timer start"), c.expected.size()) << dump;
        EXPECT_EQ(countOf(dump, "LB_ApplyBuff"), c.applies);
        if (c.applies > 0) {
            const uint32_t k = c.tokens.size() - 1;
            const std::string apply = "  LB_SelectActorsFromFilter other\n  LB_ApplyBuff " +
                                      hex(hashFnv1a(CombatDirector::kind(k).mpToken)) + " dur " +
                                      Testing::number(c.tokens[k][3]) +
                                      " scale 1 stacks 1 overrides 0 0 0 0 0 0 0\n  LB_ClearSelection\n";
            EXPECT_TRUE(holds(dump, apply)) << dump;
        }
    }
}

TEST(CombatDirector, SecondDirectorOnlyEndsItself)
{
    EncounterWorld world;
    ASSERT_EQ(world.load(chapterMap(0.0f, 0.0f, {{2, 1, 2, 3}})), "");
    world.world().setLevelInt(CombatDirector::kSingleton, 1);
    Recorder recorder;
    EXPECT_EQ(build(world, &CombatDirector::buildDirector), "Custom 0xff9e0ae4\n  LB_DestroyThisLevelLogic\n");
    EXPECT_EQ(LevelVariables::getInt(CombatDirector::kSingleton, 0), 1);
}

TEST(CombatDirector, FiltersAskForTheKindsMarker)
{
    for (uint32_t k = 0; k < CombatDirector::kKindCount; ++k) {
        const CombatDirector::KindNames& kind = CombatDirector::kind(k);
        SCOPED_TRACE(kind.mpMarker);
        G::ActorQuery query;
        G::LevelLogicRunContext run;
        kind.mpFilter(G::BlockContextRef(run), query);
        EXPECT_TRUE(query.hasOption(G::ActorQuery::kIncludeStateFlag14));
        ASSERT_EQ(query.mRequiredBuffs.count(), 1u);
        EXPECT_EQ(query.mRequiredBuffs[0], hashFnv1a(kind.mpMarker));
    }
}

TEST(BehaviorListHelpers, LevelSelectApplyClearInOrder)
{
    EncounterWorld world;
    Recorder recorder;
    const std::string all = build(world, [](G::CLevelLogic* logic) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, 2u);
        BehaviorList::appendLevelSelectApplyClear(node, G::SelectActorsParams(), G::ApplyBuffParams(5u), nullptr);
        BehaviorList::appendLevelSelectApplyClear(nullptr, G::SelectActorsParams(), G::ApplyBuffParams(5u), nullptr);
    });
    EXPECT_TRUE(holds(all, "Custom 0x00000002\n  LB_SelectActorsFromFilter other\n  LB_ApplyBuff 0x00000005")) << all;
    EXPECT_TRUE(holds(all, "\n  LB_ClearSelection\n")) << all;
}

TEST(WeatherVisuals, TransitionTimes)
{
    const std::pair<int32_t, double> rows[] = {{0, 2.0}, {1, 2.0}, {2, 2.0}, {3, 1.0}, {4, -1.0}, {-1, -1.0}};
    for (const auto& [state, seconds] : rows)
        EXPECT_EQ(RogueWeather::presentationSeconds(state), seconds) << state;
}

} // namespace
} // namespace Kiv::Solvane
