// The two bosses of the shared fight. Both read the encounter's phase
// buffs: in phase 1 they approach and attack with their phase-1 moves and
// report their injured threshold once the health bar is up; in phase 2 they
// stand; in phase 3 they approach and attack with their phase-3 moves.
#include "Common/Behaviors/AI/BossPatterns.h"
#include "Common/Behaviors/AI/BossTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"

#include <iterator>

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

namespace {

constexpr const char* kWaitForHealthBar = "Buff_Phase1_TWFight_WaitForHealthBar";
constexpr const char* kPhase1 = "Buff_Phase1_TWFight";
constexpr const char* kPhase3 = "Buff_Phase3_TWFight";

// Once an enemy is within 100, the injured flag starts at 0.
void addSetUp(BehaviorTreeBuilder& builder, uint32_t flagKey)
{
    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    open<SequenceNode>(builder);
    addUnmarkedEnemies(builder, 100.0f);
    addSetInt(builder, flagKey, 0);
    close(builder);
    close(builder);
    close(builder);
}

// The opening of an attack branch: a throttle over a one-sequence selector
// that needs the boss free of "Buff_Engaged" and in the phase.
void openAttackBranch(BehaviorTreeBuilder& builder, float throttleMin, float throttleMax, const char* phase)
{
    open<SucceederNode>(builder);
    openCooldown(builder, false, throttleMin, throttleMax);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addNotHolds(builder, "Buff_Engaged");
    addHolds(builder, phase);
}

void closeAttackBranch(BehaviorTreeBuilder& builder)
{
    close(builder); // sequence
    close(builder); // selector
    close(builder); // throttle
    close(builder); // succeeder
}

// Tazlo's move: an enemy within reach (untargetable ones too), then the play.
struct TazloMove {
    float mReach;
    const char* mpAbility;
};

void addTazloMoves(BehaviorTreeBuilder& builder, const TazloMove* moves, size_t count)
{
    open<RandomSelectorNode>(builder);
    for (size_t i = 0; i < count; ++i) {
        open<SequenceNode>(builder);
        addUnmarkedEnemies(builder, moves[i].mReach)->setAllowUntargetable();
        addPlayOnTarget(builder, moves[i].mpAbility);
        close(builder);
    }
    close(builder);
}

// A plain random choice of plays; `atPoint` marks those aimed at the goal
// point.
struct Shot {
    const char* mpAbility;
    bool mbAtPoint;
};

void addShots(BehaviorTreeBuilder& builder, const Shot* shots, size_t count)
{
    open<RandomSelectorNode>(builder);
    for (size_t i = 0; i < count; ++i) {
        if (shots[i].mbAtPoint)
            addPlayAtPoint(builder, shots[i].mpAbility);
        else
            addPlayOnTarget(builder, shots[i].mpAbility);
    }
    close(builder);
}

} // namespace

void buildBossTazloTree(BehaviorTreeBuilder& builder, const char*)
{
    static constexpr TazloMove kPhase3Moves[] = {
        {7.0f, "Tazlo_Attack"},
        {13.0f, "Tazlo_PowerSlide_Attack"},
        {12.0f, "Tazlo_Chase"},
        {5.0f, "Tazlo_AttackFinisher_Enraged"},
    };
    static constexpr TazloMove kPhase1Moves[] = {
        {7.0f, "Tazlo_Attack"},
        {13.0f, "Tazlo_PowerSlide_Attack"},
        {5.0f, "Tazlo_AttackFinisher"},
    };

    root<SequenceNode>(builder);
    addSetUp(builder, kTazloInjuredEventSentKey);
    addBossApproachBlock(builder, kTazloApproach);
    addHealthEventPattern(builder, {0.2f, 0.2f, kWaitForHealthBar, kPhase1, 0.5f, kTazloInjuredEventSentKey,
                                    "CompletePhase1_TazloInjured"});

    openAttackBranch(builder, 1.0f, 1.5f, kPhase3);
    addUnmarkedEnemies(builder, 12.0f)->setAllowUntargetable();
    addPointAtTarget(builder);
    addTazloMoves(builder, kPhase3Moves, std::size(kPhase3Moves));
    closeAttackBranch(builder);

    openAttackBranch(builder, 2.0f, 2.0f, kPhase1);
    addUnmarkedEnemies(builder, 20.0f)->setAllowUntargetable();
    addTazloMoves(builder, kPhase1Moves, std::size(kPhase1Moves));
    closeAttackBranch(builder);
}

void buildBossWendolvastTree(BehaviorTreeBuilder& builder, const char*)
{
    static constexpr Shot kCloseShots[] = {
        {"Boss_Wendolvast_FireBarrage", true},
        {"Boss_Wendolvast_FireBarrage", true},
        {"Boss_Wendolvast_BigShot", false},
        {"Boss_Wendolvast_Minigun", false},
    };
    static constexpr Shot kFarShots[] = {
        {"Boss_Wendolvast_Minigun", false},       {"Boss_Wendolvast_Minigun", false},
        {"Boss_Wendolvast_Minigun_Spread", false}, {"Boss_Wendolvast_BigShot", false},
        {"Boss_Wendolvast_BigShot", false},       {"Wendolvast_PowerBounce_Attack", false},
        {"Boss_Wendolvast_FireBarrage", false},   {"Boss_Wendolvast_FireBarrage", false},
        {"Boss_Wendolvast_FireBarrage", false},
    };
    static constexpr Shot kPhase1Shots[] = {
        {"Wendolvast_PowerBounce_Attack", false},
        {"Boss_Wendolvast_Minigun", false},
        {"Boss_Wendolvast_Minigun", false},
        {"Boss_Wendolvast_Minigun_Spread", false},
    };

    root<SequenceNode>(builder);
    addSetUp(builder, kWendolvastInjuredEventSentKey);
    addBossApproachBlock(builder, kWendolvastApproach);
    addHealthEventPattern(builder, {0.2f, 0.3f, kWaitForHealthBar, kPhase1, 0.5f, kWendolvastInjuredEventSentKey,
                                    "CompletePhase1_WendolvastInjured"});

    // Phase 3: an enemy close by first, else one farther off.
    openAttackBranch(builder, 1.0f, 1.5f, kPhase3);
    addUnmarkedEnemies(builder, 4.0f);
    addPointAtTarget(builder);
    addShots(builder, kCloseShots, std::size(kCloseShots));
    close(builder);
    open<SequenceNode>(builder);
    addNotHolds(builder, "Buff_Engaged");
    addHolds(builder, kPhase3);
    addUnmarkedEnemies(builder, 20.0f);
    addPointAtTarget(builder);
    addShots(builder, kFarShots, std::size(kFarShots));
    closeAttackBranch(builder);

    openAttackBranch(builder, 2.0f, 2.0f, kPhase1);
    addUnmarkedEnemies(builder, 20.0f);
    addPointAtTarget(builder);
    addShots(builder, kPhase1Shots, std::size(kPhase1Shots));
    closeAttackBranch(builder);
}

} // namespace Kiv::Solvane
