// "Unified_Support": the combat core, then two blocks each under its own
// cooldown. In combat the bot stays by an ally or closes in on the enemy its
// standing orders name; otherwise it follows its orders, stays by an ally,
// returns to its camp or idles near it. Every move follows the node that
// picked its point in the same tick.
#include "Common/Behaviors/AI/BotAbilitySubtrees.h"

#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Behaviors/AI/UnifiedBuilding.h"

#include <cfloat>

namespace Kiv::Solvane {

using namespace UnifiedBuilding;
using namespace Kiv::Gameplay;
namespace Field = BotPersonalityLayout;

namespace {

// The standing orders, read at their keys; nothing in the trees writes them.
constexpr uint32_t kDefendOrderA = 0x77c6596a;
// Has the same effect as kDefendOrderA: addDefendOrder accepts either one, and the unrestricted
// enemy search requires both to be 0.
constexpr uint32_t kDefendOrderB = 0x882d49a3;
// Sends the bot after enemies up to 1000 away, limited to those that pass requireStateBit18.
constexpr uint32_t kHuntFlaggedOrder = 0x29323566;
// Sends the bot after enemies up to 1000 away, limited to those holding the kDefensePoint buff.
constexpr uint32_t kAttackDefensePointOrder = 0xb17eb2fb;
// Holds a position, not a switch, so it is recalled as a point and not compared with 1.
constexpr uint32_t kDefendPosition = 0xaaf76e42; // point

// Here a patrol is ordered through a variable equal to 1, where the combat tree looks for a held
// buff.
struct PatrolOrderRow {
    uint32_t mKey;
    uint32_t mArchetypeId;
};

// The archetype ids match those of kPatrolLegs in UnifiedChoices.cpp, in the same order, so a
// changed locator has to be changed in both tables.
constexpr PatrolOrderRow kPatrolOrders[] = {
    {0xc77924f0, 0xf28d2f01}, {0xca7929a9, 0x7085a696}, {0xc9792816, 0xd2887f73}, {0xbe82e406, 0xcb3f28cf},
    {0xbd82e273, 0x41422128}, {0xbc82e0e0, 0x2b443d1d}, {0xc382ebe5, 0x2132e43e},
};

constexpr const char* kDefensePoint = "Buff_BehaviorMarker_ActiveDefensePoint";

// Distances shared by the helpers below. The follow pair applies to allies and the preferred pair
// to enemies; mEngage limits enemy searches and mSearch the search for the nearest ally. It is
// filled by position, so the order of the fields must match the initialiser in
// buildUnifiedSupportTree.
struct Band {
    float mArc;
    float mFollowMin;
    float mFollowMax;
    float mPreferredMin;
    float mPreferredMax;
    float mEngage;
    float mSearch;
};

// An ally that is too close does not count either: with a band of 3 to 10, one at 2 or at 12 is
// not found. Callers use the result as a test for whether the bot stands at a good distance.
SelectTargetNode* addAllyInBand(BehaviorTreeBuilder& builder, const Band& band, bool exclude = true)
{
    SelectTargetNode* node = addFind(builder, exclude);
    node->setRadius(constant(band.mFollowMax));
    node->setMinDistance(constant(band.mFollowMin));
    return allies(node);
}

// Has no minimum distance, so it also finds the ally that addAllyInBand rejected for being too
// near or too far, up to mSearch.
SelectTargetNode* addNearestAlly(BehaviorTreeBuilder& builder, const Band& band, bool exclude = true)
{
    SelectTargetNode* node = addFind(builder, exclude);
    node->setRadius(constant(band.mSearch));
    return allies(node);
}

// The node is returned so that a caller can add a further condition, such as a buff or the state
// bit. With anyVisibility false the visibility settings stay as addFind and enemies left them.
SelectTargetNode* addEnemyWithin(BehaviorTreeBuilder& builder, float range, bool anyVisibility)
{
    SelectTargetNode* node = addFind(builder);
    node->setRadius(constant(range));
    enemies(node);
    if (anyVisibility)
        node->setVisibility(false, false);
    return node;
}

void addWidePoint(BehaviorTreeBuilder& builder, const Band& band, float outer, float inner)
{
    addWidePointAround(builder, band.mArc, outer, inner);
}

// An or of the two defend orders, for use as a condition at the head of a sequence.
void addDefendOrder(BehaviorTreeBuilder& builder)
{
    open<SelectorNode>(builder);
    addVarIs(builder, kDefendOrderA, 1);
    addVarIs(builder, kDefendOrderB, 1);
    close(builder);
}

// Applies in combat alone; otherwise it fails at once and the selector above goes on to
// addBlockTwo. The three cases are ranked, so the bot turns to enemies only when neither ally case
// ended in a move.
void addBlockOne(BehaviorTreeBuilder& builder, const BotPersonality* personality, const Band& band)
{
    openCooldown(builder, false, personalityFloat(personality, Field::kRepositionIntervalMin),
                 personalityFloat(personality, Field::kRepositionIntervalMax));
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    add<BehaviorTreeIsInCombat>(builder);
    open<SelectorNode>(builder);

    // An ally is in the follow band.
    open<SequenceNode>(builder);
    // A pure test. The nearest ally is then searched for again without the band limits, and that
    // one is the centre of the new point, so the bot keeps shifting around its ally even when the
    // distance is already right.
    open<SequenceNode>(builder);
    addAllyInBand(builder, band);
    close(builder);
    open<SequenceNode>(builder);
    addNearestAlly(builder, band);
    addPointAround(builder, band.mFollowMax, band.mFollowMin);
    close(builder);
    addMove(builder);
    close(builder);

    // No ally in the band.
    open<SequenceNode>(builder);
    // Covers an ally that is too near or too far: the nearest one within mSearch becomes the
    // centre, and the wide point brings the bot back into the follow band.
    open<InverterNode>(builder);
    addAllyInBand(builder, band);
    close(builder);
    addNearestAlly(builder, band);
    addWidePoint(builder, band, band.mFollowMax, band.mFollowMin);
    addMove(builder);
    close(builder);

    // No enemy at the fighting distance: close in on the one the orders name.
    open<SequenceNode>(builder);
    // An enemy already between the two preferred distances fails this case, so the bot does not
    // leave a distance it can fight from.
    open<InverterNode>(builder);
    SelectTargetNode* fighting = addFind(builder);
    fighting->setRadius(constant(band.mPreferredMax));
    fighting->setMinDistance(constant(band.mPreferredMin));
    enemies(fighting)->setVisibility(false, false);
    close(builder);
    open<SelectorNode>(builder);
    // Under a defend order the bot looks for an enemy within engage range first. If there is none,
    // an allied defence point up to 1000 away becomes the target, and the bot closes in on that.
    open<SequenceNode>(builder);
    addDefendOrder(builder);
    open<SelectorNode>(builder);
    addEnemyWithin(builder, band.mEngage, true);
    SelectTargetNode* defended = addFind(builder);
    defended->setRadius(constant(1000.0f));
    defended->setAllies(true, true)->setIncludeNeutral(false)->setVisibility(false, false);
    defended->setRequiredBuff(kDefensePoint);
    addEnemyWithin(builder, band.mEngage, true);
    close(builder);
    close(builder);
    open<SequenceNode>(builder);
    // If this order is set but no matching enemy exists, the selector moves on, and without a
    // defend order any enemy within 1000 will do.
    addVarIs(builder, kHuntFlaggedOrder, 1);
    addEnemyWithin(builder, 1000.0f, true)->requireStateBit18();
    close(builder);
    open<SequenceNode>(builder);
    addVarIs(builder, kAttackDefensePointOrder, 1);
    addEnemyWithin(builder, 1000.0f, true)->setRequiredBuff(kDefensePoint);
    close(builder);
    open<SequenceNode>(builder);
    // Both defend orders must be 0, which keeps a defending bot from being drawn up to 1000 units
    // away from what it guards.
    open<SequenceNode>(builder);
    addVarIs(builder, kDefendOrderA, 0);
    addVarIs(builder, kDefendOrderB, 0);
    close(builder);
    addEnemyWithin(builder, 1000.0f, true);
    close(builder);
    close(builder);
    // Shared by all the orders above, so a defence point is approached to the same distances as an
    // enemy.
    addWidePoint(builder, band, band.mPreferredMax, band.mPreferredMin);
    addMove(builder);
    close(builder);

    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

// Differs from addBlockOne in that an ally in the band ends the selector with success and no move.
// The enemy is considered last, when no ally is within mSearch or no point near one could be
// reached.
void addInCombatBranch(BehaviorTreeBuilder& builder, const Band& band)
{
    open<SequenceNode>(builder);
    add<BehaviorTreeIsInCombat>(builder);
    open<SelectorNode>(builder);
    // Already in the band: stay.
    open<SequenceNode>(builder);
    addAllyInBand(builder, band);
    close(builder);
    open<SequenceNode>(builder);
    addNearestAlly(builder, band);
    addWidePoint(builder, band, band.mFollowMax, band.mFollowMin);
    addMove(builder);
    close(builder);
    open<SequenceNode>(builder);
    addEnemyWithin(builder, band.mEngage, false);
    addPointAround(builder, band.mPreferredMax, band.mPreferredMin);
    addMove(builder);
    close(builder);
    close(builder);
    close(builder);
}

// Patrol orders come before the defend order, and among several patrol orders the first row that
// yields a point wins. The branches merely pick a point; the single move at the end serves them
// all.
void addStandingOrders(BehaviorTreeBuilder& builder)
{
    open<SequenceNode>(builder);
    open<SelectorNode>(builder);
    for (const PatrolOrderRow& order : kPatrolOrders) {
        open<SequenceNode>(builder);
        addVarIs(builder, order.mKey, 1);
        auto* locator = add<BehaviorTreeFindWorldActor>(builder);
        // With no range limit and all teams accepted, the archetype id alone decides which actor
        // is found.
        locator->mMinRange = 0.0f;
        locator->mMaxRange = FLT_MAX;
        locator->mbAcceptTeamZero = 1;
        locator->mbAcceptOwnTeam = 1;
        locator->mbAcceptOtherTeams = 1;
        locator->mArchetypeId = order.mArchetypeId;
        addPointAround(builder, 5.0f, 3.0f);
        close(builder);
    }
    open<SequenceNode>(builder);
    addDefendOrder(builder);
    open<SelectorNode>(builder);
    // Prefers the live position of an allied defence point within 1000. If none is found, the
    // position stored under kDefendPosition takes its place.
    open<SequenceNode>(builder);
    SelectTargetNode* defended = addFind(builder, false);
    defended->setRadius(constant(1000.0f));
    defended->setAllies(true, true)->setIncludeNeutral(false)->setVisibility(false, false);
    defended->setRequiredBuff(kDefensePoint);
    addPointAtTarget(builder);
    close(builder);
    add<RecallPositionNode>(builder)->setKey(kDefendPosition);
    close(builder);
    close(builder);
    close(builder);
    addMove(builder);
    close(builder);
}

// An ally in the band succeeds without a move, which ends the selector in addBlockTwo, so the bot
// neither returns to camp nor idles while it has company at the right distance.
void addStayByAlly(BehaviorTreeBuilder& builder, const Band& band)
{
    open<SequenceNode>(builder);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addAllyInBand(builder, band, false);
    close(builder);
    open<SequenceNode>(builder);
    addNearestAlly(builder, band, false);
    addWidePoint(builder, band, band.mFollowMax, band.mFollowMin);
    addMove(builder);
    close(builder);
    close(builder);
    close(builder);
}

void addCampPointHere(BehaviorTreeBuilder& builder) { add<BehaviorTreePickCampPoint>(builder)->mbOnNavMesh = 1; }

// Picks the camp point first, because the range test measures against it. Within 40 units the
// inverter fails and addIdle gets its turn; at 50 the bot walks back.
void addBackToCamp(BehaviorTreeBuilder& builder)
{
    open<SequenceNode>(builder);
    addCampPointHere(builder);
    open<InverterNode>(builder);
    add<InterestInRangeNode>(builder)->setRadius(40.0f);
    close(builder);
    addMove(builder);
    close(builder);
}

// Has its own cooldown of 4 to 6 inside that of addBlockTwo, so idle moves come less often than
// the checks around them.
void addIdle(BehaviorTreeBuilder& builder)
{
    openCooldown(builder, false, 4.0f, 6.0f);
    open<SequenceNode>(builder);
    open<InverterNode>(builder);
    add<BehaviorTreeIsInCombat>(builder);
    close(builder);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addCampPointHere(builder);
    // Near the camp the bot wanders within 9 units of itself. The camp point has served its
    // purpose by then, and the wander point is the one addMove follows.
    add<InterestInRangeNode>(builder)->setRadius(40.0f);
    add<TargetSelfNode>(builder);
    auto* wander = add<PickPointNearTargetNode>(builder);
    wander->setRadius(constant(9.0f));
    wander->setUseNavMesh(1);
    addMove(builder);
    close(builder);
    // The way out when the camp is farther than 40 units or no wander point was found: go to the
    // camp point itself.
    open<SequenceNode>(builder);
    addCampPointHere(builder);
    addMove(builder);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

// Combat comes first, but the second sequence has no combat test of its own. A bot in combat with
// neither ally nor enemy to go to can therefore still follow its orders or return to camp; addIdle
// alone rules combat out.
void addBlockTwo(BehaviorTreeBuilder& builder, const BotPersonality* personality, const Band& band)
{
    openCooldown(builder, false, personalityFloat(personality, Field::kReplanIntervalMin),
                 personalityFloat(personality, Field::kReplanIntervalMax));
    open<SequenceNode>(builder);
    open<SelectorNode>(builder);
    addInCombatBranch(builder, band);
    open<SequenceNode>(builder);
    open<SelectorNode>(builder);
    addStandingOrders(builder);
    addStayByAlly(builder, band);
    addBackToCamp(builder);
    addIdle(builder);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

} // namespace

void buildUnifiedSupportTree(BehaviorTreeBuilder& builder, const char* configName)
{
    const BotPersonality* personality = findBotPersonality(configName);
    // Filled in the order of the fields of Band. The arc is a fifth of the personality's value, so
    // 90 degrees becomes 18, and every wide point in this tree uses it.
    const Band band = {
        personalityFloat(personality, Field::kRepositionArcDegrees) * 0.2f,
        personalityFloat(personality, Field::kFollowDistanceMin),
        personalityFloat(personality, Field::kFollowDistanceMax),
        personalityFloat(personality, Field::kPreferredDistanceMin),
        personalityFloat(personality, Field::kPreferredDistanceMax),
        personalityFloat(personality, Field::kEngageRange),
        personalityFloat(personality, Field::kSupportSearchRange),
    };
    root<SequenceNode>(builder);
    buildUnifiedCombatCore(builder, configName, personality);
    open<SucceederNode>(builder);
    // A success in the first block ends the tick's choice, so the two blocks do not both issue a
    // move; the second runs when the first is cooling down, out of combat or without a result.
    open<SelectorNode>(builder);
    addBlockOne(builder, personality, band);
    addBlockTwo(builder, personality, band);
    close(builder);
    close(builder);
}

} // namespace Kiv::Solvane
