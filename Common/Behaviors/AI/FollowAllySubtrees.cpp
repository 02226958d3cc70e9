// Staying by a flagged ally or an allied combat NPC while fighting.
#include "Common/Behaviors/AI/BotAbilitySubtrees.h"

#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Behaviors/AI/UnifiedBuilding.h"

namespace Kiv::Solvane {

using namespace UnifiedBuilding;
using namespace Kiv::Gameplay;
namespace Field = BotPersonalityLayout;

namespace {

// Selects the test addAllySearch puts on its search: state bit 18 or the Buff_NPC_Combat buff.
enum AllyKind : uint8_t { kFlaggedAlly, kCombatNpc };

// The search is added under whichever node is open, so callers open the composite first. Its range
// is the goal area or the personality's maximum follow distance, and neutrals are left out either
// way.
SelectTargetNode* addAllySearch(BehaviorTreeBuilder& builder, AllyKind kind, const BotPersonality* personality,
                                bool aroundGoal)
{
    SelectTargetNode* node = addFind(builder);
    if (aroundGoal)
        aroundGoalArea(node);
    else
        node->setRadius(constant(personalityFloat(personality, Field::kFollowDistanceMax)));
    node->setAllies(true, true)->setIncludeNeutral(false)->setVisibility(false, false);
    if (kind == kFlaggedAlly)
        node->requireStateBit18();
    else
        node->setRequiredBuff("Buff_NPC_Combat");
    return node;
}

void addAllyRule(BehaviorTreeBuilder& builder, const char* goalSwitch, const char* moveSwitch, AllyKind kind,
                 const BotPersonality* personality)
{
    // As a sequence, the rule fails at once when neither switch variable is 1, so no search runs
    // and the enclosing selector moves on to the next rule.
    open<SequenceNode>(builder);
    open<SelectorNode>(builder);
    addVarIs(builder, varKey(goalSwitch), 1);
    addVarIs(builder, varKey(moveSwitch), 1);
    close(builder);
    open<SelectorNode>(builder);
    addVarIs(builder, kAnchoredToGoal, 1);
    addAllySearch(builder, kind, personality, true);
    close(builder);
    open<SelectorNode>(builder);
    addAllySearch(builder, kind, personality, false);
    close(builder);
    close(builder);
}

// The order carries the logic: a rule must succeed before a point is drawn.
void addFollow(BehaviorTreeBuilder& builder, const BotPersonality* personality, bool combatTest)
{
    open<SequenceNode>(builder);
    // Placed first so that a bot out of combat fails here before any ally search runs.
    if (combatTest)
        add<BehaviorTreeIsInCombat>(builder);
    // A flagged ally wins over a combat NPC, since the second rule is tried only after the first
    // fails.
    open<SelectorNode>(builder);
    addAllyRule(builder, "goalFlaggedAlly", "moveFlaggedAlly", kFlaggedAlly, personality);
    addAllyRule(builder, "goalCombatNpc", "moveCombatNpc", kCombatNpc, personality);
    close(builder);
    // Outer and inner swapped as the band is tuned: the distance is still
    // drawn between the two.
    addWidePointAround(builder, personalityFloat(personality, Field::kRepositionArcDegrees),
                       personalityFloat(personality, Field::kFollowDistanceMin),
                       personalityFloat(personality, Field::kFollowDistanceMax));
    // Set last, so the variable is written only when all the steps before it succeeded.
    addSetVar(builder, kGoalPointChosen, 1);
    close(builder);
}

} // namespace

void addFollowAllySubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    addFollow(builder, personality, false);
}

// Depends on the combat state that BehaviorTreeEnterCombat keeps in the tree memory; without that
// state the whole sequence fails.
void addFollowAllyInCombatSubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    addFollow(builder, personality, true);
}

} // namespace Kiv::Solvane
