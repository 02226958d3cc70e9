// Where a bot goes when nothing more urgent applies: the goal choices adopt
// what they find as the goal area; the move choices (out of combat only)
// just pick a point.
#include "Common/Behaviors/AI/BotAbilitySubtrees.h"

#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Behaviors/AI/UnifiedBuilding.h"

#include <cfloat>
#include <functional>

namespace Kiv::Solvane {

using namespace UnifiedBuilding;
using namespace Kiv::Gameplay;
namespace Field = BotPersonalityLayout;

namespace {

// A row ties a buff the bot may hold to the archetype of the world actor that marks that patrol
// leg; addPatrol turns a row into one branch.
struct PatrolLegRow {
    const char* mpBuff;
    uint32_t mArchetypeId;
};

// The patrol buffs in the order the level logic lists them, with the
// locator each leads to.
constexpr PatrolLegRow kPatrolLegs[] = {
    {"Buff_Rogue_Patrol_A", 0xf28d2f01}, {"Buff_Rogue_Patrol_B", 0x7085a696}, {"Buff_Rogue_Patrol_D", 0xd2887f73},
    {"Buff_Defense_Patrol_A", 0xcb3f28cf}, {"Buff_Defense_Patrol_B", 0x41422128},
    {"Buff_Defense_Patrol_C", 0x2b443d1d}, {"Buff_Defense_Patrol_D", 0x2132e43e},
};

using Filters = std::function<void(SelectTargetNode*)>;

// The near query: max range R; the far query: beyond R up to 2000.
SelectTargetNode* addNear(BehaviorTreeBuilder& builder, const Filters& filters, const TypedValue32& range)
{
    // The filters run first and the range last, so the range passed in stands whatever a filter
    // did to the radius. The filters are called without a test, so they must not be empty; an
    // empty std::function throws when called.
    SelectTargetNode* node = addFind(builder);
    filters(node);
    node->setRadius(range);
    return node;
}

// Takes the same filters and range as addNear, so the two bands meet: with a range of 12, addNear
// looks from 0 to 12 and this one from 12 to 2000. A range above 2000 would leave this band empty.
SelectTargetNode* addFar(BehaviorTreeBuilder& builder, const Filters& filters, const TypedValue32& range)
{
    SelectTargetNode* node = addFind(builder);
    filters(node);
    node->setMinDistance(range);
    node->setRadius(constant(2000.0f));
    return node;
}

// Works from the target left by the query before it, so it has to follow a successful search in
// the same sequence. A spread of 12 allows a point from 0 to 12 away from that target.
void addSpreadPoint(BehaviorTreeBuilder& builder, const TypedValue32& spread)
{
    auto* node = add<PositionAroundTargetOwnerSideNode>(builder);
    node->setMaxDistance(spread);
    node->setMinDistance(constant(0.0f));
    node->setUseNavMesh(1);
}

// Adopts a far target as the goal area, provided the switch is 1 and no match lies within range
// already. When a near match exists the sequence stops at the inverter, so the anchor keeps its
// earlier value and the caller's selector goes on to the next choice.
void addGoalChoice(BehaviorTreeBuilder& builder, const char* switchName, const Filters& filters,
                   const TypedValue32& range, const Filters& farExtra, const TypedValue32& spread)
{
    open<SequenceNode>(builder);
    addVarIs(builder, varKey(switchName), 1);
    open<InverterNode>(builder);
    addNear(builder, filters, range);
    close(builder);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    SelectTargetNode* far = addFar(builder, filters, range);
    // Callers pass nullptr for no extra filter, which becomes an empty std::function and has to be
    // tested before the call.
    if (farExtra)
        farExtra(far);
    far->setPointOfInterest();
    // The goal is stored before the spread point is picked, so the remembered area is centred on
    // what the far query found and not on the scattered point.
    add<RememberPointNode>(builder)->setKey(kGoalPosition);
    addSetVar(builder, kAnchoredToGoal, 1);
    addSpreadPoint(builder, spread);
    addSetVar(builder, kGoalPointChosen, 1);
    close(builder);
    // Reached when the far query or the spread point fails. The anchor is dropped, and the failer
    // keeps this clean-up from counting as a success, which would end the caller's selector with
    // no point chosen.
    open<FailerNode>(builder);
    addSetVar(builder, kAnchoredToGoal, 0);
    close(builder);
    close(builder);
    close(builder);
}

// The same near and far test as addGoalChoice, but neither kGoalPosition nor the anchor is
// touched. The two extras are separate so that the near test and the far search can use different
// visibility settings, as moveHunt does.
void addMoveChoice(BehaviorTreeBuilder& builder, const char* switchName, const Filters& filters,
                   const TypedValue32& range, const Filters& nearExtra, const Filters& farExtra,
                   const TypedValue32& spread)
{
    open<SequenceNode>(builder);
    addVarIs(builder, varKey(switchName), 1);
    open<InverterNode>(builder);
    SelectTargetNode* near = addNear(builder, filters, range);
    if (nearExtra)
        nearExtra(near);
    close(builder);
    SelectTargetNode* far = addFar(builder, filters, range);
    if (farExtra)
        farExtra(far);
    addSpreadPoint(builder, spread);
    addSetVar(builder, kGoalPointChosen, 1);
    close(builder);
}

// The legs share one selector, so with several patrol buffs held the first row that yields a point
// wins, and a leg whose actor is not found gives way to the next one held.
void addPatrol(BehaviorTreeBuilder& builder, const char* switchName, bool resetAnchor)
{
    open<SequenceNode>(builder);
    addVarIs(builder, varKey(switchName), 1);
    open<SelectorNode>(builder);
    for (const PatrolLegRow& leg : kPatrolLegs) {
        open<SequenceNode>(builder);
        addHolds(builder, leg.mpBuff);
        // Cleared before the actor is looked up, so holding a patrol buff ends the anchoring even
        // if the lookup then fails.
        if (resetAnchor)
            addSetVar(builder, kAnchoredToGoal, 0);
        auto* locator = add<BehaviorTreeFindWorldActor>(builder);
        locator->mArchetypeId = leg.mArchetypeId;
        // All three team flags are set and the range is unlimited, which leaves the archetype id
        // as the one thing that selects the actor.
        locator->mbAcceptTeamZero = 1;
        locator->mbAcceptOwnTeam = 1;
        locator->mbAcceptOtherTeams = 1;
        locator->mMinRange = 0.0f;
        locator->mMaxRange = FLT_MAX;
        // The outer distance comes first: the point lies 3 to 5 units from the locator.
        addPointAround(builder, 5.0f, 3.0f);
        close(builder);
    }
    close(builder);
    addSetVar(builder, kGoalPointChosen, 1);
    close(builder);
}

// One builder serves both trees of choices: adopt picks the switch to test and decides whether the
// camp becomes the goal area.
void addCampPoint(BehaviorTreeBuilder& builder, bool adopt)
{
    open<SequenceNode>(builder);
    addVarIs(builder, varKey(adopt ? "goalCampPoint" : "moveCampPoint"), 1);
    add<BehaviorTreePickCampPoint>(builder)->mbOnNavMesh = 1;
    // Adoption happens before the range test below, so a bot already at its camp still gets the
    // camp as its goal area although the choice then fails and no move results.
    if (adopt) {
        add<RememberPointNode>(builder)->setKey(kGoalPosition);
        addSetVar(builder, kAnchoredToGoal, 1);
    }
    // Inverted, so a camp within 20 units fails the sequence and kGoalPointChosen is left alone; a
    // camp 30 units away passes.
    open<InverterNode>(builder);
    add<InterestInRangeNode>(builder)->setRadius(20.0f);
    close(builder);
    addSetVar(builder, kGoalPointChosen, 1);
    close(builder);
}

// Accepts both sides, so the buff alone decides which unit counts as the objective.
const Filters kMainObjective = [](SelectTargetNode* node) {
    node->setRequiredBuff("Buff_MainObjectiveLocation");
    node->setEnemies(true, true)->setAllies(true, true);
};
const Filters kFlaggedAlly = [](SelectTargetNode* node) {
    node->requireStateBit18()->setEnemies(false, false)->setAllies(true, true);
};
const Filters kCombatNpc = [](SelectTargetNode* node) {
    node->setRequiredBuff("Buff_NPC_Combat");
    node->setEnemies(false, false)->setAllies(true, true);
};
const Filters kFlaggedEnemy = [](SelectTargetNode* node) {
    node->requireStateBit18()->setEnemies(true, true)->setAllies(false, false);
};
// Like kFlaggedEnemy without the state bit, so hunting accepts enemies that the local enemy
// choices pass over.
const Filters kAnyEnemy = [](SelectTargetNode* node) { node->setEnemies(true, true)->setAllies(false, false); };
const Filters kAnyVisibility = [](SelectTargetNode* node) { node->setVisibility(false, false); };
const Filters kAnyVisibilityWaived = [](SelectTargetNode* node) { node->setVisibility(true, true); };

} // namespace

// The selector ranks the choices from main objective down to camp point. A choice also fails when
// its target is already near, so a lower one with its switch set can still take over. The unnamed
// parameter is not used.
void buildUnifiedGoalChoices(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    // Serves as both range and spread: with a value of 10, a match within 10 ends the choice, and
    // a farther one gives a point up to 10 away from it.
    const TypedValue32 follow = constant(personalityFloat(personality, Field::kFollowDistanceMax));
    open<ThrottleNode>(builder)->setDelay(true, 0.7f, 1.2f);
    open<SequenceNode>(builder);
    open<SelectorNode>(builder);
    addGoalChoice(builder, "goalMainObjective", kMainObjective, sourceValue(&goalAreaRadius),
                  [](SelectTargetNode* node) { node->setAllowUntargetable(); }, sourceValue(&goalSpreadSource));
    addGoalChoice(builder, "goalFlaggedAlly", kFlaggedAlly, follow, nullptr, follow);
    addGoalChoice(builder, "goalCombatNpc", kCombatNpc, follow, nullptr, follow);
    // The range is the outer preferred distance and the spread the inner one: with 15 and 5, an
    // enemy beyond 15 is chosen and the point lies within 5 of it.
    addGoalChoice(builder, "goalLocalEnemy", kFlaggedEnemy,
                  constant(personalityFloat(personality, Field::kPreferredDistanceMax)), kAnyVisibilityWaived,
                  constant(personalityFloat(personality, Field::kPreferredDistanceMin)));
    addPatrol(builder, "goalPatrol", true);
    addCampPoint(builder, true);
    close(builder);
    close(builder);
    close(builder);
}

void buildUnifiedMoveChoices(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    const TypedValue32 follow = constant(personalityFloat(personality, Field::kFollowDistanceMax));
    const TypedValue32 hunt = constant(personalityFloat(personality, Field::kPreferredDistanceMax));
    open<ThrottleNode>(builder)->setDelay(true, 0.7f, 1.2f);
    open<SequenceNode>(builder);
    // The combat test guards the whole selector, so in combat none of the move choices is tried.
    open<InverterNode>(builder);
    add<BehaviorTreeIsInCombat>(builder);
    close(builder);
    open<SelectorNode>(builder);
    addMoveChoice(builder, "moveMainObjective", kMainObjective, constant(12.0f), nullptr, nullptr, constant(12.0f));
    addMoveChoice(builder, "moveFlaggedAlly", kFlaggedAlly, follow, nullptr, nullptr, follow);
    addMoveChoice(builder, "moveCombatNpc", kCombatNpc, constant(14.0f), nullptr, nullptr, constant(12.0f));
    addMoveChoice(builder, "moveLocalEnemy", kFlaggedEnemy, constant(8.0f), nullptr, nullptr, constant(8.0f));
    // Passing false leaves kAnchoredToGoal as the goal choices set it.
    addPatrol(builder, "movePatrol", false);
    // Ranked below the patrol and above the camp point, so a bot with both the hunt and camp
    // switches stays at its camp only if the hunt yields no point.
    addMoveChoice(builder, "moveHunt", kAnyEnemy, hunt, kAnyVisibility, kAnyVisibilityWaived, hunt);
    addCampPoint(builder, false);
    close(builder);
    close(builder);
    close(builder);
}

} // namespace Kiv::Solvane
