/*
 * Builds the callbacks of the home lair's level logic: furniture at the start, characters when a
 * player connects, then the tutorial relay, the respawn checks and the two ways out. Block
 * sequences work on a shared selection: spawned or chosen actors join it, the following buffs and
 * events act on it, and it is cleared before the next group. The start handler leaves two things
 * for later handlers, the tracked list of stations and the logic's own flag that the characters
 * are not yet spawned. A static linker object registers the definition at load.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/Tutorial.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <array>
#include <cstdio>
#include <span>

namespace Kiv::Solvane::LairSetup {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;
using Kiv::Base::hashFnv1a;

namespace {

G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

G::LevelLogicBlock* apply(const G::ApplyBuffParams& params) { return create("LB_ApplyBuff", &params); }

// "Buff_Rogue_Portal_Exit" with the portal's type in slot 3 and its target
// entry in slot 5.
G::LevelLogicBlock* portalExit(int32_t type, uint32_t entry)
{
    G::ApplyBuffParams params = applyDefaults(hashFnv1a("Buff_Rogue_Portal_Exit"));
    params.mIntParam1 = G::makeIntValue(type);
    // The slot is a signed integer, and the cast keeps all 32 bits of the hash: a value above
    // 0x7FFFFFFF merely reads as negative.
    params.mIntParam3 = G::makeIntValue(static_cast<int32_t>(entry));
    return apply(params);
}

// A protection buff with the source tag in slot 6.
G::LevelLogicBlock* tagged(const char* buff, uint32_t tag)
{
    G::ApplyBuffParams params = applyDefaults(hashFnv1a(buff));
    params.mIntParam4 = G::makeIntValue(static_cast<int32_t>(tag));
    return apply(params);
}

// The run portal (type 13 into the run's entry) and the side hub's portal
// (type 19), each guiding the heroes.
void appendPortals(StepList& steps)
{
    steps << spawnAt(Archetype::kTriggerActor, kPortal, kRunPortalSpot, kCleanable)
          << portalExit(kRunPortalType, hashFnv1a(kRunPortalEntry))
          << TutorialSteps::applyBuff("Buff_Rogue_GuideToBestower") << clearSelection()
          << spawnAt(Archetype::kTriggerActor, kPortal, kSubLairPortalSpot, kCleanable)
          << portalExit(kSubLairPortalType, 0) << TutorialSteps::applyBuff("Buff_Rogue_GuideToBestower")
          << clearSelection();
}

// "LB_RespawnActor" where the actor stands; the revive form is for actors
// that never came into play.
G::LevelLogicBlock* respawnInPlace(bool revive)
{
    G::RespawnParams params;
    if (revive)
        params.setReviveFlag();
    return create("LB_RespawnActor", &params);
}

// Selects by the preset; when anyone is selected, waits and respawns them.
void appendRespawnCheck(G::LevelLogicCallback* node, FilterFn filter, const char* message, bool revive)
{
    append(node, selectFiltered(filter));
    StepList respawn;
    respawn << silentTrace(message) << delay(kRespawnDelay) << respawnInPlace(revive);
    append(node, ifThen(selectionAbove(0), respawn.take()));
    append(node, clearSelection());
}

// These small wrappers give the helper tests the signature ifRun needs, so that they are asked
// when the block runs and not when the logic is built.
bool isAuthority(G::LevelLogicRunContext&) { return SessionHelpers::isAuthority(); }

bool hasLocalPlayerRecord(G::LevelLogicRunContext&)
{
    // Looks up the record of local player 0; a null result means that the characters can't be
    // spawned yet.
    return PlayerInfo::find(G::ActorHelpers::getLocalPlayerActor(0)) != nullptr;
}

bool isArtifactStepDue(G::LevelLogicRunContext&) { return Tutorial::needsArtifactTutorial(); }

// Writes the mode name into the caller's buffer for switchGameMode. The output is bounded by the
// capacity, so a name that is too long is cut off rather than written past the end.
void subLairMode(G::LevelLogicRunContext&, char* out, uint32_t capacity)
{
    std::snprintf(out, capacity, "%s", kSubLairMode);
}

void runMode(G::LevelLogicRunContext&, char* out, uint32_t capacity) { std::snprintf(out, capacity, "%s", kRunMode); }

// "LB_IncPlayerStat" of "runs_started" (set 1, key 0) by 1 on every
// selected hero's player.
G::LevelLogicBlock* countRunStarted()
{
    // Needs the heroes selected beforehand, as the run's departure sequence does just before this
    // block.
    IdSourceEntry entry;
    entry.make(kStatRunsStarted, 1, G::makeIntValue(0)).setSecondSource(G::makeIntValue(1));
    return create("LB_IncPlayerStat", &entry);
}

// The wait, the heroes' fade-out and the wait before the switch.
void appendFadeOut(StepList& steps)
{
    // The event goes to the heroes selected after the first wait. The two waits add up to 0.7
    // seconds before the caller's next block, the last 0.2 of them giving the fade time to show
    // before the mode changes.
    steps << delay(kLeaveDelay) << TutorialSteps::selectHeroes()
          << TutorialSteps::replicatedBuffEvent(BuffEvent_TransitionFadeOut) << clearSelection() << delay(kFadeDelay);
}


void buildFurniture(G::CLevelLogic* logic)
{
    StepList start;
    // The characters' flag is the logic's own variable, while the first two are level-wide. The
    // three stations are spawned in a row so that they are tracked together; the clear then keeps
    // the statistics viewer out of that list, which the tutorial step later selects.
    start << setLevelInt(kScriptVar_FlowStarted, 1) << setLevelInt(kScriptVar_LairEntered, 1)
          << setOwnInt(kScriptVar_Lair_NPCsSpawned, 0)
          << spawnAt(Archetype::kTriggerActor, kCombatStation, kCombatStationSpot)
          << spawnAt(Archetype::kTriggerActor, kFortuneStation, kFortuneStationSpot)
          << spawnAt(Archetype::kTriggerActor, kArtifactStation, kArtifactStationSpot)
          << TutorialSteps::track(kListStations) << clearSelection()
          << spawnAt(Archetype::kTriggerActor, kStatViewer, kStatViewerSpot);
    // The swap station has a list of its own because only the authority may run it; the test is
    // made when the start sequence reaches this point.
    StepList swap;
    swap << spawnAt(Archetype::kTriggerActor, kSwapStation, kSwapStationSpot);
    start << TutorialSteps::ifRun<&isAuthority>(swap.take());
    // The viewer and the swap station leave the selection before the first
    // portal joins it: the portal's buffs are the portal's alone.
    start << clearSelection();
    // It ends with an empty selection, so the plaque buff below lands on the dummies alone.
    appendPortals(start);
    G::LevelSpawnActorParams dummies;
    dummies.setActor(Archetype::kAIActor, kDummy);
    dummies.spawnAtLocatorGroup(hashFnv1a(kDummyGroup));
    dummies.addToActorSet();
    // The dojo is spawned after the dummies have left the selection, so tracking adds only the
    // dojo to the cleanable list.
    start << create("LB_SpawnActor", &dummies) << TutorialSteps::applyBuff("Buff_HidePlaque") << clearSelection()
          << spawnAt(Archetype::kTriggerActor, kDojo, kDojoSpot, kCleanable) << TutorialSteps::track(kCleanable)
          << clearSelection();
    // The list is handed over once it is complete; when no callback node could be created, nothing
    // is installed.
    if (auto* node = G::createCallback<G::LevelLogicCallback_Start>(logic))
        node->mBlocks = start.take();
}

void buildCharacters(G::CLevelLogic* logic)
{
    G::LevelSpawnActorParams story;
    G::TypedValue32 character;
    // The character is given by a callback instead of a fixed definition, so the choice belongs to
    // the spawn and not to this builder.
    character.setCallback(&LairHelpers::storyCharacterForStage);
    story.setActorValue(Archetype::kStrictActor, character);
    story.spawnAtLocator(hashFnv1a(kStoryCharacterSpot));
    story.addToActorSet();

    G::LevelSpawnActorParams interactor;
    interactor.setActor(Archetype::kTriggerActor, kInteractor);
    // The interactor stands at fixed coordinates, unlike the story character, which uses a
    // locator.
    interactor.setExplicitPosition(kInteractorPosition[0], kInteractorPosition[1], kInteractorPosition[2]);
    interactor.setHashedName(kInteractor);
    interactor.addToActorSet();

    StepList spawn;
    // The story character leaves the selection before the interactor joins it, so the
    // intangibility and invulnerability buffs don't reach the character. The flag is set to 1 as
    // the last step of the same list, which ties it to the spawn having been run.
    spawn << create("LB_SpawnActor", &story) << clearSelection() << create("LB_SpawnActor", &interactor)
          << behaviorList(Interactables::buildNpcOrShopBranch(0))
          << tagged("Buff_Intangibility", kInteractorIntangibleTag)
          << tagged("Buff_Invulnerability", hashFnv1a("Threnkel_Invisible_Interactor"))
          << TutorialSteps::applyBuff("Buff_LairNPC") << clearSelection() << setOwnInt(kScriptVar_Lair_NPCsSpawned, 1);
    StepList once;
    once << TutorialSteps::ifRun<&hasLocalPlayerRecord>(spawn.take());
    StepList connect;
    // The flag is tested before the player record. If the first connection finds no record, the
    // flag stays 0 and a later connection tries again; once the spawn has run, the flag is 1 and
    // further connections do nothing.
    connect << ifThen(compareOwnInt(kScriptVar_Lair_NPCsSpawned, kCompareEqual, 0), once.take());
    if (auto* node = G::createCallback<G::LevelLogicCallback_PlayerConnected>(logic))
        node->mBlocks = connect.take();
}

void buildExtraTutorial(G::CLevelLogic* logic)
{
    StepList artifact;
    // The heroes are selected before the 1 second wait and stay selected for the buff after it.
    // The level variable is set before the wait, so it is already 1 when the buff arrives.
    artifact << TutorialSteps::selectHeroes() << silentTrace("[EXTRA TUTORIAL] Tutorial Complete! Chaining into Artifact")
             << silentTrace("[EXTRA TUTORIAL] Engage with First Artifact!")
             << setLevelInt(kScriptVar_ExtraTutorial_ArtifactActive, 1) << delay(kArtifactStepDelay)
             << TutorialSteps::applyBuff("Buff_ExtraTutorial_Artifact") << clearSelection();
    StepList portals;
    portals << silentTrace("[EXTRA TUTORIAL] Tutorial Complete! Will not chain into Artifact");
    appendPortals(portals);

    StepList step;
    // The stations are told through their tracked list, which the start handler filled. Clearing
    // afterwards matters to both branches: the artifact buff is meant for heroes only, and the
    // portals need an empty selection.
    step << TutorialSteps::selectTracked(kListStations) << buffEvent(BuffEvent_OnAdditionalTutorialComplete)
         << clearSelection() << silentTrace("[EXTRA TUTORIAL] Tutorial Complete! Checking for Artifact...")
         << TutorialSteps::ifRun<&isArtifactStepDue>(artifact.take(), portals.take());
    onCustom(logic, LogicEvent_OnAdditionalTutorialStep, step);
}

void buildSafetyNet(G::CLevelLogic* logic)
{
    // A player's hero dies: back where it fell.
    auto* death = G::createCallback<G::LevelLogicCallback_ActorDeath>(logic);
    if (death) {
        // Limits the handler to the deaths of players' actors, so a destroyed training dummy does
        // not start a respawn.
        death->mbDeadMustBePlayer = 1;
        G::ActorOfInterestParams dead;
        append(death, create("LB_SelectActorOfInterest", &dead));
        append(death, silentTrace("Hero died in the Home Lair"));
        append(death, delay(kRespawnDelay));
        append(death, respawnInPlace(false));
        append(death, clearSelection());
    }

    // Nobody stays dead or out of play in the lair.
    auto* tick = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(kCheckInterval), 0u, 0u, false);
    if (!tick)
        return;
    // The two checks follow each other on one node. The first uses the plain respawn for dead
    // heroes, the second the revive form for actors without the hero buff.
    appendRespawnCheck(tick, &ActorQueryPresets::deadHeroes, "There are dead heroes in the Home Lair", false);
    appendRespawnCheck(tick, &ActorQueryPresets::deadHeroActorsWithoutHeroBuff,
                       "There are unspawned heroes in the Home Lair", true);
}

void buildDepartures(G::CLevelLogic* logic)
{
    StepList subLair;
    appendFadeOut(subLair);
    // The logic destroys itself last, since the blocks before it still belong to this sequence.
    subLair << callback(&PlayerProgression::aggregate) << switchGameMode(&subLairMode) << destroyThis();
    onCustom(logic, LogicEvent_OnEnterSubLair, subLair);

    StepList run;
    appendFadeOut(run);
    // A new run begins at room index 0 of chapter 1, and both are set before the mode switch. The
    // run is counted while the heroes are selected and before the progression is aggregated, so
    // the aggregation comes after the new count.
    run << setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0) << setLevelInt(RogueVar_CurrentChapter, 1)
        << TutorialSteps::selectHeroes() << countRunStarted() << clearSelection()
        << callback(&PlayerProgression::aggregate) << switchGameMode(&runMode) << destroyThis();
    onCustom(logic, LogicEvent_OnChapterComplete, run);
}

// The builders install separate callbacks on the same logic and meet only through the variables,
// the tracked lists and the selection.
void buildLairSetup(G::CLevelLogic* logic)
{
    buildFurniture(logic);
    buildCharacters(logic);
    buildExtraTutorial(logic);
    buildSafetyNet(logic);
    buildDepartures(logic);
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {kDefinitionName, &levelLogicThunk<&buildLairSetup>, nullptr},
}};

// Registration happens while the program's static objects are constructed. gLinker comes after
// gLinks, so the list it links already exists.
struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

G::LevelLogicBlock* spawnAt(uint32_t archetype, const char* definition, uint32_t locator, const char* instanceName)
{
    G::LevelSpawnActorParams params;
    params.setActor(archetype, definition);
    params.spawnAtLocator(locator);
    if (instanceName)
        params.setHashedName(instanceName);
    // The actor is added to the selection without replacing what is there: three calls in a row
    // leave three actors selected. Callers must clear between actors that need different buffs.
    params.addToActorSet();
    return create("LB_SpawnActor", &params);
}

} // namespace Kiv::Solvane::LairSetup
