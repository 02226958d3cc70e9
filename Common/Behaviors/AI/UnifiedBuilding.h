#pragma once
// Steps the ally and bot tree builders share, on top of TreeBuilding.h:
// tree variables by name, personality switches fixed at build time, buff
// tests on the actor itself, target searches that skip
// "Buff_Marker_DoNotTarget", and points around a target. Include only from
// builder sources.
#include "Common/Behaviors/AI/AbilityRangeSources.h"
#include "Common/Behaviors/AI/BotPersonality.h"
#include "Common/Behaviors/AI/TreeBuilding.h"
#include "KivGameplay/Common/Behavior/BuffNodes.h"
#include "KivGameplay/Common/Behavior/MemoryNodes.h"

#include <cstdint>

namespace Kiv::Solvane::UnifiedBuilding {

using namespace TreeBuilding;
using Kiv::Gameplay::BehaviorTreeBuilder;

// Keys of the tree variables, FNV-1a of their names.
constexpr uint32_t varKey(const char* name) { return Kiv::Base::hashFnv1a(name); }
constexpr uint32_t kFocusTarget = varKey("focusTarget");
constexpr uint32_t kGoalPosition = varKey("goalPosition");
constexpr uint32_t kGoalPointChosen = varKey("goalPointChosen");
constexpr uint32_t kAnchoredToGoal = varKey("anchoredToGoal");
constexpr uint32_t kMoveIssued = varKey("moveIssued");
constexpr uint32_t kReplanRequested = varKey("replanRequested");
constexpr const char* kDoNotTarget = "Buff_Marker_DoNotTarget";

// variable == value
inline void addVarIs(BehaviorTreeBuilder& builder, uint32_t key, int32_t value)
{
    add<Kiv::Gameplay::CompareNode>(builder)->setLeftVariable(key)->opEqual()->setRightInt(value);
}

// constant == value, fixed when the tree is built.
inline void addConstIs(BehaviorTreeBuilder& builder, int32_t constant, int32_t value)
{
    add<Kiv::Gameplay::CompareNode>(builder)->setLeftInt(constant)->opEqual()->setRightInt(value);
}

// The personality's int field is 1.
inline void addFieldIs(BehaviorTreeBuilder& builder, const BotPersonality* personality, uint32_t offset)
{
    addConstIs(builder, personalityInt(personality, offset), 1);
}

inline void addSetVar(BehaviorTreeBuilder& builder, uint32_t key, int32_t value) { addSetInt(builder, key, value); }

// A search with the exclusion (unless told otherwise) and nothing else set.
inline Kiv::Gameplay::SelectTargetNode* addFind(BehaviorTreeBuilder& builder, bool exclude = true)
{
    auto* node = add<Kiv::Gameplay::SelectTargetNode>(builder);
    if (exclude)
        node->setExcludedBuff(kDoNotTarget);
    return node;
}

// Enemies and team-0 actors as enemies, no neutral side, no allies.
inline Kiv::Gameplay::SelectTargetNode* enemies(Kiv::Gameplay::SelectTargetNode* node)
{
    return node->setEnemies(true, true)->setIncludeNeutral(false);
}

inline Kiv::Gameplay::SelectTargetNode* allies(Kiv::Gameplay::SelectTargetNode* node)
{
    return node->setEnemies(false, false)->setIncludeNeutral(false)->setAllies(true, true);
}

// Within the goal area (18 around "goalPosition"), the nearest to the actor.
inline Kiv::Gameplay::SelectTargetNode* aroundGoalArea(Kiv::Gameplay::SelectTargetNode* node)
{
    return node->setRadiusAroundRememberedPoint(sourceValue(&goalAreaRadius), "goalPosition", true);
}

// A point between inner and outer from the target, on the actor's side.
inline Kiv::Gameplay::PositionAroundTargetNode* addPointAround(BehaviorTreeBuilder& builder, float outer, float inner)
{
    auto* node = add<Kiv::Gameplay::PositionAroundTargetOwnerSideNode>(builder);
    node->setMaxDistance(constant(outer));
    node->setMinDistance(constant(inner));
    node->setUseNavMesh(1);
    return node;
}

// The same with the random-mesh fallback, an arc and no visibility test.
inline Kiv::Gameplay::PositionAroundTargetNode* addWidePointAround(BehaviorTreeBuilder& builder, float arc,
                                                                   float outer, float inner)
{
    auto* node = add<Kiv::Gameplay::PositionAroundTargetOwnerSideNode>(builder);
    node->enableRandomFallback();
    node->setArc(constant(arc));
    node->setMaxDistance(constant(outer));
    node->setMinDistance(constant(inner));
    node->setUseNavMesh(1);
    node->skipVisibilityCheck();
    return node;
}

} // namespace Kiv::Solvane::UnifiedBuilding
