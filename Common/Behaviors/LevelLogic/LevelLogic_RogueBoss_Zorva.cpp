/*
 * Builds a boss fight as lists of steps hung on a level logic's callbacks, and links this unit's
 * definitions at program load. The fight runs as a chain: a list raises an event, or plays a line
 * with an end event, and that opens the next list, from the start through the guide, the summons
 * and the arrival to the fight, then from the death to the exit portal. The instance variables
 * kIntroPending and kDefeated hold the progress between lists. Steps that act on actors use a
 * running selection, so selecting, acting and clearing must keep their order. A second logic
 * spawns extra enemies and ends itself after the victory's kAllEnemiesDefeated.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/BossFlowSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <array>
#include <cmath>
#include <span>

namespace Kiv::Solvane::ZorvaEncounter {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using RogueSteps::StepList;
using RogueSteps::customNode;
using RogueSteps::setList;
using RogueSteps::only;
namespace Flow = BossFlowSteps;

namespace {

G::LevelLogicBlock* spawnBlock(G::LevelSpawnActorParams& params)
{
    // The hash and the name are made from the same string, so a change to one needs the same
    // change to the other.
    return G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &params);
}

// The new actor joins the selection through addToActorSet, which is why callers can chain buffs
// and trackSelected straight after this block without selecting anything.
G::LevelLogicBlock* spawnAt(uint32_t archetype, const char* actor, uint32_t locator, int32_t team)
{
    G::LevelSpawnActorParams params;
    params.setActor(archetype, actor);
    params.spawnAtLocator(locator);
    params.setTeam(G::makeIntValue(team));
    params.addToActorSet();
    return spawnBlock(params);
}

// buildArrival tracks the same boss under both sets. The list is returned by reference, so callers
// go on chaining steps that act on the boss.
StepList& selectBoss(StepList& steps)
{
    return steps << EncounterSteps::selectTracked(kSetZorva) << EncounterSteps::selectTracked(kSetZorvaBoss);
}

// Ends with the boss selected, whatever the selection was when the announcement began.
G::BuildingBlockList announcementList(const char* announcement)
{
    G::BuildingBlockList list;
    Flow::appendAnnouncement(list, announcement);
    StepList boss;
    selectBoss(boss);
    G::BuildingBlockList tail = boss.take();
    // Moves the blocks over one at a time. The successor is read before the link is cut; read
    // afterwards it would be null and the walk would stop after the first block.
    for (G::BuildingBlock* block = tail.mpFirst; block;) {
        G::BuildingBlock* next = block->mpNext;
        block->mpNext = nullptr;
        list.append(block);
        block = next;
    }
    return list;
}

// The death event's first actor (the boss) carries the buff.
template <uint32_t Buff>
bool eventActorCarries(G::LevelLogicRunContext& run)
{
    // Asked while the event runs, not while the list is built. A missing actor or one without a
    // buff set answers false, so the caller takes its other branch or does nothing.
    G::CActor* boss = G::contextActorA(run);
    const G::CBuffSet* buffs = boss ? G::findBuffSet(boss) : nullptr;
    return buffs && buffs->hasBuff(Buff);
}

// 1. The arrival.
void buildStart(G::CLevelLogic* logic)
{
    StepList steps;
    steps << Flow::selectHeroesWide();
    // The buffs last 4 s, the same as the delay after the arrival line, so the heroes' dash,
    // special, tool and primary stay disabled until the pause is lifted and the guide starts.
    // Change the two durations together.
    for (const char* buff : {"Buff_HidePlaque_Duration", "Buff_PlayerFacing_DisableDash",
                             "Buff_PlayerFacing_DisableSpecial", "Buff_PlayerFacing_DisableTool",
                             "Buff_PlayerFacing_DisablePrimary"})
        steps << Flow::applyFor(buff, 4.0f);
    steps << RogueSteps::clearSelection() << RogueSteps::raise(kBossCinematicStart, true)
          << Flow::dialogue(kLineArrival) << RogueSteps::delay(4.0f) << RogueSteps::raise(kNarrativePauseOff, true)
          << RogueSteps::raise(kGuideStart, false);
    steps << Flow::selectHeroesWide() << Flow::applyFor("Buff_Invulnerability_Duration", 1.0f)
          << RogueSteps::clearSelection();
    for (int32_t element : kHudElements)
        steps << TutorialSteps::showHud(element);
    // Drops a hard-mode flag left set earlier; the hard branch of buildArrival sets it again when
    // it applies.
    steps << Flow::clearNarrativeFlag(kFlagHardMode);
    setList(G::createCallback<G::LevelLogicCallback_Start>(logic), steps);
}

// 2. The guide.
void buildGuide(G::CLevelLogic* logic)
{
    StepList steps;
    // The exit portal is locked here and released at the end of buildTeleportedOut. The guide's
    // target is an actor without visible mesh or plaque, tracked so that it can be selected again
    // for its guide buff and later destroyed.
    steps << RogueSteps::setLevelInt(kGuideActive, 1) << RogueSteps::setLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, 0)
          << RogueSteps::delay(0.2f) << spawnAt(Archetype::kAIActor, kGuideActor, kGuideTarget, 0)
          << EncounterSteps::applyNamed("Buff_HidePlaque") << EncounterSteps::applyNamed("Buff_HideMesh") << EncounterSteps::applyNamed("Buff_Intangibility")
          << EncounterSteps::trackSelected(kSetPointer) << RogueSteps::clearSelection()
          << RogueSteps::setOwnInt(kDefeated, 0) << RogueSteps::setOwnInt(kIntroPending, 0)
          << RogueSteps::delay(0.5f) << RogueSteps::raise(kNarrativePauseOff, true)
          << EncounterSteps::selectTracked(kSetPointer) << EncounterSteps::applyNamed("Buff_Rogue_GuideToBestower")
          << RogueSteps::clearSelection();
    setList(customNode(logic, kGuideStart), steps);
}

// 3. The heroes reached the boss island.
void buildCrossed(G::CLevelLogic* logic)
{
    StepList steps;
    // The heroes are cleared from the selection before the pointer is selected, because
    // destroySelected acts on what is selected and must not reach them. The end of the summoning
    // line raises kBossArrives, which runs buildArrival.
    steps << Flow::selectHeroes() << TutorialSteps::cancelBuff("Buff_PointToBestower") << RogueSteps::clearSelection()
          << EncounterSteps::selectTracked(kSetPointer) << TutorialSteps::destroySelected()
          << RogueSteps::clearSelection() << RogueSteps::delay(1.0f) << Flow::dialogue(kLineSummon, kBossArrives);
    setList(customNode(logic, kIslandCrossed), steps);
}

G::BuildingBlockList flameChoice()
{
    // Expects the boss to be selected. The buff goes on first, since the steps after it swap the
    // selection to the heroes for their statistic and leave it empty.
    StepList steps;
    steps << EncounterSteps::applyNamed("Buff_Zorva_Variant_Flame") << RogueSteps::setLevelInt(kFlameVariant, 1)
          << RogueSteps::clearSelection() << Flow::selectHeroesWide() << EncounterSteps::incPlayerStat(kStatReachedFlame)
          << RogueSteps::clearSelection();
    return steps.take();
}

G::BuildingBlockList kunaiChoice()
{
    StepList steps;
    steps << EncounterSteps::applyNamed("Buff_Zorva_Variant_Kunai") << RogueSteps::clearSelection();
    return steps.take();
}

// The variant outside hard mode, from the progress read while building:
// A the Flame variant reached once, B two Kunai victories, C B and a Flame
// victory.
G::BuildingBlockList variantChoice()
{
    // These are plain values fixed when the list is built, so progress made later in the same
    // instance does not change the choice.
    const bool a = PlayerProgression::isUnlocked(kStatReachedFlame, 1.0f);
    const bool b = PlayerProgression::isUnlocked(kStatVictoryKunai, 2.0f);
    const bool c = b && PlayerProgression::isUnlocked(kStatVictoryFlame, 1.0f);
    StepList steps;
    // Both buffs need the boss still selected, so they precede the variant lists, which clear the
    // selection.
    steps << EncounterSteps::applyNamed("Buff_Zorva_ShowResource");
    if (c)
        steps << EncounterSteps::applyNamed("Buff_Zorva_HardMode_RequirementsMet");
    // With two Kunai victories and Flame never reached, Flame is certain. That arrival raises
    // kStatReachedFlame, so a later build finds A true and tosses an even coin between the two.
    // With fewer than two Kunai victories the variant is Kunai, whatever A says.
    if (b && !a) {
        steps << RogueSteps::behaviorList(flameChoice());
    } else if (b) {
        auto* even = RogueSteps::inScratch<G::ChanceCondition>(G::makeFloatValue(0.5f));
        steps << RogueSteps::ifThenElse(even, flameChoice(), kunaiChoice());
    } else {
        steps << RogueSteps::behaviorList(kunaiChoice());
    }
    return steps.take();
}

// 4. The boss arrives.
void buildArrival(G::CLevelLogic* logic)
{
    // Runs while the new boss is still selected, so the gauntlet buff lands on the boss. It takes
    // the place of variantChoice, so a hard room gets neither the Flame nor the Kunai buff from
    // here.
    StepList hard;
    hard << EncounterSteps::applyNamed("Buff_Zorva_HardMode_Gauntlet") << RogueSteps::instantiate("Rogue_EncounterBuilder_Zorva_SpawnAdds")
         << Flow::setNarrativeFlag(kFlagHardMode);
    StepList steps;
    steps << RogueSteps::clearSelection() << Flow::selectHeroesWide() << EncounterSteps::incPlayerStat(kStatReached)
          << RogueSteps::clearSelection();
    // kFlameVariant is reset before the branch because flameChoice sets it to 1 and the Kunai list
    // leaves it alone. Reset after the branch, a Flame boss would be announced as the base one.
    steps << spawnAt(Archetype::kAIActor, kBossActor, kBossSpawn, 0) << EncounterSteps::applyNamed("Buff_LockMovement")
          << EncounterSteps::applyNamed("Buff_EveryoneLookAtMe") << Flow::applyFor("Buff_HideMesh", 0.5f) << EncounterSteps::applyNamed("Buff_Boss")
          << EncounterSteps::applyNamed("Buff_WaveMember") << EncounterSteps::trackSelected(kSetZorva)
          << EncounterSteps::trackSelected(kSetZorvaBoss) << RogueSteps::setLevelInt(kFlameVariant, 0)
          << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(), hard.take(), variantChoice());
    steps << RogueSteps::raise(kBossCinematicStart, true) << RogueSteps::delay(0.5f);
    selectBoss(steps) << EncounterSteps::applyNamed("Buff_Boss_Zorva_SpawnEffect") << RogueSteps::clearSelection();
    // kIntroPending must be 1 before the line plays, since its end event tests for that value to
    // start the fight.
    steps << RogueSteps::delay(0.5f) << RogueSteps::setOwnInt(kIntroPending, 1)
          << Flow::dialogue(kLineIntro, kDialogueDone);
    setList(customNode(logic, kBossArrives), steps);
}

// 5. The victory.
void buildVictory(G::CLevelLogic* logic)
{
    StepList kunai;
    kunai << EncounterSteps::incPlayerStat(kStatVictoryKunai);
    StepList flame;
    flame << EncounterSteps::incPlayerStat(kStatVictoryFlame);
    // The tests read the death event's actor, not the selection, so the heroes can stay selected
    // for the statistics.
    StepList variants;
    variants << TutorialSteps::ifRun<&eventActorCarries<hashFnv1a("Buff_Zorva_Variant_Flame")>>(flame.take())
             << TutorialSteps::ifRun<&eventActorCarries<hashFnv1a("Buff_Zorva_Variant_Kunai")>>(kunai.take());
    StepList shadow;
    shadow << EncounterSteps::incPlayerStat(kStatVictoryShadowHard);
    StepList notHard;
    notHard << TutorialSteps::ifRun<&eventActorCarries<hashFnv1a("Buff_Zorva_HardMode_Marker")>>(shadow.take(),
                                                                                              variants.take());
    // Two general statistics are counted for every victory, then a specific one: the gauntlet's in
    // a hard room, else the Shadow one if the boss carries the marker, else that of the variant it
    // carries. The Flame and Kunai counts feed the conditions of variantChoice in later builds.
    StepList steps;
    steps << RogueSteps::instantiate("RogueMusic_Victory_Chapter") << Flow::selectHeroesWide()
          << EncounterSteps::incPlayerStat(kStatVictoryAny) << EncounterSteps::incPlayerStat(kStatDefeatBossAny)
          << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(),
                                    only(EncounterSteps::incPlayerStat(kStatVictoryGauntletHard)), notHard.take())
          << RogueSteps::clearSelection();
    selectBoss(steps) << EncounterSteps::closeBossHealth() << RogueSteps::clearSelection();
    // kDefeated is set before the death line so that the line's kDialogueDone leads to the
    // teleport-out. kAllEnemiesDefeated goes out before the 2 s delay, so the adds are cleaned up
    // without waiting for the line.
    steps << RogueSteps::behaviorList(SloMo::bossVictoryBlocks()) << RogueSteps::raise(kAllEnemiesDefeated, true)
          << RogueSteps::delay(2.0f) << RogueSteps::setOwnInt(kDefeated, 1)
          << Flow::dialogue(kLineDeath, kDialogueDone) << Flow::setNarrativeFlag(kFlagVictory);
    setList(customNode(logic, kDied), steps);
}

// 6. A hero ready during the fight gets the bar.
void buildHeroReady(G::CLevelLogic* logic)
{
    // The nested tests work as an "and": kIntroPending 2 means the fight has begun, kDefeated 0
    // that it is not yet won. A hero who is ready during the intro, at value 1, gets nothing here;
    // the fight start sets up the bar itself.
    StepList bar;
    selectBoss(bar) << EncounterSteps::setupBossHealth();
    StepList fighting;
    fighting << RogueSteps::ifThen(RogueSteps::compareOwnInt(kDefeated, RogueSteps::kCompareEqual, 0), bar.take());
    StepList steps;
    steps << RogueSteps::ifThen(RogueSteps::compareOwnInt(kIntroPending, RogueSteps::kCompareEqual, 2),
                                fighting.take());
    setList(G::createCallback<G::LevelLogicCallback_HeroReady>(logic), steps);
}

// 7. The fight start after the intro line; the teleport-out after the
// victory line.
void buildDialogueDone(G::CLevelLogic* logic)
{
    StepList start;
    // Moving kIntroPending from 1 to 2 makes the start happen once: the death line raises the same
    // event, finds 2 and skips this list. The value 2 also opens the bar to heroes who become
    // ready later.
    start << Flow::selectHeroes() << RogueSteps::buffEvent(hashFnv1a("LevelLogic_RoomEncounter_Start"))
          << RogueSteps::clearSelection() << RogueSteps::setOwnInt(kIntroPending, 2)
          << RogueSteps::raise(kBossEncounterStart, true);
    // Buff_Undying lasts 4.5 s, longer than the 4 s delay before the bar is set up. The two
    // cancelled buffs are those buildArrival put on to hold the boss during the intro.
    selectBoss(start) << Flow::setNarrativeFlag(kFlagFightStart) << Flow::applyFor("Buff_Undying", 4.5f)
                      << TutorialSteps::cancelBuff("Buff_LockMovement")
                      << TutorialSteps::cancelBuff("Buff_EveryoneLookAtMe")
                      << TutorialSteps::replicatedBuffEvent(kFightStart);
    // The hard room is tested first and takes its own banner; kFlameVariant decides only between
    // the other two.
    StepList plain;
    plain << RogueSteps::ifThenElse(RogueSteps::compareLevelInt(kFlameVariant, RogueSteps::kCompareEqual, 1),
                                    announcementList(kAnnouncementMystic), announcementList(kAnnouncementBase));
    start << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(), announcementList(kAnnouncementHard),
                                    plain.take());
    start << RogueSteps::raise(kBossFightBegins, true) << RogueSteps::delay(4.0f);
    selectBoss(start) << EncounterSteps::setupBossHealth();

    // Without the post-fight flag the death line ends the chain here: kTeleportedOut is not
    // raised, and the portal variable stays 0 as far as this logic goes.
    StepList out;
    selectBoss(out) << EncounterSteps::applyNamed("Buff_Boss_Narrative_TeleportOut") << EncounterSteps::applyNamed("Buff_EveryoneLookAtMe")
                    << RogueSteps::clearSelection() << Flow::dialogue(kLineTeleportOut, kTeleportedOut);
    StepList defeated;
    defeated << RogueSteps::ifThen(Flow::postFightFlag(), out.take());

    // After the intro line the pair kIntroPending, kDefeated is 1, 0 and the fight starts; after
    // the death line it is 2, 1 and the boss leaves. The pause is lifted in both cases.
    StepList steps;
    steps << RogueSteps::raise(kNarrativePauseOff, true)
          << RogueSteps::ifThen(RogueSteps::compareOwnInt(kIntroPending, RogueSteps::kCompareEqual, 1), start.take())
          << RogueSteps::ifThen(RogueSteps::compareOwnInt(kDefeated, RogueSteps::kCompareEqual, 1), defeated.take());
    setList(customNode(logic, kDialogueDone), steps);
}

// 8. The Shadow phase's bar.
void buildShadowPhase(G::CLevelLogic* logic)
{
    StepList steps;
    // The old bar is closed before the banner and a new one is set up 4 s later. The boss is
    // selected again after the delay rather than relying on the earlier selection.
    selectBoss(steps) << EncounterSteps::closeBossHealth()
                      << RogueSteps::behaviorList(announcementList(kAnnouncementShadow)) << RogueSteps::delay(4.0f);
    selectBoss(steps) << EncounterSteps::setupBossHealth();
    setList(customNode(logic, kShadowPhase), steps);
}

// Evaluated when the list runs, so it sees progress as it stands after the fight, unlike the
// choices made in variantChoice.
uint32_t firstVictoryAnswer(G::LevelLogicRunContext&) { return isFirstVictory() ? 1 : 0; }

bool firstVictory(G::LevelLogicRunContext& run) { return firstVictoryAnswer(run) != 0; }

// 9. The boss is gone: Orrisk after the first victory, then the portal.
void buildTeleportedOut(G::CLevelLogic* logic)
{
    G::LevelSpawnActorParams orrisk;
    orrisk.setActor(Archetype::kTriggerActor, kOrriskActor);
    orrisk.spawnAtLocatorGroup(kOrriskSpawnGroup);
    orrisk.setTeam(G::makeIntValue(1));
    orrisk.setHashedName(kOrriskActor);
    orrisk.addToActorSet();
    StepList arrival;
    // The NPC stays selected from the spawn to the final clear, which the buffs, animations and
    // tracking depend on. The 1.7 s delay separates the grappling-hook animation from the NPC or
    // shop branch.
    arrival << Flow::dialogue(kLineOrriskArrival) << spawnBlock(orrisk) << EncounterSteps::trackSelected(kRoomNpcSet)
            << EncounterSteps::applyNamed("Buff_EveryoneLookAtMe") << Flow::queue("Orrisk_GrapplingHook") << RogueSteps::delay(1.7f)
            << RogueSteps::behaviorList(Interactables::buildNpcOrShopBranch(0)) << Flow::queue("Orrisk_IdleAnim")
            << TutorialSteps::cancelBuff("Buff_EveryoneLookAtMe") << EncounterSteps::trackSelected(kSetOrrisk)
            << RogueSteps::clearSelection();
    StepList steps;
    // On a first victory the arrival list comes ahead of the post-fight event; on later ones the
    // event follows at once. The portal variable is set 2 s after the event in both cases.
    steps << TutorialSteps::ifRun<&firstVictory>(arrival.take()) << RogueSteps::raise(kBossPostFight, true)
          << RogueSteps::delay(2.0f) << RogueSteps::setLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, 1);
    setList(customNode(logic, kTeleportedOut), steps);
}

void buildSlowMotion(G::CLevelLogic* logic, uint32_t event, G::BuildingBlockList (*blocks)())
{
    // The block list is made once, during building, and wrapped as a single step.
    RogueSteps::append(customNode(logic, event), RogueSteps::behaviorList(blocks()));
}

void buildLine(G::CLevelLogic* logic, uint32_t event, uint32_t line)
{
    // The line has no end event, so a bark cannot set off the fight start or the teleport-out.
    RogueSteps::append(customNode(logic, event), Flow::dialogue(line));
}

// 17 and 18. Reinforcements at the room's clearing, one a second.
G::ValueWord clearingGroup() { return G::ValueWord{RoomNames::currentRoomClearingHash(), 0}; }

void buildReinforcements(G::CLevelLogic* logic, uint32_t event, const char* actor, int32_t count)
{
    StepList steps;
    // The loop runs at build time and writes out a spawn, buff, clear and delay per actor: a count
    // of 3 spawns at about 0, 1 and 2 s, and a count of 0 leaves an empty list. Clearing in each
    // round keeps the next buff off the actors already spawned.
    for (int32_t i = 0; i < count; ++i) {
        G::LevelSpawnActorParams params;
        params.setActor(Archetype::kAIActor, actor);
        G::TypedValue32 group;
        // A callback instead of a fixed hash, so the group comes from the current room at the time
        // it is asked for.
        group.setCallback(&clearingGroup);
        params.spawnAtLocatorGroupCount(group, G::makeIntValue(1), true);
        params.setTeam(G::makeIntValue(0));
        params.addToActorSet();
        steps << spawnBlock(params) << EncounterSteps::applyNamed("Buff_EnemyActor") << RogueSteps::clearSelection()
              << RogueSteps::delay(1.0f);
    }
    setList(customNode(logic, event), steps);
}

// 19. The enrage's cinematic is over.
void buildEnrageDone(G::CLevelLogic* logic)
{
    StepList steps;
    // The statistic is keyed by the hash of the boss actor's name, the same key isFirstVictory
    // uses for the kill count.
    steps << Flow::selectHeroes() << Flow::incPlayerStatKeyed(kStatHasSeenEnrage, hashFnv1a(kBossActor))
          << TutorialSteps::cancelBuff("Buff_Cinematic_LockActor") << RogueSteps::clearSelection()
          << Flow::dialogue(kLineEnrage);
    setList(customNode(logic, kEnrageCinematicDone), steps);
}

// Not const, because linkDefinitions takes a span of mutable nodes.
std::array<G::DefinitionListNode, 4> gLinks{{
    {kName, &levelLogicThunk<&build>, nullptr},
    {"Zorva_Island1_Exit", &levelLogicThunk<&buildIslandExit1>, nullptr},
    {"Zorva_Island2_Exit", &levelLogicThunk<&buildIslandExit2>, nullptr},
    {kAddsLogic, &levelLogicThunk<&buildSpawnAdds>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // Runs during static initialization, whose order across translation units is not fixed, so
        // the statics are initialized explicitly before linking. gLinks is defined above gLinker
        // and is therefore ready by then.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};
UnitLinker gLinker;

} // namespace

// A view of the static array, valid for the program's life; the caller owns nothing.
std::span<const G::DefinitionListNode> links() { return gLinks; }

void buildSpawnAdds(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    {
        StepList steps;
        steps << RogueSteps::raise(kAddsCleanup, false);
        setList(customNode(logic, kAllEnemiesDefeated), steps);
    }
    // Both requests get the same spawn list, built separately for each.
    for (const uint32_t request : {kInitialAdds, kFinalAdds}) {
        StepList steps;
        steps << RogueSteps::behaviorList(
            EncounterHelpers::spawnProfileNearTrackedPlayers(kAddsProfile, 1, 0, 4.0f, 10.0f, 360.0f, 1.0f, 0.0f));
        setList(customNode(logic, request), steps);
    }
    // destroyThis comes last because it ends this logic; the enemies must already have their
    // despawn buff.
    StepList cleanup;
    cleanup << RogueSteps::selectFiltered(&ActorQueryPresets::enemies) << EncounterSteps::applyNamed("Buff_GracefulDespawn")
            << RogueSteps::destroyThis();
    setList(customNode(logic, kAddsCleanup), cleanup);
}

bool isFirstVictory()
{
    // The count is a float, so it is rounded before comparing. 0 and 2 both answer false, so the
    // current kill must already be counted when this is asked.
    return std::lround(PlayerProgression::attributeForKey(kStatBossKills, hashFnv1a(kBossActor))) == 1;
}

void build(G::CLevelLogic* logic)
{
    // A null logic is left alone. Otherwise the lists are only attached here, and their steps wait
    // for the events.
    if (!logic)
        return;
    buildStart(logic);
    buildGuide(logic);
    buildCrossed(logic);
    buildArrival(logic);
    buildVictory(logic);
    buildHeroReady(logic);
    buildDialogueDone(logic);
    buildShadowPhase(logic);
    buildTeleportedOut(logic);
    buildSlowMotion(logic, kEnrageSlowMotion, &SloMo::shortBlocks);
    buildSlowMotion(logic, kHardEnrageSlowMotion, &SloMo::mediumBlocks);
    for (const Bark& bark : kBarks)
        buildLine(logic, bark.mEvent, bark.mLine);
    buildReinforcements(logic, kSpawnThornSoldiers, kSoldierActor, 3);
    buildReinforcements(logic, kSpawnNibbots, kNibbotActor, 4);
    buildEnrageDone(logic);
}

} // namespace Kiv::Solvane::ZorvaEncounter
