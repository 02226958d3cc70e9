/*
 * Defines the Sewer challenge's level logics, the Ruzz boss stage among them, and links them by
 * name during static initialisation. The set-ups, the second combat and the miniboss hand over to
 * shared builders. The first combat runs its sets by the clock, and the boss stage hangs on one
 * tracked actor set: the spawn fills it, and its being wiped out closes the health bar and
 * completes the stage.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaChallenge_Sewer.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/ArenaChallengeSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"

#include <span>

namespace Kiv::Solvane::ArenaChallenges::Sewer {

namespace G = Kiv::Gameplay;
using namespace ArenaEncounter;
using namespace Profiles;

namespace {

G::DefinitionListNode gLinks[] = {
    {"Arena_Challenge_Sewer_Setup", &levelLogicThunk<&buildSetup>, nullptr},
    {"Arena_Challenge_Sewer_Art_Setup", &levelLogicThunk<&buildArtSetup>, nullptr},
    {"Arena_Sewers_Combat_001", &levelLogicThunk<&buildCombat001>, nullptr},
    {"Arena_Sewers_Combat_002", &levelLogicThunk<&buildCombat002>, nullptr},
    {"Arena_Sewers_Miniboss_001", &levelLogicThunk<&buildMiniboss001>, nullptr},
    {"Arena_Encounter_Boss_Ruzz_001", &levelLogicThunk<&buildBossRuzz001>, nullptr},
};

struct Linker {
    Linker() { linkDefinitions(std::span<G::DefinitionListNode>(gLinks)); }
};
// Defined after gLinks so that the table is initialised before the constructor passes it on.
const Linker gLinker;

} // namespace

void buildSetup(G::CLevelLogic* logic) { ArenaChallenges::buildSetup(logic, kSewerFactBit); }
void buildArtSetup(G::CLevelLogic* logic) { ArenaChallenges::buildArtSetup(logic, ArenaChallengeArt_Sewer); }

void buildCombat001(G::CLevelLogic* logic)
{
    // With the sets below, 4 enemies come at 2 s, 6 at 5 s and 6 at 8 s. Nothing waits for a kill,
    // so a slow player can face all 16 at once.
    static constexpr SetEntry kA[] = {{RatsCarrier, 0}, {RatsFeral, 0}, {RatsFeral, 0}, {RatsRabid, 0}};
    static constexpr SetEntry kB[] = {{RatsCarrier, 0}, {RatsFeral, 0}, {RatsFeral, 0},
                                      {RatsRabid, 0},   {RatsRabid, 0}, {RatsRabid, 0}};
    static constexpr SetEntry kC[] = {{RatsCarrier, 0}, {RatsCarrier, 0}, {RatsCarrier, 0},
                                      {RatsFeral, 0},   {RatsFeral, 0},   {RatsRabid, 0}};
    addCommonLogic(logic);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTrigger_A_Start, 2.0f);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTrigger_B_Start, 5.0f);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTrigger_C_Start, 8.0f);
    // Each set must name the event raised for it above; an event id without a matching start event
    // would leave its set unspawned. The 0 stands where the chained Zorva stages pass an actor set
    // to wait on.
    addEnemySet(logic, ArenaEvent_SpawnTrigger_A_Start, kA, countOf(kA), 0);
    addEnemySet(logic, ArenaEvent_SpawnTrigger_B_Start, kB, countOf(kB), 0);
    addEnemySet(logic, ArenaEvent_SpawnTrigger_C_Start, kC, countOf(kC), 0);
    addAllSetsCompletion(logic);
}

// The Zorva challenge's second combat uses the same builder, so a change inside it reaches both
// stages.
void buildCombat002(G::CLevelLogic* logic) { buildMineStream(logic); }

void buildMiniboss001(G::CLevelLogic* logic) { buildGrimVelkMinibossWithMines(logic); }

void buildBossRuzz001(G::CLevelLogic* logic)
{
    // The profile is named by its hash, worked out at compile time because the array is constexpr.
    static constexpr SetEntry kBoss[] = {{Kiv::Base::hashFnv1a("*Profile_Miniboss_Ruzz*"), 0}};
    addCommonLogic(logic);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTriggerPrimary, 2.0f);
    // ArenaActorSet_Primary ties the stage together: the set the boss is put into here must be the
    // one watched by the death callback and by the completion below, or the boss's death would go
    // unnoticed.
    addBossSet(logic, ArenaEvent_SpawnTriggerPrimary, kBoss, countOf(kBoss), ArenaActorSet_Primary);
    auto* dead = G::createCallback<G::LevelLogicCallback_AllTrackedActorsDead>(logic, ArenaActorSet_Primary);
    // Attached before the completion step, to keep the bar closing ahead of the win.
    RogueSteps::append(dead, EncounterSteps::closeBossHealth());
    addFinalSetCompletion(logic, ArenaActorSet_Primary);
}

std::span<const Kiv::Gameplay::DefinitionListNode> links() { return gLinks; }

} // namespace Kiv::Solvane::ArenaChallenges::Sewer
