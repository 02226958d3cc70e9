// A bot's most urgent moves: fleeing (and leaving the game), falling back
// from the nearest enemy, and walking up to a downed ally.
#include "Common/Behaviors/AI/BotAbilitySubtrees.h"

#include "Common/Behaviors/AI/UnifiedBuilding.h"

namespace Kiv::Solvane {

using namespace UnifiedBuilding;
using namespace Kiv::Gameplay;
namespace Field = BotPersonalityLayout;

namespace {

// The nearest enemy within the range; any visibility when waived.
SelectTargetNode* addEnemyWithin(BehaviorTreeBuilder& builder, float range, bool anyVisibility)
{
    SelectTargetNode* node = addFind(builder);
    node->setRadius(constant(range));
    node->setIncludeNeutral(false)->setEnemies(true, true);
    // Without the waiver the search keeps whatever visibility the node starts with, so passing
    // false never narrows it further.
    if (anyVisibility)
        node->setVisibility(true, true);
    return node;
}

// A place to flee from within the source range, else the enemy search.
void addFleeFrom(BehaviorTreeBuilder& builder, float sourceRange, float enemyRange, bool anyVisibility)
{
    // The selector tries its children in order, so a holder of the flee buff within sourceRange
    // wins over any enemy, however near that enemy is.
    open<SelectorNode>(builder);
    SelectTargetNode* source = addFind(builder);
    source->setRequiredBuff("Buff_FleeFromLocation");
    // Holders on either side count, since the buff marks a place to leave and not a foe.
    source->setEnemies(true, true)->setAllies(true, true);
    source->setRadius(constant(sourceRange));
    addEnemyWithin(builder, enemyRange, anyVisibility);
    close(builder);
}

// Shared by fleeing, fallback and revive: picks a point in the ring around the current target and
// sets kGoalPointChosen to 1. The outer radius comes first, and a target search must have run
// earlier in the same sequence.
void addFleePoint(BehaviorTreeBuilder& builder, float outer, float inner)
{
    addPointAround(builder, outer, inner);
    addSetVar(builder, kGoalPointChosen, 1);
}

} // namespace

// Three branches in order of urgency, each opened by its own marker buff. The selector stops at
// the first that succeeds, so the forced markers outrank the personality's own flee settings.
void addFleeSubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    open<SequenceNode>(builder);
    open<SelectorNode>(builder);

    // Forced flee, then leave once no enemy is near.
    open<SequenceNode>(builder);
    addHolds(builder, "Buff_BehaviorMarker_Flee_Force_And_Despawn");
    // Leaving is tried first. An enemy found within 30 makes the inverter fail, and the selector
    // moves on to the flee point. With the nearest enemy at 35 the bot leaves, and it flees only
    // if neither ability can be played.
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    open<InverterNode>(builder);
    addEnemyWithin(builder, 30.0f, false);
    close(builder);
    open<SelectorNode>(builder);
    // DeathAbility is played only when GracefulDespawn fails.
    add<PlayAbilityNode>(builder)->setAbilityName("GracefulDespawn")->checkReady();
    add<PlayAbilityNode>(builder)->setAbilityName("DeathAbility")->checkReady();
    close(builder);
    close(builder);
    open<SequenceNode>(builder);
    addFleeFrom(builder, 50.0f, 40.0f, false);
    addFleePoint(builder, 100.0f, 40.0f);
    close(builder);
    close(builder);
    close(builder);

    // Forced flee.
    open<SequenceNode>(builder);
    addHolds(builder, "Buff_BehaviorMarker_Flee_Force");
    addFleeFrom(builder, 50.0f, 40.0f, true);
    addFleePoint(builder, 100.0f, 40.0f);
    close(builder);

    // Flee when the personality allows it.
    const float fleeMin = personalityFloat(personality, Field::kFleeDistanceMin);
    open<SequenceNode>(builder);
    addFieldIs(builder, personality, Field::kFleeEnabled);
    addHolds(builder, "Buff_BehaviorMarker_Flee");
    // The minimum distance serves as both search radii and as the inner edge of the ring, so the
    // chosen point lies beyond the range that set off the flight.
    addFleeFrom(builder, fleeMin, fleeMin, true);
    addFleePoint(builder, personalityFloat(personality, Field::kFleeDistanceMax), fleeMin);
    close(builder);

    close(builder);
    close(builder);
}

void addFallbackSubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    const float inner = personalityFloat(personality, Field::kFallbackDistanceMin);
    // The throttle wraps the whole sequence, so even the marker check waits out the delay of 0.7
    // to 1.2.
    open<ThrottleNode>(builder)->setDelay(true, 0.7f, 1.2f);
    open<SequenceNode>(builder);
    addFieldIs(builder, personality, Field::kFallbackEnabled);
    addHolds(builder, "Buff_BehaviorMarker_Fallback");
    open<SelectorNode>(builder);
    addEnemyWithin(builder, inner, true);
    close(builder);
    addFleePoint(builder, personalityFloat(personality, Field::kFallbackDistanceMax), inner);
    close(builder);
    close(builder);
}

void addReviveSubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    open<ThrottleNode>(builder)->setDelay(true, 1.0f, 1.8f);
    open<SequenceNode>(builder);
    addFieldIs(builder, personality, Field::kReviveEnabled);
    // Comes before the search, so a bot below the fraction never looks for downed allies.
    add<TargetSelfNode>(builder)->setMinFraction(0.35f);
    open<SelectorNode>(builder);
    SelectTargetNode* downed = addFind(builder);
    downed->setRadius(constant(14.0f));
    downed->setIncludeNeutral(false)->setAllies(true, true)->setAllowUntargetable();
    downed->setRequiredBuff("Buff_Downed_Internal");
    close(builder);
    // The flee helper with a small ring: the goal lies 0.8 to 2.5 from the downed ally.
    addFleePoint(builder, 2.5f, 0.8f);
    close(builder);
    close(builder);
}

} // namespace Kiv::Solvane
