/*
 * Builds the blocks of the weather logic and its two announcement logics when a definition is
 * constructed; the blocks run later, when their callbacks fire. The handlers share level
 * variables: the transition handler copies the current room's weather and lightning into the
 * last-room pair, then writes new current values, and the enter handler and the announcement check
 * read them. That order matters, because an announcement depends on last and current lightning
 * differing. Handlers that act on actors also share the selection, so they fill it, use it and
 * clear it in sequence. A static linker object registers the three definitions at load.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueWeather.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <span>
#include <array>
#include <initializer_list>

namespace Kiv::Solvane::RogueWeather {

// The actor definitions the unit spawns.
constexpr const char* kWeatherActor = "*GenericActor*";

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kUnit = "Common/Behaviors/LevelLogic/LevelLogic_RogueWeather.cpp";
constexpr uint8_t kLevel = RogueSteps::kLevelScope;

// The name is passed twice, hashed for the lookup and as text. Callers pass the address of a local
// params object, which is valid only until the calling helper returns.
G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// A null block is skipped, so a list built through listOf holds just the blocks that were really
// created.
void add(G::BuildingBlockList& list, G::LevelLogicBlock* block)
{
    if (block)
        list.append(block);
}

void addAll(G::LevelLogicCallback* node, std::initializer_list<G::LevelLogicBlock*> blocks)
{
    for (G::LevelLogicBlock* block : blocks)
        RogueSteps::append(node, block);
}

G::BuildingBlockList listOf(std::initializer_list<G::LevelLogicBlock*> blocks)
{
    G::BuildingBlockList list;
    for (G::LevelLogicBlock* block : blocks)
        add(list, block);
    return list;
}

// Both lists are taken by rvalue and moved into the params, so a named list is spent after the
// call and must not be put into a second branch. An empty list is a valid branch that does
// nothing.
G::LevelLogicBlock* ifElse(G::BlockCondition* condition, G::BuildingBlockList&& then, G::BuildingBlockList&& otherwise)
{
    G::IfParams params;
    params.mpCondition = condition;
    params.mThen = static_cast<G::BuildingBlockList&&>(then);
    params.mElse = static_cast<G::BuildingBlockList&&>(otherwise);
    return create("LB_If", &params);
}

G::BlockCondition* levelIs(uint32_t key, uint8_t op, int32_t value)
{
    return RogueSteps::compareLevelInt(key, op, value);
}
constexpr uint8_t kEqual = RogueSteps::kCompareEqual;
// The comparison code for "greater than" in levelIs. With the value 1 it passes for weather 2 and
// 3 and fails for 0 and 1.
constexpr uint8_t kGreater = 0;

// Turns a plain bool test into the value word a block callback returns. The test is a template
// argument, so each one gets its own function with an ordinary address and needs no stored state.
template <bool (*Test)()>
G::ValueWord asWord()
{
    return G::ValueWord::ofInt(Test() ? 1 : 0);
}

// The test runs when the condition is evaluated, not while the list is being built, so it sees the
// room as it is at that moment.
template <bool (*Test)()>
G::BlockCondition* when()
{
    return RogueSteps::callbackIsSet(&asWord<Test>);
}

// The level variable := another level variable's value when the block runs.
G::LevelLogicBlock* copyLevelInt(uint32_t to, uint32_t from)
{
    // The value is bound to the source variable rather than read here. The target comes first in
    // the arguments: copyLevelInt(last, current) overwrites last.
    G::TypedValue32 value;
    value.setVariable(from, kLevel);
    G::ModifyVariableParams params(to);
    params.targetLevel().set(value);
    return create("LB_ModifyInt", &params);
}

// Starts another level logic by the hash of its definition name, so the text must match the name
// under which that logic is registered, such as the entries of gLogics.
G::LevelLogicBlock* instantiate(const char* definition)
{
    G::InstantiateLevelLogicParams params;
    params.mDefinitionId.setConstant(hashFnv1a(definition));
    return create("LB_InstantiateLevelLogic", &params);
}

G::LevelLogicBlock* selectAllHeroes()
{
    G::SelectActorsParams params;
    params.setCircleFilter(&ActorQueryPresets::allHeroes, 0);
    return create("LB_SelectActorsFromFilter", &params);
}

G::LevelLogicBlock* clearSelection() { return create("LB_ClearSelection", nullptr); }

// Adds 1 to the statistic in set 0 for the selected heroes, so callers select the heroes before
// this block and clear the selection after it.
G::LevelLogicBlock* countStat(uint32_t stat)
{
    IdSourceEntry params;
    params.make(stat, 0, G::makeIntValue(0)).setSecondSource(G::makeIntValue(1));
    return create("LB_IncPlayerStat", &params);
}

G::LevelLogicBlock* announcementList()
{
    G::BuildingBlockList list = stormAnnouncementList();
    return create("LB_BehaviorList", &list);
}

bool isBossRoom() { return RoomQueries::isBossRoom(); }
bool isBreakRoom() { return RoomQueries::isBreakRoom(); }
// The answer is that of the arena-kind test of the game mode; the transition handler uses it to
// skip the lightning decision.
bool isHubKind() { return GameModeHelpers::isArenaKind(); }

// Shared body of the two announcement logics. Each instance waits 4 seconds, shows its text and
// destroys itself, so every change of storm needs a new instance. The heroes are selected after
// the wait and before the announcement, because it is issued per selected actor.
void buildAnnouncement(G::CLevelLogic* logic, const char* announcement)
{
    AnnouncementParams params;
    params.mAnnouncementId = hashFnv1a(announcement);
    params.mbPerSelectedActor = 1;
    params.mLastFlag = 1;
    addAll(G::createCallback<G::LevelLogicCallback_Start>(logic),
           {RogueSteps::delay(4.0f), selectAllHeroes(), create("LB_Announcement", &params), RogueSteps::destroyThis()});
}

// The two announcement names are the ones stormAnnouncementList instantiates by hash; changing one
// here means changing it there too.
std::array<G::DefinitionListNode, 3> gLogics{{
    {"RogueWeather", &levelLogicThunk<&buildRogueWeather>, nullptr},
    {"AnnouncementAfterDelay_StormStart", &levelLogicThunk<&buildStormStartAnnouncement>, nullptr},
    {"AnnouncementAfterDelay_StormEnd", &levelLogicThunk<&buildStormEndAnnouncement>, nullptr},
}};

// The constructor does the registration during static initialization. The statics are initialized
// before the definitions are linked, and gLinker is declared after gLogics so that the array is
// constructed first.
struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
    }
};

UnitLinker gLinker;

} // namespace

// The planned state is the default, and either override raises it to 3: a planned 1 becomes 3 in a
// boss room with the portal active, and stays 1 in an ordinary room unless the boss's storm
// variable is 1.
void chooseRoomWeather()
{
    int32_t weather = RoomQueries::currentWeatherState();
    if (LevelVariables::hasActivatedShimmeringStorms() && RoomQueries::isBossRoom())
        weather = 3;
    else if (LevelVariables::getInt(kMirefangStorms, 0) == 1)
        weather = 3;
    LevelVariables::setInt(kRogueVar_CurrentRoomWeather, weather);
}

// The form a callback block can call; it ignores the context and returns a constant 1.
uint32_t chooseRoomWeather(G::LevelLogicRunContext&)
{
    chooseRoomWeather();
    return 1;
}

// The tests run from strongest to weakest: the debug and boss storm variables, then the portal in
// a boss room, then the chance. A true result is not final for a boss room, since the transition
// handler still asks bossRoomLightningAllowed.
bool rollLightning()
{
    if (LevelVariables::getInt(kDebugForceStorms, 0) == 1 || LevelVariables::getInt(kMirefangStorms, 0) == 1)
        return true;
    const bool portal = LevelVariables::hasActivatedShimmeringStorms();
    const bool boss = RoomQueries::isBossRoom();
    Kiv::Base::logMessage(Kiv::Base::kLogInfo, kUnit, __LINE__, "\n\nPORTAL OF STORMS ACTIVE: %d\nIS BOSS ROOM: %d\n\n",
                          portal ? 1 : 0, boss ? 1 : 0);
    if (portal && boss)
        return true;
    // Weather 0 and 1 can't bring lightning, so they leave before the chapter map is read or a
    // random number is drawn.
    const int32_t weather = RoomQueries::currentWeather();
    if (weather != 2 && weather != 3)
        return false;
    const EncounterChapterMap map = ChapterHelpers::encounterChapterMap();
    // The portal scales the chance of the current weather: a chance of 0.5 becomes 0.65, so a draw
    // of 0.6 gives lightning only while the portal is active.
    float chance = map.record().readF32(weather == 2 ? kChanceWeather2 : kChanceWeather3);
    if (portal)
        chance *= kPortalChanceFactor;
    // Dividing by 2 to the 31st turns the integer draw into a fraction: 1073741824 becomes 0.5.
    // The comparison is strict, so a chance of 0 never succeeds.
    const float draw = static_cast<float>(Kiv::Base::drawRandom()) * (1.0f / 2147483648.0f);
    return draw < chance;
}

bool bossRoomLightningAllowed() { return PlayerProgression::attribute(kStatStoryVictory) > 0.0f; }

// Compares last with current lightning. From 0 to 1 the start logic is instantiated, from 1 to 0
// the end logic, and 0 to 0 or 1 to 1 does nothing. Both variables must be up to date before this
// list runs.
G::BuildingBlockList stormAnnouncementList()
{
    G::BuildingBlockList started = listOf({RogueSteps::ifThen(levelIs(kRogueVar_CurrentRoomLightning, kEqual, 1),
                                                              listOf({instantiate("AnnouncementAfterDelay_StormStart")}))});
    G::BuildingBlockList subsided = listOf({RogueSteps::ifThen(levelIs(kRogueVar_CurrentRoomLightning, kEqual, 0),
                                                               listOf({instantiate("AnnouncementAfterDelay_StormEnd")}))});
    return listOf({ifElse(levelIs(kRogueVar_LastRoomLightning, kEqual, 0), static_cast<G::BuildingBlockList&&>(started),
                          static_cast<G::BuildingBlockList&&>(subsided))});
}

// Registers one start handler and five event handlers on the logic. Nested lists are built from
// the innermost branch outwards, because each is moved into the block that contains it.
void buildRogueWeather(G::CLevelLogic* logic)
{
    // 1: the weather actor with its presentation buff.
    G::LevelSpawnActorParams spawn;
    spawn.setActor(kWeatherActorKind, kWeatherActor);
    spawn.spawnAtLocator(kLevelCenter);
    spawn.setTeam(G::makeIntValue(0));
    // The new actor joins the selection, which is the target of the buff below. Without this the
    // buff would not reach the actor.
    spawn.addToActorSet();
    G::ApplyBuffParams visuals(hashFnv1a("Buff_WeatherVisualsController"));
    visuals.mDuration = G::makeFloatValue(-1.0f);
    visuals.mDurationScale = G::makeFloatValue(1.0f);
    visuals.mStacks = G::makeIntValue(1);
    visuals.mFloatParam1 = G::makeFloatValue(0.0f);
    visuals.mFloatParam2 = G::makeFloatValue(0.0f);
    visuals.mFloatParam3 = G::makeFloatValue(0.0f);
    visuals.mIntParam1 = G::makeIntValue(0);
    visuals.mIntParam2 = G::makeIntValue(0);
    visuals.mIntParam3 = G::makeIntValue(0);
    visuals.mIntParam4 = G::makeIntValue(0);
    visuals.mTarget = G::kLevelTargetSelection;
    addAll(G::createCallback<G::LevelLogicCallback_Start>(logic),
           {create("LB_SpawnActor", &spawn), create("LB_ApplyBuff", &visuals), clearSelection()});

    // 2: the move into a room decides its weather and lightning.
    G::BuildingBlockList bossRoom = listOf({ifElse(when<&bossRoomLightningAllowed>(),
                                                   listOf({RogueSteps::setLevelInt(kRogueVar_CurrentRoomLightning, 1)}),
                                                   listOf({RogueSteps::setLevelInt(kRogueVar_CurrentRoomLightning, 0)}))});
    // Reached only after a successful roll. A boss room passes on to the story victory test, while
    // other rooms get lightning at once.
    G::BuildingBlockList lightning = listOf({ifElse(when<&isBossRoom>(), static_cast<G::BuildingBlockList&&>(bossRoom),
                                                    listOf({RogueSteps::setLevelInt(kRogueVar_CurrentRoomLightning, 1)}))});
    G::BuildingBlockList roll = listOf({ifElse(when<&rollLightning>(), static_cast<G::BuildingBlockList&&>(lightning),
                                               listOf({RogueSteps::setLevelInt(kRogueVar_CurrentRoomLightning, 0)}))});
    // Both copies must come before the new decisions, or the last room's values would be lost.
    // Leaving a room with lightning 1 for one whose roll fails gives last 1 and current 0, which
    // is announced as subsided on entry. In the arena kind the branch is empty, so current
    // lightning keeps its value.
    addAll(G::createCallback<G::LevelLogicCallback_Custom>(logic, kRoomTransitionIn),
           {RogueSteps::delay(0.1f), copyLevelInt(kRogueVar_LastRoomWeather, kRogueVar_CurrentRoomWeather),
            copyLevelInt(kRogueVar_LastRoomLightning, kRogueVar_CurrentRoomLightning),
            RogueSteps::callback(&chooseRoomWeather),
            ifElse(when<&isHubKind>(), G::BuildingBlockList{}, static_cast<G::BuildingBlockList&&>(roll))});

    // 3: entering the room counts, starts the storm and announces.
    G::BuildingBlockList quiet = listOf({ifElse(when<&isBreakRoom>(), G::BuildingBlockList{},
                                                listOf({announcementList()}))});
    // Lightning and rain are counted separately, so a room with lightning and weather 3 raises
    // both statistics. Break rooms make no announcement, and boss rooms leave theirs to the
    // fight-start handler.
    addAll(G::createCallback<G::LevelLogicCallback_Custom>(logic, kRoomEnter),
           {RogueSteps::ifThen(levelIs(kRogueVar_CurrentRoomLightning, kEqual, 1),
                               listOf({selectAllHeroes(), countStat(kStatRoomsWithLightning), clearSelection(),
                                       instantiate(kStormLogic)})),
            RogueSteps::ifThen(levelIs(kRogueVar_CurrentRoomWeather, kGreater, 1),
                               listOf({selectAllHeroes(), countStat(kStatRoomsWithRain), clearSelection()})),
            ifElse(when<&isBossRoom>(), G::BuildingBlockList{}, static_cast<G::BuildingBlockList&&>(quiet))});

    // 4: the debug storm switch.
    G::BuildingBlockList forced =
        listOf({copyLevelInt(kRogueVar_LastRoomLightning, kRogueVar_CurrentRoomLightning),
                RogueSteps::setLevelInt(kRogueVar_CurrentRoomLightning, 1),
                RogueSteps::ifThen(levelIs(kRogueVar_CurrentRoomLightning, kEqual, 1), listOf({instantiate(kStormLogic)}))});
    // When the switch is on, the current lightning is saved before it is set to 1. A quiet room
    // therefore becomes 0 to 1 and announces a start, while a room already storming becomes 1 to 1
    // and stays silent.
    addAll(G::createCallback<G::LevelLogicCallback_Custom>(logic, kDebugStorms),
           {ifElse(levelIs(kDebugForceStorms, kEqual, 1), static_cast<G::BuildingBlockList&&>(forced),
                   listOf({RogueSteps::setLevelInt(kRogueVar_CurrentRoomLightning, 0)})),
            announcementList()});

    // 5: the boss's storm.
    addAll(G::createCallback<G::LevelLogicCallback_Custom>(logic, kMirefangStormsChanged),
           {RogueSteps::callback(&chooseRoomWeather),
            copyLevelInt(kRogueVar_LastRoomLightning, kRogueVar_CurrentRoomLightning),
            RogueSteps::setLevelInt(kRogueVar_CurrentRoomLightning, 1), instantiate(kStormLogic), announcementList()});

    // 6: a boss room announces when its fight begins.
    addAll(G::createCallback<G::LevelLogicCallback_Custom>(logic, kBossFightStart), {announcementList()});
}

void buildStormStartAnnouncement(G::CLevelLogic* logic) { buildAnnouncement(logic, "Storm_Started"); }
void buildStormEndAnnouncement(G::CLevelLogic* logic) { buildAnnouncement(logic, "Storm_Subsided"); }

std::span<const char* const> spawnedActors()
{
    // Static storage keeps the array alive after the return, as the span only points at it. Any
    // further actor that buildRogueWeather spawns belongs in this list.
    static constexpr const char* kNames[] = {kWeatherActor};
    return kNames;
}

} // namespace Kiv::Solvane::RogueWeather
