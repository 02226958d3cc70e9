// What a bot's remembered target (focusTarget) holds: the main objective
// when told to prioritise it, else a target kept or chosen around its goal
// area (anchored) or around itself (roaming).
#include "Common/Behaviors/AI/BotAbilitySubtrees.h"

#include "Common/Behaviors/AI/UnifiedBuilding.h"

namespace Kiv::Solvane {

using namespace UnifiedBuilding;
using namespace Kiv::Gameplay;
namespace Field = BotPersonalityLayout;

namespace {

enum SearchKind : uint8_t { kNearest, kRandom, kFarthest };

// The defaults, also what an empty brace list gives, ask for the nearest target with no flag or
// health condition.
struct SearchSettings {
    SearchKind mKind = kNearest;
    bool mbFlagged = false;
    bool mbWounded = false;
};

// Only departures from the defaults make a call: kNearest adds none and leaves the node's own
// picking rule in force. The wounded setting caps health at half.
SelectTargetNode* applySettings(SelectTargetNode* node, const SearchSettings& settings)
{
    if (settings.mKind == kRandom)
        node->pickRandom();
    if (settings.mKind == kFarthest)
        node->preferFarthest();
    if (settings.mbFlagged)
        node->requireStateBit18();
    if (settings.mbWounded)
        node->setMaxHealthFraction(0.5f);
    return node;
}

void addAnchoredSearch(BehaviorTreeBuilder& builder, const SearchSettings& settings)
{
    SelectTargetNode* node = aroundGoalArea(addFind(builder));
    node->setIncludeNeutral(false)->setEnemies(true, true)->setVisibility(true, true);
    applySettings(node, settings);
}

void addRoamingSearch(BehaviorTreeBuilder& builder, const SearchSettings& settings, const BotPersonality* personality)
{
    SelectTargetNode* node = addFind(builder);
    node->setRadius(constant(personalityFloat(personality, Field::kGoalSearchRange)));
    node->setExtendedRadius(constant(1000.0f));
    node->setIncludeNeutral(false)->setEnemies(true, true)->setVisibility(true, true);
    applySettings(node, settings);
}

// Around the goal area while anchored, around the bot while roaming.
void addPair(BehaviorTreeBuilder& builder, const SearchSettings& settings, const BotPersonality* personality)
{
    // The succeeder hides a search that found nothing. A preference branch that matches therefore
    // succeeds either way, and the selector above it does not go on to the other preferences.
    open<SucceederNode>(builder);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addVarIs(builder, kAnchoredToGoal, 1);
    addAnchoredSearch(builder, settings);
    close(builder);
    open<SequenceNode>(builder);
    addVarIs(builder, kAnchoredToGoal, 0);
    addRoamingSearch(builder, settings, personality);
    close(builder);
    close(builder);
    close(builder);
}

// Adds exactly one child to the open sequence. Several values need a selector around them to mean
// "any of these"; added straight to the sequence, they would all have to match.
void addPreferenceIs(BehaviorTreeBuilder& builder, int32_t preference, std::initializer_list<int32_t> values)
{
    if (values.size() == 1) {
        addConstIs(builder, preference, *values.begin());
        return;
    }
    open<SelectorNode>(builder);
    for (int32_t value : values)
        addConstIs(builder, preference, value);
    close(builder);
}

// The comparison guards the search: for any other preference the sequence fails before addPair's
// nodes run, and the next branch is tried.
void addPreferenceBranch(BehaviorTreeBuilder& builder, int32_t preference, std::initializer_list<int32_t> values,
                         const SearchSettings& settings, const BotPersonality* personality)
{
    open<SequenceNode>(builder);
    addPreferenceIs(builder, preference, values);
    addPair(builder, settings, personality);
    close(builder);
}

} // namespace

void addGoalTargetSubtree(BehaviorTreeBuilder& builder, const void*, const BotPersonality* personality)
{
    // Read once while the tree is built, so the comparisons below hold fixed numbers, and a later
    // change of the personality does not reach a tree already built.
    const int32_t preference = personalityInt(personality, Field::kGoalTargetPreference);
    // Finding no target is a normal outcome here, so the succeeder keeps it from failing the
    // parent.
    open<SucceederNode>(builder);
    openCooldown(builder, false, 1.5f, 2.0f);
    // The order of the children is the priority: objective, switch, kept target, new search. The
    // first to succeed ends the pass.
    open<SelectorNode>(builder);

    // The main objective.
    open<SequenceNode>(builder);
    addVarIs(builder, varKey("prioritizeMainObjective"), 1);
    auto* objective = addFind(builder);
    objective->setRequiredBuff("Buff_MainObjectiveLocation");
    objective->setEnemies(true, true)->setAllies(false, false);
    objective->setRadius(constant(2000.0f));
    // Reached only when the search succeeded, so a missing objective does not overwrite the focus
    // target.
    add<RememberTargetNode>(builder)->setKey(kFocusTarget);
    close(builder);

    // Without the switch the focus target stays as it is.
    addConstIs(builder, personalityInt(personality, Field::kKeepFocusTarget), 0);

    // Roaming: a live focus target is kept at any distance.
    open<SequenceNode>(builder);
    addVarIs(builder, kAnchoredToGoal, 0);
    add<TargetFromMemoryNode>(builder)->setKey(kFocusTarget);
    close(builder);

    // Anchored: kept while within the goal area.
    open<SequenceNode>(builder);
    addVarIs(builder, kAnchoredToGoal, 1);
    auto* kept = add<TargetFromMemoryNode>(builder);
    kept->setKey(kFocusTarget);
    // goalAreaRadius is handed over as a function, not called here, unlike the constant radius of
    // the objective search.
    kept->setMaxDistanceFromPoint(sourceValue(&goalAreaRadius), "goalPosition");
    kept->mbFromReferencePoint = 1;
    close(builder);

    // A new focus target by the preference.
    open<SequenceNode>(builder);
    // Values two apart share a branch, and the odd ones up to 11 add the flag condition. A
    // preference of 6 gives a random unflagged target, 9 the farthest flagged one, and 13 the
    // nearest that is both flagged and wounded.
    open<SelectorNode>(builder);
    addPreferenceBranch(builder, preference, {0, 2}, {}, personality);
    addPreferenceBranch(builder, preference, {1, 3}, {kNearest, true, false}, personality);
    addPreferenceBranch(builder, preference, {4, 6}, {kRandom, false, false}, personality);
    addPreferenceBranch(builder, preference, {5, 7}, {kRandom, true, false}, personality);
    addPreferenceBranch(builder, preference, {8, 10}, {kFarthest, false, false}, personality);
    addPreferenceBranch(builder, preference, {9, 11}, {kFarthest, true, false}, personality);
    addPreferenceBranch(builder, preference, {12}, {kNearest, false, true}, personality);
    addPreferenceBranch(builder, preference, {13}, {kNearest, true, true}, personality);
    // Reached only by a preference outside 0 to 13, as the branches above cover all of those.
    // While anchored it fails too, which ends the sequence before the focus target is written.
    open<SequenceNode>(builder);
    addVarIs(builder, kAnchoredToGoal, 0);
    addRoamingSearch(builder, {kRandom, false, false}, personality);
    close(builder);
    close(builder);
    // Stores the result for the next pass, where the two keep branches above can find it and avoid
    // a new search.
    add<RememberTargetNode>(builder)->setKey(kFocusTarget);
    close(builder);

    close(builder);
    close(builder);
    close(builder);
}

} // namespace Kiv::Solvane
