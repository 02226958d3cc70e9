#pragma once
// Small steps the game's tree builders share: make a node in the tree's
// arena and place it (add), place it and open it for children (open),
// close the open node (close), and the target queries and plays written the
// same way in every tree. Include only from builder sources.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Behavior/AbilityNodes.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "KivGameplay/Common/Behavior/DecoratorNodes.h"
#include "KivGameplay/Common/Behavior/MoveNodes.h"
#include "KivGameplay/Common/Behavior/PointNodes.h"
#include "KivGameplay/Common/Behavior/TargetingNodes.h"
#include "KivGameplay/Common/Behavior/VariableNodes.h"

#include <cstdint>

namespace Kiv::Solvane::TreeBuilding {

using Kiv::Gameplay::BehaviorTreeBuilder;

// A node of kind T, placed as the next child of the open node (or as the
// root, which the builder opens itself).
template <class T>
T* add(BehaviorTreeBuilder& builder)
{
    T* node = builder.create<T>();
    builder.add(node);
    return node;
}

// The same, opened so that the following nodes become its children. The
// root is opened by add alone: open it with root().
template <class T>
T* open(BehaviorTreeBuilder& builder)
{
    T* node = add<T>(builder);
    builder.push(node);
    return node;
}

template <class T>
T* root(BehaviorTreeBuilder& builder)
{
    return add<T>(builder);
}

inline void close(BehaviorTreeBuilder& builder) { builder.pop(); }

inline Kiv::Gameplay::TypedValue32 constant(float value) { return Kiv::Gameplay::makeFloatValue(value); }

// Enemies (not neutral actors), visible to the actor's team, nearest first,
// within maxRange and (when above 0) beyond minRange.
inline Kiv::Gameplay::SelectTargetNode* addEnemies(BehaviorTreeBuilder& builder, float maxRange, float minRange = 0.0f)
{
    auto* node = add<Kiv::Gameplay::SelectTargetNode>(builder);
    node->setEnemies(true, false);
    if (minRange > 0.0f)
        node->setMinDistance(constant(minRange));
    node->setRadius(constant(maxRange));
    return node;
}

// The same, skipping actors that hold "Buff_Marker_DoNotTarget".
inline Kiv::Gameplay::SelectTargetNode* addUnmarkedEnemies(BehaviorTreeBuilder& builder, float maxRange,
                                                           float minRange = 0.0f)
{
    auto* node = addEnemies(builder, maxRange, minRange);
    node->setExcludedBuff("Buff_Marker_DoNotTarget");
    return node;
}

// The goal point becomes the target's position.
inline void addPointAtTarget(BehaviorTreeBuilder& builder)
{
    add<Kiv::Gameplay::PickPointNearTargetNode>(builder)->setUseNavMesh(0);
}

// Succeeds when the actor holds the buff (making itself the target).
inline void addHolds(BehaviorTreeBuilder& builder, const char* buff)
{
    add<Kiv::Gameplay::TargetSelfNode>(builder)->setRequiredBuff(buff);
}

// Succeeds when the actor does not hold the buff.
inline void addNotHolds(BehaviorTreeBuilder& builder, const char* buff)
{
    open<Kiv::Gameplay::InverterNode>(builder);
    addHolds(builder, buff);
    close(builder);
}

inline void addCanUse(BehaviorTreeBuilder& builder, const char* ability)
{
    add<Kiv::Gameplay::AbilityReadyNode>(builder)->setAbilityName(ability);
}

// Plays the ability on the target; checked: only when it may be played.
inline void addPlayOnTarget(BehaviorTreeBuilder& builder, const char* ability, bool checked = true)
{
    auto* node = add<Kiv::Gameplay::PlayAbilityOnTargetNode>(builder);
    node->setAbilityName(ability);
    if (checked)
        node->checkReady();
}

// Plays the ability at the goal point; checked as above.
inline void addPlayAtPoint(BehaviorTreeBuilder& builder, const char* ability, bool checked = true)
{
    auto* node = add<Kiv::Gameplay::PlayAbilityAtPointNode>(builder);
    node->setAbilityName(ability);
    if (checked)
        node->checkReady();
}

// A real-time gate: fails until the interval, drawn once now, has passed
// since its child last succeeded or ran.
inline void openRealTimeGate(BehaviorTreeBuilder& builder, float minimum, float maximum)
{
    open<Kiv::Gameplay::MinIntervalNode>(builder)->setInterval(false, minimum, maximum);
}

// A world-clock cooldown that fails while it waits; rearmOnSuccess: the
// wait restarts only after a success (mode 1), else after every run.
inline void openCooldown(BehaviorTreeBuilder& builder, bool rearmOnSuccess, float minimum, float maximum)
{
    open<Kiv::Gameplay::CooldownNode>(builder)->setDelay(rearmOnSuccess, minimum, maximum);
}

inline void addMove(BehaviorTreeBuilder& builder) { add<Kiv::Gameplay::MoveToInterestNode>(builder); }

// Tree variables.
inline void addSetInt(BehaviorTreeBuilder& builder, uint32_t key, int32_t value)
{
    auto* node = add<Kiv::Gameplay::SetVariableNode>(builder);
    node->mKey = key;
    node->setInt(Kiv::Gameplay::makeIntValue(value));
}

inline void addAddInt(BehaviorTreeBuilder& builder, uint32_t key, int32_t value)
{
    auto* node = add<Kiv::Gameplay::SetVariableNode>(builder);
    node->mKey = key;
    node->addInt(Kiv::Gameplay::makeIntValue(value));
}

// value == variable
inline void addIntEquals(BehaviorTreeBuilder& builder, int32_t value, uint32_t key)
{
    add<Kiv::Gameplay::CompareNode>(builder)->setLeftInt(value)->setRightVariable(key)->opEqual();
}

// value > variable
inline void addIntGreater(BehaviorTreeBuilder& builder, int32_t value, uint32_t key)
{
    add<Kiv::Gameplay::CompareNode>(builder)->setLeftInt(value)->setRightVariable(key)->opGreater();
}

} // namespace Kiv::Solvane::TreeBuilding
