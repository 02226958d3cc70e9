// The home lair's tutorial: eight steps, each started by the one before,
// which then goes. The first comes with the lair tutorial's mode; the last
// stays until the hero leaves for the first run.
#include "Common/Behaviors/LevelLogic/LevelLogic_TutorialLair.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/LevelLogic/BossFlowSteps.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"
#include "Common/Behaviors/LevelLogic/PickupBlocks.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/Tutorial.h"
#include "Common/Models/ProgressionFlags.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"

#include <array>
#include <cstdio>
#include <span>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace TutorialLair {

using namespace TutorialSteps;
using RogueSteps::StepList;
using RogueSteps::onCustom;
using RogueSteps::onStart;

namespace {

// Blocks are looked up by the FNV-1a hash of the name, with the name itself passed along. The
// helpers below hand in the address of a local parameter struct, so it has to be filled completely
// before this call.
G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// Steps are not all that goes through here: heroReady brings in the music logic
// RogueMusic_Tutorial_Lair_Main the same way.
G::LevelLogicBlock* next(const char* step) { return RogueSteps::instantiate(step); }

// Fixes the chapter, so the steps give just their own label.
G::LevelLogicBlock* analytics(const char* step) { return stepComplete(kAnalyticsChapter, step); }

// Used in the hero-ready lists to put the hero into the selection. The blocks after it
// (progression, respawn, buffs, tracking) work on that selection, so it has to come before them.
G::LevelLogicBlock* selectActorOfInterest()
{
    G::ActorOfInterestParams params;
    return create("LB_SelectActorOfInterest", &params);
}

// An actor at the spot, joining the selection; an appearing one plays its
// spawn, a named one is spawned under its instance name.
G::LevelLogicBlock* spawnAtSpot(uint32_t archetype, const char* definition, uint32_t spot, bool appearing,
                                const char* instanceName = nullptr)
{
    G::LevelSpawnActorParams params;
    params.setActor(archetype, definition);
    params.spawnAtLocator(spot);
    // The name is optional. Step 008 gives one (LairSetup::kCleanable) to the dojo and the portal;
    // the stations go without.
    if (instanceName)
        params.setHashedName(instanceName);
    if (appearing)
        params.setSpawnedCallback(&TutorialScript::playSpawnSimple);
    // Joining the selection is what lets a following applyBuff or track reach the new actor.
    // Actors already selected stay selected, so callers clear the selection first when a buff is
    // meant for the new actor alone.
    params.addToActorSet();
    return create("LB_SpawnActor", &params);
}

// A hero who is not yet in play comes into play (as a spawn: with the
// standing buffs of his record) at the spot, or where he stands.
G::LevelLogicBlock* respawnAtSpot(uint32_t spot)
{
    G::RespawnParams params;
    // The spot is a 32-bit locator key. The cast keeps its bits, so a key above 0x7fffffff merely
    // travels as a negative int.
    params.atLevelLocator(G::makeIntValue(static_cast<int32_t>(spot)));
    params.setReviveFlag();
    return create("LB_RespawnActor", &params);
}

// The same revive without a locator. Step 008 uses it for heroes that become ready while it runs,
// where no starting spot is to be forced on them.
G::LevelLogicBlock* respawnInPlace()
{
    G::RespawnParams params;
    params.setReviveFlag();
    return create("LB_RespawnActor", &params);
}

// The finish number must be the one the same step listens for through responseDoneEvent. Step 002,
// for example, passes 10 and waits on responseDoneEvent(10), which is kResponseDone[9],
// 0xd2a29df9. A mismatch leaves the step waiting, and the tutorial stops there.
G::LevelLogicBlock* respondThen(const char* conceptName, uint32_t finish) { return respond(conceptName, finish); }

// Gives the session query the signature ifRun expects; the run context is not needed for the
// answer.
bool isAuthority(G::LevelLogicRunContext&) { return SessionHelpers::isAuthority(); }

// Writes the mode's name into the caller's buffer for switchGameMode. A name longer than capacity
// - 1 characters is cut short but still terminated.
void firstRunMode(G::LevelLogicRunContext&, char* out, uint32_t capacity)
{
    std::snprintf(out, capacity, "%s", kFirstRunMode);
}

// The actor is the lair hero: by the hero table's symbols or by the
// hero's second symbol, which counts as the same hero.
template <HeroPredicates::Hero Which, uint32_t Second>
bool actorIs(const G::CActor* actor)
{
    // The null test comes first because the symbol is read straight from the actor. The second
    // symbol is compared directly, since a hero standing under it must pass as well.
    return actor && (actor->mDefinitionId == Second || HeroPredicates::actorIsHero(actor, Which));
}

// The first selected actor is the lair hero (false with none selected).
template <HeroPredicates::Hero Which, uint32_t Second>
bool selectedIs(G::LevelLogicRunContext& context)
{
    // Looks at entry 0 alone, so the hero in question has to be the first one selected when the
    // block runs.
    return actorIs<Which, Second>(G::componentAs<G::CActor>(context.mSelection.actorAt(0)));
}

// The hero and his second symbol are template arguments because ifRun takes its condition as a
// compile-time function. heroReady lines up four of these with different spots; a hero matching
// none of them is not respawned by them.
template <HeroPredicates::Hero Which, uint32_t Second>
G::LevelLogicBlock* respawnIfSelected(uint32_t spot)
{
    StepList respawn;
    respawn << respawnAtSpot(spot);
    return ifRun<&selectedIs<Which, Second>>(respawn.take());
}

// The toss's bearer is Zevrakin.
bool bearerIsZevrakin(G::EvalContext& context)
{
    // Asked when the toss buff is applied, about the buff's bearer and not about a level-logic
    // selection.
    return actorIs<HeroPredicates::Hero::kZevrakin, LairHelpers::kZevrakinAltSymbol>(context.getBearer());
}

// The first step's start, once the hero is ready.
StepList heroReady()
{
    // Order matters here. The hero is selected before applyToHero and the respawns, and all the
    // buffs below rely on that same selection, so nothing may clear it until the very end.
    StepList ready;
    ready << analytics("Tutorial_Lair_01_Initialized") << next("RogueMusic_Tutorial_Lair_Main")
          << RogueSteps::raise(TutorialRoom1::kNarrativeEnd, true)
          << RogueSteps::addLevelInt(TutorialKeys::kScriptVar_HeroesPresent, 1) << selectActorOfInterest()
          << RogueSteps::callback(&PlayerProgression::applyToHero)
          << respawnIfSelected<HeroPredicates::Hero::kZevrakin, LairHelpers::kZevrakinAltSymbol>(kSpotZevrakin)
          << respawnIfSelected<HeroPredicates::Hero::kPraxton, LairHelpers::kPraxtonAltSymbol>(kSpotPraxton)
          << respawnIfSelected<HeroPredicates::Hero::kYuskavarin, LairHelpers::kYuskavarinAltSymbol>(kSpotYuskavarin)
          << respawnIfSelected<HeroPredicates::Hero::kJexamunde, LairHelpers::kJexamundeAltSymbol>(kSpotJexamunde);
    // Several of these are lifted one by one later: Buff_HideHeroIndicator in step 004 when the
    // mentor is reached, and Buff_LockMovement at the start of step 004 and again in step 008. A
    // buff added here needs its own place to be cancelled if it should not stay.
    for (const char* buff : {"Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableDash",
                             "Buff_PlayerFacing_DisableTool", "Buff_PlayerFacing_DisableSpecial", "Buff_LockMovement",
                             "Buff_HidePlaque", "Buff_HideHeroIndicator", "Buff_Transition_Fade", "Buff_NoForceIdle"})
        ready << applyBuff(buff);
    // All HUD elements are hidden first and the move prompt and pointer shown afterwards; the
    // other way round they would be hidden too. The hero joins kListPlayer before
    // kEventPlayerSelected is raised, because step 001's poll on that event looks for a member of
    // that list.
    ready << replicatedBuffEvent(TutorialKeys::kBuffEvent_TransitionFadeOut) << hideHud(kEveryHudElement)
          << showHud(kHudMove) << showHud(kHudPointer) << track(kListPlayer)
          << RogueSteps::raise(hashFnv1a(kEventPlayerSelected), false) << RogueSteps::clearSelection();
    return ready;
}

// Appends to the caller's list and acts on whatever is selected at that point, so the caller
// selects the player first. Dash and tool are locked along with the attacks.
void disableAttacks(StepList& steps)
{
    for (const char* buff : {"Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableDash",
                             "Buff_PlayerFacing_DisableTool", "Buff_PlayerFacing_DisableSpecial"})
        steps << applyBuff(buff);
}

// A hero swap: the swap list to the hero's spot (the hero counted among
// those present), then his line.
void swapTo(G::CLevelLogic* logic, const LairHero& hero)
{
    // Symbol and spot are both 32-bit keys carried as integer constants into the swap graph, the
    // symbol hashed here from its name and the spot taken as it stands in the hero's record.
    G::TypedValue32 symbol;
    symbol.setConstant(static_cast<int32_t>(hashFnv1a(hero.mSymbol)));
    G::TypedValue32 spot;
    spot.setConstant(static_cast<int32_t>(hero.mSpot));
    StepList swap;
    LairHelpers::appendCountedSwap(swap, Tutorial::buildSwapGraph(symbol, spot));
    swap << respond(hero.mSwapConcept);
    // The handler belongs to the logic it is added to. Step 008 registers one per lair hero, so
    // swaps are answered for as long as that step lives.
    onCustom(logic, hashFnv1a(hero.mSwapEvent), swap);
}

// "Buff_Rogue_Portal_Exit" of the run portal: its type in slot 3 and its
// target entry in slot 5.
G::LevelLogicBlock* runPortalExit()
{
    // Starts from the default apply parameters and sets just the two slots: mIntParam1 is slot 3
    // and mIntParam3 is slot 5. The buff goes to the selection, so the portal has to be selected
    // when this runs.
    G::ApplyBuffParams params = RogueSteps::applyDefaults(hashFnv1a("Buff_Rogue_Portal_Exit"));
    params.mIntParam1 = G::makeIntValue(kRunPortalType);
    params.mIntParam3 = G::makeIntValue(static_cast<int32_t>(hashFnv1a(kPortalEntry)));
    return create("LB_ApplyBuff", &params);
}

// Both effects hang on the bearer's chest joint and differ in path and flags.
G::PfxParams chestEffect(const char* path, uint8_t flags)
{
    G::PfxParams effect;
    effect.setPath(path).setJoint("Chest");
    // Keeps the attach-mode bits as they stand after setJoint and replaces all other flag bits
    // with the argument. A caller that wants two flags must combine them itself, since no default
    // flag outside the mask survives.
    effect.mFlags = static_cast<uint8_t>((effect.mFlags & G::kPfxAttachModeMask) | flags);
    return effect;
}

void soundAtBearer(G::BuildingBlockList& list, const char* event)
{
    G::SoundParams sound;
    sound.setFMODEventPath(event);
    Steps::block(list, PresentationKind::kBuffSound3D, &sound);
}

// Entry i pairs kSteps[i] with the builder numbered i + 1, and the steps start each other through
// the same kSteps indices, so a step inserted in the middle shifts both. The nodes are not const
// because linking takes them as mutable records, and they must live as long as the program.
std::array<G::DefinitionListNode, kStepCount> gSteps{{
    {kSteps[0], &levelLogicThunk<&buildStep001>, nullptr},
    {kSteps[1], &levelLogicThunk<&buildStep002>, nullptr},
    {kSteps[2], &levelLogicThunk<&buildStep003>, nullptr},
    {kSteps[3], &levelLogicThunk<&buildStep004>, nullptr},
    {kSteps[4], &levelLogicThunk<&buildStep005>, nullptr},
    {kSteps[5], &levelLogicThunk<&buildStep006>, nullptr},
    {kSteps[6], &levelLogicThunk<&buildStep007>, nullptr},
    {kSteps[7], &levelLogicThunk<&buildStep008>, nullptr},
}};

// Applied by name: the heal and the toss by step 005, the receipt by the coin shot.
std::array<G::BuffDefinitionRecord, 3> gBuffs{{
    {kBuffHeal, &buffThunk<&buildHealEffect>, nullptr},
    {kBuffShootCoin, &buffThunk<&buildShootCoin>, nullptr},
    {kBuffCoinReceived, &buffThunk<&buildCoinReceived>, nullptr},
}};

// Registered under kAbilityShootCoin, the same name buildShootCoin uses as the key of its grant
// and for the queueing.
std::array<G::AbilityDefinitionRecord, 1> gAbilities{{
    {kAbilityShootCoin, &abilityThunk<&buildShootCoinAbility>, nullptr},
}};

std::array<G::ShotDefinitionRecord, 1> gShots{{
    {kShotCoin, &shotThunk<&buildCoinShot>, nullptr},
}};

// Set before gLinker is constructed, being constant-initialised; it makes a later explicit
// linkDefinitions call do nothing.
bool gbLinked = false;

// Links the definitions during static initialisation, so that no one has to call linkDefinitions
// by hand.
struct Linker {
    Linker() { linkDefinitions(); }
};
// Stands after the tables and the flag on purpose: objects of one source file are initialised in
// the order they are declared, and the constructor reads all of them.
const Linker gLinker;

} // namespace

// Sets up three things: the hero-ready list, the start list that dresses the lair, and a poll that
// moves on once a player is tracked. The two lists do not wait for each other, which is why the
// step's end hangs on the poll and not on either of them.
void buildStep001(G::CLevelLogic* logic)
{
    StepList ready = heroReady();
    if (auto* node = G::createCallback<G::LevelLogicCallback_HeroReady>(logic))
        node->mBlocks = ready.take();

    // One spawn block serves the whole locator group of dummies, unlike the single spots used
    // elsewhere.
    G::LevelSpawnActorParams dummies;
    dummies.setActor(Archetype::kAIActor, LairSetup::kDummy);
    dummies.spawnAtLocatorGroup(hashFnv1a(kLocatorDummies));
    dummies.addToActorSet();
    G::LevelSpawnActorParams story;
    G::TypedValue32 character;
    // The story character comes from a callback instead of a fixed definition, so the stage
    // decides who stands there. That is also why spawnedActors has no entry for him.
    character.setCallback(&LairHelpers::storyCharacterForStage);
    story.setActorValue(Archetype::kStrictActor, character);
    story.spawnAtLocator(hashFnv1a(kLocatorStoryCharacter));
    story.addToActorSet();
    StepList start;
    // The chapter and the lair-entered variable are set before anything is spawned. The dummies
    // and Ilvra are both still selected when Buff_HidePlaque is applied, so it reaches them all;
    // the clear after it leaves the story character as the sole selection.
    start << RogueSteps::setLevelInt(RogueVar_CurrentChapter, kChapter)
          << RogueSteps::setLevelInt(LairSetup::kScriptVar_LairEntered, 1) << create("LB_SpawnActor", &dummies)
          << spawnAtSpot(Archetype::kAIActor, "*Ilvra*", kSpotIlvra, true) << applyBuff("Buff_HidePlaque")
          << RogueSteps::clearSelection() << create("LB_SpawnActor", &story);
    onStart(logic, start);

    auto* poll = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(kSelectedPollSeconds),
                                                                hashFnv1a(kEventPlayerSelected), 0u, true);
    if (!poll)
        return;
    // destroyThis stands last in this and the other closing lists because it removes the logic
    // whose list is running; the next step has to be started before that.
    StepList on;
    on << next(kSteps[1]) << RogueSteps::destroyThis();
    StepList tick;
    // Each tick selects the tracked players and goes on if there is at least one. An empty list
    // makes the tick do nothing, and the step stays.
    tick << selectTracked(kListPlayer) << RogueSteps::ifThen(RogueSteps::selectionAbove(0), on.take());
    poll->mBlocks = tick.take();
}

// The arrival scene plays with the player list selected throughout. Counting the delays alone, the
// view fades in at 1.5 s, the mesh returns at 2.0 s, the second line comes at 4.0 s and the third
// at 4.5 s. The mesh is hidden before the fade-in so that the hero is first seen out of the
// teleport effect.
void buildStep002(G::CLevelLogic* logic)
{
    StepList start;
    start << RogueSteps::behaviorList(TutorialScript::lairIdleHeroesList()) << RogueSteps::clearSelection()
          << respond(kConceptArrival[0]) << selectTracked(kListPlayer) << queueOnSelection("Hero_DeathAnimLoop")
          << applyBuff("Buff_HideMesh") << RogueSteps::delay(1.5f) << applyBuff("Buff_Hero_Teleport_Effect")
          << replicatedBuffEvent(TutorialKeys::kBuffEvent_TransitionFadeIn) << RogueSteps::delay(0.5f)
          << cancelBuff("Buff_HideMesh") << RogueSteps::delay(2.0f) << respond(kConceptArrival[1])
          << RogueSteps::delay(0.5f) << respondThen(kConceptArrival[2], 10);
    onStart(logic, start);
    // Finish 10 is tied to the third line, so the earlier two lines do not end the step.
    StepList done;
    done << RogueSteps::raise(TutorialRoom1::kNarrativeBegin, true) << next(kSteps[2]) << RogueSteps::destroyThis();
    onCustom(logic, TutorialKeys::responseDoneEvent(10), done);
}

// Spawns the mentor and leaves two marks that later steps need: Buff_Ostravel, by which
// mentorFilter finds the target of the coin, and the entry in kListMentor, which steps 004 and 008
// select from.
void buildStep003(G::CLevelLogic* logic)
{
    StepList start;
    // The spawned mentor has to stay selected down to track, since the buffs, both abilities and
    // the tracking all go to the selection. The idle is queued 1.25 s after the appearance.
    start << analytics("Tutorial_Lair_02_OstravelSpawned")
          << spawnAt(Archetype::kAIActor, "*Ostravel_Astral*", kLocatorMentor) << applyBuff("Buff_Ostravel")
          << applyBuff("Buff_HidePlaque") << applyBuff("Buff_Intangibility")
          << queueOnSelection(TutorialKeys::kAbilityAstralSpawn) << RogueSteps::delay(1.25f)
          << queueOnSelection(TutorialKeys::kAbilityAstralIdle) << track(kListMentor)
          << respondThen(kConceptMentorAppears, 11);
    onStart(logic, start);
    StepList done;
    done << next(kSteps[3]) << RogueSteps::destroyThis();
    onCustom(logic, TutorialKeys::responseDoneEvent(11), done);
}

// Lets the hero walk, and nothing more, until he stands by the mentor.
void buildStep004(G::CLevelLogic* logic)
{
    StepList start;
    // The clear between the two selections keeps the guide buff on the mentor and the ability
    // locks on the player. Without it both would be selected for the locks.
    start << selectTracked(kListMentor) << applyBuff("Buff_Rogue_GuideToBestower") << RogueSteps::clearSelection()
          << selectTracked(kListPlayer);
    disableAttacks(start);
    // Movement is released after the locks are in place, so there is no moment in which the hero
    // can both move and attack.
    start << cancelBuff("Buff_LockMovement") << RogueSteps::clearSelection();
    onStart(logic, start);

    // The trigger is null without an open build, hence the test. It starts out with every member
    // and a radius of 1.5, so both are set here. The distance is taken to the mentor's locator,
    // not to the mentor, so moving the actor alone would not move the trigger.
    if (auto* near = TutorialScript::addProximityTrigger(logic, kListPlayer, kLocatorMentor)) {
        near->setFirstMemberOnly(true);
        near->setRadius(kMentorRadius);
        StepList reached;
        // The move prompt shown by heroReady is put away here, as it has served its purpose. The
        // step itself goes on until finish 12.
        reached << RogueSteps::raise(TutorialRoom1::kNarrativeBegin, true)
                << analytics("Tutorial_Lair_03_WalkedToOstravel") << selectTracked(kListPlayer)
                << cancelBuff("Buff_HideHeroIndicator") << cancelBuff("Buff_PointToBestower")
                << RogueSteps::clearSelection() << hideHud(kHudMove) << respondThen(kConceptMentorReached, 12);
        near->mBlocks = reached.take();
    }
    StepList done;
    done << RogueSteps::raise(TutorialRoom1::kNarrativeBegin, true) << next(kSteps[4]) << RogueSteps::destroyThis();
    onCustom(logic, TutorialKeys::responseDoneEvent(12), done);
}

// The one step that waits for two finishes in turn: the healing line ends as 13 and starts the
// toss, and the toss's own line ends as 14 and closes the step.
void buildStep005(G::CLevelLogic* logic)
{
    StepList start;
    start << analytics("Tutorial_Lair_04_Healed") << RogueSteps::delay(0.1f) << selectTracked(kListPlayer)
          << applyBuff(kBuffHeal) << RogueSteps::delay(0.5f) << respondThen(kConceptHealed, 13);
    onStart(logic, start);
    StepList toss;
    // The toss needs the mentor spawned in step 003 with Buff_Ostravel still on, because the
    // coin's ability picks its target by that buff.
    toss << RogueSteps::raise(TutorialRoom1::kNarrativeBegin, true) << RogueSteps::delay(0.1f)
         << selectTracked(kListPlayer) << applyBuff(kBuffShootCoin) << RogueSteps::delay(1.0f)
         << respondThen(kConceptDragonCoin, 14);
    onCustom(logic, TutorialKeys::responseDoneEvent(13), toss);
    StepList done;
    done << RogueSteps::raise(TutorialRoom1::kNarrativeBegin, true) << next(kSteps[5]) << RogueSteps::destroyThis();
    onCustom(logic, TutorialKeys::responseDoneEvent(14), done);
}

// This step is ended by the player and not by a spoken line: it stays until the upgrade screen's
// HUD element closes.
void buildStep006(G::CLevelLogic* logic)
{
    StepList start;
    start << selectTracked(kListPlayer) << applyBuff("Buff_Rogue_PermaUpgrade_Combat_ShowButton");
    onStart(logic, start);
    StepList closed;
    // The button's buff sits on the hero and not on the step, so it is cancelled by name before
    // the step goes.
    closed << analytics("Tutorial_Lair_05_PermaUpgradeScreenCompleted") << selectTracked(kListPlayer)
           << cancelBuff("Buff_Rogue_PermaUpgrade_Combat_ShowButton") << next(kSteps[6]) << RogueSteps::destroyThis();
    if (auto* node = G::createCallback<LevelLogicCallback_ClosedHudElement>(logic, kHudUpgradeScreen))
        node->mBlocks = closed.take();
}

// Nothing but a line between the upgrade screen and the open lair; finish 15 passes straight on to
// the last step.
void buildStep007(G::CLevelLogic* logic)
{
    StepList start;
    start << respondThen(kConceptUpgradeDone, 15);
    onStart(logic, start);
    StepList done;
    done << RogueSteps::raise(TutorialRoom1::kNarrativeBegin, true) << next(kSteps[7]) << RogueSteps::destroyThis();
    onCustom(logic, TutorialKeys::responseDoneEvent(15), done);
}

// Sees the mentor off, opens the lair and then stays to serve hero swaps and newly ready heroes
// until the chapter ends. Unlike the other steps it starts no successor; its last list switches
// the game mode instead.
void buildStep008(G::CLevelLogic* logic)
{
    StepList start;
    // Once Buff_Ostravel is cancelled, mentorFilter no longer matches the mentor, so a coin toss
    // after this point would find no target.
    start << RogueSteps::delay(0.1f) << selectTracked(kListMentor) << cancelBuff("Buff_Ostravel")
          << RogueSteps::clearSelection()
          << spawnAtSpot(Archetype::kTriggerActor, LairSetup::kDojo, kSpotDojo, false, LairSetup::kCleanable)
          << RogueSteps::clearSelection() << RogueSteps::delay(0.5f) << respondThen(kConceptMentorLeaves, 16);
    onStart(logic, start);

    StepList stations;
    // Kept in a list of its own because it runs under isAuthority, while the rest of the unlocking
    // runs without that condition.
    stations << spawnAtSpot(Archetype::kTriggerActor, LairSetup::kSwapStation, kSpotZevrakin, false)
             << spawnAtSpot(Archetype::kTriggerActor, LairSetup::kCombatStation, kSpotUpgrade, false)
             << RogueSteps::clearSelection();
    StepList unlocked;
    // The flow-started variable is set and movement given back before the HUD and the portal
    // appear.
    unlocked << analytics("Tutorial_Lair_06_PlayerUnlocked") << RogueSteps::setLevelInt(LairSetup::kScriptVar_FlowStarted, 1)
             << selectTracked(kListPlayer) << cancelBuff("Buff_LockMovement") << RogueSteps::clearSelection();
    for (int32_t element : kUnlockedHud)
        unlocked << showHud(element);
    // The selection was cleared above, so the guide buff, the exit buff and the tracking reach the
    // portal and not the player.
    unlocked << spawnAtSpot(Archetype::kTriggerActor, LairSetup::kPortal, kSpotPortal, false, LairSetup::kCleanable)
             << applyBuff("Buff_Rogue_GuideToBestower") << runPortalExit() << track(kListPortal)
             << RogueSteps::clearSelection() << ifRun<&isAuthority>(stations.take());
    onCustom(logic, TutorialKeys::responseDoneEvent(16), unlocked);

    StepList ready;
    // A hero who becomes ready here counts as one more present. Tracking comes before the idle
    // heroes are rebuilt, because that list begins by clearing the selection.
    ready << RogueSteps::addLevelInt(TutorialKeys::kScriptVar_HeroesPresent, 1) << selectActorOfInterest()
          << RogueSteps::callback(&PlayerProgression::applyToHero) << respawnInPlace() << applyBuff("Buff_HidePlaque")
          << track(kListPlayer) << RogueSteps::behaviorList(TutorialScript::lairIdleHeroesList());
    if (auto* node = G::createCallback<G::LevelLogicCallback_HeroReady>(logic))
        node->mBlocks = ready.take();

    for (const LairHero* hero : {&kYuskavarin, &kZevrakin, &kPraxton, &kJexamunde})
        swapTo(logic, *hero);

    // The heroes' counts go into the store before the first-time bit saves
    // it: the run started and the tutorial cleared would be lost with the
    // heroes at the switch otherwise.
    StepList leave;
    // The fade-out starts after 0.4 s and the counts follow 0.3 s later, 0.7 s in all by the
    // delays. The heroes are selected a second time because the selection was cleared before the
    // wait, and the stat blocks need them selected. The mode switch comes after all the recording.
    leave << RogueSteps::delay(0.4f) << selectHeroes() << replicatedBuffEvent(TutorialKeys::kBuffEvent_TransitionFadeOut)
          << RogueSteps::clearSelection() << RogueSteps::delay(0.3f) << selectHeroes()
          << BossFlowSteps::incPlayerStatIn(kStatRunsStarted, 1) << analytics("Tutorial_Lair_07_TutorialLairComplete")
          << tutorialEnded() << BossFlowSteps::incPlayerStatIn(kStatClears, 1, hashFnv1a(kTutorialClearKey))
          << RogueSteps::clearSelection() << RogueSteps::callback(&Tutorial::captureProgression)
          << RogueSteps::callback(&ProgressionStore::onMarkModeFtue)
          << RogueSteps::callback(&PlayerProgression::aggregate) << RogueSteps::switchGameMode(&firstRunMode)
          << RogueSteps::destroyThis();
    onCustom(logic, LairSetup::LogicEvent_OnChapterComplete, leave);
}

// Presentation alone: a sound and an effect when the buff is applied. It changes no health.
void buildHealEffect(G::CBuff* buff)
{
    G::BuildingBlockList list;
    soundAtBearer(list, "event:/PC/Character_Heal_Cutscene");
    Steps::pfx(list, chestEffect("build://Effects/Prototyping/FromEmberwake/Ability_Heal_Instant/Ability_Heal_Instant.pfx",
                                 G::kPfxFollow));
    if (G::BuffScript* applied = Steps::operation(buff, G::OnApplyTrigger()))
        applied->addBlocks(std::move(list));
}

// Acts for Zevrakin alone; on any other bearer the empty second list runs and the buff does
// nothing.
void buildShootCoin(G::CBuff* buff)
{
    G::QueueAbilityBlockParams toss;
    toss.mAbility = hashFnv1a(kAbilityShootCoin);
    toss.mFlags[1] = 1;
    toss.mDelay = G::makeFloatValue(0.0f);
    // The ability is granted under the key kAbilityShootCoin, and the queue block asks for that
    // same hash. The two must stay equal, and the grant must come before the queueing, or there is
    // nothing under that key to queue.
    G::AddAbilityParams grant;
    grant.mAbility = hashFnv1a(kAbilityShootCoinEntry);
    grant.mKey = hashFnv1a(kAbilityShootCoin);
    G::BuildingBlockList then;
    Steps::block(then, hashFnv1a("BB_SelectBearer"), nullptr);
    Steps::block(then, hashFnv1a("BB_AddAbility"), &grant);
    Steps::block(then, hashFnv1a("BB_QueueAbility"), &toss);
    Steps::block(then, hashFnv1a("BB_ClearSelection"), nullptr);
    G::BuildingBlockList otherwise;
    G::BuildingBlockList list;
    Steps::ifBlock(list, FunctionCondition::create(&bearerIsZevrakin), then, otherwise);
    if (G::BuffScript* applied = Steps::operation(buff, G::OnApplyTrigger()))
        applied->addBlocks(std::move(list));
}

// The visible end of the toss: buildCoinShot hands this buff to the shot as its reward, and it
// shows the coin arriving with a sound and an effect on the chest.
void buildCoinReceived(G::CBuff* buff)
{
    G::BuildingBlockList list;
    soundAtBearer(list, "event:/SCENES/Scene_Tut_DragonCoin");
    Steps::pfx(list, chestEffect("build://Effects/UI/RewardDrop_Despawn/RewardDrop_Despawn.pfx", G::kPfxKillAtEnd));
    if (G::BuffScript* applied = Steps::operation(buff, G::OnApplyTrigger()))
        applied->addBlocks(std::move(list));
}

// Selects the mentor, plays the shot's sound, shoots and clears. The selection must come before
// the projectile, which is aimed at the selected actors; the clear keeps the mentor out of
// whatever runs next.
void buildShootCoinAbility(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // The mentor, wherever it stands, on any team, targetable or not.
    G::SelectActorsParams mentor;
    mentor.setCircleFilter(&TutorialScript::mentorFilter, 0).setMaxCount(1).setIgnoreTargetable();
    // Lifts the team restriction, as the coin is thrown to a friend and not at an enemy.
    mentor.mbIncludeSameTeam = 1;
    Steps::add(list, AttackStep::kSelectActorsFromFilter, &mentor);
    Steps::sound3D(list, "event:/SCENES/Scene_Tut_DragonCoin_Shot");
    G::ShootProjectileParams shoot(hashFnv1a(kShotCoin), hashFnv1a("CenterBody"));
    shoot.aimAtSelectedActors();
    Steps::add(list, AttackStep::kShootProjectile, &shoot);
    Steps::add(list, AttackStep::kClearSelection, nullptr);
}

// Builds the coin from the shared reward shot and adds kBuffCoinReceived for whoever is selected
// when it is applied.
void buildCoinShot(G::CShot* shot, void* presentation)
{
    PickupBlocks::setCoinShotVisuals(presentation);
    G::ApplyBuffParams received(hashFnv1a(kBuffCoinReceived));
    received.mDuration = G::makeFloatValue(-1.0f);
    received.mDurationScale = G::makeFloatValue(1.0f);
    received.mStacks = G::makeIntValue(1);
    received.mTarget = G::kTargetsSelection;
    // The three numbers in braces go by position: flight time, speed, lifetime. A swapped pair of
    // the same type would still compile.
    PickupBlocks::buildRewardShot(shot, {kCoinFlightSeconds, kCoinSpeed, kCoinLifetime}, nullptr, received);
}

// The flag is raised before the tables are linked, so repeated calls return at once. There is no
// lock around it; the expected first call is the one made by gLinker.
void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    // The full qualification is needed: inside this namespace the plain name finds the function
    // without parameters and hides the overloads that take a span.
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gSteps));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    Kiv::Solvane::linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
}

// A view of the static table, in step order; it stays valid for the whole run of the program.
std::span<const G::DefinitionListNode> links() { return gSteps; }
std::span<const G::BuffDefinitionRecord> buffLinks() { return gBuffs; }

std::span<const char* const> spawnedActors()
{
    // Static, because the returned span only points at the array. The list is kept by hand, so a
    // new fixed spawn in a step needs an entry here as well.
    static constexpr const char* kActors[] = {
        LairSetup::kDummy, "*Ilvra*", "*Ostravel_Astral*", kZevrakin.mIdle, kYuskavarin.mIdle, kPraxton.mIdle,
        kJexamunde.mIdle, LairSetup::kDojo, LairSetup::kPortal, LairSetup::kSwapStation, LairSetup::kCombatStation,
    };
    return kActors;
}

std::span<const char* const> namedBuffs()
{
    // Kept by hand like the actor list: a buff newly applied or cancelled by name in the steps has
    // to be added.
    static constexpr const char* kBuffs[] = {
        "Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableTool",
        "Buff_PlayerFacing_DisableSpecial", "Buff_LockMovement", "Buff_HidePlaque", "Buff_HideHeroIndicator",
        "Buff_Transition_Fade", "Buff_NoForceIdle", "Buff_HideMesh", "Buff_Hero_Teleport_Effect", "Buff_Ostravel",
        "Buff_Intangibility", "Buff_Rogue_GuideToBestower", "Buff_PointToBestower",
        "Buff_Rogue_PermaUpgrade_Combat_ShowButton", "Buff_Rogue_Portal_Exit", "Buff_LairNPC", kBuffHeal,
        kBuffShootCoin, kBuffCoinReceived,
    };
    return kBuffs;
}

} // namespace TutorialLair

namespace TutorialScript {

namespace {

// Turns a presence test without arguments into a condition that ifRun can take; the context is
// ignored.
template <bool (*Present)()>
bool heroPresent(G::LevelLogicRunContext&)
{
    return Present();
}

// The hero's idle double at his spot when no player plays him.
template <bool (*Present)()>
G::LevelLogicBlock* idleUnlessPlayed(const TutorialLair::LairHero& hero)
{
    // The double is fixed by the hero's record: his idle definition at his own spot, playing the
    // simple spawn appearance.
    G::LevelSpawnActorParams params;
    params.setActor(Archetype::kAIActor, hero.mIdle);
    params.spawnAtLocator(hero.mSpot);
    params.setSpawnedCallback(&playSpawnSimple);
    params.addToActorSet();
    RogueSteps::StepList absent;
    absent << G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &params)
           << TutorialSteps::applyBuff(LairHelpers::kBuffLairNpc);
    // The first list is empty and the spawn goes into the second, so the double appears when the
    // presence test is false.
    return TutorialSteps::ifRun<&heroPresent<Present>>({}, absent.take());
}

} // namespace

// Removes the doubles found by the filter and then spawns those still needed, so it can be run
// again after a swap without piling them up. With Zevrakin alone being played, for example, it
// spawns three. It discards the caller's selection and leaves its own behind, which step 002
// clears afterwards.
G::BuildingBlockList lairIdleHeroesList()
{
    RogueSteps::StepList list;
    list << RogueSteps::clearSelection() << RogueSteps::selectFiltered(&LairHelpers::lairNpcs)
         << TutorialSteps::destroySelected() << RogueSteps::clearSelection()
         << idleUnlessPlayed<&LairHelpers::isJexamundePresent>(TutorialLair::kJexamunde)
         << idleUnlessPlayed<&LairHelpers::isZevrakinPresent>(TutorialLair::kZevrakin)
         << idleUnlessPlayed<&LairHelpers::isYuskavarinPresent>(TutorialLair::kYuskavarin)
         << idleUnlessPlayed<&LairHelpers::isPraxtonPresent>(TutorialLair::kPraxton)
         << TutorialSteps::applyBuff("Buff_HidePlaque");
    return list.take();
}

// The required buff is what narrows the query to the mentor. The state-flag calls loosen it, so
// that his condition at the time does not keep him from being found.
void mentorFilter(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag5(false);
    query.addRequiredBuff(hashFnv1a("Buff_Ostravel"), false);
    query.includeStateFlag11();
    query.includeStateFlag14();
}

} // namespace TutorialScript

} // namespace Kiv::Solvane
