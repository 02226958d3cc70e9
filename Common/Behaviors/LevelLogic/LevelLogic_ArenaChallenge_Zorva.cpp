/*
 * Defines the Zorva challenge's level logics and links them by name during static initialisation.
 * Its combat stages, apart from the mine stream, are chains: the first set starts by the clock and
 * each later one when the set before it is defeated. Minibosses go through shared builders with
 * their own entry lists. The three boss stages differ in one buff and share a spawn group that
 * selects, tracks and buffs the boss before its health bar is set up. Event ids join a start to
 * its set, and actor set ids join a set to whatever waits for its defeat, so these must agree
 * between calls.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaChallenge_Zorva.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/ArenaChallengeSteps.h"
#include "Common/Behaviors/LevelLogic/ArenaFlowSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <span>

namespace Kiv::Solvane::ArenaChallenges::Zorva {

namespace G = Kiv::Gameplay;
using namespace ArenaEncounter;
using namespace Profiles;

namespace {

// Linking runs over this array alone, so a new build function stays unreachable by name until it
// has an entry. The stage names carry "001" where the two set-ups carry "Zorva".
G::DefinitionListNode gLinks[] = {
    {"Arena_Challenge_Zorva_Setup", &levelLogicThunk<&buildSetup>, nullptr},
    {"Arena_Challenge_Zorva_Art_Setup", &levelLogicThunk<&buildArtSetup>, nullptr},
    {"Arena_Challenge_001_Combat_001", &levelLogicThunk<&buildCombat001>, nullptr},
    {"Arena_Challenge_001_Combat_002", &levelLogicThunk<&buildCombat002>, nullptr},
    {"Arena_Challenge_001_Combat_003", &levelLogicThunk<&buildCombat003>, nullptr},
    {"Arena_Challenge_001_Combat_004", &levelLogicThunk<&buildCombat004>, nullptr},
    {"Arena_Challenge_001_Miniboss_001", &levelLogicThunk<&buildMiniboss001>, nullptr},
    {"Arena_Challenge_001_Miniboss_002", &levelLogicThunk<&buildMiniboss002>, nullptr},
    {"Arena_Challenge_001_Miniboss_003", &levelLogicThunk<&buildMiniboss003>, nullptr},
    {"Arena_Challenge_001_Miniboss_004", &levelLogicThunk<&buildMiniboss004>, nullptr},
    {"Arena_Challenge_001_Miniboss_005", &levelLogicThunk<&buildMiniboss005>, nullptr},
    {"Arena_Challenge_001_Boss_001", &levelLogicThunk<&buildBoss001>, nullptr},
    {"Arena_Challenge_001_Boss_002", &levelLogicThunk<&buildBoss002>, nullptr},
    {"Arena_Challenge_001_Boss_003", &levelLogicThunk<&buildBoss003>, nullptr},
};

struct Linker {
    Linker() { linkDefinitions(std::span<G::DefinitionListNode>(gLinks)); }
};
// Kept below gLinks, as its constructor reads the table during start-up.
const Linker gLinker;

// Two sets, the second after the first is wiped out.
void twoChained(G::CLevelLogic* logic, const SetEntry* a, int32_t aCount, const SetEntry* b, int32_t bCount)
{
    // For buildCombat003 this gives two enemies at 2 s and, once both are dead, three more,
    // however long the first fight took.
    addCommonLogic(logic);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTrigger_A_Start, 2.0f);
    addEnemySet(logic, ArenaEvent_SpawnTrigger_A_Start, a, aCount, ActorSet_SpawnTrigger_A);
    // Waits on the actor set that the line above fills. With 0 there instead, as the timed stages
    // of the other challenges pass, this event would have no set A to watch.
    addSetDefeatedEvent(logic, ArenaEvent_SpawnTrigger_B_Start, ActorSet_SpawnTrigger_A);
    addEnemySet(logic, ArenaEvent_SpawnTrigger_B_Start, b, bCount, ActorSet_SpawnTrigger_B);
    addAllSetsCompletion(logic);
}

// A Zorva boss stage: the boss spawns 2 s in with its variant; its death
// closes the bar, then wins the stage.
void zorvaBossStage(G::CLevelLogic* logic, const char* variant)
{
    addCommonLogic(logic);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTriggerPrimary, 2.0f);
    G::LevelSpawnActorParams spawn;
    spawn.setActor(kEnemyArchetype, "*Boss_Zorva*");
    // The group name is given as a function and not as fixed text, so this code names no
    // particular locator group. The count of 1 makes a single boss.
    spawn.spawnAtLocatorGroupCount(ArenaFlowSteps::callbackValue(&arenaSpawnGroupName), G::makeIntValue(1), false);
    spawn.setTeam(G::makeIntValue(0));
    spawn.addToActorSet();
    // The first two buffs are the same for every Zorva stage; the third is looked up by the hash
    // of the variant name, so that text must match the buff's definition name exactly.
    // buildBoss001 ends up with Buff_Boss, Buff_ActorScaling_Arena and Buff_Zorva_Variant_Kunai,
    // in that order.
    const G::ApplyBuffParams buffs[3] = {RogueSteps::applyDefaults(Kiv::Base::hashFnv1a("Buff_Boss")),
                                         RogueSteps::applyDefaults(Kiv::Base::hashFnv1a("Buff_ActorScaling_Arena")),
                                         RogueSteps::applyDefaults(Kiv::Base::hashFnv1a(variant))};
    // The group is gathered in a local list first and handed to the event's callback only if one
    // was created.
    G::BuildingBlockList group;
    appendBossGroup(group, spawn, ArenaActorSet_Primary, buffs);
    auto* spawned = G::createCallback<G::LevelLogicCallback_Custom>(logic, ArenaEvent_SpawnTriggerPrimary);
    if (spawned)
        spawned->mBlocks.appendList(group);
    // Watches the same set that appendBossGroup tracked the boss into. The bar is closed from
    // here, ahead of the completion step added next.
    auto* dead = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, ArenaActorSet_Primary);
    RogueSteps::append(dead, EncounterSteps::closeBossHealth());
    addFinalSetCompletion(logic, ArenaActorSet_Primary);
}

} // namespace

// The array reference fixes the number of buffs at three: a call with two or four does not
// compile, so adding a buff means changing this signature, its declaration and zorvaBossStage
// together.
void appendBossGroup(G::BuildingBlockList& list, const G::LevelSpawnActorParams& spawn, uint32_t trackedSet,
                     const G::ApplyBuffParams (&buffs)[3])
{
    RogueSteps::StepList steps;
    // The spawn has to come first because it selects the boss, and the steps after it work on that
    // selection. Moving the tracking ahead of it would leave the new boss out of the set, and its
    // death would not end the stage.
    steps << G::LevelLogicBlockRegistry::create(Kiv::Base::hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &spawn)
          << EncounterSteps::trackSelected(trackedSet);
    for (const G::ApplyBuffParams& buff : buffs)
        steps << ArenaFlowSteps::apply(buff);
    // Comes last, so the bar is set up when the boss already carries its scaling and variant
    // buffs.
    steps << EncounterSteps::setupBossHealth();
    G::BuildingBlockList built = steps.take();
    // The finished steps go behind whatever the caller's list already holds.
    list.appendList(built);
}

// Unqualified, the name would resolve to this namespace's own one-argument function and the call
// would not compile.
void buildSetup(G::CLevelLogic* logic) { ArenaChallenges::buildSetup(logic, kZorvaFactBit); }
void buildArtSetup(G::CLevelLogic* logic) { ArenaChallenges::buildArtSetup(logic, ArenaChallengeArt_Zorva); }

void buildCombat001(G::CLevelLogic* logic)
{
    // Five enemies at 2 s, five more when those are dead, then three after the second five. At
    // most one set is therefore fighting at a time, unlike the Sewer challenge's timed first
    // combat.
    static constexpr SetEntry kA[] = {{RatsCarrier, 0}, {RatsFeral, 0}, {RatsFeral, 0}, {RatsRabid, 0}, {0x3e97c4fe, 0}};
    static constexpr SetEntry kB[] = {{RatsCarrier, 0}, {RatsFeral, 0}, {RatsFeral, 0}, {RatsRabid, 0}, {0x6598d310, 0}};
    static constexpr SetEntry kC[] = {{GrimVelksCrossbow, 0}, {GrimVelksCrossbow, 0}, {0x7253759c, 0}};
    addCommonLogic(logic);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTrigger_A_Start, 2.0f);
    addEnemySet(logic, ArenaEvent_SpawnTrigger_A_Start, kA, countOf(kA), ActorSet_SpawnTrigger_A);
    addSetDefeatedEvent(logic, ArenaEvent_SpawnTrigger_B_Start, ActorSet_SpawnTrigger_A);
    addEnemySet(logic, ArenaEvent_SpawnTrigger_B_Start, kB, countOf(kB), ActorSet_SpawnTrigger_B);
    // Has to watch set B. Watching set A here would raise this event together with the one for B
    // and bring both sets in at once.
    addSetDefeatedEvent(logic, ArenaEvent_SpawnTrigger_C_Start, ActorSet_SpawnTrigger_B);
    addEnemySet(logic, ArenaEvent_SpawnTrigger_C_Start, kC, countOf(kC), ActorSet_SpawnTrigger_C);
    addAllSetsCompletion(logic);
}

void buildCombat002(G::CLevelLogic* logic) { buildMineStream(logic); }

void buildCombat003(G::CLevelLogic* logic)
{
    // The lists may differ in length, two and three here, since each goes to twoChained with its
    // own count.
    static constexpr SetEntry kA[] = {{SuperSoldierEnforcer, 0}, {0x63b12044, 0}};
    static constexpr SetEntry kB[] = {{SuperSoldierEnforcer, 0}, {0x4f9671d7, 0}, {0x6598d310, 0}};
    twoChained(logic, kA, countOf(kA), kB, countOf(kB));
}

void buildCombat004(G::CLevelLogic* logic)
{
    // Four enemies, then four others once the first four are dead.
    static constexpr SetEntry kA[] = {{GrimVelksAxe, 0}, {GrimVelksCrossbow, 0}, {0x45b63603, 0}, {0x4f9671d7, 0}};
    static constexpr SetEntry kB[] = {{GrimVelksMace, 0}, {GrimVelksPolearm, 0}, {0xf6834b5d, 0}, {0xfdae411b, 0}};
    twoChained(logic, kA, countOf(kA), kB, countOf(kB));
}

void buildMiniboss001(G::CLevelLogic* logic) { buildGrimVelkMinibossWithMines(logic); }

void buildMiniboss002(G::CLevelLogic* logic)
{
    // Repeats the pair used by the City challenge's miniboss stage, as a separate copy.
    static constexpr SetEntry kPrimary[] = {{0x9c7edb36, 0}, {0x9c55c769, 0}};
    buildPrimaryMiniboss(logic, kPrimary, countOf(kPrimary));
}

void buildMiniboss003(G::CLevelLogic* logic)
{
    // A set of one entry takes the same path as the pair above; the count comes from the array, so
    // adding an enemy means adding an entry and nothing else.
    static constexpr SetEntry kPrimary[] = {{MinibossNibbotSupreme, 0}};
    buildPrimaryMiniboss(logic, kPrimary, countOf(kPrimary));
}

void buildMiniboss004(G::CLevelLogic* logic)
{
    static constexpr SetEntry kPrimary[] = {{0x8199e87a, 0}};
    buildPrimaryMiniboss(logic, kPrimary, countOf(kPrimary));
}

void buildMiniboss005(G::CLevelLogic* logic)
{
    static constexpr SetEntry kPrimary[] = {{0x71c969a9, 0}};
    buildPrimaryMiniboss(logic, kPrimary, countOf(kPrimary));
}

// The three stages share one builder, so a change to the boss fight's timing, tracking or ending
// belongs in zorvaBossStage and affects them all.
void buildBoss001(G::CLevelLogic* logic) { zorvaBossStage(logic, "Buff_Zorva_Variant_Kunai"); }
void buildBoss002(G::CLevelLogic* logic) { zorvaBossStage(logic, "Buff_Zorva_Variant_Flame"); }
void buildBoss003(G::CLevelLogic* logic) { zorvaBossStage(logic, "Buff_Zorva_Variant_Shadow"); }

// A read-only view of the table itself and not a copy; it stays valid for the whole run because
// gLinks has static storage.
std::span<const Kiv::Gameplay::DefinitionListNode> links() { return gLinks; }

} // namespace Kiv::Solvane::ArenaChallenges::Zorva
