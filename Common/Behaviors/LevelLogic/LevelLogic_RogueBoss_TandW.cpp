/*
 * Builds the level logic of a two-boss fight as lists of blocks on event callbacks, and links it
 * by name together with the definitions of its rooms, triggers and electric walls. Control passes
 * between the callbacks through events, raised by a step directly or named as what follows a
 * dialogue line. The logic's own ints hold the fight's progress and the level ints hold the two
 * death flags and the exit portal's state. Steps act on a current selection, so an actor set has
 * to be tracked before later callbacks can select it, and leftovers have to be cleared before the
 * next target is chosen.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/BossFlowSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <span>

namespace Kiv::Solvane::TandWEncounter {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using RogueSteps::StepList;
using RogueSteps::customNode;
using RogueSteps::only;
namespace Flow = BossFlowSteps;

namespace {

// The steps become the callback's list (a fresh callback holds none).
void appendAll(G::LevelLogicCallback* node, StepList& steps)
{
    // With a null node the steps are dropped without effect. The assignment replaces the node's
    // list instead of extending it, so everything a callback needs has to be in the one list
    // passed here.
    if (node)
        node->mBlocks = steps.take();
}

// Makes the block that spawns an actor at one locator or, with group set, at a locator group. With
// selected set the spawned actor joins the selection, which the buff and tracking steps written
// right after a spawn depend on; the fixed shields pass false because nothing follows up on them.
G::LevelLogicBlock* spawn(uint32_t archetype, const char* actor, uint32_t locator, bool group, bool selected)
{
    G::LevelSpawnActorParams params;
    params.setActor(archetype, actor);
    if (group)
        params.spawnAtLocatorGroup(locator);
    else
        params.spawnAtLocator(locator);
    // Bosses, shields and trigger actors made through this helper all get team 0.
    params.setTeam(G::makeIntValue(0));
    if (selected)
        params.addToActorSet();
    return G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &params);
}

// Returns the same list so that the caller can go on chaining steps for both bosses. It clears
// nothing, before or after, so anything already selected would receive those steps too.
StepList& selectBothBosses(StepList& steps)
{
    return steps << EncounterSteps::selectTracked(kSetTazlo) << EncounterSteps::selectTracked(kSetWendolvast);
}

// The boss bars of both bosses, when any exists.
G::LevelLogicBlock* bossBarsList()
{
    // The selection is cleared first so that the count tested below is made up of the bosses and
    // not of leftovers from the caller's steps.
    StepList bars;
    bars << RogueSteps::clearSelection();
    selectBothBosses(bars);
    // One boss is enough: with a single one left the count is 1 and the bars are still set up,
    // with none the setup is skipped.
    bars << RogueSteps::ifThen(RogueSteps::selectionAbove(0), only(EncounterSteps::setupBossHealth()));
    // Wrapping the steps in a single block lets a caller pass the whole sequence through only() as
    // one branch.
    return RogueSteps::behaviorList(bars.take());
}

// Position callback for the shield shot. It ignores the context and the actor, so the shot is
// aimed at the same fixed point wherever the boss stands.
void shieldShotPoint(const G::BlockContextRef&, G::CActor*, Kiv::Math::Vector3& position)
{
    position = Kiv::Math::Vector3{kShieldShotPoint[0], kShieldShotPoint[1], kShieldShotPoint[2]};
}

// 1. The start: both bosses locked and undying, the fixed shields, the
// intro line.
void buildStart(G::CLevelLogic* logic)
{
    StepList steps;
    // These resets come before either boss exists. kPhaseTwoStarted at 0 lets the end of phase 1
    // run once, the portal stays shut until the post-fight step sets its variable to 1, and the
    // hard-mode flag is cleared so that it ends up set only if the hard-room test below passes.
    steps << RogueSteps::setOwnInt(kPhaseTwoStarted, 0)
          << RogueSteps::setLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, 0)
          << Flow::clearNarrativeFlag(kFlagHardMode);
    // The narrative flag is set in this branch alone; the other boss's hard branch needs just the
    // buff, since both test the same room condition.
    StepList tazloHard;
    tazloHard << EncounterSteps::applyNamed("Buff_Boss_TW_HardMode") << Flow::setNarrativeFlag(kFlagHardMode);
    // Each buff here lands on the actor just spawned, because the spawn selected it. The closing
    // clear matters: without it this boss would still be selected during the next spawn and would
    // be tracked in the second boss's set as well.
    steps << spawn(Archetype::kAIActor, kTazloActor, kTazloSpawn, false, true) << EncounterSteps::applyNamed("Buff_Boss")
          << EncounterSteps::trackSelected(kSetTazlo) << EncounterSteps::applyNamed("Buff_Undying") << EncounterSteps::applyNamed("Buff_LockMovement")
          << RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(), tazloHard.take())
          << RogueSteps::clearSelection();
    steps << spawn(Archetype::kAIActor, kWendolvastActor, kWendolvastSpawn, false, true) << EncounterSteps::applyNamed("Buff_Undying")
          << EncounterSteps::applyNamed("Buff_LockMovement") << EncounterSteps::trackSelected(kSetWendolvast)
          << RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(), only(EncounterSteps::applyNamed("Buff_Boss_TW_HardMode")))
          << RogueSteps::clearSelection();
    steps << spawn(Archetype::kAIActor, kShieldIndestructible, kFixedShieldGroup, true, false);
    // kDialogueDone is used both before and after the fight, and these two values decide which of
    // its branches runs: pending 1 with defeated 0 means the fight start.
    steps << RogueSteps::raise(kBossCinematicStart, true) << RogueSteps::setOwnInt(kDefeated, 0)
          << RogueSteps::setOwnInt(kIntroPending, 1);
    steps << RogueSteps::delay(1.5f) << Flow::dialogue(kLineIntro, kIntroDialogueDone);
    steps << Flow::selectHeroes() << EncounterSteps::applyNamed("Buff_Boss_Camera_Far") << EncounterSteps::applyNamed("Buff_Cinematic_LockActor")
          << RogueSteps::clearSelection();
    appendAll(G::createCallback<G::LevelLogicCallback_Start>(logic), steps);
}

// 2. A hero who becomes ready late gets the bars the state allows.
void buildHeroReady(G::CLevelLogic* logic)
{
    // Once phase 1 is over the bars return only when the third phase's shields are tracked and the
    // fight is not yet won, so a hero who becomes ready during the run between rooms gets none.
    StepList phase3;
    phase3 << EncounterSteps::selectTracked(kSetShieldPhase3);
    phase3 << RogueSteps::ifThen(RogueSteps::selectionAbove(0),
                                 only(RogueSteps::ifThen(
                                     RogueSteps::compareOwnInt(kDefeated, RogueSteps::kCompareEqual, 0),
                                     only(bossBarsList()))));
    StepList afterIntro;
    afterIntro << RogueSteps::ifThenElse(RogueSteps::compareOwnInt(kPhaseTwoStarted, RogueSteps::kCompareEqual, 0),
                                         only(bossBarsList()), phase3.take());
    StepList steps;
    // While the intro is pending the branch is empty, as the fight start sets up the bars itself.
    // Afterwards, kPhaseTwoStarted at 0 gives the bars at once, and at 1 the hero falls to the
    // phase-3 test.
    steps << RogueSteps::ifThenElse(RogueSteps::compareOwnInt(kIntroPending, RogueSteps::kCompareEqual, 1),
                                    G::BuildingBlockList{}, afterIntro.take());
    appendAll(G::createCallback<G::LevelLogicCallback_HeroReady>(logic), steps);
}

// 3. The fight layout.
void buildLayout(G::CLevelLogic* logic)
{
    StepList steps;
    steps << RogueSteps::clearSelection() << Flow::selectHeroesWide() << EncounterSteps::incPlayerStat(kStatReached)
          << RogueSteps::clearSelection();
    // The whole group goes into one set, so that the shot's hit can later remove these shields
    // together.
    steps << spawn(Archetype::kAIActor, kShieldIndestructible, kSetShieldPhase1, true, true)
          << EncounterSteps::trackSelected(kSetShieldPhase1) << RogueSteps::clearSelection();
    // The two later shields get a set each, which lets them be addressed separately.
    steps << spawn(Archetype::kAIActor, kShield, kShieldSpotFirst, false, true)
          << EncounterSteps::trackSelected(kSetShieldPhase2First) << RogueSteps::clearSelection();
    steps << spawn(Archetype::kAIActor, kShield, kShieldSpotSecond, false, true)
          << EncounterSteps::trackSelected(kSetShieldPhase2Second) << RogueSteps::clearSelection();
    // The triggers share the shields' locators: the second trigger stands at the first shield's
    // spot and the third at the second's. Moving a locator therefore moves a shield and its
    // trigger together.
    steps << spawn(Archetype::kTriggerActor, kSecondTriggerActor, kShieldSpotFirst, false, true)
          << EncounterSteps::trackSelected(kSetSecondTrigger) << RogueSteps::clearSelection();
    steps << spawn(Archetype::kTriggerActor, kThirdTriggerActor, kShieldSpotSecond, false, true)
          << EncounterSteps::trackSelected(kSetThirdTrigger) << RogueSteps::clearSelection();
    // Both death flags have to be 0 before the fight begins. A leftover 1 would make the first
    // death look like the last and raise the victory with a boss still alive.
    steps << RogueSteps::raise(kBossCinematicStart, true) << RogueSteps::setLevelInt(kWendolvastDead, 0)
          << RogueSteps::setLevelInt(kTazloDead, 0);
    steps << RogueSteps::delay(1.0f) << Flow::dialogue(kLineFightStart, kDialogueDone);
    appendAll(customNode(logic, kIntroDialogueDone), steps);
}

// 4. The fight start, and the post-fight step after the victory line.
void buildDialogueDone(G::CLevelLogic* logic)
{
    StepList start;
    // Clearing kIntroPending here closes this branch, so the next kDialogueDone, after the victory
    // line, cannot start the fight again.
    start << Flow::selectHeroes() << RogueSteps::buffEvent(hashFnv1a("LevelLogic_RoomEncounter_Start"))
          << RogueSteps::clearSelection() << RogueSteps::setOwnInt(kIntroPending, 0);
    // The buff's 4.5 s is half a second longer than the 4.0 s delay that precedes the health bar
    // setup.
    selectBothBosses(start) << Flow::applyFor("Buff_Phase1_TWFight_WaitForHealthBar", 4.5f)
                            << RogueSteps::raise(kBossEncounterStart, true) << Flow::setNarrativeFlag(kFlagFightStart);
    // Both announcements are prepared while the definition builds, but the hard-room test picks
    // one when the event runs. The lists are handed over as rvalues and should not be used after
    // that.
    G::BuildingBlockList hard;
    Flow::appendAnnouncement(hard, kAnnouncementHard);
    G::BuildingBlockList base;
    Flow::appendAnnouncement(base, kAnnouncementBase);
    start << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(), static_cast<G::BuildingBlockList&&>(hard),
                                    static_cast<G::BuildingBlockList&&>(base));
    selectBothBosses(start);
    start << RogueSteps::raise(kBossFightBegins, true) << RogueSteps::delay(4.0f);
    // The bosses are selected anew after the delay. The movement lock put on at their spawn comes
    // off here, so they hold their places through the intro and the announcement.
    selectBothBosses(start) << TutorialSteps::cancelBuff("Buff_LockMovement") << EncounterSteps::setupBossHealth();

    // The portal variable, 0 since the start, becomes 1 two seconds after the post-fight event.
    StepList post;
    post << RogueSteps::raise(kNarrativePauseOff, true) << RogueSteps::raise(kBossPostFight, true)
         << RogueSteps::delay(2.0f) << RogueSteps::setLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, 1);
    StepList defeated;
    defeated << RogueSteps::ifThen(Flow::postFightFlag(), post.take());

    StepList steps;
    // The pause is lifted whichever branch follows. After the opening line the pair
    // pending/defeated is 1/0 and the start runs; after the victory line it is 0/1 and the
    // post-fight steps run, provided the post-fight flag also holds.
    steps << RogueSteps::raise(kNarrativePauseOff, true)
          << RogueSteps::ifThen(RogueSteps::compareOwnInt(kIntroPending, RogueSteps::kCompareEqual, 1), start.take())
          << RogueSteps::ifThen(RogueSteps::compareOwnInt(kDefeated, RogueSteps::kCompareEqual, 1), defeated.take());
    appendAll(customNode(logic, kDialogueDone), steps);
}

// 5 and 6. A boss injured. The pause comes first, in the same frame as the
// line: a room without the line starts the second phase at once, and the
// end of the first phase must find every actor already under the pause's
// lock (the lock's cancel would otherwise end the bosses' run to the
// barricade as it starts).
void buildInjured(G::CLevelLogic* logic, uint32_t event, uint32_t line, const char* boss)
{
    StepList steps;
    // Either boss's injury leads to kStartPhaseTwo, so that event can arrive twice; the check at
    // the head of its callback absorbs the second one. The enrage statistic is keyed by the boss's
    // name hash, which keeps the two bosses' counts apart.
    steps << RogueSteps::raise(kNarrativePauseOn, true) << Flow::dialogue(line, kStartPhaseTwo)
          << Flow::selectHeroes() << EncounterSteps::applyNamed("Buff_Boss_Camera_Mid")
          << Flow::incPlayerStatKeyed(kStatHasSeenEnrage, hashFnv1a(boss)) << RogueSteps::clearSelection();
    appendAll(customNode(logic, event), steps);
}

// The boss's three flags, set when he no longer exists.
G::BuildingBlockList doneWithout(uint32_t atBarricade, uint32_t ready, uint32_t inFinalRoom)
{
    // Stands in for the events a missing boss can no longer cause. With Tazlo gone his three flags
    // are already 1, so when Wendolvast reaches the barricade, buildSide finds the other side done
    // and raises the joint event on his arrival alone.
    StepList steps;
    steps << RogueSteps::setOwnInt(atBarricade, 1) << RogueSteps::setOwnInt(ready, 1)
          << RogueSteps::setOwnInt(inFinalRoom, 1);
    return steps.take();
}

// 7. The end of phase 1, once.
void buildPhaseOneEnd(G::CLevelLogic* logic)
{
    StepList steps;
    // This test has to come before the flag is set, or the first run would break out too. When
    // both bosses are injured the second event finds 1 here and leaves the list, so the bosses are
    // not sent running again.
    steps << RogueSteps::ifThen(RogueSteps::compareOwnInt(kPhaseTwoStarted, RogueSteps::kCompareEqual, 1),
                                only(RogueSteps::breakFromList()));
    steps << RogueSteps::setOwnInt(kPhaseTwoStarted, 1);
    // The six flags are zeroed before any ability is queued and before the missing-boss branches
    // below; done later, this would wipe out the 1s those branches set and the joint events would
    // never come.
    for (uint32_t flag : {kTazloAtBarricade, kWendolvastAtBarricade, kTazloReadyToDepart, kWendolvastReadyToDepart,
                          kTazloInFinalRoom, kWendolvastInFinalRoom})
        steps << RogueSteps::setOwnInt(flag, 0);
    selectBothBosses(steps) << TutorialSteps::cancelBuff("Buff_BossFacing_Stun")
                            << TutorialSteps::cancelBuff("Buff_Phase1_TWFight") << EncounterSteps::applyNamed("Buff_Phase2_TWFight")
                            << RogueSteps::clearSelection();
    // The bars close for the passage between rooms. The invulnerability goes to both bosses
    // although its id carries one boss's name.
    selectBothBosses(steps) << EncounterSteps::closeBossHealth()
                            << Flow::applyWithId("Buff_Invulnerability", hashFnv1a("Wendolvast_Phase1_Complete"))
                            << RogueSteps::clearSelection();
    // The emptiness test must run while this set is still the selection, that is, before the
    // clear. The look-at buff stays on through the barricade scene and is cancelled in
    // buildDeparture.
    steps << EncounterSteps::selectTracked(kSetTazlo) << EncounterSteps::applyNamed("Buff_EveryoneLookAtMe")
          << Flow::queue("Tazlo_Phase1_End_RunToBarricade")
          << RogueSteps::ifThen(Flow::selectionEmpty(),
                                doneWithout(kTazloAtBarricade, kTazloReadyToDepart, kTazloInFinalRoom))
          << RogueSteps::clearSelection();
    steps << EncounterSteps::selectTracked(kSetWendolvast) << Flow::queue("Wendolvast_Phase1_End_RunToBarricade")
          << RogueSteps::ifThen(Flow::selectionEmpty(),
                                doneWithout(kWendolvastAtBarricade, kWendolvastReadyToDepart, kWendolvastInFinalRoom))
          << RogueSteps::clearSelection();
    appendAll(customNode(logic, kStartPhaseTwo), steps);
}

// A boss's side of a two-sided step: its flag, then the joint event once
// the other side is done too.
void buildSide(G::CLevelLogic* logic, uint32_t event, uint32_t own, uint32_t other, uint32_t both)
{
    // The own flag is set before the other is tested, so whichever side comes second raises the
    // joint event. Example: the first boss arrives, sets 1, finds 0 and does nothing; the second
    // sets 1, finds 1 and raises it.
    StepList steps;
    steps << RogueSteps::setOwnInt(own, 1)
          << RogueSteps::ifThen(RogueSteps::compareOwnInt(other, RogueSteps::kCompareEqual, 1),
                                only(RogueSteps::raise(both, false)));
    appendAll(customNode(logic, event), steps);
}

// 10. Both at the barricade: Tazlo stunned, the line, the shot.
void buildBarricade(G::CLevelLogic* logic)
{
    // This block is filled by hand because it needs a target position, while the other queued
    // abilities here are given by name alone. Its own delay is 0, so the wait before the shot is
    // the 2.0 s step in the list.
    G::QueueAbilityBlockParams shot;
    shot.mAbility = hashFnv1a("Wendolvast_Phase1_End_ShootNibbot");
    shot.mDelay = G::makeFloatValue(0.0f);
    shot.mpfnPosition = &shieldShotPoint;
    StepList steps;
    // The list ends with the shot, and two separate events carry the scene on: the end of the stun
    // marks Tazlo ready to depart, and the hit leads to the shields' removal.
    steps << EncounterSteps::selectTracked(kSetTazlo) << Flow::queue("Tazlo_Phase1_End_BeDumb")
          << RogueSteps::clearSelection() << Flow::dialogue(kLineAtBarricade) << RogueSteps::delay(2.0f)
          << EncounterSteps::selectTracked(kSetWendolvast)
          << G::LevelLogicBlockRegistry::create(G::LB_QueueAbility::kHash, "LB_QueueAbility", &shot)
          << RogueSteps::clearSelection();
    appendAll(customNode(logic, kBothAtBarricade), steps);
}

// 12. The shot hit: the phase-1 shields go.
void buildShotHit(G::CLevelLogic* logic)
{
    StepList steps;
    // kShieldShotDone follows one second after the kill buff and marks Wendolvast ready to depart,
    // so the departure cannot begin before the shields have been dealt with, unless he is already
    // gone.
    steps << EncounterSteps::selectTracked(kSetShieldPhase1) << EncounterSteps::applyNamed("Buff_KillBearerOnApply")
          << RogueSteps::clearSelection() << RogueSteps::delay(1.0f) << RogueSteps::raise(kShieldShotDone, false);
    appendAll(customNode(logic, kShieldShotHit), steps);
}

// 14. Both leave for the final room.
void buildDeparture(G::CLevelLogic* logic)
{
    StepList steps;
    // Tazlo is selected twice: first to send him off, then, two seconds after both have been sent,
    // to end his look-at buff. The pause that the injury switched on is lifted last, so it covers
    // the whole passage up to here.
    steps << RogueSteps::delay(0.5f) << EncounterSteps::selectTracked(kSetTazlo)
          << Flow::queue("Tazlo_Phase1_End_DepartToFinalRoom") << RogueSteps::clearSelection()
          << EncounterSteps::selectTracked(kSetWendolvast) << Flow::queue("Wendolvast_Phase1_End_DepartToFinalRoom")
          << RogueSteps::clearSelection() << RogueSteps::delay(2.0f) << EncounterSteps::selectTracked(kSetTazlo)
          << TutorialSteps::cancelBuff("Buff_EveryoneLookAtMe") << RogueSteps::clearSelection()
          << RogueSteps::raise(kNarrativePauseOff, true);
    appendAll(customNode(logic, kBothReadyToDepart), steps);
}

void buildLine(G::CLevelLogic* logic, uint32_t event, uint32_t line)
{
    // The dialogue names no event to follow, so these lines are side remarks that do not advance
    // the fight.
    RogueSteps::append(customNode(logic, event), Flow::dialogue(line));
}

// 25 and 26. A boss died: the last one raises the victory, the first one
// leaves his friend a buff.
void buildDeath(G::CLevelLogic* logic, uint32_t event, uint32_t ownDead, uint32_t otherDead, uint32_t ownSet,
                uint32_t otherSet, const char* friendDead, uint32_t lastLine, uint32_t firstLine)
{
    // Runs when the other boss is already dead. The look-at buff goes to the one dying now, for 2
    // s, and kBothDefeated starts the victory.
    StepList last;
    last << EncounterSteps::selectTracked(ownSet) << Flow::applyFor("Buff_EveryoneLookAtMe", 2.0f)
         << RogueSteps::clearSelection() << Flow::dialogue(lastLine) << RogueSteps::raise(kBothDefeated, false);
    StepList first;
    // The buff goes to the survivor, selected through the other set, not to the boss who died.
    first << EncounterSteps::selectTracked(otherSet) << EncounterSteps::applyNamed(friendDead) << RogueSteps::clearSelection()
          << Flow::dialogue(firstLine);
    StepList steps;
    // The own death is recorded before the other is tested, so the order of deaths sorts itself
    // out. If Tazlo dies first, Wendolvast's flag is still 0 and he gets the buff; when he dies in
    // turn he finds Tazlo's flag at 1 and takes the last branch.
    steps << RogueSteps::setLevelInt(ownDead, 1)
          << RogueSteps::ifThenElse(RogueSteps::compareLevelInt(otherDead, RogueSteps::kCompareEqual, 1),
                                    last.take(), first.take());
    appendAll(customNode(logic, event), steps);
}

// 27. The victory.
void buildVictory(G::CLevelLogic* logic)
{
    StepList steps;
    steps << RogueSteps::selectFiltered(&ActorQueryPresets::warStaffCarriers)
          << RogueSteps::buffEvent(hashFnv1a("WarStaffEquippedForBoss")) << RogueSteps::clearSelection()
          << RogueSteps::raise(kElectricSlideStop, true) << RogueSteps::instantiate("RogueMusic_Victory_Chapter");
    // The hard-room statistic is added on top of the general ones: a hard win raises four, a
    // normal win three.
    steps << Flow::selectHeroesWide() << EncounterSteps::incPlayerStat(kStatVictoryAny)
          << EncounterSteps::incPlayerStat(kStatDefeatBossAny) << EncounterSteps::incPlayerStat(kStatVictory)
          << RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(), only(EncounterSteps::incPlayerStat(kStatVictoryHard)))
          << RogueSteps::clearSelection();
    selectBothBosses(steps) << EncounterSteps::closeBossHealth() << RogueSteps::clearSelection();
    steps << RogueSteps::behaviorList(SloMo::bossVictoryBlocks());
    // kDefeated has to be 1 before the victory line ends, because kDialogueDone reads it to choose
    // the post-fight steps. It also keeps the bars from being shown to a hero who becomes ready
    // after the win.
    steps << RogueSteps::delay(2.0f) << RogueSteps::raise(kAllEnemiesDefeated, true)
          << RogueSteps::setOwnInt(kDefeated, 1);
    selectBothBosses(steps) << EncounterSteps::applyNamed("Buff_Boss_Narrative_TeleportOut") << RogueSteps::clearSelection();
    // The victory line reuses the event of the fight-start line; the two state ints, not the
    // event, tell the cases apart.
    steps << Flow::dialogue(kLineVictory, kDialogueDone) << Flow::setNarrativeFlag(kFlagVictory);
    appendAll(customNode(logic, kBothDefeated), steps);
}

// Pairs each level logic name with its builder. The array's size has to match the rows, since a
// larger one would leave empty nodes at the end. Each strip's plain and AfterDelay names share a
// builder, so both names of strip A use index 0 and both names of strip F use index 5.
std::array<G::DefinitionListNode, 23> gLinks{{
    {kName, &levelLogicThunk<&build>, nullptr},
    {"Boss_Bounds_Gauntlet_Entry_1", &levelLogicThunk<&Sections::buildGauntletEntry1>, nullptr},
    {"Boss_Bounds_Gauntlet_Entry_2", &levelLogicThunk<&Sections::buildGauntletEntry2>, nullptr},
    {"Boss_Bounds_LastRoom_Entry_1", &levelLogicThunk<&Sections::buildLastRoomEntry>, nullptr},
    {"GenericTandWSecondNibbotTriggerActor", &levelLogicThunk<&Sections::buildSecondShieldTrigger>, nullptr},
    {"GenericTandWThirdNibbotTriggerActor", &levelLogicThunk<&Sections::buildThirdShieldTrigger>, nullptr},
    {"Boss_TandW_TeleportTriggerA", &levelLogicThunk<&Sections::buildTeleportA>, nullptr},
    {"Boss_TandW_TeleportTriggerB", &levelLogicThunk<&Sections::buildTeleportB>, nullptr},
    {"Boss_TandW_ArenaEvent", &levelLogicThunk<&Sections::buildGauntlet>, nullptr},
    {"Boss_TandW_ElectricSlide_StripA", &levelLogicThunk<&ElectricWalls::buildStripOf<0>>, nullptr},
    {"Boss_TandW_ElectricSlide_StripB", &levelLogicThunk<&ElectricWalls::buildStripOf<1>>, nullptr},
    {"Boss_TandW_ElectricSlide_StripC", &levelLogicThunk<&ElectricWalls::buildStripOf<2>>, nullptr},
    {"Boss_TandW_ElectricSlide_StripD", &levelLogicThunk<&ElectricWalls::buildStripOf<3>>, nullptr},
    {"Boss_TandW_ElectricSlide_StripE", &levelLogicThunk<&ElectricWalls::buildStripOf<4>>, nullptr},
    {"Boss_TandW_ElectricSlide_StripF", &levelLogicThunk<&ElectricWalls::buildStripOf<5>>, nullptr},
    {"Boss_TandW_ElectricSlide_StripA_AfterDelay", &levelLogicThunk<&ElectricWalls::buildStripOf<0>>, nullptr},
    {"Boss_TandW_ElectricSlide_StripB_AfterDelay", &levelLogicThunk<&ElectricWalls::buildStripOf<1>>, nullptr},
    {"Boss_TandW_ElectricSlide_StripC_AfterDelay", &levelLogicThunk<&ElectricWalls::buildStripOf<2>>, nullptr},
    {"Boss_TandW_ElectricSlide_StripD_AfterDelay", &levelLogicThunk<&ElectricWalls::buildStripOf<3>>, nullptr},
    {"Boss_TandW_ElectricSlide_StripE_AfterDelay", &levelLogicThunk<&ElectricWalls::buildStripOf<4>>, nullptr},
    {"Boss_TandW_ElectricSlide_StripF_AfterDelay", &levelLogicThunk<&ElectricWalls::buildStripOf<5>>, nullptr},
    {"Boss_TandW_ElectricSlide", &levelLogicThunk<&ElectricWalls::buildSequencer>, nullptr},
    {"Boss_TandW_ElectricSlide_HardMode", &levelLogicThunk<&ElectricWalls::buildHardModeSequencer>, nullptr},
}};

// Does its work in the constructor, so the definitions are linked during static initialization
// without any explicit call.
struct UnitLinker {
    UnitLinker()
    {
        // The statics are initialized before the nodes are linked; keep this order.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};
// Defined after gLinks on purpose: objects of one source file are initialized in the order of
// their definitions, so the table is complete when this constructor reads it.
UnitLinker gLinker;

} // namespace

// A read-only view of the static table, valid as long as the table itself.
std::span<const G::DefinitionListNode> links() { return gLinks; }

// Attaches the callbacks to one logic and runs no part of the fight itself. A null logic is left
// alone.
void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    buildStart(logic);
    buildHeroReady(logic);
    buildLayout(logic);
    buildDialogueDone(logic);
    buildInjured(logic, kTazloInjured, kLineTazloInjured, kTazloActor);
    buildInjured(logic, kWendolvastInjured, kLineWendolvastInjured, kWendolvastActor);
    buildPhaseOneEnd(logic);
    // The same key serves as the event and as the own flag here: the event announces the arrival
    // and the int under that key remembers it. The second call swaps own and other, and both must
    // name the same joint event.
    buildSide(logic, kTazloAtBarricade, kTazloAtBarricade, kWendolvastAtBarricade, kBothAtBarricade);
    buildSide(logic, kWendolvastAtBarricade, kWendolvastAtBarricade, kTazloAtBarricade, kBothAtBarricade);
    buildBarricade(logic);
    // In this pair the event and the flag differ: Tazlo is ready once his stun ends, Wendolvast
    // once his shot is done, and the later of the two raises kBothReadyToDepart.
    buildSide(logic, kTazloStunDone, kTazloReadyToDepart, kWendolvastReadyToDepart, kBothReadyToDepart);
    buildShotHit(logic);
    buildSide(logic, kShieldShotDone, kWendolvastReadyToDepart, kTazloReadyToDepart, kBothReadyToDepart);
    buildDeparture(logic);
    buildSide(logic, kTazloInFinalRoom, kTazloInFinalRoom, kWendolvastInFinalRoom, kBothInFinalRoom);
    buildSide(logic, kWendolvastInFinalRoom, kWendolvastInFinalRoom, kTazloInFinalRoom, kBothInFinalRoom);
    buildLine(logic, kBothInFinalRoom, kLineInFinalRoom);
    for (const Bark& bark : kBarks)
        buildLine(logic, bark.mEvent, bark.mLine);
    // The two calls mirror each other, with the dead flags and sets swapped. The buff name is the
    // survivor's, so Tazlo's death passes the one named for Wendolvast.
    buildDeath(logic, kTazloDied, kTazloDead, kWendolvastDead, kSetTazlo, kSetWendolvast,
               "Buff_Boss_Wendolvast_FriendDead", kLineTazloFallsLast, kLineTazloFallsFirst);
    buildDeath(logic, kWendolvastDied, kWendolvastDead, kTazloDead, kSetWendolvast, kSetTazlo,
               "Buff_Boss_Tazlo_FriendDead", kLineWendolvastFallsLast, kLineWendolvastFallsFirst);
    buildVictory(logic);
}

} // namespace Kiv::Solvane::TandWEncounter
