// Ruzz: turns to its first enemy, marks its spawn threshold with a buff on
// itself, enrages once, attacks by distance band and keeps close.
#include "Common/Behaviors/AI/BossPatterns.h"
#include "Common/Behaviors/AI/BossTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"
#include "KivGameplay/Common/Behavior/BuffNodes.h"

#include <iterator>

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

namespace {

// Until it succeeds: clear the flag, find an enemy within 100, turn to it.
void addFirstSighting(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    open<SequenceNode>(builder);
    addSetInt(builder, kRuzzThresholdAppliedKey, 0);
    addUnmarkedEnemies(builder, 100.0f);
    add<FaceTargetNode>(builder);
    close(builder);
    close(builder);
    close(builder);
}

// Once: at or below 0.92 health the threshold buff goes on the boss.
void addSpawnThreshold(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    open<SequenceNode>(builder);
    addIntEquals(builder, 0, kRuzzThresholdAppliedKey);
    openCooldown(builder, false, 0.5f, 0.5f);
    open<SequenceNode>(builder);
    add<TargetSelfNode>(builder)->setMaxFraction(0.92f);
    add<ApplyBuffNode>(builder)->setBuff("Buff_Boss_Ruzz_BelowNibbotIntervalSpawnThreshold");
    addSetInt(builder, kRuzzThresholdAppliedKey, 1);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

// Once: at or below 0.55 health, the enrage on an enemy within 60.
void addEnrage(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    openCooldown(builder, false, 0.5f, 0.5f);
    open<SequenceNode>(builder);
    add<TargetSelfNode>(builder)->setMaxFraction(0.55f);
    addUnmarkedEnemies(builder, 60.0f);
    addPlayOnTarget(builder, "Ruzz_EnrageAbility");
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

void addAttacks(BehaviorTreeBuilder& builder)
{
    static const char* const kClose[] = {"Ruzz_Basic_2", "Ruzz_Leap", "Ruzz_Basic_1", "Ruzz_Croak",
                                         "Ruzz_Attack4_NoHop"};
    static const char* const kNear[] = {"Ruzz_Leap", "Ruzz_Basic_1", "Ruzz_SawRun", "Ruzz_Mortar", "Ruzz_Attack4"};
    static const char* const kMiddle[] = {"Ruzz_SawRun", "Ruzz_Mortar", "Ruzz_Attack4"};
    static const char* const kFar[] = {"Ruzz_SawRun", "Ruzz_Attack4"};

    open<SucceederNode>(builder);
    openCooldown(builder, false, 0.8f, 1.2f);
    open<SelectorNode>(builder);
    addAttackBand(builder, std::nullopt, 4.0f, AttackBandAbilities{kClose, std::size(kClose)});
    addAttackBand(builder, 4.0f, 9.0f, AttackBandAbilities{kNear, std::size(kNear)});
    addAttackBand(builder, 9.0f, 15.0f, AttackBandAbilities{kMiddle, std::size(kMiddle)});
    addAttackBand(builder, 15.0f, 60.0f, AttackBandAbilities{kFar, std::size(kFar)});
    close(builder);
    close(builder);
    close(builder);
}

} // namespace

void buildRuzzDefaultTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    addFirstSighting(builder);
    addSpawnThreshold(builder);
    addEnrage(builder);
    addAttacks(builder);
    addBossApproachBlock(builder, kRuzzApproach);
}

} // namespace Kiv::Solvane
