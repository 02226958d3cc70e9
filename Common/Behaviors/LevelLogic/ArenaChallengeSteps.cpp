/*
 * Puts together arena stages and their set-up from the parts in ArenaEncounter. The stage builders
 * add the common logic first, then delayed start events that trigger the sets and spawners, and
 * last one completion rule. That rule must suit the spawns: a tracked primary set can end a stage
 * by its death, while a stream without a set name is ended by counting.
 */
#include "Common/Behaviors/LevelLogic/ArenaChallengeSteps.h"

#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Models/ProgressionFlags.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

namespace Kiv::Solvane::ArenaChallenges {

namespace G = Kiv::Gameplay;
using namespace ArenaEncounter;
using RogueSteps::append;

const uint32_t kStageProfiles[] = {
    Profiles::RatsCarrier, Profiles::RatsFeral, Profiles::RatsRabid, Profiles::GrimVelksAxe,
    Profiles::GrimVelksCrossbow, Profiles::GrimVelksMace, Profiles::GrimVelksPolearm, Profiles::ThornkeepSword,
    Profiles::ThornkeepSwordBreaker, Profiles::ThornkeepShuriken, Profiles::ThornkeepShurikenFlame,
    Profiles::ThornkeepDaggers, Profiles::SuperSoldierEnforcer, 0x3e97c4fe, 0x6598d310, 0x7253759c, 0x63b12044,
    0x4f9671d7, 0x45b63603, 0xf6834b5d, 0xfdae411b, 0x9c7edb36, 0x9c55c769, 0x8199e87a, 0x71c969a9,
    Profiles::MinibossNibbotSupreme, Profiles::NibbotsMiniMine,
};
const uint32_t kStageProfileCount = sizeof kStageProfiles / sizeof kStageProfiles[0];

void buildSetup(G::CLevelLogic* logic, int32_t factBit)
{
    append(G::createCallback<G::LevelLogicCallback_Start>(logic), RogueSteps::raise(ArenaFlow::InitRun, true));
    auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic);
    // The selection comes before the bound callback, so the hero who became ready is already
    // picked when the fact bit is handled.
    append(ready, EncounterSteps::selectActorOfInterest());
    const G::CallbackParams bound = Callbacks::makeBound(factBit);
    append(ready, G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &bound));
}

void buildArtSetup(G::CLevelLogic* logic, uint32_t challengeRecord)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    // Stored before InitChallenge goes out, so a logic that answers the event can read this
    // challenge's record.
    append(start, EncounterSteps::setLevelNameConstant(ArenaFlow::kScriptVar_Arena_ArtSetSymbol, challengeRecord));
    append(start, RogueSteps::raise(ArenaFlow::InitChallenge, true));
}

void buildMineStream(G::CLevelLogic* logic)
{
    addCommonLogic(logic);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTrigger_A_Start, 2.0f);
    // The stop event comes at 2.0 + 21 * 0.5 = 12.5 s. The mines have set name 0, so no named set
    // can tell when they are gone, and the stage ends through the set counters.
    addTimedSpawner(logic, ArenaEvent_SpawnTrigger_A_Start, ArenaEvent_SpawnTrigger_A_Stop, 20, Profiles::NibbotsMiniMine,
                    0, 0, 0.5f);
    addAllSetsCompletion(logic);
}

void buildGrimVelkMinibossWithMines(G::CLevelLogic* logic)
{
    static constexpr SetEntry kPrimary[] = {{Profiles::GrimVelksPolearm, 0},
                                            {Profiles::GrimVelksCrossbow, 0},
                                            {Profiles::GrimVelksMace, 0},
                                            {Profiles::GrimVelksAxe, 0}};
    addCommonLogic(logic);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTriggerPrimary, 2.0f);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTrigger_A_Start, 5.0f);
    // The mines start 3 s after the primary set and stop at 5.0 + 9 * 1.0 = 14 s. They do not hold
    // up the win, which waits for the primary set alone; those still alive are despawned by the
    // completion cleanup.
    addTimedSpawner(logic, ArenaEvent_SpawnTrigger_A_Start, ArenaEvent_SpawnTrigger_A_Stop, 8, Profiles::NibbotsMiniMine,
                    0, 0, 1.0f);
    addEnemySet(logic, ArenaEvent_SpawnTriggerPrimary, kPrimary, countOf(kPrimary), ArenaActorSet_Primary);
    addFinalSetCompletion(logic, ArenaActorSet_Primary);
}

void buildPrimaryMiniboss(G::CLevelLogic* logic, const SetEntry* entries, int32_t count)
{
    addCommonLogic(logic);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTriggerPrimary, 2.0f);
    addEnemySet(logic, ArenaEvent_SpawnTriggerPrimary, entries, count, ArenaActorSet_Primary);
    addFinalSetCompletion(logic, ArenaActorSet_Primary);
}

} // namespace Kiv::Solvane::ArenaChallenges
