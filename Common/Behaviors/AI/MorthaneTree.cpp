// The final boss: keeps close, cycles four shadow moves by attunement and
// phase behind a real-time gate, strikes, and reports its phase-2 health
// threshold to the encounter once.
#include "Common/Behaviors/AI/BossPatterns.h"
#include "Common/Behaviors/AI/BossTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

namespace {

constexpr const char* kPhase1 = "Buff_Boss_Morthane_P1";
constexpr const char* kPhase3 = "Buff_Boss_Morthane_P3";
constexpr const char* kDontDash = "Buff_DontDash_Marker";

// Both the cycle test and the reset loop over this list. A slot added to the table in
// addShadowMoves has to be added here too, or its flag would not be cleared with the others.
constexpr uint32_t kSlotKeys[] = {kMorthaneFractureUsedKey, kMorthaneGraspUsedKey, kMorthaneChargeUsedKey,
                                  kMorthanePursuitUsedKey};

// An unmarked enemy within the range, nearest first.
SelectTargetNode* addEnemy(BehaviorTreeBuilder& builder, float range)
{
    auto* node = add<SelectTargetNode>(builder);
    node->setEnemies(true, false);
    node->setExcludedBuff("Buff_Marker_DoNotTarget");
    node->setRadius(constant(range));
    return node;
}

// Flag and counter change together. Since a branch requires its flag to be 0 before spending, the
// counter equals the number of flags set, and four spent slots give the 4 that addCycleReset looks
// for.
void addSpendSlot(BehaviorTreeBuilder& builder, uint32_t slotKey)
{
    addSetInt(builder, slotKey, 1);
    addAddInt(builder, kMorthaneShadowMovesUsedKey, 1);
}

// One row of the shadow move table: the flag that marks the slot as used, the target range, the
// buff that unlocks the attuned ability, and the two ability names.
struct ShadowSlot {
    uint32_t mSlotKey;
    float mRange;
    const char* mpAttunement;
    const char* mpAttuned;
    const char* mpPlain; // null: the slot is spent without a move (not in phase 3)
};

// One shadow slot: the attuned move when attuned and playable, else the
// plain one, else (no plain form) spend the slot outside phase 3 and fail.
void addShadowMoveBranch(BehaviorTreeBuilder& builder, const ShadowSlot& slot)
{
    open<SequenceNode>(builder);
    addIntEquals(builder, 0, slot.mSlotKey);
    // Selecting the enemy before anything is spent keeps the slot open when nobody is in reach.
    // With a range of 30 and the nearest enemy at 35, the branch fails here and the flag stays 0.
    addEnemy(builder, slot.mRange)->setAllowUntargetable();
    addPointAtTarget(builder);
    open<SelectorNode>(builder);

    open<SequenceNode>(builder);
    addHolds(builder, slot.mpAttunement);
    addEnemy(builder, slot.mRange)->setAllowUntargetable();
    addPlayOnTarget(builder, slot.mpAttuned);
    // Spending follows the play, so an attuned move that fails to play leaves the slot unspent and
    // the selector goes on to the alternative below.
    addSpendSlot(builder, slot.mSlotKey);
    close(builder);

    if (slot.mpPlain) {
        open<SequenceNode>(builder);
        addPlayOnTarget(builder, slot.mpPlain);
        addSpendSlot(builder, slot.mSlotKey);
        close(builder);
    } else {
        // The slot is spent, yet the branch still reports failure, so the selectors above can go
        // on to another shadow move or a strike instead of treating this as an action. In phase 3
        // the inner sequence stops at its first check, and the slot stays open until its attuned
        // move plays.
        open<FailerNode>(builder);
        open<SequenceNode>(builder);
        addNotHolds(builder, kPhase3);
        addSpendSlot(builder, slot.mSlotKey);
        close(builder);
        close(builder);
    }

    close(builder);
    close(builder);
}

void addResetSlots(BehaviorTreeBuilder& builder)
{
    for (uint32_t key : kSlotKeys)
        addSetInt(builder, key, 0);
    addSetInt(builder, kMorthaneShadowMovesUsedKey, 0);
}

void addSetUp(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    open<SequenceNode>(builder);
    // Sets the flags and the counter before the later blocks of the root sequence read them.
    // OnceNode keeps this from wiping a cycle in progress on later ticks.
    addResetSlots(builder);
    addSetInt(builder, kMorthanePhase2TransitionSentKey, 0);
    close(builder);
    close(builder);
    close(builder);
}

void addCycleReset(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    openCooldown(builder, false, 0.2f, 0.3f);
    open<SequenceNode>(builder);
    // A new cycle needs all four flags at 1 and the counter at 4. With three slots used, the
    // sequence stops at the open one and nothing is cleared.
    for (uint32_t key : kSlotKeys)
        addIntEquals(builder, 1, key);
    addIntEquals(builder, 4, kMorthaneShadowMovesUsedKey);
    open<SequenceNode>(builder);
    addResetSlots(builder);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

void addShadowMoves(BehaviorTreeBuilder& builder)
{
    static constexpr ShadowSlot kSlots[] = {
        {kMorthaneFractureUsedKey, 30.0f, "Buff_SpiritualAttunement_Fire", "Morthane_Blink_ToShadowFracture_Attuned",
         nullptr},
        {kMorthaneGraspUsedKey, 30.0f, "Buff_SpiritualAttunement_Zhelk", "Boss_Morthane_ShadowGrasp_Attuned",
         "Boss_Morthane_ShadowGrasp"},
        {kMorthaneChargeUsedKey, 30.0f, "Buff_SpiritualAttunement_Astral", "Boss_Morthane_ShadowCharge_Attuned",
         nullptr},
        {kMorthanePursuitUsedKey, 20.0f, "Buff_SpiritualAttunement_Water", "Morthane_Blink_ToShadowPursuit_Attuned",
         "Morthane_Blink_ToShadowPursuit"},
    };
    // No SucceederNode here, unlike the other blocks: the parent is the selector that also holds
    // the strikes, and a forced success would keep them from being reached whenever no shadow move
    // was made.
    openRealTimeGate(builder, 10.0f, 14.0f);
    open<SequenceNode>(builder);
    addNotHolds(builder, "Buff_Engaged");
    // Either phase buff will do. With neither held, the selector fails, no shadow move is made and
    // the strikes get their turn.
    open<SelectorNode>(builder);
    addHolds(builder, kPhase1);
    addHolds(builder, kPhase3);
    close(builder);
    addIntGreater(builder, 4, kMorthaneShadowMovesUsedKey);
    open<RandomSelectorNode>(builder);
    for (const ShadowSlot& slot : kSlots)
        addShadowMoveBranch(builder, slot);
    close(builder);
    close(builder);
    close(builder);
}

// A strike: its conditions, then the play.
void openStrike(BehaviorTreeBuilder& builder) { open<SequenceNode>(builder); }

void addStrikes(BehaviorTreeBuilder& builder)
{
    // The entries overlap in range on purpose of choice: at 4.6 a slash, a double strike, a spin
    // kick and a lunge can all qualify, while at 7 the short ones drop out and the lunge, leap or
    // attuned kick remain.
    open<RandomSelectorNode>(builder);

    openStrike(builder);
    addEnemy(builder, 4.5f)->excludeInFront();
    addPlayOnTarget(builder, "Boss_Morthane_BackAttack");
    close(builder);

    openStrike(builder);
    addHolds(builder, "Buff_SpiritualAttunement_Ninja");
    addEnemy(builder, 12.0f);
    addPlayOnTarget(builder, "Boss_Morthane_ShadowKick");
    close(builder);

    openStrike(builder);
    addEnemy(builder, 4.8f);
    addPlayOnTarget(builder, "Boss_Morthane_Slash");
    close(builder);

    openStrike(builder);
    addEnemy(builder, 4.8f);
    addPlayOnTarget(builder, "Boss_Morthane_DoubleStrike");
    close(builder);

    openStrike(builder);
    addEnemy(builder, 5.0f);
    addPlayOnTarget(builder, "Boss_Morthane_SpinKick");
    close(builder);

    openStrike(builder);
    addNotHolds(builder, kDontDash);
    addEnemy(builder, 10.0f)->setMinDistance(constant(4.5f));
    addPlayOnTarget(builder, "Boss_Morthane_Lunge");
    close(builder);

    openStrike(builder);
    // Both leaps share one entry, so the random choice counts them once. Their phase 3 checks are
    // opposites, so at most one can pass, and the dash marker blocks either.
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addNotHolds(builder, kDontDash);
    addHolds(builder, kPhase3);
    addEnemy(builder, 20.0f);
    addPlayOnTarget(builder, "Morthane_Leap_Attack_Phase3");
    close(builder);
    open<SequenceNode>(builder);
    addNotHolds(builder, kPhase3);
    addNotHolds(builder, kDontDash);
    addEnemy(builder, 20.0f);
    addPlayOnTarget(builder, "Morthane_Leap_Attack");
    close(builder);
    close(builder);
    close(builder);

    close(builder);
}

} // namespace

void buildBossMorthaneTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    addSetUp(builder);
    addBossApproachBlock(builder, kMorthaneApproach);
    // Placed ahead of the shadow moves so that a finished cycle can be reopened before they check
    // their flags in the same pass.
    addCycleReset(builder);
    // The sent key is zeroed once in addSetUp and left alone by addResetSlots, so a new shadow
    // move cycle does not clear it.
    addHealthEventPattern(builder, {0.2f, 0.2f, nullptr, kPhase1, 0.1f, kMorthanePhase2TransitionSentKey,
                                    "Boss_Morthane_Phase2_Transition"});
    open<SucceederNode>(builder);
    // Shadow moves take precedence: when one plays, the selector is done and no strike is tried in
    // that pass.
    open<SelectorNode>(builder);
    addShadowMoves(builder);
    addStrikes(builder);
    close(builder);
    close(builder);
}

} // namespace Kiv::Solvane
