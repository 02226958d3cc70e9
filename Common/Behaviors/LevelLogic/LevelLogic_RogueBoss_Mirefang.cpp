/*
 * Builds the Mirefang boss encounter as lists of steps hung on level logic events, together with
 * the smaller logics it instantiates for timed waves, the dance patterns and the GrimVelk adds.
 * Control passes from list to list through events: Start asks for a line, the line's completion
 * raises the next event, and both the boss's start line and the victory line end in kLineDone,
 * where two own variables pick the fight or the end scene. The player's progression is read once,
 * while the lists are built, whereas level variables and function-pointer conditions are looked up
 * as the steps run. The lanes of a growl live in one shared object that has to be drawn before its
 * launchers spawn. The instantiated logics run beside the main one, trade events with it and
 * destroy themselves once the boss is defeated.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"

#include "Common/Behaviors/Abilities_Common/AnimationAbility.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/BossEncounterEvents.h"
#include "Common/Behaviors/LevelLogic/BossFlowSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_Shop.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Behaviors/Powers/ChanceCondition.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Events/EventBus.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/BossRoomHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <utility>
#include <cmath>
#include <span>

namespace Kiv::Solvane::MirefangEncounter {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using RogueSteps::append;

namespace {

// The lanes of the last growl (process-wide, frame thread only).
BossRoomHelpers::WaveLanes gLanes;

// Has to be the first step of a growl's list: the spawn steps after it read gLanes through startOf
// and directionOf. The orientation also goes into a level variable as 1 for east-west and 0
// otherwise, the same variable buildDanceWaveCreator writes for its own patterns.
uint32_t drawLanes(G::LevelLogicRunContext&)
{
    gLanes = BossRoomHelpers::drawMirefangWaves();
    LevelVariables::setInt(kScriptVar_MirefangWaveIsEastWest, gLanes.mbEastWest ? 1 : 0);
    return 1;
}

// The callback type takes no arguments, so the wave number is a template argument and each wave
// gets a function of its own.
template <uint32_t Wave>
G::ValueWord startOf()
{
    return G::ValueWord{waveStart(Wave), 0};
}

template <uint32_t Wave>
Vector3 directionOf()
{
    return waveDirection(Wave);
}

using StartFn = G::ValueWord (*)();
using DirectionFn = Vector3 (*)();
// Turns the loop index of appendWaves into the matching function. Both tables hold waves 0 to 2,
// so a fourth wave would need a new entry in each as well as a longer loop.
constexpr StartFn kStarts[3] = {&startOf<0>, &startOf<1>, &startOf<2>};
constexpr DirectionFn kDirections[3] = {&directionOf<0>, &directionOf<1>, &directionOf<2>};

// The boss who raised the event instigates the wave buffs.
void eventActorInstigates(const G::BlockContextRef& context, G::CActor*, uint64_t& source)
{
    // Without a level logic context, or without an actor on the event, source keeps the value it
    // came in with.
    G::LevelLogicRunContext* run = context.levelLogic();
    if (G::CActor* boss = run ? G::contextActorA(*run) : nullptr)
        source = G::getWorldId(boss);
}

// Builds one list for the event: draw the lanes, then for each of the three waves spawn a
// launcher, give it the buff with lead as its first float parameter, and clear the selection. The
// clearing keeps the next wave's buff off the launcher before it.
void appendWaves(G::CLevelLogic* logic, uint32_t event, const char* buff, float lead)
{
    G::LevelLogicCallback* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
    append(node, RogueSteps::callback(&drawLanes));
    for (uint32_t wave = 0; wave < 3; ++wave) {
        G::LevelSpawnActorParams spawn;
        spawn.setActor(Archetype::kStrictActor, kWaveActor);
        G::TypedValue32 at;
        // The locator is given as a callback because the lanes are drawn only when the event
        // fires. A value taken here, while the list is built, would be whatever gLanes held before
        // that growl.
        at.setCallback(kStarts[wave]);
        spawn.spawnAtLocator(at);
        G::TypedVec3 facing;
        facing.setCallback(kDirections[wave]);
        spawn.setFacing(facing);
        spawn.mbTeamFromEvent = 1;
        spawn.addToActorSet();
        append(node, G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &spawn));
        G::ApplyBuffParams launcher = EncounterSteps::applyDefaults(hashFnv1a(buff));
        launcher.mFloatParam1 = G::makeFloatValue(lead);
        launcher.mpfnAdjustSource = &eventActorInstigates;
        append(node, EncounterSteps::applyBuff(launcher));
        append(node, RogueSteps::clearSelection());
    }
}

// The randomize call comes first because the names copied below are read from the helpers after
// it. The ambush list in build runs this step before it queues the ability, so the level variables
// hold the new places by the time the ability is asked for.
uint32_t setUpAmbush(G::LevelLogicRunContext&)
{
    BossRoomHelpers::randomizeMirefangAmbush();
    using namespace BossRoomHelpers;
    LevelVariables::setName(MirefangDiveOutOfWater_Out, ambushNearExitName());
    LevelVariables::setName(MirefangDiveOutOfWater_In, ambushEntryName());
    LevelVariables::setName(MirefangDiveIntoWater_In, ambushOppositeEntryName());
    LevelVariables::setName(MirefangDiveIntoWater_Out, ambushOppositeExitName());
    LevelVariables::setName(MirefangWave1Start, waveSymbol1());
    LevelVariables::setName(MirefangWave1End, waveSymbol2());
    LevelVariables::setName(MirefangWave2Start, waveSymbol3());
    LevelVariables::setName(MirefangWave2End, waveSymbol4());
    LevelVariables::setName(MirefangWave3Start, waveSymbol5());
    LevelVariables::setName(MirefangWave3End, waveSymbol6());
    return 1;
}

constexpr const char* kLogUnit = "LevelLogic_RogueBoss_Mirefang";

// The room's boss locator is there; without it one Warning, and nothing
// spawns.
G::ValueWord bossLocatorPresent()
{
    // No live level, or a level without a locator set, counts the same as a missing locator: the
    // warning is logged and the word is 0.
    G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (locators && locators->hasLocator(kBossSpawnLocator))
        return G::ValueWord{1, 0};
    Kiv::Base::logMessage(Kiv::Base::kLogWarning, kLogUnit, __LINE__,
                          "Mirefang encounter: the room has no boss locator (0x44c58e8e); no boss spawns");
    return G::ValueWord{0, 0};
}

// Runs the check for its log line and drops the answer. It returns 1 with or without the locator,
// so it does not report the result to the list.
uint32_t warnWithoutBossLocator(G::LevelLogicRunContext&)
{
    (void)bossLocatorPresent();
    return 1;
}

using RogueSteps::StepList;
using RogueSteps::customNode;
using RogueSteps::setList;
using RogueSteps::only;
namespace Flow = BossFlowSteps;

constexpr uint32_t kNarrativePauseStart = NarrativeControl::RogueEvent_OnNarrativePause;
constexpr uint32_t kNarrativePauseEnd = NarrativeControl::RogueEvent_OnNarrativeResume;
constexpr uint32_t kCinematicLock = NarrativeControl::RogueEvent_OnNarrativeLock;
constexpr uint32_t kBossEncounterStart = BossEvents::RogueMusicEvent_StateNormal;
// The defeat list raises this event at once and kBossDefeatedEvent 2 s later; the GrimVelk adds'
// logic waits for the later one before it clears the enemies.
constexpr uint32_t kBossFightCleanup = EncounterIds::encounterSpawner_GracefulEndEncounter;
constexpr uint32_t kBossDefeatedEvent = EncounterIds::encounterSpawner_AllEnemiesDefeated;
constexpr uint32_t kBossRoomVictory = BossEvents::RogueEvent_OnBossDefeated;
// Is 1 from the Start list until fightStart sets it to 0. While it is 1, kLineDone starts the
// fight, a hero becoming ready gets the intro camera, and a spawning boss gets the narrative-wait
// buff.
constexpr uint32_t kIntroActive = MorthaneEncounter::kScriptVar_BossIntroActive;
// Set to 0 at Start and to 1 in the defeat list, just before the victory line is asked for. It
// opens the end scene and keeps the hero-ready list from showing the bar again.
constexpr uint32_t kBossDefeated = MorthaneEncounter::kScriptVar_BossDefeated;
// The end scene has played (own).
constexpr uint32_t kEndScenePlayed = hashFnv1a("kScriptVar_Mirefang_EndScenePlayed");

G::LevelLogicBlock* cancel(const char* buff) { return TutorialSteps::cancelBuff(buff); }

// Finds the boss through the group that the kIntroBoss list enters him in, so steps relying on it
// belong after that event.
G::LevelLogicBlock* selectBoss() { return EncounterSteps::selectTracked(kBossGroup); }

// Callers chain the buff, ability and tracking steps straight after the spawn, while the new actor
// is the one they work on. The intro passes team 1 for the ally and 0 for the boss.
G::LevelLogicBlock* spawnAt(const char* actor, uint32_t locator, int32_t team)
{
    G::LevelSpawnActorParams spawn;
    spawn.setActor(EncounterSpawner::kArchetype_EncounterEnemy, actor);
    spawn.spawnAtLocator(locator);
    spawn.setTeam(G::makeIntValue(team));
    spawn.addToActorSet();
    return G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &spawn);
}

G::LevelLogicBlock* queueNow(const char* ability)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(ability);
    queue.mDelay = G::makeFloatValue(0.0f);
    return G::LevelLogicBlockRegistry::create(G::LB_QueueAbility::kHash, "LB_QueueAbility", &queue);
}

// The value is fixed while the lists are built. Both branches of an ifThenElse on it are still
// built, and the condition merely picks one when it runs.
G::BlockCondition* frozen(bool value) { return EncounterHelpers::constantCondition(value); }

G::BlockCondition* chance(float probability)
{
    return RogueSteps::inScratch<G::ChanceCondition>(G::makeFloatValue(probability));
}

// Clear; all heroes; the announcement; clear; the boss again.
G::LevelLogicBlock* announce(const char* key)
{
    // The boss is selected last because callers go straight on to his buffs: in fightStart the
    // "Mirefang_Bubbles" announcement is followed at once by the waves variant's buff, which would
    // otherwise have no boss to land on.
    StepList steps;
    steps << RogueSteps::clearSelection() << Flow::selectHeroesWide()
          << EncounterSteps::announcement(hashFnv1a(key)) << RogueSteps::clearSelection() << selectBoss();
    return RogueSteps::behaviorList(steps.take());
}

// Adds one to the statistic for the heroes and leaves the selection empty. A caller that goes on
// with the boss must select him again, as the variant lists in fightStart do.
void appendStatPlusOne(StepList& steps, uint32_t statistic)
{
    steps << RogueSteps::clearSelection() << Flow::selectHeroesWide() << Flow::incPlayerStatIn(statistic, 1)
          << RogueSteps::clearSelection();
}

// Passed on as a function pointer, so the kill count is looked up when the condition is tested,
// not when the encounter is built.
G::ValueWord neverBeatenWord() { return G::ValueWord{Mirefang::bossNeverBeaten() ? 1u : 0u, 0}; }

// Decides on the GrimVelk variant long before the fight, so that its narrative flag is set before
// the opening line is asked for. Without mGrimVelks90 nothing is chosen; with it, a player who has
// not yet met the variant gets it for certain, and one who has gets it with kGrimVelkChance. A
// hard room takes the empty list, so the variable stays 0 there.
void buildStart(G::CLevelLogic* logic, const Progression& progress)
{
    StepList chosen;
    chosen << RogueSteps::setLevelInt(kScriptVar_Mirefang_GrimVelkChosen, 1) << Flow::setNarrativeFlag(kFlagGrimVelk);
    // Same steps as the list above, built a second time because the certain branch and the chance
    // branch each need blocks of their own.
    StepList chosenByChance;
    chosenByChance << RogueSteps::setLevelInt(kScriptVar_Mirefang_GrimVelkChosen, 1)
                   << Flow::setNarrativeFlag(kFlagGrimVelk);
    StepList seen;
    seen << RogueSteps::ifThen(chance(kGrimVelkChance), chosenByChance.take());
    StepList grimVelks;
    grimVelks << RogueSteps::ifThenElse(frozen(!progress.mGrimVelksSeen), chosen.take(), seen.take());
    StepList choice;
    choice << RogueSteps::ifThen(frozen(progress.mGrimVelks90), grimVelks.take());

    StepList steps;
    // The resets stand before the choice because the choice can set the GrimVelk variable and flag
    // but never clears them. The exit variable stays 0 until the end scene's last step sets it.
    steps << RogueSteps::setLevelInt(kScriptVar_Mirefang_GrimVelkChosen, 0)
          << RogueSteps::setLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, 0) << Flow::clearNarrativeFlag(kFlagGrimVelk)
          << Flow::clearNarrativeFlag(kFlagHard)
          << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(), G::BuildingBlockList(), choice.take())
          << RogueSteps::setOwnInt(kBossDefeated, 0) << RogueSteps::setOwnInt(kEndScenePlayed, 0)
          << RogueSteps::setOwnInt(kIntroActive, 1)
          << RogueSteps::raise(kNarrativePauseStart, true) << RogueSteps::delay(0.5f) << Flow::selectHeroes()
          << EncounterSteps::applyNamed("Buff_Boss_Camera_Mid") << RogueSteps::clearSelection() << RogueSteps::delay(0.5f)
          << Flow::say(kIntroLine, &Mirefang::raiseIntroHulvo, kIntroSkipped);
    setList(G::createCallback<G::LevelLogicCallback_Start>(logic), steps);
}

// Two routes lead to kIntroBoss. The opening line's completion raises kIntroHulvo, where the ally
// appears and speaks, and kIntroHulvoDone passes on from there; kIntroSkipped goes directly,
// placing the ally first if the boss has never been beaten. Both enter the ally in kAllyGroup, the
// group the end scene later removes him by.
void buildIntroEvents(G::CLevelLogic* logic)
{
    StepList hulvo;
    hulvo << spawnAt(kAllyActor, kAllySpawnLocator, 1) << EncounterSteps::applyNamed("Buff_EveryoneLookAtMe")
          << queueNow(kHulvoVictimAnim) << EncounterSteps::trackSelected(kAllyGroup) << RogueSteps::clearSelection()
          << RogueSteps::delay(0.5f) << Flow::say(kIntroHulvo, &Mirefang::raiseIntroHulvoDone, kIntroBoss);
    setList(customNode(logic, kIntroHulvo), hulvo);

    StepList done;
    // The ally loses the look-at buff before the boss event is raised, since the boss's list puts
    // the same buff on the boss.
    done << EncounterSteps::selectTracked(kAllyGroup) << cancel("Buff_EveryoneLookAtMe")
         << RogueSteps::raise(kIntroBoss, false);
    setList(customNode(logic, kIntroHulvoDone), done);

    // On this route the ally has no line. He is posed at the same place but gets no look-at buff,
    // so there is nothing to cancel before the boss arrives, and he also joins the
    // kNarrativeActorSet group.
    StepList victim;
    victim << spawnAt(kAllyActor, kAllySpawnLocator, 1) << queueNow(kHulvoVictimAnim)
           << EncounterSteps::trackSelected(kAllyGroup) << EncounterSteps::trackSelected(kNarrativeActorSet)
           << RogueSteps::clearSelection();
    StepList skipped;
    skipped << RogueSteps::ifThen(RogueSteps::callbackIsSet(&neverBeatenWord), victim.take())
            << RogueSteps::raise(kIntroBoss, false);
    setList(customNode(logic, kIntroSkipped), skipped);

    StepList hard;
    hard << EncounterSteps::applyNamed("Buff_Boss_Mirefang_HardMode") << Flow::setNarrativeFlag(kFlagHard);
    StepList boss;
    boss << RogueSteps::clearSelection();
    // Counted before the spawn: the helper ends by clearing the selection, so the buffs further
    // down meet the new boss and not the heroes.
    appendStatPlusOne(boss, kStatReached);
    // The boss must be tracked in kBossGroup before his line is asked for, because the line's end
    // leads to fightStart, which looks him up by that group. The narrative-wait buff depends on
    // the intro still being active, and fightStart is what cancels it.
    boss << RogueSteps::callback(&warnWithoutBossLocator) << spawnAt(kBossActor, kBossSpawnLocator, 0)
         << RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(), hard.take())
         << EncounterSteps::applyNamed("Buff_EveryoneLookAtMe") << EncounterSteps::applyNamed("Buff_EnemyActor")
         << RogueSteps::ifThen(RogueSteps::compareOwnInt(kIntroActive, RogueSteps::kCompareEqual, 1),
                               only(EncounterSteps::applyNamed("Buff_Boss_NarrativeWait")))
         << EncounterSteps::applyNamed("Buff_WaveMember") << EncounterSteps::trackSelected(kBossGroup)
         << RogueSteps::raise(kCinematicLock, true) << RogueSteps::delay(1.0f)
         << Flow::say(hashFnv1a("Boss_Mirefang_Start"), &Mirefang::raiseLineDone, kLineDone)
         << Flow::setNarrativeFlag(kFlagMet);
    setList(customNode(logic, kIntroBoss), boss);
}

// Returns the steps kLineDone runs while the intro is active. The boss is made undying for 4.5 s
// at the start, and his health bar is set up after a 4 s delay, so the bar appears about half a
// second before that protection runs out.
G::BuildingBlockList fightStart(const Progression& progress)
{
    StepList hard;
    hard << EncounterSteps::applyNamed("Buff_Boss_Mirefang_HardMode") << EncounterSteps::applyNamed("Buff_Boss_Mirefang_Phase1")
         << announce("Mirefang_Hard");

    StepList grimVelks;
    grimVelks << announce("Mirefang_Grims") << EncounterSteps::applyNamed("Buff_Boss_Mirefang_Variant_GrimVelks")
              << RogueSteps::setLevelInt(kMirefangGrimVelks, 1);
    appendStatPlusOne(grimVelks, kStatReachedGrimVelks);
    // The statistic helper has left nothing selected. The boss is selected again because the
    // variants list continues with the phase 1 buff for whoever is selected.
    grimVelks << RogueSteps::instantiate("Mirefang_Grimvelk_SpawnAdds") << RogueSteps::clearSelection() << selectBoss();

    // A lambda rather than a list, since two branches use these steps, the certain one and the one
    // by chance, and each call builds a fresh set of blocks.
    auto waves = [] {
        StepList steps;
        steps << announce("Mirefang_Bubbles") << EncounterSteps::applyNamed("Buff_Boss_Mirefang_Variant_Waves")
              << RogueSteps::setLevelInt(kMirefangWaves, 1);
        appendStatPlusOne(steps, kStatReachedWaves);
        steps << selectBoss();
        return steps.take();
    };
    StepList wavesByChance;
    wavesByChance << RogueSteps::ifThenElse(chance(kWavesChance), waves(), only(announce("Mirefang_Base")));
    StepList victories;
    victories << RogueSteps::ifThenElse(frozen(!progress.mWavesSeen), waves(), wavesByChance.take());
    StepList others;
    // With mVictories3 false the fight is the base one. With it true and mWavesSeen false the
    // waves come without a roll; with both true kWavesChance decides between the waves and the
    // base announcement.
    others << RogueSteps::ifThenElse(frozen(progress.mVictories3), victories.take(), only(announce("Mirefang_Base")));

    auto storm = [] {
        StepList steps;
        steps << RogueSteps::setLevelInt(kScriptVar_Mirefang_StormActive, 1) << RogueSteps::raise(kStormStart, true);
        appendStatPlusOne(steps, kStatReachedStorm);
        steps << selectBoss();
        return steps.take();
    };
    StepList stormByChance;
    stormByChance << RogueSteps::ifThen(chance(kStormChance), storm());
    StepList lightning;
    // The storm follows the same pattern as the waves, certain the first time and by kStormChance
    // afterwards, but a failed roll simply adds nothing.
    lightning << RogueSteps::ifThenElse(frozen(!progress.mStormSeen), storm(), stormByChance.take());

    StepList variants;
    // The GrimVelk choice made at Start excludes the waves, because they sit in its else branch.
    // The storm is settled on its own and can join either of them or the base fight; it sets its
    // variable and raises its event without an announcement.
    variants << RogueSteps::ifThenElse(
                    RogueSteps::compareLevelInt(kScriptVar_Mirefang_GrimVelkChosen, RogueSteps::kCompareEqual, 1),
                    grimVelks.take(), others.take())
             << RogueSteps::ifThen(frozen(progress.mLightning), lightning.take())
             << EncounterSteps::applyNamed("Buff_Boss_Mirefang_Phase1") << Flow::applyFor("Buff_Boss_Mirefang_RangeSuppressor", 5.0f);

    // Setting the intro variable to 0 here is what stops the next kLineDone, the one after the
    // victory line, from starting the fight a second time.
    StepList steps;
    steps << selectBoss() << Flow::applyFor("Buff_Undying", 4.5f) << cancel("Buff_EveryoneLookAtMe")
          << RogueSteps::clearSelection() << RogueSteps::setOwnInt(kIntroActive, 0) << Flow::selectHeroes()
          << RogueSteps::buffEvent(hashFnv1a("LevelLogic_RoomEncounter_Start")) << cancel("Buff_Cinematic_LockActor")
          << RogueSteps::clearSelection() << selectBoss() << cancel("Buff_Invulnerability")
          << cancel("Buff_Intangibility") << cancel("Buff_Boss_NarrativeWait")
          << RogueSteps::raise(kBossEncounterStart, true);
    // Plain tests made while the list is built, so an unset field leaves no step behind. The three
    // buffs add up: with mZorva and mMorthane set and mTwins not, the boss gets two of them.
    if (progress.mZorva)
        steps << EncounterSteps::applyNamed("Buff_Boss_Mirefang_PostZorva");
    if (progress.mTwins)
        steps << EncounterSteps::applyNamed("Buff_Boss_Mirefang_PostTW");
    if (progress.mMorthane)
        steps << EncounterSteps::applyNamed("Buff_Boss_Mirefang_PostMorthane");
    // These variables are cleared before the variant steps set the ones that apply. The defeat
    // list reads them to credit the variant victories, so a leftover 1 would count a variant that
    // was not fought.
    steps << RogueSteps::setLevelInt(kScriptVar_Mirefang_StormActive, 0) << RogueSteps::setLevelInt(kMirefangWaves, 0)
          << RogueSteps::setLevelInt(kMirefangGrimVelks, 0)
          << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(), hard.take(), variants.take())
          << RogueSteps::delay(4.0f) << selectBoss() << EncounterSteps::setupBossHealth();
    return steps.take();
}

G::BuildingBlockList endScene();

// The barks: one line each, no events.
void buildBarks(G::CLevelLogic* logic)
{
    const std::pair<uint32_t, uint32_t> barks[] = {
        {kTaunt, 0xcabd867c}, {kChargeBite, 0x955eee42}, {kAmbushDiveNarrative, 0x8a0f77c8}};
    for (const auto& [event, conceptValue] : barks) {
        StepList steps;
        steps << Flow::dialogue(conceptValue);
        setList(customNode(logic, event), steps);
    }
}

// An ambush stage: the GrimVelk adds, or the encounter builder's boss adds
// A and B; in a hard room also a rat carrier around the players 4 s later.
void buildAmbushStage(G::CLevelLogic* logic)
{
    // The raised event is answered by the logic buildGrimVelkAdds fills in, which fights with the
    // GrimVelk variant have running beside the main one.
    StepList grimVelks;
    grimVelks << Flow::dialogue(0xdb5915ce) << RogueSteps::raise(kGrimVelkAmbushAdds, true);
    StepList adds;
    adds << Flow::dialogue(kAmbushStartLine) << RogueSteps::instantiate("Rogue_EncounterBuilder_Boss_SpawnAdds_A")
         << RogueSteps::instantiate("Rogue_EncounterBuilder_Boss_SpawnAdds_B");
    // Start leaves the GrimVelk variable at 0 in a hard room, so these steps come on top of the
    // two boss add builders, not of the GrimVelk pair. The spawn rank is set before the carrier's
    // spawn step so that it is in force for it.
    StepList hard;
    hard << Flow::dialogue(kAmbushStartLine) << RogueSteps::delay(4.0f)
         << RogueSteps::behaviorList(EncounterHelpers::setSpawnRankChallenge())
         << RogueSteps::behaviorList(
                EncounterHelpers::spawnProfileNearTrackedPlayers("*Profile_Rats_Carrier*", 1, 0, 6.0f, 9.0f, 120.0f,
                                                                 0.0f, 0.0f));
    StepList steps;
    steps << RogueSteps::setLevelInt(kScriptVar_BossAmbushStarted, 1)
          << RogueSteps::ifThenElse(
                 RogueSteps::compareLevelInt(kScriptVar_Mirefang_GrimVelkChosen, RogueSteps::kCompareEqual, 1),
                 grimVelks.take(), adds.take())
          << RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(), hard.take());
    setList(customNode(logic, kAmbushStageStart), steps);
}

// The rats' and the multi-kills' statistics, for every hero.
void buildStatistics(G::CLevelLogic* logic)
{
    // A second statistic of 0 means there is none. A kRatLargeDefeated event adds one to 250 and
    // one to 242, while kMultiKillPenta adds one to 244 alone, so 250 sums up the three rat sizes.
    struct Row {
        uint32_t mEvent;
        uint32_t mFirst;
        uint32_t mSecond;
    };
    const Row rows[] = {{kMultiKillPenta, 244, 0}, {kMultiKillDeca, 245, 0}, {kRatSmallDefeated, 250, 241},
                        {kRatLargeDefeated, 250, 242}, {kRatMassiveDefeated, 250, 243}};
    for (const Row& row : rows) {
        StepList steps;
        steps << Flow::selectHeroesWide() << Flow::incPlayerStatIn(row.mFirst, 1);
        if (row.mSecond != 0)
            steps << Flow::incPlayerStatIn(row.mSecond, 1);
        setList(customNode(logic, row.mEvent), steps);
    }
}

// One event serves two lines, told apart by the own variables. After the boss's start line the
// intro variable is 1 and the defeated one 0, so the fight starts; after the victory line they are
// 0 and 1, so the end scene runs.
void buildLineDone(G::CLevelLogic* logic, const Progression& progress)
{
    StepList steps;
    steps << RogueSteps::raise(kNarrativePauseEnd, true)
          << RogueSteps::ifThen(RogueSteps::compareOwnInt(kIntroActive, RogueSteps::kCompareEqual, 1),
                                fightStart(progress))
          << RogueSteps::ifThen(RogueSteps::compareOwnInt(kBossDefeated, RogueSteps::kCompareEqual, 1), endScene());
    setList(customNode(logic, kLineDone), steps);
}

// Brings a hero who becomes ready partway into line with the encounter's state: camera and lock
// during the intro, the boss's bar during the fight, and nothing once the defeated variable is 1.
void buildHeroReady(G::CLevelLogic* logic)
{
    StepList intro;
    intro << Flow::selectHeroes() << EncounterSteps::applyNamed("Buff_Boss_Camera_Mid") << RogueSteps::raise(kCinematicLock, true)
          << RogueSteps::clearSelection();
    StepList bar;
    bar << selectBoss() << EncounterSteps::setupBossHealth();
    StepList fight;
    fight << RogueSteps::ifThen(RogueSteps::compareOwnInt(kBossDefeated, RogueSteps::kCompareEqual, 0), bar.take());
    StepList steps;
    steps << RogueSteps::ifThenElse(RogueSteps::compareOwnInt(kIntroActive, RogueSteps::kCompareEqual, 1),
                                    intro.take(), fight.take());
    setList(G::createCallback<G::LevelLogicCallback_HeroReady>(logic), steps);
}

// The boss died: the bar closes, the death line, the clean-up and the
// victory music, the war staff's event, the victory statistics, the
// victory slow motion, the adds' end 2 s later, then the victory line.
void appendDefeat(G::CLevelLogic* logic)
{
    // The statistics rely on the heroes staying selected from the first counter to the last, so
    // nothing in between may change the selection. A win with storm and waves adds one to the
    // three general counters, one to kStatVictoryStorm and one to kStatVictoryWaves. The defeated
    // variable must be 1 before the victory line is asked for, because the line's end raises
    // kLineDone, which tests it.
    StepList steps;
    steps << EncounterSteps::selectActorOfInterest() << EncounterSteps::closeBossHealth()
          << RogueSteps::clearSelection() << Flow::dialogue(hashFnv1a("Boss_Mirefang_Death"))
          << Flow::selectHeroesWide() << cancel("Buff_Boss_Camera_Close") << RogueSteps::clearSelection()
          << RogueSteps::raise(kBossFightCleanup, true) << RogueSteps::instantiate("RogueMusic_Victory_Chapter")
          << RogueSteps::selectFiltered(&ActorQueryPresets::warStaffCarriers)
          << RogueSteps::buffEvent(BossEncounterEvents::kWarStaffEquippedForBoss) << RogueSteps::clearSelection()
          << Flow::selectHeroesWide() << Flow::incPlayerStatIn(kStatVictoryAny, 1)
          << Flow::incPlayerStatIn(kStatDefeatBossAny, 1) << Flow::incPlayerStatIn(kStatVictory, 1)
          << RogueSteps::ifThen(
                 RogueSteps::compareLevelInt(kScriptVar_Mirefang_StormActive, RogueSteps::kCompareEqual, 1),
                 only(Flow::incPlayerStatIn(kStatVictoryStorm, 1)))
          << RogueSteps::ifThen(RogueSteps::compareLevelInt(kMirefangWaves, RogueSteps::kCompareEqual, 1),
                                only(Flow::incPlayerStatIn(kStatVictoryWaves, 1)))
          << RogueSteps::ifThen(RogueSteps::compareLevelInt(kMirefangGrimVelks, RogueSteps::kCompareEqual, 1),
                                only(Flow::incPlayerStatIn(kStatVictoryGrimVelks, 1)))
          << RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(), only(Flow::incPlayerStatIn(kStatVictoryHard, 1)))
          << RogueSteps::clearSelection() << RogueSteps::behaviorList(SloMo::bossVictoryBlocks())
          << RogueSteps::delay(2.0f) << RogueSteps::raise(kBossDefeatedEvent, true)
          << RogueSteps::setOwnInt(kBossDefeated, 1)
          << Flow::say(hashFnv1a("Boss_Mirefang_Win"), &Mirefang::raiseLineDone, kLineDone)
          << Flow::setNarrativeFlag(kFlagBeaten);
    setList(customNode(logic, kDefeated), steps);
}

// True for a count of exactly one, so a second victory, with a count of 2, no longer brings the
// ally's scene.
G::ValueWord beatenOnceWord() { return G::ValueWord{Mirefang::bossBeatenOnce() ? 1u : 0u, 0}; }

G::ValueWord localGameWord() { return G::ValueWord{ArenaShop::isLocalGame() ? 1u : 0u, 0}; }

// Gives requestReviewPrompt the signature a callback step needs.
uint32_t requestReview(G::LevelLogicRunContext&)
{
    Mirefang::requestReviewPrompt();
    return 1;
}

// The ally after the first victory: the intro's ally gives way to one
// standing at each of the room's outro places, untouchable and posing, a
// dialogue partner when he has something to say; the heroes' scene
// camera frames the change.
G::BuildingBlockList allyScene()
{
    G::LevelSpawnActorParams spawn;
    spawn.setActor(Archetype::kTriggerActor, kAllyActor);
    spawn.spawnAtLocatorGroup(kAllyOutroLocators);
    spawn.setTeam(G::makeIntValue(0));
    spawn.addToActorSet();
    // The parameter is signed while the hash is not; a hash of 0x80000000 or more turns negative
    // but keeps the same 32 bits.
    G::ApplyBuffParams untouchable = EncounterSteps::applyDefaults(hashFnv1a("Buff_Invulnerability"));
    untouchable.mIntParam4 = G::makeIntValue(static_cast<int32_t>(hashFnv1a(kName)));

    // The old ally is found by kAllyGroup and destroyed before the new one spawns, so the two
    // never stand there together. The buffs, the dialogue branch and the idle pose sit between the
    // spawn and the next clearing because they are meant for the new ally. The delays of 0.3, 0.3
    // and 0.7 s add up to 1.3 s.
    StepList steps;
    steps << Flow::selectHeroesWide() << TutorialSteps::replicatedBuffEvent(kCinematicSceneBegin)
          << RogueSteps::clearSelection() << RogueSteps::delay(0.3f) << EncounterSteps::selectTracked(kAllyGroup)
          << TutorialSteps::destroySelected() << RogueSteps::clearSelection()
          << G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &spawn)
          << EncounterSteps::applyNamed("Buff_Intangibility") << EncounterSteps::applyBuff(untouchable)
          << RogueSteps::behaviorList(Interactables::buildNpcOrShopBranch(0)) << queueNow(kHulvoIdleAnim)
          << RogueSteps::clearSelection() << RogueSteps::delay(0.3f) << Flow::selectHeroesWide()
          << TutorialSteps::replicatedBuffEvent(kCinematicSceneEnd) << RogueSteps::clearSelection()
          << RogueSteps::delay(0.7f);
    return steps.take();
}

// The end scene: the ally's scene after the first victory; then, under the
// chapter flow, the boss teleports out, the room's victory (the chapter
// flow pays the boss rewards and ends the room's encounter), and 2 s later
// the review prompt (local games) and the exit portal may open.
G::BuildingBlockList endScene()
{
    StepList exit;
    exit << selectBoss() << EncounterSteps::applyNamed("Buff_Boss_Narrative_TeleportOut") << EncounterSteps::applyNamed("Buff_EveryoneLookAtMe")
         << RogueSteps::clearSelection() << Flow::dialogue(hashFnv1a("Boss_Mirefang_Teleport"))
         << RogueSteps::raise(kBossRoomVictory, true) << RogueSteps::delay(2.0f)
         << RogueSteps::ifThen(RogueSteps::callbackIsSet(&localGameWord), only(RogueSteps::callback(&requestReview)))
         << Flow::selectHeroesWide() << RogueSteps::setLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, 1);
    // Once per fight: a death during the intro reaches this list from the
    // victory line and again from the boss's start line.
    StepList scene;
    // The mark is set before the scene's delays begin. A second kLineDone that arrives during them
    // then finds 1 and skips the scene; set at the end, the mark would let both run.
    scene << RogueSteps::setOwnInt(kEndScenePlayed, 1)
          << RogueSteps::ifThen(RogueSteps::callbackIsSet(&beatenOnceWord), allyScene())
          << RogueSteps::ifThen(Flow::postFightFlag(), exit.take());
    StepList steps;
    steps << RogueSteps::ifThen(RogueSteps::compareOwnInt(kEndScenePlayed, RogueSteps::kCompareEqual, 0),
                                scene.take());
    return steps.take();
}

// Lets an event on the main logic start a separate one by its definition name. That logic keeps
// its own timers and lists, and nothing here holds on to it.
void appendStart(G::CLevelLogic* logic, uint32_t event, const char* definition)
{
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, event), RogueSteps::instantiate(definition));
}

// The paced wave sets: the wave event at the start and every interval
// after it, until the boss's death or the whole party's.
template <uint32_t Event, int IntervalTenths>
void buildTimedWaves(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    // This logic only keeps time. The wave event it raises is answered by the list appendWaves put
    // on the main logic, which draws the lanes and spawns the launchers.
    append(G::createCallback<G::LevelLogicCallback_Start>(logic), RogueSteps::raise(Event, true));
    // The interval is a template argument in whole tenths of a second: 60 becomes 6.0 s and 30
    // becomes 3.0 s.
    auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(
        logic, G::makeFloatValue(static_cast<float>(IntervalTenths) / 10.0f), 0u, 0u, false);
    append(timer, RogueSteps::raise(Event, true));
    // Destroying the logic is what stops the timer. The two endings are separate events, so each
    // needs its own list.
    append(customNode(logic, kDefeated), RogueSteps::destroyThis());
    append(customNode(logic, EncounterIds::LevelEvent_AllVonnelsDowned), RogueSteps::destroyThis());
}

// The dance loop: one wave creator per pattern, until the boss dies.
void buildDanceLoop(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    append(G::createCallback<G::LevelLogicCallback_Start>(logic), RogueSteps::raise(kDanceNextWave, true));
    // The loop closes through the creator, which raises kDanceNextWave as its last step. A creator
    // draws its pattern while it is being built, so a new one is instantiated for each pattern.
    append(customNode(logic, kDanceNextWave), RogueSteps::instantiate(kDanceWaveCreator));
    append(customNode(logic, kDefeated), RogueSteps::destroyThis());
}

// The boss tracked as "mirefang" instigates the buff; no source without him.
void trackedBossSource(const G::BlockContextRef&, G::CActor*, uint64_t& source)
{
    // A dance launcher is spawned from the creator's own Start list and not from an event the boss
    // raised, so he is looked up in the tracked set instead. The first non-null entry is taken;
    // with none, source is left as it was.
    G::CActorSet* set = G::findTrackedSet(kBossGroup);
    const uint32_t count = set ? set->getCount() : 0;
    for (uint32_t i = 0; i < count; ++i)
        if (G::CActor* boss = set->get(i)) {
            source = G::getWorldId(boss);
            return;
        }
}

// One lane of a dance pattern: a launcher at its start end facing its other
// end, with the common wave buff; nothing for a lane off the room.
G::BuildingBlockList laneSpawn(const DancePattern& pattern, int32_t lane)
{
    const uint32_t lanes = pattern.mbEastWest ? BossRoomHelpers::kEastWestLanes : BossRoomHelpers::kNorthSouthLanes;
    // The lane is signed because the caller steps outward from the centre: centre 0 with k = 1
    // asks for lane -1 and gets an empty list. Such a list does not set the spawned mark either,
    // and that is how appendBeat knows there was nothing to wait for.
    if (lane < 0 || uint32_t(lane) >= lanes)
        return G::BuildingBlockList();
    const uint32_t start = danceLaneStart(pattern, uint32_t(lane));
    const uint32_t end = danceLaneEnd(pattern, uint32_t(lane));
    G::LevelSpawnActorParams spawn;
    spawn.setActor(Archetype::kStrictActor, kWaveActor);
    spawn.spawnAtLocator(start);
    G::TypedVec3 facing;
    // A constant will do here, unlike in appendWaves, because the pattern has been drawn before
    // the list is built.
    facing.setConstant(directionBetween(start, end));
    spawn.setFacing(facing);
    spawn.mbTeamFromEvent = 1;
    spawn.addToActorSet();
    G::ApplyBuffParams wave = EncounterSteps::applyDefaults(hashFnv1a("Buff_Wave_Common"));
    wave.mFloatParam1 = G::makeFloatValue(kCommonLead);
    wave.mpfnAdjustSource = &trackedBossSource;
    StepList steps;
    steps << G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &spawn)
          << EncounterSteps::applyBuff(wave) << RogueSteps::setOwnInt(kScriptVar_Mirefang_DanceWaveSpawned, 1)
          << RogueSteps::clearSelection();
    return steps.take();
}

// A beat: 0.6 s when the step before it spawned a wave, then the mark is
// cleared.
void appendBeat(StepList& steps)
{
    // With centre 0 and k = 1, lane 1 spawns and lane -1 does not; the mark is 1, so the beat is
    // kept. Where both lanes fall outside the room the mark is 0 and the next pair follows at
    // once. Without the reset, one spawn would make all later empty steps wait too.
    steps << RogueSteps::ifThen(
                 RogueSteps::compareOwnInt(kScriptVar_Mirefang_DanceWaveSpawned, RogueSteps::kCompareEqual, 1),
                 only(RogueSteps::delay(kDanceBeat)))
          << RogueSteps::setOwnInt(kScriptVar_Mirefang_DanceWaveSpawned, 0);
}

// One pattern, drawn now: the centre lane, then outward one lane to each
// side per beat, then 4 s and the next pattern's request.
void buildDanceWaveCreator(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    // Drawn before any list is made, so that all the launchers below share one orientation,
    // direction and centre.
    const DancePattern pattern = drawDancePattern();
    append(customNode(logic, kDefeated), RogueSteps::destroyThis());
    const int32_t centre = int32_t(pattern.mCentre);
    StepList steps;
    steps << RogueSteps::setLevelInt(kScriptVar_MirefangWaveIsEastWest, pattern.mbEastWest ? 1 : 0)
          << RogueSteps::delay(0.1f) << RogueSteps::behaviorList(laneSpawn(pattern, centre));
    appendBeat(steps);
    // The sixth pair is written out after the loop because the long rest follows it in place of a
    // beat. A pattern therefore reaches from centre - 6 to centre + 6, less the lanes that lie off
    // the room.
    for (int32_t k = 1; k <= 5; ++k) {
        steps << RogueSteps::behaviorList(laneSpawn(pattern, centre + k))
              << RogueSteps::behaviorList(laneSpawn(pattern, centre - k));
        appendBeat(steps);
    }
    steps << RogueSteps::behaviorList(laneSpawn(pattern, centre + 6))
          << RogueSteps::behaviorList(laneSpawn(pattern, centre - 6)) << RogueSteps::delay(kDanceRest)
          << RogueSteps::raise(kDanceNextWave, true);
    setList(G::createCallback<G::LevelLogicCallback_Start>(logic), steps);
}

// One GrimVelk group around the players after the delay.
G::LevelLogicBlock* grimVelkSpawn(const char* profile, float delay)
{
    return RogueSteps::behaviorList(
        EncounterHelpers::spawnProfileNearTrackedPlayers(profile, 1, 0, 4.0f, 10.0f, 360.0f, delay, 0.0f));
}

// The GrimVelk fighters of that variant: one at once, a pair at each ambush
// stage, one every 23 to 27 s; the enemies' despawn at the boss's defeat.
void buildGrimVelkAdds(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    constexpr const char* kPolearm = "*Profile_GrimVelks_Polearm*";
    constexpr const char* kCrossbow = "*Profile_GrimVelks_Crossbow*";
    // The defeat is passed on as the force-end event so that the clean-up stands in one list,
    // which also answers a force-end raised by something else.
    append(customNode(logic, kBossDefeatedEvent), RogueSteps::raise(EncounterIds::encounterSpawner_ForceEndEncounter, false));
    append(customNode(logic, EncounterIds::LevelLogic_OnInstantiated), grimVelkSpawn(kPolearm, 0.0f));
    // The stage brings one polearm and one crossbow in either order; the coin toss decides which
    // has the 3 s delay and which the 10 s one.
    StepList polearmFirst;
    polearmFirst << grimVelkSpawn(kPolearm, 3.0f) << grimVelkSpawn(kCrossbow, 10.0f);
    StepList crossbowFirst;
    crossbowFirst << grimVelkSpawn(kCrossbow, 3.0f) << grimVelkSpawn(kPolearm, 10.0f);
    append(customNode(logic, kGrimVelkAmbushAdds),
           RogueSteps::ifThenElse(chance(0.5f), polearmFirst.take(), crossbowFirst.take()));
    auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(logic, 0u, 0u, false, kGrimVelkTimerMinimum,
                                                                 kGrimVelkTimerMaximum);
    append(timer, RogueSteps::ifThenElse(chance(0.5f), only(grimVelkSpawn("*Profile_GrimVelks_Mace*", 1.0f)),
                                         only(grimVelkSpawn("*Profile_GrimVelks_Axe*", 0.0f))));
    StepList cleanup;
    // Selects by the enemies filter, so the despawn is not limited to what this logic spawned.
    // Destroying the logic has to be the last step, since the list belongs to it.
    cleanup << RogueSteps::selectFiltered(&ActorQueryPresets::enemies) << EncounterSteps::applyNamed("Buff_GracefulDespawn")
            << RogueSteps::destroyThis();
    setList(customNode(logic, EncounterIds::encounterSpawner_ForceEndEncounter), cleanup);
}

// Static and mutable, because linkDefinitions is given the records themselves through a span and
// not copies of them.
std::array<G::AbilityDefinitionRecord, 2> gAbilities{{
    {kHulvoVictimAnim, &abilityThunk<&buildHulvoVictimAnim>, nullptr},
    {kHulvoIdleAnim, &abilityThunk<&buildHulvoIdleAnim>, nullptr},
}};

// Ties each definition name to the function that fills in its logic. The names handed to
// appendStart and RogueSteps::instantiate must match a name registered this way. buildTimedWaves
// is listed twice, once for each event and interval.
std::array<G::DefinitionListNode, 6> gLinks{{
    {kName, &levelLogicThunk<&build>, nullptr},
    {kAutoWavesCommonName, &levelLogicThunk<&buildTimedWaves<kGrowlWavesCommon, 60>>, nullptr},
    {kAutoWavesHardName, &levelLogicThunk<&buildTimedWaves<kGrowlWavesHard, 30>>, nullptr},
    {kDanceWaveCreator, &levelLogicThunk<&buildDanceWaveCreator>, nullptr},
    {kDanceLoop, &levelLogicThunk<&buildDanceLoop>, nullptr},
    {kGrimVelkAdds, &levelLogicThunk<&buildGrimVelkAdds>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // The order in which different source files initialise their globals is not fixed by the
        // language, so the statics are set up explicitly before anything is linked.
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};
// Must stay below the two arrays: globals with dynamic initialisation in one source file are set
// up in order of definition, and this constructor uses both.
UnitLinker gLinker;

} // namespace

// A wave number of 3 or more gives 0 instead of reading past the array. Before the first growl the
// result is whatever gLanes was initialised with.
uint32_t waveStart(uint32_t wave) { return wave < 3 ? gLanes.mStarts[wave] : 0; }

// Gives the unit vector on the ground plane from one locator to the other; the height difference
// is ignored. From (0, 0, 0) to (3, 5, 4) the length is 5 and the result (0.6, 0, 0.8). With no
// live level, no locator set or either locator missing, it is the x axis.
Vector3 directionBetween(uint32_t from, uint32_t to)
{
    const Vector3 fallback{1.0f, 0.0f, 0.0f};
    G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    Vector3 a{};
    Vector3 b{};
    if (!locators || !locators->getPosition(from, a, false) || !locators->getPosition(to, b, false))
        return fallback;
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Locators less than 0.01 apart give no usable direction, and dividing by a length of 0 would
    // put invalid numbers into the facing.
    return length < 0.01f ? fallback : Vector3{dx / length, 0.0f, dz / length};
}

Vector3 waveDirection(uint32_t wave)
{
    return wave < 3 ? directionBetween(gLanes.mStarts[wave], gLanes.mEnds[wave]) : Vector3{1.0f, 0.0f, 0.0f};
}

// Takes three draws whatever the outcome, so the random source moves on by the same amount for
// each pattern. An even first draw means east-west, and the second draw's lowest bit is the
// direction.
DancePattern drawDancePattern()
{
    const int a = GameRandom::draw();
    const int b = GameRandom::draw();
    const int c = GameRandom::draw();
    DancePattern pattern;
    pattern.mbEastWest = (a & 1) == 0;
    pattern.mDirection = uint32_t(b & 1);
    const uint32_t lanes = pattern.mbEastWest ? BossRoomHelpers::kEastWestLanes : BossRoomHelpers::kNorthSouthLanes;
    // The lane count depends on the orientation, so that has to be settled first. The unsigned
    // remainder is below the count, which makes the centre a valid lane in itself.
    pattern.mCentre = uint32_t(c) % lanes;
    return pattern;
}

namespace {
// Expects a lane below the count for the pattern's orientation; laneSpawn checks this before it
// asks for either end.
BossRoomHelpers::Lane danceLane(const DancePattern& pattern, uint32_t lane)
{
    return pattern.mbEastWest ? BossRoomHelpers::eastWestLane(lane) : BossRoomHelpers::northSouthLane(lane);
}
} // namespace

// Direction 0 runs from the lane's first end to its second, and 1 runs the other way.
uint32_t danceLaneStart(const DancePattern& pattern, uint32_t lane)
{
    const BossRoomHelpers::Lane ends = danceLane(pattern, lane);
    return pattern.mDirection == 0 ? ends.mFirst : ends.mSecond;
}

// Must stay the mirror of danceLaneStart. If both returned the same end, directionBetween would
// see no distance and each launcher would face along the x axis.
uint32_t danceLaneEnd(const DancePattern& pattern, uint32_t lane)
{
    const BossRoomHelpers::Lane ends = danceLane(pattern, lane);
    return pattern.mDirection == 0 ? ends.mSecond : ends.mFirst;
}

// A snapshot taken once per build. The reached statistics that fightStart adds to therefore do not
// alter the choices of the fight in progress; they count from the next build on.
Progression readProgression()
{
    using PlayerProgression::isUnlocked;
    Progression progress;
    // The ids 189, 190 and 257 are the ones the GrimVelkMech encounter's header calls kStatZorva,
    // kStatTwins and kStatMorthane.
    progress.mZorva = isUnlocked(189, 1.0f);
    progress.mTwins = isUnlocked(190, 1.0f);
    progress.mMorthane = isUnlocked(257, 1.0f);
    progress.mLightning = isUnlocked(220, 2.0f);
    progress.mStormSeen = isUnlocked(kStatReachedStorm, 1.0f);
    progress.mVictories3 = isUnlocked(188, 3.0f);
    progress.mWavesSeen = isUnlocked(kStatReachedWaves, 1.0f);
    progress.mGrimVelks90 = isUnlocked(187, 90.0f);
    progress.mGrimVelksSeen = isUnlocked(kStatReachedGrimVelks, 1.0f);
    return progress;
}

void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    // Read before the first list is made, since buildStart and buildLineDone freeze its values
    // into their conditions.
    const Progression progress = readProgression();
    buildStart(logic, progress);
    buildIntroEvents(logic);
    buildLineDone(logic, progress);
    appendDefeat(logic);
    buildBarks(logic);
    buildHeroReady(logic);
    buildAmbushStage(logic);
    G::LevelLogicCallback* ambush = G::createCallback<G::LevelLogicCallback_Custom>(logic, kAmbushSetup);
    // The places are drawn and stored first; then the actor that raised the event is selected and
    // the ambush ability queued on it without delay.
    append(ambush, RogueSteps::callback(&setUpAmbush));
    append(ambush, EncounterSteps::selectActorOfInterest());
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a("Mirefang_Ambush");
    queue.mDelay = G::makeFloatValue(0.0f);
    append(ambush, G::LevelLogicBlockRegistry::create(G::LB_QueueAbility::kHash, "LB_QueueAbility", &queue));
    append(ambush, RogueSteps::clearSelection());
    // The two growls share everything but their event, buff and lead time, and both write to the
    // same gLanes.
    appendWaves(logic, kGrowlWavesCommon, "Buff_Wave_Common", kCommonLead);
    appendWaves(logic, kGrowlWavesHard, "Buff_Wave_Hard", kHardLead);
    appendStart(logic, kAutoWavesCommon, kAutoWavesCommonName);
    appendStart(logic, kAutoWavesHard, kAutoWavesHardName);
    appendStart(logic, kAutoWavesDanceDanceEvolution, kDanceLoop);
    StepList slowMotion;
    slowMotion << RogueSteps::behaviorList(SloMo::shortBlocks());
    setList(customNode(logic, kEnraged), slowMotion);
    buildStatistics(logic);
}

// Registered under kHulvoVictimAnim in gAbilities and queued on the ally in the intro;
// buildHulvoIdleAnim serves the ally of the end scene in the same way.
void buildHulvoVictimAnim(G::CAbility* ability)
{
    AnimationAbility::buildTimeline(ability, AnimationAbility::posing(kHulvoVictimAnimation));
}

void buildHulvoIdleAnim(G::CAbility* ability)
{
    AnimationAbility::buildTimeline(ability, AnimationAbility::posing(kHulvoIdleAnimation));
}

} // namespace Kiv::Solvane::MirefangEncounter

namespace Kiv::Solvane::Mirefang {

namespace {

// A call with lineOver false does nothing, so the chain of lists waits until the line has really
// ended.
void raiseIfOver(bool lineOver, uint32_t event)
{
    if (lineOver)
        ComponentTriggers::raiseOnAll(event, nullptr);
}

// The attribute is a float keyed by the boss actor's hash. Rounding makes 0.9999 count as 1, where
// a plain cast would give 0 and bossNeverBeaten would answer wrongly.
int32_t bossKills()
{
    const float kills = PlayerProgression::attributeForKey(MirefangEncounter::kStatBossKills,
                                                           Kiv::Base::hashFnv1a(MirefangEncounter::kBossActor));
    return static_cast<int32_t>(std::lround(kills));
}

} // namespace

void raiseIntroHulvo(void*, bool lineOver) { raiseIfOver(lineOver, MirefangEncounter::kIntroHulvo); }
void raiseIntroHulvoDone(void*, bool lineOver) { raiseIfOver(lineOver, MirefangEncounter::kIntroHulvoDone); }
// Used for the boss's start line and for the victory line alike; the kLineDone list works out
// which of them has ended.
void raiseLineDone(void*, bool lineOver) { raiseIfOver(lineOver, MirefangEncounter::kLineDone); }
bool bossNeverBeaten() { return bossKills() == 0; }

// Does no more than publish the event on the client bus; what happens then is up to the bus's
// listeners.
void requestReviewPrompt() { Kiv::Base::gClientEventBus.publish(kAttemptPromptForReview); }
bool bossBeatenOnce() { return bossKills() == 1; }

} // namespace Kiv::Solvane::Mirefang
