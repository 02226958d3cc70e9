/*
 * Turns keys, hashes and numbers into level-logic blocks, conditions and callbacks. The variable
 * setters share modify and the comparisons share compare, which carry the scope: 0 for the running
 * logic, 3 for the level. Several steps are only forwarded to RogueSteps. Building a block changes
 * no variable and selects no actor; that is left to the running logic. ownIntAtBuild differs, as
 * it reads a variable during the build itself.
 */
#include "Common/Behaviors/LevelLogic/RoomEncounterSteps.h"

#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <cstring>

namespace Kiv::Solvane::RoomEncounterSteps {

namespace G = Kiv::Gameplay;

namespace {

// The lookup hash is computed from the same text that is passed along, so the two cannot disagree.
// The params pointer refers to a local of the calling function and is valid only until that
// function returns.
Block* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(Kiv::Base::hashFnv1a(name), name, params);
}

// Scope 0 targets the running logic; any other value targets the level, so a 1 would act like the
// 3 used here.
Block* modify(const char* block, uint32_t key, uint8_t scope, const G::TypedValue32& value, bool add)
{
    G::ModifyVariableParams params(key);
    if (scope == 0)
        params.targetOwn();
    else
        params.targetLevel();
    if (add)
        params.add(value);
    else
        params.set(value);
    return create(block, &params);
}

G::TypedValue32 constant(uint32_t value)
{
    G::TypedValue32 typed;
    typed.setConstant(value);
    return typed;
}

// Fills only the left side and the operator. The caller sets mReference, and has to test for null
// first because no condition may have been created.
G::CompareCondition* compare(uint32_t key, uint8_t scope, uint8_t op)
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setVariable(key, scope);
        condition->mOp = op;
    }
    return condition;
}

} // namespace

G::LevelLogicCallback* onEvent(G::CLevelLogic* logic, uint32_t event)
{
    return G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
}

void append(G::LevelLogicCallback* node, Block* block) { RogueSteps::append(node, block); }

Block* ownInt(uint32_t key, int32_t value, bool add)
{
    return modify("LB_ModifyInt", key, 0, G::makeIntValue(value), add);
}

Block* levelInt(uint32_t key, int32_t value, bool add)
{
    return modify("LB_ModifyInt", key, 3, G::makeIntValue(value), add);
}

// Both variables are in scope 0. With the key at 5 and the source at 2, the block leaves the key
// at 2, since it sets and does not add.
Block* ownIntFrom(uint32_t key, uint32_t source)
{
    G::TypedValue32 value;
    value.setVariable(source, 0);
    return modify("LB_ModifyInt", key, 0, value, false);
}

Block* ownName(uint32_t key, uint32_t hash) { return modify("LB_ModifyString", key, 0, constant(hash), false); }

Block* levelName(uint32_t key, uint32_t hash) { return modify("LB_ModifyString", key, 3, constant(hash), false); }

Block* raise(uint32_t event, bool everyLogic) { return RogueSteps::raise(event, everyLogic); }

Block* destroyThis() { return RogueSteps::destroyThis(); }

Block* delay(float seconds) { return RogueSteps::delay(seconds); }

// Null blocks are dropped and the others keep their order, so a step that could not be created is
// simply left out of the branch.
Block* ifThen(G::BlockCondition* condition, std::initializer_list<Block*> then)
{
    G::BuildingBlockList list;
    for (Block* block : then)
        if (block)
            list.append(block);
    return RogueSteps::ifThen(condition, static_cast<G::BuildingBlockList&&>(list));
}

// The cast keeps the bit pattern: a reference of -1 is stored as 0xffffffff.
G::CompareCondition* compareOwn(uint32_t key, uint8_t op, int32_t value)
{
    G::CompareCondition* condition = compare(key, 0, op);
    if (condition)
        condition->mReference.setConstant(static_cast<uint32_t>(value));
    return condition;
}

G::CompareCondition* compareLevel(uint32_t key, uint8_t op, int32_t value)
{
    G::CompareCondition* condition = compare(key, 3, op);
    if (condition)
        condition->mReference.setConstant(static_cast<uint32_t>(value));
    return condition;
}

// The key is the left side: with kGreaterOrEqual, 3 against a reference of 3 passes and 2 against
// 3 does not.
G::CompareCondition* compareOwnVariables(uint32_t key, uint8_t op, uint32_t reference)
{
    G::CompareCondition* condition = compare(key, 0, op);
    if (condition)
        condition->mReference.setVariable(reference, 0);
    return condition;
}

// The listed keys are the ones a started logic can pick up through ownIntAtBuild, so a variable it
// needs while building has to be named here.
Block* instantiate(uint32_t definition, std::initializer_list<uint32_t> copied)
{
    G::InstantiateLevelLogicParams params;
    params.mDefinitionId.setConstant(definition);
    for (uint32_t key : copied)
        params.append(key);
    return create("LB_InstantiateLevelLogic", &params);
}

Block* selectFromFilter(G::SelectActorsParams::CircleFilter filter)
{
    G::SelectActorsParams params;
    params.setCircleFilter(filter, 0);
    return create("LB_SelectActorsFromFilter", &params);
}

Block* buffEvent(uint32_t event)
{
    G::CustomBuffEventParams params;
    params.mEvent = event;
    return create("LB_CustomBuffEvent", &params);
}

Block* selectTracked(uint32_t set)
{
    const G::ActorNameFilter tracked(set, 0);
    return create("LB_SelectTrackedActors", &tracked);
}

Block* trackSelected(uint32_t set)
{
    const G::ActorNameFilter tracked(set, 0);
    return create("LB_TrackSelectedActors", &tracked);
}

Block* destroySelected()
{
    const int32_t mode = 1;
    return create("LB_DestroyActor", &mode);
}

// The storage found is untyped, and memcpy reads it without assuming type or alignment. A null
// logic and a missing key both give the fallback. The value is read once, so a later change of the
// variable does not alter what was built from it.
int32_t ownIntAtBuild(G::CLevelLogic* logic, uint32_t key, int32_t fallback)
{
    const void* held = logic ? logic->mVariables.find(key, false) : nullptr;
    if (!held)
        return fallback;
    int32_t value = 0;
    std::memcpy(&value, held, sizeof value);
    return value;
}

} // namespace Kiv::Solvane::RoomEncounterSteps
