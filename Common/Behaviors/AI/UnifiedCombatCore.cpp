// The first seven children of both Unified trees: set-up, behaviour markers,
// focus target, combat entry, unburrow, combat stance and ability choice.
#include "Common/Behaviors/AI/BotAbilitySubtrees.h"

#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Behaviors/AI/UnifiedBuilding.h"

#include <initializer_list>

namespace Kiv::Solvane {

using namespace UnifiedBuilding;
using namespace Kiv::Gameplay;
namespace Field = BotPersonalityLayout;

namespace {

// Remembers that the enter stance was started, which lets addStance play one enter per fight and
// pair it with one exit.
constexpr uint32_t kCombatStanceEntered = varKey("combatStanceEntered");
// The two buffs work together in addDirectorGatedCast: while the first is held, a cast also needs
// the second.
constexpr const char* kAllyRequired = "Buff_Director_AbilityControl_Ally_Required";
constexpr const char* kAllyToken = "Buff_Director_AbilityControl_Ally_Token";

// The switches the set-up clears, in order.
constexpr const char* kSwitches[] = {
    "replanRequested", "moveIssued", "anchoredToGoal", "prioritizeMainObjective", "goalMainObjective",
    "goalFlaggedAlly", "goalCombatNpc", "goalLocalEnemy", "goalPatrol", "goalCampPoint", "moveMainObjective",
    "moveFlaggedAlly", "moveCombatNpc", "moveLocalEnemy", "movePatrol", "moveHunt", "moveCampPoint",
};

// The once node limits this to a single run, because a repeat would wipe the switches raised by
// addMarkerRefresh. The succeeder lets the sequence above carry on whatever the once node returns.
void addSetUp(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    open<SequenceNode>(builder);
    addSetVar(builder, kCombatStanceEntered, 0);
    addCampPointSequence(builder);
    // Gives kGoalPosition a starting value before any goal choice has stored one; the anchor is
    // cleared just below, so this position is not yet treated as an adopted area.
    add<RememberPositionNode>(builder)->setKey(kGoalPosition);
    // The pointer comparison works because name is copied from the same array. It depends on
    // position: whichever entry stands first in kSwitches starts at 1 and the others at 0, so the
    // bot begins with a plan requested.
    for (const char* name : kSwitches)
        addSetVar(builder, varKey(name), name == kSwitches[0] ? 1 : 0);
    close(builder);
    close(builder);
    close(builder);
}

// A rule raises switches and does not lower them when the buff goes away. The succeeder makes a
// missing buff harmless, since a failing rule would otherwise stop the sequence of rules after it.
void addMarkerRule(BehaviorTreeBuilder& builder, const char* buff, std::initializer_list<const char*> variables)
{
    open<SucceederNode>(builder);
    open<SequenceNode>(builder);
    addHolds(builder, buff);
    for (const char* name : variables)
        addSetVar(builder, varKey(name), 1);
    close(builder);
    close(builder);
}

// The rules add up: a bot with both the Defender and HuntAsFallback markers gets goalCampPoint,
// moveCampPoint and moveHunt. Which of them wins is settled later by the order of the choices, not
// by the order here.
void addMarkerRefresh(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    openCooldown(builder, false, 3.0f, 5.0f);
    open<SequenceNode>(builder);
    addMarkerRule(builder, "Buff_BehaviorMarker_Defender", {"goalCampPoint", "moveCampPoint"});
    addMarkerRule(builder, "Buff_BehaviorMarker_Defender_Patroller", {"movePatrol"});
    addMarkerRule(builder, "Buff_NPC_Support", {"moveFlaggedAlly", "moveCombatNpc", "moveLocalEnemy"});
    addMarkerRule(builder, "Buff_BehaviorMarker_PrioritizeMainObjective",
                  {"prioritizeMainObjective", "goalMainObjective", "moveHunt"});
    addMarkerRule(builder, "Buff_BehaviorMarker_PerimeterSpawn", {"goalMainObjective", "moveHunt"});
    addMarkerRule(builder, "Buff_BehaviorMarker_LocalizedEnemy", {"goalLocalEnemy", "moveLocalEnemy", "moveHunt"});
    addMarkerRule(builder, "Buff_BehaviorMarker_HuntAsFallback", {"moveHunt"});
    close(builder);
    close(builder);
    close(builder);
}

// Enters combat on damage alone; the enemy radius is not set here, as it belongs to
// addOnHostileNear.
void addOnHit(BehaviorTreeBuilder& builder, float duration)
{
    auto* node = add<BehaviorTreeEnterCombat>(builder);
    node->mDamageThreshold = 1.0f;
    node->mDamageWindow = 1.0f;
    node->mCombatDuration = duration;
}

// Enters combat on proximity alone. The damage fields are left as the node has them, so a selector
// combines this with addOnHit.
void addOnHostileNear(BehaviorTreeBuilder& builder, float radius, float duration)
{
    auto* node = add<BehaviorTreeEnterCombat>(builder);
    node->mEnemyRadius = radius;
    node->mbAcceptOtherTeams = 1;
    node->mbAcceptTeamZeroNotOwn = 1;
    node->mCombatDuration = duration;
}

// The wide branch has to come first, because the selector stops at the first success. A bot with
// the buff that is hit gets 25 as its combat duration; with the plain branch first it would get 6.
// A bot without the buff falls through to the plain branch and the personality's engage range. The
// succeeder lets the core go on when nothing triggers.
void addCombatEntry(BehaviorTreeBuilder& builder, const BotPersonality* personality)
{
    open<SucceederNode>(builder);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addHolds(builder, "Buff_Creature_WideAggro");
    open<SelectorNode>(builder);
    addOnHit(builder, 25.0f);
    addOnHostileNear(builder, 2000.0f, 25.0f);
    close(builder);
    close(builder);
    open<SelectorNode>(builder);
    addOnHit(builder, 6.0f);
    addOnHostileNear(builder, personalityFloat(personality, Field::kEngageRange), 6.0f);
    close(builder);
    close(builder);
    close(builder);
}

// Needs both a usable ability and the burrowed buff. It stands ahead of the ability choice, which
// refuses to pick anything while that buff is held.
void addUnburrow(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    open<SelectorNode>(builder);
    openCooldown(builder, false, 1.0f, 3.0f);
    open<SequenceNode>(builder);
    addCanUse(builder, "Unburrow");
    addHolds(builder, "Buff_Burrowed");
    add<PlayAbilityNode>(builder)->setAbilityName("Unburrow");
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

// Two opposite branches share kCombatStanceEntered. If CombatEnter never becomes usable the
// variable stays 0, and CombatExit is then not played either.
void addStance(BehaviorTreeBuilder& builder, const BotPersonality* personality)
{
    open<SucceederNode>(builder);
    open<SelectorNode>(builder);

    open<SequenceNode>(builder);
    addCanUse(builder, "CombatEnter");
    add<BehaviorTreeIsInCombat>(builder);
    // Blocks a second enter during the same fight; the exit branch puts the variable back to 0 and
    // so arms the next one.
    addVarIs(builder, kCombatStanceEntered, 0);
    auto* search = addFind(builder);
    search->setRadius(constant(personalityFloat(personality, Field::kEngageRange)));
    search->setVisibility(false, false)->setIncludeNeutral(false)->setEnemies(true, true);
    // Set before the cast, so the enter counts as done even if the cast node fails, and it is not
    // tried again until the exit branch has run.
    addSetVar(builder, kCombatStanceEntered, 1);
    addPlayOnTarget(builder, "CombatEnter", false);
    close(builder);

    open<SequenceNode>(builder);
    addCanUse(builder, "CombatExit");
    open<InverterNode>(builder);
    add<BehaviorTreeIsInCombat>(builder);
    close(builder);
    addVarIs(builder, kCombatStanceEntered, 1);
    // Also cleared ahead of its ability, so a failed CombatExit is not repeated and the next fight
    // can start a new enter.
    addSetVar(builder, kCombatStanceEntered, 0);
    add<PlayAbilityNode>(builder)->setAbilityName("CombatExit");
    close(builder);

    close(builder);
    close(builder);
}

// An ally cast rationed by the director's ally token.
void addDirectorGatedCast(BehaviorTreeBuilder& builder, const char* ability, const char* disableBuff,
                          RangeSource range, bool random, bool atPoint)
{
    open<SequenceNode>(builder);
    addCanUse(builder, ability);
    addNotHolds(builder, disableBuff);
    // Passes in two cases: the required buff is absent, or it is present together with the token.
    // Required without a token fails the sequence before any ally is searched for.
    open<SelectorNode>(builder);
    addNotHolds(builder, kAllyRequired);
    addHolds(builder, kAllyToken);
    close(builder);
    auto* query = addFind(builder);
    query->setRadius(sourceValue(range));
    query->setVisibility(false, false)->setEnemies(false, false)->setIncludeNeutral(false)->setAllies(true, true);
    // Limits the search to allies at no more than 90 percent health, so a unit at 95 percent is
    // passed over.
    query->setMaxHealthFraction(0.9f);
    if (random)
        query->pickRandom();
    addPointAtTarget(builder);
    if (atPoint)
        addPlayAtPoint(builder, ability, false);
    else
        addPlayOnTarget(builder, ability, false);
    // Placed after the cast, so a cast that fails leaves the token in place for another attempt.
    add<CancelBuffNode>(builder)->setName(kAllyToken);
    close(builder);
}

void addDefense(BehaviorTreeBuilder& builder, const BotPersonality* personality)
{
    open<SequenceNode>(builder);
    addCanUse(builder, "Defense");
    addNotHolds(builder, "Buff_NPC_Disable_Defense");
    // Acts as the health gate as well as a target choice: the sequence goes on when the bot's own
    // health fraction is within the personality's limit. The enemy search that follows then
    // replaces the bot as target.
    add<TargetSelfNode>(builder)->setMaxFraction(personalityFloat(personality, Field::kDefenseHealthFraction));
    auto* search = addFind(builder);
    search->setRadius(constant(20.0f));
    search->setVisibility(false, false)->setIncludeNeutral(false)->setEnemies(true, true);
    // Aimed at the enemy found: the goal point is otherwise whatever an
    // earlier node of the tick left.
    addPointAtTarget(builder);
    addPlayAtPoint(builder, "Defense", false);
    close(builder);
}

void addAbilityChoice(BehaviorTreeBuilder& builder, const BotPersonality* personality)
{
    open<SucceederNode>(builder);
    open<SelectorNode>(builder);
    // On the first pass this child succeeds with the bot itself as target and ends the selector,
    // so no ability is tried until a later pass.
    open<OnceNode>(builder);
    add<TargetSelfNode>(builder);
    close(builder);
    openCooldown(builder, false, 0.2f, 0.3f);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    add<BehaviorTreeIsInCombat>(builder);
    // Inverts an or of four buffs: holding any one of them, burrowed or one of the flee markers,
    // blocks the whole ability choice.
    open<InverterNode>(builder);
    open<SelectorNode>(builder);
    addHolds(builder, "Buff_Burrowed");
    addHolds(builder, "Buff_BehaviorMarker_Flee_Force_And_Despawn");
    addHolds(builder, "Buff_BehaviorMarker_Flee_Force");
    addHolds(builder, "Buff_BehaviorMarker_Flee");
    close(builder);
    close(builder);
    // The pick is random, so the order in which the abilities are listed gives none of them
    // priority.
    open<RandomSelectorNode>(builder);
    addUltimateSubtree(builder, nullptr, personality);
    // Untargeted choice of ally and a cast at a point; the targeted variant below picks a random
    // ally and casts on that unit instead.
    addDirectorGatedCast(builder, "Ally_Cast_Group_A", "Buff_NPC_Disable_AllyGroup", &allyGroupCastRange, false,
                         true);
    addDirectorGatedCast(builder, "Ally_Cast_Targeted_A", "Buff_NPC_Disable_AllyTargeted", &allyTargetedCastRange,
                         true, false);
    addMeleeAttackSubtree(builder, nullptr, personality);
    addSpecialMeleeSubtree(builder, nullptr, personality);
    addRangedAttackSubtree(builder, nullptr, personality);
    addSpecialRangedSubtree(builder, nullptr, personality);
    addTargetedDashSubtree(builder, nullptr, personality);
    addLocationDashSubtree(builder, nullptr, personality);
    addDefense(builder, personality);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

} // namespace

// Expects an open sequence to receive its children. The order matters: set-up gives the variables
// their first values, the markers raise switches on top of them, and combat entry comes before the
// stance and ability steps, which test for combat.
void buildUnifiedCombatCore(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    addSetUp(builder);
    addMarkerRefresh(builder);
    addGoalTargetSubtree(builder, nullptr, personality);
    addCombatEntry(builder, personality);
    addUnburrow(builder);
    addStance(builder, personality);
    addAbilityChoice(builder, personality);
}

} // namespace Kiv::Solvane
