#pragma once
// The level-logic steps the room encounter and its wave logics are built
// from, created from the game's block registry while a build is open (null
// when the registry does not know the block). Own variables are the running
// logic's (scope 0), level variables the level's (scope 3).
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"

#include <cstdint>
#include <initializer_list>

namespace Kiv::Gameplay {
class BlockCondition;
class CLevelLogic;
class CompareCondition;
class LevelLogicBlock;
class LevelLogicCallback;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RoomEncounterSteps {

constexpr uint8_t kGreaterOrEqual = 1;
constexpr uint8_t kEqual = 2;

using Block = Kiv::Gameplay::LevelLogicBlock;

Kiv::Gameplay::LevelLogicCallback* onEvent(Kiv::Gameplay::CLevelLogic* logic, uint32_t event);
// Appends a created block (nothing for null) to the node's list.
void append(Kiv::Gameplay::LevelLogicCallback* node, Block* block);

// "LB_ModifyInt": set (or add) a constant.
Block* ownInt(uint32_t key, int32_t value, bool add);
Block* levelInt(uint32_t key, int32_t value, bool add);
// "LB_ModifyInt" setting the own variable to another own variable.
Block* ownIntFrom(uint32_t key, uint32_t source);
// "LB_ModifyString" setting a name hash.
Block* ownName(uint32_t key, uint32_t hash);
Block* levelName(uint32_t key, uint32_t hash);
// "LB_TriggerCustomEvent" on this logic or on every level logic.
Block* raise(uint32_t event, bool everyLogic);
Block* destroyThis();
Block* delay(float seconds);
// "LB_If" with the blocks as its then-list.
Block* ifThen(Kiv::Gameplay::BlockCondition* condition, std::initializer_list<Block*> then);
// Own or level variable compared with a constant, or own with own.
Kiv::Gameplay::CompareCondition* compareOwn(uint32_t key, uint8_t op, int32_t constant);
Kiv::Gameplay::CompareCondition* compareLevel(uint32_t key, uint8_t op, int32_t constant);
Kiv::Gameplay::CompareCondition* compareOwnVariables(uint32_t key, uint8_t op, uint32_t reference);
// "LB_InstantiateLevelLogic" of the definition, copying the own variables.
Block* instantiate(uint32_t definition, std::initializer_list<uint32_t> copied);
Block* selectFromFilter(Kiv::Gameplay::SelectActorsParams::CircleFilter filter);
Block* buffEvent(uint32_t event);
// "LB_SelectTrackedActors", "LB_TrackSelectedActors" of the named set.
Block* selectTracked(uint32_t set);
Block* trackSelected(uint32_t set);
// "LB_DestroyActor" of every selected actor.
Block* destroySelected();

// The logic's own int variable while it builds (copied in by its
// instantiator); the default when it is missing.
int32_t ownIntAtBuild(Kiv::Gameplay::CLevelLogic* logic, uint32_t key, int32_t fallback);

} // namespace Kiv::Solvane::RoomEncounterSteps
