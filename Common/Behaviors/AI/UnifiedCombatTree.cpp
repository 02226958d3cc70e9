// "Unified_Combat": the combat core, then where the bot goes: re-planning
// at most every 0.2 s (flee, fall back, revive, goal choices, repositioning
// in combat), else the follow-up (a requested plan, move choices, keeping
// near the focus target, idle wander).
#include "Common/Behaviors/AI/BotAbilitySubtrees.h"

#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Behaviors/AI/UnifiedBuilding.h"

#include <optional>

namespace Kiv::Solvane {

using namespace UnifiedBuilding;
using namespace Kiv::Gameplay;
namespace Field = BotPersonalityLayout;

namespace {

// Sets no range; the caller narrows the returned node, by radius and minimum distance or through
// aroundGoalArea.
SelectTargetNode* addEnemySearch(BehaviorTreeBuilder& builder)
{
    return enemies(addFind(builder));
}

// The nearest enemy within engageRange, reaching 2000 at least.
void addEngageSearch(BehaviorTreeBuilder& builder, const BotPersonality* personality)
{
    SelectTargetNode* node = addEnemySearch(builder);
    node->setRadius(constant(personalityFloat(personality, Field::kEngageRange)));
    node->setExtendedRadius(constant(2000.0f));
    node->setVisibility(true, true);
}

// Expects a target to be set already. It tries a ring point, then a surround point, then a plain
// point in an arc, with the personality's switches deciding which of the first two apply.
void addSurroundChoice(BehaviorTreeBuilder& builder, const BotPersonality* personality, float arc)
{
    const float inner = personalityFloat(personality, Field::kPreferredDistanceMin);
    const float outer = personalityFloat(personality, Field::kPreferredDistanceMax);
    const uint8_t ignoreTarget = personalitySwitch(personality, Field::kSurroundAssignedPlayer) ? 1 : 0;
    const float spacing = personalityFloat(personality, Field::kSurroundSpacing);

    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addFieldIs(builder, personality, Field::kSurroundTarget);
    addFieldIs(builder, personality, Field::kSurroundAtRandomRadius);
    // The succeeder makes the personality's choice final: once both fields hold, a failed ring
    // pick still ends the selector, and neither the surround point nor the arc is tried in its
    // place.
    open<SucceederNode>(builder);
    auto* ring = add<BehaviorTreePickRingPoint>(builder);
    ring->mMinRadius = inner;
    ring->mMaxRadius = outer;
    ring->mSpacing = spacing;
    ring->mbIgnoreTarget = ignoreTarget;
    close(builder);
    close(builder);

    open<SequenceNode>(builder);
    addFieldIs(builder, personality, Field::kSurroundTarget);
    open<SucceederNode>(builder);
    auto* surround = add<BehaviorTreePickSurroundPoint>(builder);
    // The surround ring lies halfway between the preferred distances: 4 and 10 give 7.
    surround->mRingDistance = (inner + outer) * 0.5f;
    surround->mSpacing = spacing;
    surround->mMinimumStep = personalityFloat(personality, Field::kSurroundMinStep);
    surround->mbIgnoreTarget = ignoreTarget;
    close(builder);
    close(builder);

    // The fallback for personalities without the surround switch. The outer distance is passed
    // before the inner one.
    addWidePointAround(builder, arc, outer, inner);
    close(builder);
}

void addNotInCombat(BehaviorTreeBuilder& builder)
{
    open<InverterNode>(builder);
    add<BehaviorTreeIsInCombat>(builder);
    close(builder);
}

// Doubles as a test and as a way to make the remembered focus target the current one. With no
// limits it fails just when there is no target to load; with limits it also fails outside the
// band. Note that the maximum comes before the minimum.
void addLoadFocus(BehaviorTreeBuilder& builder, std::optional<float> maximum = {}, std::optional<float> minimum = {})
{
    auto* node = add<TargetFromMemoryNode>(builder);
    node->setKey(kFocusTarget);
    if (maximum)
        node->setMaxDistance(constant(*maximum));
    if (minimum)
        node->setMinDistance(constant(*minimum));
}

// Repositioning in combat, within the re-planning pass.
void addReposition(BehaviorTreeBuilder& builder, const BotPersonality* personality)
{
    // Repositioning measures from the tolerated minimum, while addApproach uses the preferred one,
    // so the two can judge the same distance differently.
    const float tolerated = personalityFloat(personality, Field::kToleratedDistanceMin);
    const float outer = personalityFloat(personality, Field::kPreferredDistanceMax);
    // The personality's arc is scaled before use: 60 degrees with a scale of 0.5 gives 30.
    const float arc = personalityFloat(personality, Field::kRepositionArcDegrees) *
                      personalityFloat(personality, Field::kRepositionArcScale);

    open<ThrottleNode>(builder)->setDelay(true, personalityFloat(personality, Field::kRepositionIntervalMin),
                                          personalityFloat(personality, Field::kRepositionIntervalMax));
    open<SequenceNode>(builder);
    add<BehaviorTreeIsInCombat>(builder);
    // Following an ally comes first; the three reasons to reposition are looked at when that
    // subtree fails.
    open<SelectorNode>(builder);
    addFollowAllySubtree(builder, nullptr, personality);
    open<SequenceNode>(builder);
    open<SelectorNode>(builder);

    // The focus target is outside the tolerated band.
    open<SequenceNode>(builder);
    // With a band of 5 to 15, a focus target at 10 fails here and the bot holds its ground, while
    // one at 20 passes. The inverter also passes when there is no focus target, so the unlimited
    // load after it is needed both to reject that case and to set the target.
    open<InverterNode>(builder);
    addLoadFocus(builder, outer, tolerated);
    close(builder);
    addLoadFocus(builder);
    close(builder);

    // A goal area is set.
    open<SequenceNode>(builder);
    addVarIs(builder, kAnchoredToGoal, 1);
    // The inverted search asks whether the goal area lacks an enemy at or beyond the tolerated
    // distance. The second search then supplies the target, since a search that found nothing
    // leaves none to move around.
    open<InverterNode>(builder);
    aroundGoalArea(addEnemySearch(builder))->setMinDistance(constant(tolerated))->setVisibility(false, false);
    close(builder);
    aroundGoalArea(addEnemySearch(builder))->setVisibility(true, true);
    close(builder);

    // No focus target and no enemy in the tolerated band.
    open<SequenceNode>(builder);
    // Together the two inverters demand that both the memory and the band are empty before the
    // wider engage search is allowed to name a target.
    open<InverterNode>(builder);
    addLoadFocus(builder);
    close(builder);
    open<InverterNode>(builder);
    addEnemySearch(builder)
        ->setRadius(constant(outer))
        ->setMinDistance(constant(tolerated))
        ->setVisibility(false, false);
    close(builder);
    addEngageSearch(builder, personality);
    close(builder);

    close(builder);
    // Shared by the three cases above; each ends with a successful load or search, so a target is
    // there to pick the point around.
    addWidePointAround(builder, arc, outer, tolerated);
    addSetVar(builder, kGoalPointChosen, 1);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

// A pass that finds a point issues the move and leaves kMoveIssued at 1, which shuts addFollowUp
// out until a later pass clears it. A pass that finds none fails, so the selector above goes on to
// addFollowUp in the same tick.
void addReplanning(BehaviorTreeBuilder& builder, const BotPersonality* personality)
{
    openCooldown(builder, false, 0.2f, 0.2f);
    open<SequenceNode>(builder);
    // Turns the end of an earlier move into a plan request. If that pass issued a move and this
    // one finds no point, addFollowUp sees the request at once. The succeeder covers the case
    // where no move had been issued.
    open<SucceederNode>(builder);
    open<SequenceNode>(builder);
    addVarIs(builder, kMoveIssued, 1);
    addSetVar(builder, kReplanRequested, 1);
    close(builder);
    close(builder);
    // Has to come after the check above, which reads the old value.
    addSetVar(builder, kMoveIssued, 0);
    addSetVar(builder, kGoalPointChosen, 0);

    // Listed by urgency: fleeing wins over falling back, reviving, goal choices and repositioning,
    // and the first to succeed ends the search.
    open<SelectorNode>(builder);
    addFleeSubtree(builder, nullptr, personality);
    addFallbackSubtree(builder, nullptr, personality);
    addReviveSubtree(builder, nullptr, personality);
    buildUnifiedGoalChoices(builder, nullptr, personality);
    addReposition(builder, personality);
    close(builder);

    // Tested separately because a subtree can succeed without having picked a point; no move may
    // be issued in that case.
    addVarIs(builder, kGoalPointChosen, 1);
    addSetVar(builder, kGoalPointChosen, 0);
    // A point found here also settles any pending request, so addFollowUp does not plan a second
    // time for it.
    addSetVar(builder, kReplanRequested, 0);
    addSetVar(builder, kMoveIssued, 1);
    addMove(builder);
    close(builder);
    close(builder);
}

// Each of the three cases supplies a target: a focus target outside the preferred band, an enemy
// in the goal area, or an enemy from the engage search. A focus target already inside the band
// fails the first case, and the later ones are still tried.
void addApproach(BehaviorTreeBuilder& builder, const BotPersonality* personality)
{
    const float inner = personalityFloat(personality, Field::kPreferredDistanceMin);
    const float outer = personalityFloat(personality, Field::kPreferredDistanceMax);
    const float arc = personalityFloat(personality, Field::kRepositionArcDegrees);

    open<SequenceNode>(builder);
    add<BehaviorTreeIsInCombat>(builder);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    open<InverterNode>(builder);
    addLoadFocus(builder, outer, inner);
    close(builder);
    addLoadFocus(builder);
    close(builder);
    open<SequenceNode>(builder);
    addVarIs(builder, kAnchoredToGoal, 1);
    open<SelectorNode>(builder);
    aroundGoalArea(addEnemySearch(builder))->setVisibility(true, true);
    close(builder);
    close(builder);
    open<SequenceNode>(builder);
    addEngageSearch(builder, personality);
    addWidePointAround(builder, arc, outer, inner);
    close(builder);
    close(builder);
    // Common to all three cases, so the final point follows the personality's surround settings
    // whichever case named the target.
    addSurroundChoice(builder, personality, arc);
    addSetVar(builder, kGoalPointChosen, 1);
    close(builder);
}

void addFollowUp(BehaviorTreeBuilder& builder, const BotPersonality* personality)
{
    open<SequenceNode>(builder);
    // Keeps this branch from overriding a move that addReplanning issued.
    addVarIs(builder, kMoveIssued, 0);
    addSetVar(builder, kGoalPointChosen, 0);
    // Raises a request at the personality's own interval, so plans also come about when no earlier
    // move led to one.
    open<ThrottleNode>(builder)->setDelay(true, personalityFloat(personality, Field::kReplanIntervalMin),
                                          personalityFloat(personality, Field::kReplanIntervalMax));
    addSetVar(builder, kReplanRequested, 1);
    close(builder);

    open<SelectorNode>(builder);
    // A requested plan.
    open<SequenceNode>(builder);
    addVarIs(builder, kReplanRequested, 1);
    // Consumed before planning, so a plan that fails is not repeated until something raises the
    // request again.
    addSetVar(builder, kReplanRequested, 0);
    open<SelectorNode>(builder);
    addFollowAllyInCombatSubtree(builder, nullptr, personality);
    addApproach(builder, personality);
    close(builder);
    close(builder);

    open<ThrottleNode>(builder)->setDelay(true, 1.0f, 2.0f);
    open<SelectorNode>(builder);
    buildUnifiedMoveChoices(builder, nullptr, personality);
    // Near the focus target out of combat.
    open<SequenceNode>(builder);
    addNotInCombat(builder);
    addLoadFocus(builder);
    // Out of combat the arc shrinks to a fifth: 90 degrees becomes 18.
    addSurroundChoice(builder, personality, personalityFloat(personality, Field::kRepositionArcDegrees) * 0.2f);
    addSetVar(builder, kGoalPointChosen, 1);
    close(builder);
    // Idle wander.
    open<ThrottleNode>(builder)->setDelay(true, 2.7f, 5.2f);
    open<SequenceNode>(builder);
    addNotInCombat(builder);
    // The bot is its own target here, so the wander point lies within 12 units of where it stands.
    add<TargetSelfNode>(builder);
    auto* wander = add<PickPointNearTargetNode>(builder);
    wander->setRadius(constant(12.0f));
    wander->setUseNavMesh(1);
    addSetVar(builder, kGoalPointChosen, 1);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
    close(builder);

    // The shared exit for all options above: whichever succeeded, the move depends on a point
    // having been chosen, and the flag is reset so that the same point is not used twice.
    addVarIs(builder, kGoalPointChosen, 1);
    addSetVar(builder, kGoalPointChosen, 0);
    addMove(builder);
    close(builder);
}

} // namespace

// The personality's numbers are read while the tree is being built and put into its nodes. The
// core is added first, so its targets and combat state are in place when the selector weighs
// re-planning against the follow-up.
void buildUnifiedCombatTree(BehaviorTreeBuilder& builder, const char* configName)
{
    const BotPersonality* personality = findBotPersonality(configName);
    root<SequenceNode>(builder);
    buildUnifiedCombatCore(builder, configName, personality);
    open<SucceederNode>(builder);
    open<SelectorNode>(builder);
    addReplanning(builder, personality);
    addFollowUp(builder, personality);
    close(builder);
    close(builder);
}

} // namespace Kiv::Solvane
