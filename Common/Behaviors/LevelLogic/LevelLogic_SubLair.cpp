/*
 * Builds the hub's level logics as lists of blocks that run later, and links ten definitions
 * during static initialisation. Values read while a list is built, such as the arena progress,
 * stay fixed in its blocks, while values passed as callbacks, such as the next spawn spot, are
 * worked out when called. Control then moves by level events: an arriving hero raises the
 * setpiece, welcome and dialogue events, and the portal logic raises one event per biome. Arrivals
 * and room entries draw on one spawn counter shared by the whole process. Blocks that act on
 * actors rely on a selection made by an earlier step.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_SubLair.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/Components/FlexHexVotes.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/ProgressionFlags.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <array>
#include <cstdio>
#include <span>

namespace Kiv::Solvane::SubLair {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;
using Kiv::Base::hashFnv1a;

namespace {

// ---- the spawn spots ------------------------------------------------------------------

int32_t gNextSpawn = 1;

// Number 3 gives "Vonnel_Spawn_03", and the hash of that text is the locator. The 0 is fixed text
// in the format, so a number of 10 would give "Vonnel_Spawn_010" and not a two-digit name.
uint32_t spawnLocatorOf(int32_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, kSpawnFormat, static_cast<int>(number));
    return hashFnv1a(name);
}

// ---- blocks ----------------------------------------------------------------------------

G::LevelLogicBlock* create(const char* name, const void* params)
{
    // The params travel as an untyped pointer, so the compiler can't check that their type belongs
    // to the named block. Each helper has to pair the name with the right struct.
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

G::LevelLogicBlock* selectTarget()
{
    G::ActorOfInterestParams params;
    return create("LB_SelectActorOfInterest", &params);
}

using LairSetup::spawnAt;

// "LB_ApplyBuff" of the buff with one override slot set (3: mIntParam1,
// 5: mIntParam3, 6: mIntParam4).
G::LevelLogicBlock* applyWith(const char* buff, int32_t slot3, int32_t slot5, int32_t slot6)
{
    // All three slots are written on each call, so a 0 argument replaces whatever applyDefaults
    // put there. Pass 0 only for a slot the buff should get as 0.
    G::ApplyBuffParams params = applyDefaults(hashFnv1a(buff));
    params.mIntParam1 = G::makeIntValue(slot3);
    params.mIntParam3 = G::makeIntValue(slot5);
    params.mIntParam4 = G::makeIntValue(slot6);
    return create("LB_ApplyBuff", &params);
}

// "LB_ResponseTrigger" of the concept to the world's manager, the game's
// facts gathered as it starts.
G::LevelLogicBlock* respond(uint32_t conceptHash)
{
    G::ResponseTriggerParams params(conceptHash);
    params.mPreQueryCallback.mpfn = &ResponseFacts::collect;
    params.mTarget = 0;
    return create("LB_ResponseTrigger", &params);
}

// The bit number is bound into the callback's parameters when the list is built, so this needs no
// function of its own.
G::LevelLogicBlock* setWelcomeBit()
{
    const G::CallbackParams bound = Callbacks::makeBound(kWelcomeBit);
    return create("LB_Callback", &bound);
}

// A count fixed when the definition was built, above the threshold.
G::BlockCondition* countAbove(int32_t count, int32_t threshold)
{
    // Both sides are constants, so the answer can't change after the build. The builders also use
    // it to turn a flag into a condition: a true flag is passed as 1 above 0, which holds, and a
    // false one as 0 above 0, which doesn't. The result is null when the condition can't be
    // created.
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setConstant(static_cast<uint32_t>(count));
        condition->mReference.setConstant(static_cast<uint32_t>(threshold));
        condition->mOp = kCompareGreater;
    }
    return condition;
}

// The event's actor (the one in the volume) is a hero.
class EventActorIsHero : public G::BlockCondition {
public:
    // A hero is known by at least one stack of "Buff_Vonnel". The test reads the event's own actor
    // and not the selection, so it can run before any select step; an event without an actor gives
    // false.
    bool evaluate(G::LevelLogicRunContext& context) override
    {
        auto* actor = G::componentAs<G::CActor>(context.mArgs.mActorA.resolve());
        return actor && G::getBuffStacks(actor, hashFnv1a("Buff_Vonnel")) > 0;
    }
    using G::BlockCondition::evaluate;
};

// The host test: on the authority, local player 0 has an actor; elsewhere
// the selected actor is one of this device's local players' actors.
class HostTest : public G::BlockCondition {
public:
    bool evaluate(G::LevelLogicRunContext& context) override
    {
        // On the authority the selection plays no part in the answer. Only the other branch reads
        // it, so lists using this test must select the actor first.
        if (SessionHelpers::isAuthority())
            return G::ActorHelpers::getLocalPlayerActor(0) != nullptr;
        auto* first =
            context.mSelection.count() > 0 ? G::componentAs<G::CActor>(context.mSelection.actorAt(0)) : nullptr;
        // An empty selection, or a first entry that is no actor, counts as not the host.
        return first && G::ActorHelpers::isLocalPlayerActor(first);
    }
    using G::BlockCondition::evaluate;
};

// The player who leaves (the first selected actor) is the host, seen from a
// client.
class HostLeaving : public G::BlockCondition {
public:
    bool evaluate(G::LevelLogicRunContext& context) override { return RunGuards::hasHostLeft(context); }
    using G::BlockCondition::evaluate;
};

// Works on whatever is selected when it runs, which is why the leave node selects the heroes in
// the step just before it.
uint32_t makeSelectedPlayersLeave(G::LevelLogicRunContext& context)
{
    return static_cast<uint32_t>(SessionHelpers::removeSelectedPlayers(context));
}

// The flex and hex pools start afresh for the hub's new shop session.
uint32_t resetFlexHexPools(G::LevelLogicRunContext&)
{
    // Without a manager there is nothing to reset and the hub's start simply goes on.
    if (CFlexHexManager* manager = FlexHex::manager())
        manager->resetForShopSession();
    return 0;
}

// The mode is looked up when the switch block asks for its text, so it follows the story stage at
// departure and not the one at build time. The "%s" keeps the name from being read as a format,
// and a name longer than the buffer is cut to fit.
void wayBackModeText(G::LevelLogicRunContext&, char* out, uint32_t capacity)
{
    std::snprintf(out, capacity, "%s", wayBackMode());
}

// The text callback has no parameter for a biome, so the index is part of the function's type and
// each biome gets a function of its own.
template <int32_t Index>
void runModeText(G::LevelLogicRunContext&, char* out, uint32_t capacity)
{
    std::snprintf(out, capacity, "%s", kBiomes[Index].mpRunMode);
}



// ---- Arena_SubLair ---------------------------------------------------------------------

void buildArrival(G::CLevelLogic* logic)
{
    auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic);
    if (!ready)
        return;
    // The spot is a callback and not a locator worked out here: one fixed at build time would put
    // every arriving hero on the same spot, while the callback takes the next number from the
    // counter each time it is called.
    G::TypedValue32 spot;
    spot.setCallback(&nextSpawnLocator);
    G::RespawnParams respawn;
    respawn.atLevelLocator(spot);
    respawn.setReviveFlag();

    StepList steps;
    // The count raised here is lowered again by the leave node, so the two steps must stay a pair.
    // The hero's progression is applied before the respawn and the aggregate follows the buffs.
    // The three events come last, one second after the fade buff, with the trophies asked for
    // before the greeting and the progress lines.
    steps << addLevelInt(LairHelpers::kScriptVar_HeroesPresent, 1) << selectTarget()
          << callback(&PlayerProgression::applyToHero) << create("LB_RespawnActor", &respawn)
          << setPlayerStat(0, 0, 0, 0.0f) << setPlayerStat(1, 0, 0, 0.0f)
          << TutorialSteps::applyBuff("Buff_InHomeLair")
          << TutorialSteps::applyBuff(LairHelpers::kNarrativeSpawnEffect)
          << TutorialSteps::applyBuff("Buff_HideHeroIndicator") << callback(&PlayerProgression::aggregate)
          << clearSelection() << selectTarget() << TutorialSteps::applyBuff("Buff_Transition_Fade")
          << delay(kArrivalDelay) << raise(LogicEvent_SubLairSetpieces, true) << raise(LogicEvent_SubLairWelcome, true)
          << raise(LogicEvent_SubLairProgressDialogue, true);
    ready->mBlocks = steps.take();
}

void buildTrophies(G::CLevelLogic* logic, const ArenaProgress& progress)
{
    StepList once;
    // The loop fixes the order in which the trophies are spawned; each index still points into
    // kBiomes and mbComplete. All of them use spot 1 by its number, without moving the hero spawn
    // counter.
    for (int32_t index : kTrophyOrder) {
        StepList trophy;
        trophy << spawnAt(kTrophyArchetype, kBiomes[index].mpTrophy, spawnLocatorOf(1));
        once << ifThen(countAbove(progress.mbComplete[index] ? 1 : 0, 0), trophy.take());
    }
    // Set even when no biome is complete. Each arriving hero raises the setpiece event again, so
    // without this mark a second hero would bring a second set of trophies.
    once << setOwnInt(kScriptVar_SubLair_SetpiecesSpawned, 1);
    StepList steps;
    steps << ifThen(compareOwnInt(kScriptVar_SubLair_SetpiecesSpawned, kCompareEqual, 0), once.take());
    onCustom(logic, LogicEvent_SubLairSetpieces, steps);
}

void buildWelcome(G::CLevelLogic* logic)
{
    StepList steps;
    // Undoes two buffs the arrival put on, the narrative spawn effect and the hidden indicator, so
    // their names must match those in buildArrival. The heroes are selected first because the
    // cancel steps need targets.
    steps << respond(kWelcomeConcept) << TutorialSteps::selectHeroes() << TutorialSteps::cancelBuff("Buff_HideMesh")
          << TutorialSteps::cancelBuff(LairHelpers::kNarrativeSpawnEffect)
          << TutorialSteps::cancelBuff("Buff_HideHeroIndicator") << setWelcomeBit() << clearSelection();
    onCustom(logic, LogicEvent_SubLairWelcome, steps);
}

void buildProgressLines(G::CLevelLogic* logic, const ArenaProgress& progress)
{
    StepList steps;
    // The lines are tested one by one, so several can be offered on the same visit. With one
    // complete biome and one more challenge won, the counts are 1 and 4: the first biome line and
    // all three challenge lines pass.
    for (const ProgressLine& line : kProgressLines) {
        StepList say;
        say << respond(line.mConcept);
        steps << ifThen(countAbove(offers(line, progress) ? 1 : 0, 0), say.take());
    }
    onCustom(logic, LogicEvent_SubLairProgressDialogue, steps);
}

void buildHubStart(G::CLevelLogic* logic)
{
    const uint32_t entries[] = {kScriptVar_Transitions_CurrentRoom_NamedEntry1, kScriptVar_Transitions_CurrentRoom_NamedEntry2,
                                kScriptVar_Transitions_CurrentRoom_NamedEntry3, kScriptVar_Transitions_CurrentRoom_NamedEntry4};
    const uint32_t exits[] = {
        kScriptVar_Transitions_CurrentRoom_NamedExitStart1,   kScriptVar_Transitions_CurrentRoom_NamedExitStart2,
        kScriptVar_Transitions_CurrentRoom_NamedExitStart3,   kScriptVar_Transitions_CurrentRoom_NamedExitStart4,
        kScriptVar_Transitions_CurrentRoom_NamedExitEnd1,     kScriptVar_Transitions_CurrentRoom_NamedExitEnd2,
        kScriptVar_Transitions_CurrentRoom_NamedExitEnd3,     kScriptVar_Transitions_CurrentRoom_NamedExitEnd4,
        kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd1, kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd2,
        kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd3, kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4};
    StepList steps;
    // Each entry gets the callback, so the entries share the counter with the arriving heroes.
    // Four calls go once round the four spots: starting at 3 they yield 3, 4, 1, 2 and leave the
    // counter at 3 again.
    for (uint32_t entry : entries)
        steps << setLevelName(entry, &nextSpawnLocator);
    // Starts, ends and hard ends all lead to the one exit spot.
    for (uint32_t exit : exits)
        steps << EncounterSteps::setLevelNameConstant(exit, kExitSpot);
    // The protection tags: this definition's name and the block's index in
    // this list.
    const uint32_t intangibleTag = hashFnv1a("Arena_SubLair:20");
    // Counted from 0, the entries and exits take steps 0 to 15, the two level ints 16 and 17, the
    // machine's spawn 18 and the behavior list 19, which puts the two protection buffs at 20 and
    // 21. A step added or removed before them moves these indices, and the numbers in both tags
    // have to follow.
    const uint32_t invulnerableTag = hashFnv1a("Arena_SubLair:21");
    // The machine's buffs and the portal's buff are kept apart by the clearSelection between them;
    // without it the machine would still be selected when the portal is set up. The portal buff
    // carries the hash of the same spot name the portal is spawned at.
    steps << setLevelInt(LairSetup::kScriptVar_FlowStarted, 1) << setLevelInt(LairSetup::kScriptVar_LairEntered, 1)
          << spawnAt(kStationArchetype, kMachine, kMachineSpot, kMachine)
          << behaviorList(Interactables::buildNpcOrShopBranch(0))
          << applyWith("Buff_Intangibility", 0, 0, static_cast<int32_t>(intangibleTag))
          << applyWith("Buff_Invulnerability", 0, 0, static_cast<int32_t>(invulnerableTag))
          << TutorialSteps::applyBuff("Buff_LairNPC") << clearSelection()
          << spawnAt(kStationArchetype, kPortal, hashFnv1a(kWayBackSpot), kCleanable)
          << applyWith("Buff_Rogue_Portal_Exit", kWayBackPortalType, static_cast<int32_t>(hashFnv1a(kWayBackSpot)), 0)
          << clearSelection() << callback(&resetFlexHexPools);
    onStart(logic, steps);
}

void buildWayBack(G::CLevelLogic* logic)
{
    StepList steps;
    // The game mode switches 0.7 seconds after the event: 0.5 before the fade and 0.2 for it. The
    // progression is aggregated before the switch, and the logic destroys itself only as its last
    // step, since the steps before it still belong to its list.
    steps << delay(kLeaveDelay) << TutorialSteps::selectHeroes()
          << TutorialSteps::replicatedBuffEvent(LairSetup::BuffEvent_TransitionFadeOut) << clearSelection()
          << delay(kFadeDelay) << callback(&PlayerProgression::aggregate) << switchGameMode(&wayBackModeText)
          << destroyThis();
    onCustom(logic, RoguePortals::LogicEvent_Transition_HomeLair, steps);
}

void buildRuleSet(G::CLevelLogic* logic)
{
    // The counts are read once per build; node 4 and the trophies use them.
    const ArenaProgress progress = arenaProgress();
    buildArrival(logic);
    buildTrophies(logic, progress);
    buildWelcome(logic);
    buildProgressLines(logic, progress);
    buildHubStart(logic);
    buildWayBack(logic);
    addPlayerLeaveNode(logic);
}

// ---- the stations, the music and the portals ------------------------------------------

void buildStations(G::CLevelLogic* logic)
{
    StepList steps;
    steps << spawnAt(kStationArchetype, kStatViewer, kStatViewerSpot);
    onStart(logic, steps);
}

void buildMusic(G::CLevelLogic* logic)
{
    StepList steps;
    steps << instantiate(kMusicLogic);
    onStart(logic, steps);
}

// A trace that writes its text to the log.
G::LevelLogicBlock* trace(const char* text) { return EncounterSteps::trace(text, Kiv::Base::kLogInfo); }

void buildPortals(G::CLevelLogic* logic)
{
    StepList start;
    start << trace("Running Arena_SubLair_Portals prep");
    // Raising the events only at the start lets the handlers below, added during the build, be in
    // place before the first one arrives.
    for (const Biome& biome : kBiomes)
        start << raise(biome.mPortalEvent, true);
    onStart(logic, start);
    for (const Biome& biome : kBiomes) {
        StepList steps;
        // The trigger actor must be spawned before the buffs, which turn it into the biome's
        // pseudo portal; clearing the selection keeps the next biome's buffs off it.
        steps << trace(biome.mpPortalTrace) << spawnAt(kStationArchetype, biome.mpTriggerActor, biome.mPortalSpot)
              << applyWith("Buff_Rogue_Pseudo_Portal", biome.mPseudoPortalType, 0, 0)
              << TutorialSteps::applyBuff("Buff_Rogue_GuideToBestower") << clearSelection();
        onCustom(logic, biome.mPortalEvent, steps);
    }
}

// The portal volume: the host's hero gets the biome's button, any other
// hero the waiting notice, each for one overlap's time; leaving the volume
// takes it away.
template <int32_t Index>
void buildInteractable(G::CLevelLogic* logic)
{
    const Biome& biome = kBiomes[Index];
    StepList show;
    show << TutorialSteps::applyBuff(biome.mpButtonBuff, kButtonSeconds);
    StepList wait;
    wait << TutorialSteps::applyBuff(kWaitingBuff, kButtonSeconds);
    StepList overlap;
    overlap << selectTarget() << ifThenElse(inScratch<HostTest>(), show.take(), wait.take()) << clearSelection();
    if (auto* node = G::createCallback<G::LevelLogicCallback_VolumeInside>(logic)) {
        StepList steps;
        // The hero test wraps the whole list, so an actor that isn't a hero changes neither the
        // selection nor a buff.
        steps << ifThen(inScratch<EventActorIsHero>(), overlap.take());
        node->mBlocks = steps.take();
    }

    StepList hide;
    hide << TutorialSteps::cancelBuff(biome.mpButtonBuff);
    StepList unwait;
    unwait << TutorialSteps::cancelBuff(kWaitingBuff);
    StepList left;
    // Mirrors the list above: the same host test picks which buff to cancel. A change to the buffs
    // or the test on one side has to be made on the other as well.
    left << selectTarget() << ifThenElse(inScratch<HostTest>(), hide.take(), unwait.take()) << clearSelection();
    if (auto* node = G::createCallback<G::LevelLogicCallback_VolumeExit>(logic)) {
        StepList steps;
        steps << ifThen(inScratch<EventActorIsHero>(), left.take());
        node->mBlocks = steps.take();
    }
}

// The departure into the biome's run, once the host has chosen it.
template <int32_t Index>
void buildToRun(G::CLevelLogic* logic)
{
    const Biome& biome = kBiomes[Index];
    StepList steps;
    // The portal lock of 2 seconds outlasts the 0.2 seconds left until the switch, so no hero can
    // use another portal meanwhile. The room sequence index is put to -1 before the first wait.
    steps << trace(biome.mpRunTrace) << setLevelInt(kRogueVar_CurrentRoomSequenceIndex, -1) << delay(kLeaveDelay)
          << TutorialSteps::selectHeroes()
          << TutorialSteps::applyBuff("Buff_Rogue_Portal_PreventPortalUsage", kPortalLockSeconds);
    // These must be added before the clearSelection below, as they apply to the heroes selected
    // above. They are given no duration here, unlike the portal lock.
    for (const char* lock : {"Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableSpecial",
                             "Buff_PlayerFacing_DisableTool", "Buff_PlayerFacing_DisablePrimary", "Buff_HidePlaque",
                             "Buff_LockMovement", "Buff_QueueRoomTransitionAbility",
                             "Buff_QueueRoomTransitionAbilityAnimationMarker"})
        steps << TutorialSteps::applyBuff(lock);
    steps << TutorialSteps::replicatedBuffEvent(LairSetup::BuffEvent_TransitionFadeOut) << clearSelection()
          << delay(kFadeDelay) << callback(&PlayerProgression::aggregate) << switchGameMode(&runModeText<Index>)
          << destroyThis();
    onStart(logic, steps);
}

// In the biome rows the name comes from kBiomes and the body from the template index, and nothing
// ties the two together: a row naming biome 1 must also use index 1. The array isn't const because
// linkDefinitions takes a span of writable nodes.
std::array<G::DefinitionListNode, 10> gLinks{{
    {kRuleSet, &levelLogicThunk<&buildRuleSet>, nullptr},
    {kStations, &levelLogicThunk<&buildStations>, nullptr},
    {kMusic, &levelLogicThunk<&buildMusic>, nullptr},
    {kPortals, &levelLogicThunk<&buildPortals>, nullptr},
    {kBiomes[0].mpInteractable, &levelLogicThunk<&buildInteractable<0>>, nullptr},
    {kBiomes[1].mpInteractable, &levelLogicThunk<&buildInteractable<1>>, nullptr},
    {kBiomes[2].mpInteractable, &levelLogicThunk<&buildInteractable<2>>, nullptr},
    {kBiomes[0].mpRunLogic, &levelLogicThunk<&buildToRun<0>>, nullptr},
    {kBiomes[1].mpRunLogic, &levelLogicThunk<&buildToRun<1>>, nullptr},
    {kBiomes[2].mpRunLogic, &levelLogicThunk<&buildToRun<2>>, nullptr},
}};

// Runs before main. The order of static initialisation between translation units isn't fixed, so
// the game's statics are initialised here before anything is linked.
struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

// Has to stay below gLinks, as objects in one unit are initialised in the order they are declared.
UnitLinker gLinker;

} // namespace

int32_t takeSpawnNumber()
{
    // The wrap happens on taking and not on storing, so the counter may rest at 5: the next call
    // then returns 1 and stores 2.
    const int32_t number = gNextSpawn > kSpawnSpots ? 1 : gNextSpawn;
    gNextSpawn = number + 1;
    return number;
}

uint32_t takeSpawnLocator() { return spawnLocatorOf(takeSpawnNumber()); }

G::ValueWord nextSpawnLocator() { return G::ValueWord::ofInt(static_cast<int32_t>(takeSpawnLocator())); }

void resetSpawnCounter() { gNextSpawn = 1; }

ArenaProgress arenaProgress()
{
    ArenaProgress progress;
    for (int32_t index = 0; index < 3; ++index) {
        int32_t won = 0;
        // A biome's three stats lie next to each other, so biome index 0 reads 345, 346 and 347.
        // Wins count towards the total even when the biome isn't complete.
        for (uint32_t k = 0; k < 3; ++k)
            if (PlayerProgression::attribute(kBiomes[index].mFirstChallengeStat + k) > 0.0f)
                ++won;
        progress.mbComplete[index] = won == 3;
        progress.mCompleteBiomes += won == 3 ? 1 : 0;
        progress.mWonChallenges += won;
    }
    return progress;
}

bool offers(const ProgressLine& line, const ArenaProgress& progress)
{
    // The comparison is strict: a threshold of 3 on challenges needs at least 4 wins, and a
    // threshold of 2 on biomes needs all three complete.
    return (line.mbChallenges ? progress.mWonChallenges : progress.mCompleteBiomes) > line.mAbove;
}

const char* wayBackMode() { return ChapterHelpers::homeLairModeName(); }

void addPlayerLeaveNode(G::CLevelLogic* logic)
{
    auto* leave = G::createCallback<G::LevelLogicCallback_PrePlayerLeave>(logic);
    if (!leave)
        return;
    StepList hostLeft;
    // Runs inside the list below, after the leaving player has been tested, because selecting the
    // heroes first would change whom HostLeaving looks at.
    hostLeft << setLevelInt(kRogueVar_CurrentRoomSequenceIndex, -1) << callback(&PlayerProgression::aggregate)
             << TutorialSteps::selectHeroes() << callback(&makeSelectedPlayersLeave);
    StepList steps;
    // The selection must come first, since HostLeaving reads the first selected actor. The -1
    // balances the +1 of the hero's arrival.
    steps << selectTarget() << addLevelInt(LairHelpers::kScriptVar_HeroesPresent, -1)
          << callback(&PlayerProgression::aggregate) << ifThen(inScratch<HostLeaving>(), hostLeft.take());
    leave->mBlocks = steps.take();
}

std::span<const G::DefinitionListNode> links() { return gLinks; }

} // namespace Kiv::Solvane::SubLair
