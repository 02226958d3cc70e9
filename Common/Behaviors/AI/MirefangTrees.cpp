// The water boss. The compact tree turns to its first enemy, charges or
// whirls every 2 s and keeps close. The full fight waits for the intro
// narrative, fights in three phases, and at 66 % and 33 % health walks to
// the boss-room entrance, dives and repeats ambush dives until one ends in
// a collision, or in the water once the dive count reached its limit.
#include "Common/Behaviors/AI/BossPatterns.h"
#include "Common/Behaviors/AI/BossTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"
#include "KivGameplay/Common/Behavior/BuffNodes.h"

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

namespace {

constexpr const char* kNarrativeWait = "Buff_Boss_NarrativeWait";
constexpr const char* kWaves = "Buff_Boss_Mirefang_Variant_Waves";
constexpr const char* kPhase1 = "Buff_Boss_Mirefang_Phase1";
constexpr const char* kPhase2 = "Buff_Boss_Mirefang_Phase2";
constexpr const char* kPhase3 = "Buff_Boss_Mirefang_Phase3";
constexpr const char* kEnrage = "Buff_Boss_Mirefang_Enrage";
constexpr const char* kRangeSuppressor = "Buff_Boss_Mirefang_RangeSuppressor";
constexpr const char* kClearStateBuffs = "Mire_Ambush_ClearStateBuffs";
constexpr const char* kAmbushSetup = "Mirefang_Ambush_Setup";
constexpr const char* kBossRoomEntrance = "ch1BossRoom_In";

// The approach queries: enemies (untargetable ones too) within the range.
SelectTargetNode* addApproachQuery(BehaviorTreeBuilder& builder, float range)
{
    return addUnmarkedEnemies(builder, range)->setIncludeNeutral(false)->setAllowUntargetable();
}

// Unless an enemy is within 3.5, walk to a point by the nearest within 100.
void addCloseIn(BehaviorTreeBuilder& builder)
{
    open<SequenceNode>(builder);
    open<InverterNode>(builder);
    addApproachQuery(builder, 3.5f);
    close(builder);
    addApproachQuery(builder, 100.0f);
    addPointBesideTarget(builder, 2.5f, 1.0f);
    addMove(builder);
    close(builder);
}

// Unless locked in place: the contact sequence, else the close-in.
void addApproach(BehaviorTreeBuilder& builder, float cooldownMin, float cooldownMax, bool faceInContact)
{
    open<SucceederNode>(builder);
    openCooldown(builder, false, cooldownMin, cooldownMax);
    open<SequenceNode>(builder);
    addNotHolds(builder, "Buff_LockMovement");
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addUnmarkedEnemies(builder, 1.0f);
    if (faceInContact)
        add<FaceTargetNode>(builder);
    close(builder);
    addCloseIn(builder);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

void addPlay(BehaviorTreeBuilder& builder, const char* ability, bool checked = true)
{
    auto* node = add<PlayAbilityNode>(builder);
    node->setAbilityName(ability);
    if (checked)
        node->checkReady();
}

void addApply(BehaviorTreeBuilder& builder, const char* buff) { add<ApplyBuffNode>(builder)->setBuff(buff); }

void addCancel(BehaviorTreeBuilder& builder, const char* buff) { add<CancelBuffNode>(builder)->setName(buff); }

void addRaise(BehaviorTreeBuilder& builder, const char* event) { add<RaiseLevelEventNode>(builder)->setName(event); }

// Three children of the open sequence: the nearest enemy (untargetable ones
// too) within the range, the goal point on it, the play on it or there.
enum class Aim { kOnTarget, kAtPoint };

void addMirefangStrike(BehaviorTreeBuilder& builder, float minRange, float maxRange, const char* ability, Aim aim)
{
    addUnmarkedEnemies(builder, maxRange, minRange)->setAllowUntargetable();
    addPointAtTarget(builder);
    if (aim == Aim::kOnTarget)
        addPlayOnTarget(builder, ability);
    else
        addPlayAtPoint(builder, ability);
}

// ------------------------------------------------------------ full fight

void addInitialisation(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    open<SequenceNode>(builder);
    addSetInt(builder, kAmbushDiveLimitKey, 3);
    for (uint32_t key : {kIntroNarrativeDoneKey, kIntroNarrativeSeenKey, kAmbushDiveCountKey, kAmbushActiveKey,
                         kAmbushDiveUnderwayKey, kAmbushStage1DoneKey, kAmbushStage2DoneKey})
        addSetInt(builder, key, 0);
    close(builder);
    close(builder);
    close(builder);
}

// Seen with the narrative-wait buff, then without it: the intro is over.
void addNarrativeGate(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    open<SequenceNode>(builder);
    addIntEquals(builder, 0, kIntroNarrativeDoneKey);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addIntEquals(builder, 0, kIntroNarrativeSeenKey);
    addHolds(builder, kNarrativeWait);
    addSetInt(builder, kIntroNarrativeSeenKey, 1);
    close(builder);
    open<SequenceNode>(builder);
    addIntEquals(builder, 1, kIntroNarrativeSeenKey);
    addNotHolds(builder, kNarrativeWait);
    addSetInt(builder, kIntroNarrativeDoneKey, 1);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

// One ambush stage: at the health, walk to the entrance, dive, switch the
// phase buffs, start the ambush.
void addStage(BehaviorTreeBuilder& builder, float health, uint32_t doneKey, bool second)
{
    open<SequenceNode>(builder);
    addNotHolds(builder, kWaves);
    add<TargetSelfNode>(builder)->setMaxFraction(health);
    addIntEquals(builder, 0, doneKey);
    addRaise(builder, "LevelEvent_Mirefang_AmbushDiveNarrative");
    add<MoveToLocatorNode>(builder)->mpLocatorName = kBossRoomEntrance;
    addPlay(builder, "Mirefang_DiveIntoWater");
    open<SucceederNode>(builder);
    open<SequenceNode>(builder);
    addCancel(builder, kPhase1);
    if (second) {
        addCancel(builder, kPhase2);
        addApply(builder, kPhase3);
    } else {
        addApply(builder, kPhase2);
    }
    close(builder);
    close(builder);
    addRaise(builder, "LevelEvent_Mirefang_AmbushStage_Start");
    addSetInt(builder, kAmbushActiveKey, 1);
    addSetInt(builder, doneKey, 1);
    close(builder);
}

void addAmbushEntry(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    open<SequenceNode>(builder);
    addIntEquals(builder, 0, kAmbushActiveKey);
    open<SelectorNode>(builder);
    addStage(builder, 0.66f, kAmbushStage1DoneKey, false);
    addStage(builder, 0.33f, kAmbushStage2DoneKey, true);
    close(builder);
    close(builder);
    close(builder);
}

// A new ambush dive: play the set-up, count it, mark it under way.
void addDive(BehaviorTreeBuilder& builder)
{
    addPlay(builder, kAmbushSetup);
    addAddInt(builder, kAmbushDiveCountKey, 1);
    addSetInt(builder, kAmbushDiveUnderwayKey, 1);
}

// Block F: enrage, chase lunge, charge, else a random melee option.
void addAttacks(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    openCooldown(builder, false, 0.1f, 0.3f);
    open<SelectorNode>(builder);

    // F.1 enrage.
    open<SequenceNode>(builder);
    addNotHolds(builder, kEnrage);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addNotHolds(builder, kWaves);
    addHolds(builder, kPhase3);
    addMirefangStrike(builder, 0.0f, 13.0f, "Mirefang_Enrage", Aim::kOnTarget);
    close(builder);
    open<SequenceNode>(builder);
    addHolds(builder, kWaves);
    add<TargetSelfNode>(builder)->setMaxFraction(0.5f);
    addMirefangStrike(builder, 0.0f, 13.0f, "Mirefang_Enrage", Aim::kOnTarget);
    addCancel(builder, kPhase1);
    addCancel(builder, kPhase2);
    addApply(builder, kPhase3);
    close(builder);
    close(builder);
    close(builder);

    // F.2 chase lunge.
    open<SequenceNode>(builder);
    open<SelectorNode>(builder);
    addHolds(builder, "Buff_Boss_Mirefang_HardMode");
    addHolds(builder, kEnrage);
    close(builder);
    addHolds(builder, "Buff_Boss_Mirefang_PostZorva");
    addMirefangStrike(builder, 8.0f, 40.0f, "Mirefang_ChaseLunge", Aim::kOnTarget);
    close(builder);

    // F.3 charge.
    open<SequenceNode>(builder);
    addNotHolds(builder, kRangeSuppressor);
    addMirefangStrike(builder, 0.0f, 9.5f, "Mirefang_Charge", Aim::kOnTarget);
    close(builder);

    // F.4 melee.
    open<RandomSelectorNode>(builder);
    open<SequenceNode>(builder);
    addMirefangStrike(builder, 0.0f, 5.0f, "Mirefang_Pummel", Aim::kOnTarget);
    close(builder);
    open<SequenceNode>(builder);
    addHolds(builder, kEnrage);
    addMirefangStrike(builder, 0.0f, 5.0f, "Mirefang_FootSlam", Aim::kOnTarget);
    close(builder);
    open<SequenceNode>(builder);
    addNotHolds(builder, kPhase1);
    addMirefangStrike(builder, 0.0f, 6.5f, "Mirefang_Whirlwind", Aim::kOnTarget);
    close(builder);
    open<SequenceNode>(builder);
    addNotHolds(builder, kEnrage);
    open<SelectorNode>(builder);
    addNotHolds(builder, kPhase1);
    addHolds(builder, kWaves);
    close(builder);
    addNotHolds(builder, kPhase3);
    addNotHolds(builder, kRangeSuppressor);
    addMirefangStrike(builder, 0.0f, 20.0f, "Mirefang_Growl", Aim::kAtPoint);
    close(builder);
    open<SequenceNode>(builder);
    addMirefangStrike(builder, 0.0f, 4.0f, "Mirefang_Bite", Aim::kAtPoint);
    close(builder);
    close(builder);

    close(builder); // selector
    close(builder); // cooldown
    close(builder); // succeeder
}

void addDiveLoopAndFight(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    open<SequenceNode>(builder);
    addIntEquals(builder, 1, kIntroNarrativeDoneKey);
    open<SelectorNode>(builder);

    // The dive ended in a collision: the ambush is over.
    open<SequenceNode>(builder);
    addIntEquals(builder, 1, kAmbushActiveKey);
    addIntEquals(builder, 1, kAmbushDiveUnderwayKey);
    addHolds(builder, "Mirefang_Ambush_EndedInCollision");
    addSetInt(builder, kAmbushDiveCountKey, 0);
    addSetInt(builder, kAmbushActiveKey, 0);
    addSetInt(builder, kAmbushDiveUnderwayKey, 0);
    addPlay(builder, kClearStateBuffs, false);
    close(builder);

    // The dive ended in the water: surface at the limit, else dive again.
    open<SequenceNode>(builder);
    addIntEquals(builder, 1, kAmbushActiveKey);
    addIntEquals(builder, 1, kAmbushDiveUnderwayKey);
    addHolds(builder, "Mirefang_Ambush_EndedInWater");
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    add<CompareNode>(builder)
        ->setLeftVariable(kAmbushDiveCountKey)
        ->setRightVariable(kAmbushDiveLimitKey)
        ->opGreaterOrEqual();
    addPlay(builder, "Mirefang_DiveOutOfWater");
    addSetInt(builder, kAmbushDiveCountKey, 0);
    addSetInt(builder, kAmbushActiveKey, 0);
    close(builder);
    open<SequenceNode>(builder);
    addDive(builder);
    close(builder);
    close(builder);
    addSetInt(builder, kAmbushDiveUnderwayKey, 0);
    addPlay(builder, kClearStateBuffs, false);
    close(builder);

    // Between dives: start the next one.
    open<SequenceNode>(builder);
    addIntEquals(builder, 1, kAmbushActiveKey);
    addIntEquals(builder, 0, kAmbushDiveUnderwayKey);
    addDive(builder);
    close(builder);

    // No ambush: fight.
    open<SequenceNode>(builder);
    addIntEquals(builder, 0, kAmbushActiveKey);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addAttacks(builder);
    addApproach(builder, 0.3f, 0.4f, false);
    close(builder);
    close(builder);
    close(builder);

    close(builder); // selector
    close(builder); // sequence
    close(builder); // succeeder
}

} // namespace

void buildMirefangTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);

    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    open<SequenceNode>(builder);
    addUnmarkedEnemies(builder, 100.0f);
    add<FaceTargetNode>(builder);
    close(builder);
    close(builder);
    close(builder);

    open<SucceederNode>(builder);
    openCooldown(builder, false, 2.0f, 2.0f);
    open<RandomSelectorNode>(builder);
    open<SequenceNode>(builder);
    addUnmarkedEnemies(builder, 12.0f);
    addPointAtTarget(builder);
    addPlayOnTarget(builder, "Mirefang_Charge");
    close(builder);
    open<SequenceNode>(builder);
    addUnmarkedEnemies(builder, 7.0f);
    addPointAtTarget(builder);
    addPlayOnTarget(builder, "Mirefang_Whirlwind");
    close(builder);
    close(builder);
    close(builder);
    close(builder);

    addApproach(builder, 0.2f, 0.2f, true);
}

void buildMirefangAmbushTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    addInitialisation(builder);
    addNarrativeGate(builder);
    addAmbushEntry(builder);
    addDiveLoopAndFight(builder);
}

} // namespace Kiv::Solvane
