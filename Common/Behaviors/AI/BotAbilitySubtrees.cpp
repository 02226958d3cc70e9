// The seven ability-use subtrees of the bots and their target choice.
#include "Common/Behaviors/AI/BotAbilitySubtrees.h"

#include "Common/Behaviors/AI/BotKitKeys.h"
#include "Common/Behaviors/AI/UnifiedBuilding.h"

#include <optional>

namespace Kiv::Solvane {

using namespace UnifiedBuilding;
using namespace Kiv::Gameplay;
namespace Field = BotPersonalityLayout;

namespace {

constexpr uint64_t kFlaggedActor = 0x40000;

// An ability node that names its ability by a kit key: a bot made from a
// hero plays the hero slot the key stands for.
template <class Node>
class KitAbilityNode : public Node {
public:
    uint32_t abilityIdIn(CAbilitySet& set) const override
    {
        // The name is hashed and resolved against the set passed in on each call, so the node
        // keeps no id that belongs to one particular actor.
        return BotKitKeys::resolve(set, Kiv::Base::hashFnv1a(this->mpAbilityName));
    }
};

// Two buffs that ration an ability: an actor holding the required buff may play only while it also
// holds the token. Without the required buff the token is not asked for.
struct DirectorGroup {
    const char* mpRequired;
    const char* mpToken;
};

constexpr DirectorGroup kUltimateGroup = {"Buff_Director_AbilityControl_Ultimate_Required",
                                          "Buff_Director_AbilityControl_Ultimate_Token"};
constexpr DirectorGroup kSpecialMeleeGroup = {"Buff_Director_AbilityControl_Special_Melee_Required",
                                              "Buff_Director_AbilityControl_Special_Melee_Token"};
constexpr DirectorGroup kSpecialRangedGroup = {"Buff_Director_AbilityControl_Special_Ranged_Required",
                                               "Buff_Director_AbilityControl_Special_Ranged_Token"};
// Shared by both dash subtrees, so they draw on the same token.
constexpr DirectorGroup kDashGroup = {"Buff_Director_AbilityControl_Dash_Required",
                                      "Buff_Director_AbilityControl_Dash_Token"};

// One member of the table of abilities.
struct AbilityUse {
    // The subtrees below fill these members by position, so a new member belongs at the end with a
    // default, or each of their lists must change.
    const char* mpAbility;
    const char* mpDisableBuff;
    const DirectorGroup* mpGroup;    // null: not rationed
    uint32_t mPreferenceField;
    RangeSource mRange;
    std::optional<uint32_t> mMinRangeField;
    bool mbVisibility;               // both visibility bytes
    // The personality field that allows the target to be remembered after the play; none means
    // this ability does not store its target.
    std::optional<uint32_t> mRememberField;
    bool mbLocationDash = false;
};

// One search of the preference choice.
SelectTargetNode* addSearch(BehaviorTreeBuilder& builder, const AbilityUse& use, const BotPersonality* personality)
{
    // Maximum reach goes through the range source, while the minimum distance is read from the
    // personality now and stays fixed in the built tree.
    SelectTargetNode* node = addFind(builder);
    node->setRadius(sourceValue(use.mRange));
    if (use.mMinRangeField)
        node->setMinDistance(constant(personalityFloat(personality, *use.mMinRangeField)));
    node->setVisibility(use.mbVisibility, use.mbVisibility);
    node->setEnemies(true, true)->setIncludeNeutral(false)->setAllies(false, false);
    return node;
}

// A selector of "P == v" for each value.
void addPreferenceIs(BehaviorTreeBuilder& builder, int32_t preference, std::initializer_list<int32_t> values)
{
    // A single value needs no selector around it; the test becomes a direct child of the caller's
    // sequence.
    if (values.size() == 1) {
        addConstIs(builder, preference, *values.begin());
        return;
    }
    open<SelectorNode>(builder);
    for (int32_t value : values)
        addConstIs(builder, preference, value);
    close(builder);
}

enum SearchKind : uint8_t { kNearest, kRandom, kFarthest };

void addPreferenceBranch(BehaviorTreeBuilder& builder, const AbilityUse& use, const BotPersonality* personality,
                         std::initializer_list<int32_t> values, SearchKind kind, bool flagged, bool wounded)
{
    // The preference is read at build time, but the branch is added whether or not it matches. A
    // branch for other values fails at its first child, before its search runs.
    const int32_t preference = personalityInt(personality, use.mPreferenceField);
    open<SequenceNode>(builder);
    addPreferenceIs(builder, preference, values);
    SelectTargetNode* search = addSearch(builder, use, personality);
    if (kind == kRandom)
        search->pickRandom();
    if (kind == kFarthest)
        search->preferFarthest();
    if (flagged)
        search->requireStateBit18();
    // Limits the search to enemies at half health or less.
    if (wounded)
        search->setMaxHealthFraction(0.5f);
    close(builder);
}

void addTargetPreferenceChoice(BehaviorTreeBuilder& builder, const AbilityUse& use, const BotPersonality* personality)
{
    // Each value from 0 to 13 has exactly one search branch below; any other value fails the
    // selector and with it the ability. From 0 to 11 the number is made of parts: odd values
    // require the state bit, the second bit tries the remembered target first, and each step of 4
    // moves from nearest to random to farthest. So 7 tries the remembered target, then a random
    // enemy with the state bit. 12 and 13 look for the nearest wounded enemy.
    const int32_t preference = personalityInt(personality, use.mPreferenceField);
    open<SelectorNode>(builder);

    // The remembered target first, while it lives within the ability's reach.
    open<SequenceNode>(builder);
    // If no remembered target passes the distance limits, this sequence fails and the selector
    // goes on to the search branch of the same value.
    addPreferenceIs(builder, preference, {2, 3, 6, 7, 10, 11});
    auto* load = add<TargetFromMemoryNode>(builder);
    load->setKey(kFocusTarget);
    load->setMaxDistance(sourceValue(use.mRange));
    if (use.mMinRangeField)
        load->setMinDistance(constant(personalityFloat(personality, *use.mMinRangeField)));
    close(builder);

    addPreferenceBranch(builder, use, personality, {0, 2}, kNearest, false, false);
    addPreferenceBranch(builder, use, personality, {1, 3}, kNearest, true, false);
    addPreferenceBranch(builder, use, personality, {4, 6}, kRandom, false, false);
    addPreferenceBranch(builder, use, personality, {5, 7}, kRandom, true, false);
    addPreferenceBranch(builder, use, personality, {8, 10}, kFarthest, false, false);
    addPreferenceBranch(builder, use, personality, {9, 11}, kFarthest, true, false);
    addPreferenceBranch(builder, use, personality, {12}, kNearest, false, true);
    addPreferenceBranch(builder, use, personality, {13}, kNearest, true, true);
    close(builder);
}

// Where the location dash lands: by the personality's band and arc when it
// says so, else 1-2 from the target; past the target when it dashes away.
void addDashPointChoice(BehaviorTreeBuilder& builder, const BotPersonality* personality)
{
    const int32_t away = personalityInt(personality, Field::kDashAwayFromTarget);
    const float arc = personalityFloat(personality, Field::kDashArcDegrees);
    const float inner = personalityFloat(personality, Field::kPreferredDistanceMin);
    const float outer = personalityFloat(personality, Field::kPreferredDistanceMax);
    // Shared setup for the four point nodes. Without an arc the node keeps its own default, and
    // the outer distance is passed before the inner one.
    auto settle = [](PositionAroundTargetNode* node, std::optional<float> arcDegrees, float outerDistance,
                     float innerDistance) {
        node->enableRandomFallback();
        if (arcDegrees)
            node->setArc(constant(*arcDegrees));
        node->setMaxDistance(constant(outerDistance));
        node->setMinDistance(constant(innerDistance));
        node->setUseNavMesh(1);
        node->skipVisibilityCheck();
    };

    // The order is from most specific to least. When the personality's settings are switched on
    // but neither of their nodes yields a point, the selector still falls through to the fixed
    // distances of 1 to 2.
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addFieldIs(builder, personality, Field::kDashUsePointSettings);
    open<SelectorNode>(builder);
    // Tried only when dashing away is set to 1; if it fails, the owner-side node after it is used
    // with the same distances and arc.
    open<SequenceNode>(builder);
    addConstIs(builder, away, 1);
    settle(add<PositionAroundTargetNode>(builder), arc, outer, inner);
    close(builder);
    settle(add<PositionAroundTargetOwnerSideNode>(builder), arc, outer, inner);
    close(builder);
    close(builder);

    open<SequenceNode>(builder);
    addConstIs(builder, away, 1);
    settle(add<PositionAroundTargetNode>(builder), std::nullopt, 2.0f, 1.0f);
    close(builder);
    settle(add<PositionAroundTargetOwnerSideNode>(builder), std::nullopt, 2.0f, 1.0f);
    close(builder);
}

void addAbilityUse(BehaviorTreeBuilder& builder, const AbilityUse& use, const BotPersonality* personality)
{
    // The order matters: readiness, the disabling buff and the ration are tested before any target
    // search, and the play needs the target, and for a location dash also the point, chosen before
    // it. A failure at any of these steps ends the attempt.
    open<SequenceNode>(builder);
    add<KitAbilityNode<AbilityReadyNode>>(builder)->setAbilityName(use.mpAbility);
    addNotHolds(builder, use.mpDisableBuff);
    if (use.mpGroup) {
        open<SelectorNode>(builder);
        addNotHolds(builder, use.mpGroup->mpRequired);
        addHolds(builder, use.mpGroup->mpToken);
        close(builder);
    }
    addTargetPreferenceChoice(builder, use, personality);
    if (use.mbLocationDash) {
        addDashPointChoice(builder, personality);
        add<KitAbilityNode<PlayAbilityAtPointNode>>(builder)->setAbilityName(use.mpAbility);
    } else {
        add<KitAbilityNode<PlayAbilityOnTargetNode>>(builder)->setAbilityName(use.mpAbility);
    }
    // Comes after the play, so an attempt that fails earlier keeps its token for the next one.
    if (use.mpGroup)
        add<CancelBuffNode>(builder)->setName(use.mpGroup->mpToken);
    if (use.mRememberField) {
        // Remembering is optional: with either personality field unset the inner sequence fails,
        // and the succeeder keeps that from failing an ability that has already been played.
        open<SucceederNode>(builder);
        open<SequenceNode>(builder);
        addFieldIs(builder, personality, Field::kKeepFocusTarget);
        addFieldIs(builder, personality, *use.mRememberField);
        add<RememberTargetNode>(builder)->setKey(kFocusTarget);
        close(builder);
        close(builder);
    }
    close(builder);
}

} // namespace

void addMeleeAttackSubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    // Basic attacks have no ration group, so only readiness, the disabling buff and the target
    // choice decide. No minimum range is set either.
    addAbilityUse(builder,
                  {"Attack_Melee", "Buff_NPC_Disable_AttackMelee", nullptr, Field::kMeleeTargetPreference,
                   &meleeAttackRange, std::nullopt, false, Field::kMeleeRemembersTarget},
                  personality);
}

void addSpecialMeleeSubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    // Uses the same remember field as the basic melee attack, so one personality setting governs
    // both, while the target preference is separate.
    addAbilityUse(builder,
                  {"Attack_Melee_Special", "Buff_NPC_Disable_SpecialMelee", &kSpecialMeleeGroup,
                   Field::kSpecialMeleeTargetPreference, &specialMeleeRange, std::nullopt, false,
                   Field::kMeleeRemembersTarget},
                  personality);
}

void addRangedAttackSubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    // Unlike the melee uses, this one sets a minimum range and turns on both visibility settings
    // of the search.
    addAbilityUse(builder,
                  {"Attack_Ranged", "Buff_NPC_Disable_AttackRanged", nullptr, Field::kRangedTargetPreference,
                   &rangedAttackRange, Field::kRangedMinRange, true, Field::kRangedRemembersTarget},
                  personality);
}

void addSpecialRangedSubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    addAbilityUse(builder,
                  {"Attack_Ranged_Special", "Buff_NPC_Disable_SpecialRanged", &kSpecialRangedGroup,
                   Field::kSpecialRangedTargetPreference, &specialRangedRange, Field::kRangedMinRange, true,
                   Field::kRangedRemembersTarget},
                  personality);
}

void addUltimateSubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    // Does not store its target, though a preference such as 2 can still make it aim at one that
    // another ability remembered.
    addAbilityUse(builder,
                  {"Ultimate", "Buff_NPC_Disable_Ultimate", &kUltimateGroup, Field::kUltimateTargetPreference,
                   &ultimateRange, Field::kUltimateMinRange, true, std::nullopt},
                  personality);
}

void addTargetedDashSubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    addAbilityUse(builder,
                  {"Attack_Dash_Targeted", "Buff_NPC_Disable_DashTargeted", &kDashGroup, Field::kDashTargetPreference,
                   &targetedDashRange, Field::kDashMinRange, true, Field::kDashRemembersTarget},
                  personality);
}

void addLocationDashSubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    // Differs from the targeted dash in its ability, disabling buff and range source, and in the
    // final true, which adds the landing point choice and plays at that point instead of on the
    // target.
    addAbilityUse(builder,
                  {"Attack_Dash_Location", "Buff_NPC_Disable_DashLocation", &kDashGroup, Field::kDashTargetPreference,
                   &locationDashRange, Field::kDashMinRange, true, Field::kDashRemembersTarget, true},
                  personality);
}

} // namespace Kiv::Solvane
