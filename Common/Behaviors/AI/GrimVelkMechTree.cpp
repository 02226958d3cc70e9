// The GrimVelk mech: an intro on its first enemy, an enrage and two
// narrative lines at health thresholds, attacks by distance band, and an
// approach that holds, walks or jets by the nearest enemy's distance.
#include "Common/Behaviors/AI/BossPatterns.h"
#include "Common/Behaviors/AI/BossTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"
#include "KivGameplay/Common/Behavior/BuffNodes.h"

#include <iterator>

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

namespace {

constexpr float kRepathDelay = 2.0f;

void addWalk(BehaviorTreeBuilder& builder)
{
    addPointBesideTarget(builder, 2.5f, 1.0f);
    add<MoveToInterestNode>(builder)->setRepathInterval(kRepathDelay);
}

SelectTargetNode* addApproachQuery(BehaviorTreeBuilder& builder, float range)
{
    return addUnmarkedEnemies(builder, range)->setIncludeNeutral(false)->setAllowUntargetable();
}

// Turn to the nearest enemy within 100 and play the intro once at its
// position. The goal point is taken on the enemy first: without it the
// intro could never be played and the boss would turn on every tick.
void addIntro(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    open<SequenceNode>(builder);
    addUnmarkedEnemies(builder, 100.0f);
    add<FaceTargetNode>(builder);
    addPointAtTarget(builder);
    addPlayAtPoint(builder, "GrimVelkMech_Intro");
    close(builder);
    close(builder);
    close(builder);
}

// Once, tried every 0.5 s: the sequence's children come from `fill`.
template <class Fill>
void addOnceEvery(BehaviorTreeBuilder& builder, Fill fill)
{
    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    openCooldown(builder, false, 0.5f, 0.5f);
    open<SequenceNode>(builder);
    fill();
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

void addNarrative(BehaviorTreeBuilder& builder, float health, const char* event)
{
    addOnceEvery(builder, [&] {
        add<TargetSelfNode>(builder)->setMaxFraction(health);
        add<RaiseLevelEventNode>(builder)->setName(event);
    });
}

void addAttacks(BehaviorTreeBuilder& builder)
{
    static const char* const kClose[] = {"GrimVelkMech_LaserSlam",      "GrimVelkMech_ShotgunBlast",
                                         "GrimVelkMech_Hover",          "GrimVelkMech_BouncingBlades",
                                         "GrimVelkMech_PrecisionCutter", "GrimVelkMech_WillBurnout",
                                         "GrimVelkMech_WillBoomBeam"};
    static const char* const kLong[] = {"GrimVelkMech_Hover",    "GrimVelkMech_BouncingBlades",
                                        "GrimVelkMech_PrecisionCutter", "GrimVelkMech_TurboJet",
                                        "GrimVelkMech_WillBurnout", "GrimVelkMech_WillBoomBeam"};
    open<SucceederNode>(builder);
    openCooldown(builder, false, 1.5f, 2.5f);
    open<SelectorNode>(builder);
    addAttackBand(builder, std::nullopt, 8.0f, AttackBandAbilities{kClose, std::size(kClose)});
    addAttackBand(builder, 8.0f, 60.0f, AttackBandAbilities{kLong, std::size(kLong)});
    close(builder);
    close(builder);
    close(builder);
}

void addApproach(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    openCooldown(builder, false, 0.2f, 0.2f);
    open<SequenceNode>(builder);
    addNotHolds(builder, "Buff_LockMovement");
    open<SelectorNode>(builder);

    // Contact: hold still.
    open<SequenceNode>(builder);
    addUnmarkedEnemies(builder, 2.0f);
    close(builder);

    // Walk to an enemy beyond 2 and within 10.
    open<SequenceNode>(builder);
    open<InverterNode>(builder);
    addApproachQuery(builder, 2.0f);
    close(builder);
    addApproachQuery(builder, 10.0f);
    addWalk(builder);
    close(builder);

    // Beyond 10 and within 60: jet or walk, in random order.
    open<SequenceNode>(builder);
    open<InverterNode>(builder);
    addApproachQuery(builder, 10.0f);
    close(builder);
    addApproachQuery(builder, 60.0f);
    open<RandomSelectorNode>(builder);
    addPlayOnTarget(builder, "GrimVelkMech_TurboJet");
    open<SequenceNode>(builder);
    addWalk(builder);
    close(builder);
    close(builder);
    close(builder);

    close(builder); // selector
    close(builder); // sequence
    close(builder); // cooldown
    close(builder); // succeeder
}

} // namespace

void buildGrimVelkMechTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    addIntro(builder);
    addOnceEvery(builder, [&] {
        add<TargetSelfNode>(builder)->setMaxFraction(0.55f);
        addUnmarkedEnemies(builder, 100.0f);
        addPlayOnTarget(builder, "GrimVelkMech_EnrageAbility");
    });
    addNarrative(builder, 0.85f, "GrimVelkMech_PartialDMGTaken_Narrative");
    addNarrative(builder, 0.15f, "GrimVelkMech_PartialDMGLeft_Narrative");
    addAttacks(builder);
    addApproach(builder);
}

} // namespace Kiv::Solvane
