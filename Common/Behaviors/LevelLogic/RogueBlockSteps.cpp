/*
 * Turns plain arguments into level logic blocks and conditions, so that builders can write a
 * callback's behaviour as a list of steps. A block function fills a parameter struct and hands it
 * to the block registry; condition functions instead build objects that an if block refers to.
 * StepList and append collect the blocks and skip null ones, so callers can chain calls without
 * testing each result. The blocks run later, when their callback fires, and changing an argument's
 * variable after the build does not affect them.
 */
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"

#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"

#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <cstring>
#include <new>

namespace Kiv::Solvane::RogueSteps {

namespace G = Kiv::Gameplay;

namespace {

// Hash and name are passed to the registry separately, so a change to one of these has to be
// matched in the name at its use.
constexpr uint32_t kLB_BreakFromBehaviorList = 0x0d5420ad;
constexpr uint32_t kLB_If = 0x79522bab;
constexpr uint32_t kLB_Trace = 0x350a775d;
constexpr uint32_t kLB_ClearSelection = 0xfb8fd369;
constexpr uint32_t kLB_SelectActorsFromFilter = 0xf0d90b48;
constexpr uint32_t kLB_SetPlayerStat = 0x7ca4404b;
constexpr uint32_t kLB_SetPlayerValue = 0xc140f9d6;

G::LevelLogicBlock* create(uint32_t hash, const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hash, name, params);
}

// Takes the address of a function pointer, not the function, and copies the pointer's bytes. Where
// pointers are narrower than 64 bits the remaining bytes stay zero. memcpy avoids a cast between
// function and integer types.
uint64_t sourceOf(const void* function, size_t size)
{
    uint64_t source = 0;
    std::memcpy(&source, function, size < sizeof source ? size : sizeof source);
    return source;
}

} // namespace

G::LevelLogicBlock* delay(float seconds)
{
    G::DelayParams params;
    G::setFloatPair(params, seconds);
    return create(G::LB_Delay::kHash, "LB_Delay", &params);
}

G::LevelLogicBlock* selectFiltered(FilterFn filter)
{
    G::SelectActorsParams params;
    params.setCircleFilter(filter, 0);
    return create(kLB_SelectActorsFromFilter, "LB_SelectActorsFromFilter", &params);
}

G::LevelLogicBlock* clearSelection() { return create(kLB_ClearSelection, "LB_ClearSelection", nullptr); }

G::LevelLogicBlock* buffEvent(uint32_t event)
{
    G::CustomBuffEventParams params;
    params.mEvent = event;
    return create(G::LB_CustomBuffEvent::kHash, "LB_CustomBuffEvent", &params);
}

G::LevelLogicBlock* setPlayerStat(uint32_t statistic, int32_t set, int32_t key, float value)
{
    IdSourceEntry params;
    params.make(statistic, set, G::makeIntValue(key)).setSecondSource3(G::makeFloatValue(value));
    return create(kLB_SetPlayerStat, "LB_SetPlayerStat", &params);
}

// The key is stored signed; the cast keeps its bits, so a key above 0x7fffffff becomes negative
// but stays the same key.
G::LevelLogicBlock* setPlayerValue(uint8_t field, uint32_t key, float value)
{
    SetPlayerValueParams params;
    params.mField = field;
    params.mKey = static_cast<int32_t>(key);
    params.mValue = value;
    return create(kLB_SetPlayerValue, "LB_SetPlayerValue", &params);
}

// The definition is found by the hash of its name, so the text must match the registered name
// exactly. The hash travels as an int with its bits unchanged.
G::LevelLogicBlock* instantiate(const char* definition)
{
    G::InstantiateLevelLogicParams params;
    params.mDefinitionId = G::makeIntValue(static_cast<int32_t>(Kiv::Base::hashFnv1a(definition)));
    return create(G::LB_InstantiateLevelLogic::kHash, "LB_InstantiateLevelLogic", &params);
}

// The list is moved into a named local because create takes its parameters by address. The
// caller's list should not be used afterwards.
G::LevelLogicBlock* behaviorList(G::BuildingBlockList&& list)
{
    G::BuildingBlockList params = static_cast<G::BuildingBlockList&&>(list);
    return create(G::LB_BehaviorList::kHash, "LB_BehaviorList", &params);
}

// Writes a level variable, which other level logics can read; this is how inputs are passed to a
// spawner about to start. setOwnInt keeps the value with the instance instead.
G::LevelLogicBlock* setLevelInt(uint32_t key, int32_t value)
{
    G::ModifyVariableParams params(key);
    params.targetLevel().set(G::makeIntValue(value));
    return create(G::LB_ModifyInt::kHash, "LB_ModifyInt", &params);
}

G::LevelLogicBlock* setOwnInt(uint32_t key, int32_t value)
{
    G::ModifyVariableParams params(key);
    params.targetOwn().set(G::makeIntValue(value));
    return create(G::LB_ModifyInt::kHash, "LB_ModifyInt", &params);
}

// Adds to the current value instead of replacing it: 2 on a variable holding 3 leaves 5, and a
// negative value subtracts.
G::LevelLogicBlock* addLevelInt(uint32_t key, int32_t value)
{
    G::ModifyVariableParams params(key);
    params.targetLevel().add(G::makeIntValue(value));
    return create(G::LB_ModifyInt::kHash, "LB_ModifyInt", &params);
}

// The block stores the callback, not a name, so the hash is worked out when the value is needed
// and not while building.
G::LevelLogicBlock* setLevelName(uint32_t key, HashFn hash)
{
    G::TypedValue32 value;
    value.setCallback(hash);
    G::ModifyVariableParams params(key);
    params.targetLevel().set(value);
    return create(G::LB_ModifyString::kHash, "LB_ModifyString", &params);
}

// Without everyLogic the event stays within the raising logic; with it, other level logics hear it
// as well, so an event meant as private cleanup should pass false.
G::LevelLogicBlock* raise(uint32_t event, bool everyLogic)
{
    G::CustomLevelEventParams params;
    params.mEvent.setConstant(event);
    params.mbBroadcast = everyLogic ? 1 : 0;
    return create(G::LB_TriggerCustomEvent::kHash, "LB_TriggerCustomEvent", &params);
}

G::LevelLogicBlock* destroyThis()
{
    return create(G::LB_DestroyThisLevelLogic::kHash, "LB_DestroyThisLevelLogic", nullptr);
}

G::LevelLogicBlock* breakFromList() { return create(kLB_BreakFromBehaviorList, "LB_BreakFromBehaviorList", nullptr); }

G::LevelLogicBlock* silentTrace(const char* text)
{
    G::TraceParams params(text);
    return create(kLB_Trace, "LB_Trace", &params);
}

G::LevelLogicBlock* callback(CallbackFn function)
{
    G::CallbackParams params;
    params.setCallback(function);
    return create(G::LB_Callback::kHash, "LB_Callback", &params);
}

// sourceOf copies the pointer's value, so the parameter itself may go out of scope after this
// call.
G::LevelLogicBlock* switchGameMode(TextFn mode)
{
    G::SwitchGameModeParams params;
    params.mMode.setSource(G::kValueCallbackContext, sourceOf(&mode, sizeof mode));
    return create(G::LB_SwitchGameMode::kHash, "LB_SwitchGameMode", &params);
}

// The list is moved into the block, so a list that is needed twice has to be built twice.
G::LevelLogicBlock* ifThen(G::BlockCondition* condition, G::BuildingBlockList&& then)
{
    G::IfParams params;
    params.mpCondition = condition;
    params.mThen = static_cast<G::BuildingBlockList&&>(then);
    return create(kLB_If, "LB_If", &params);
}

// The reference holds raw 32 bits, so a constant of -1 is stored as 0xffffffff. A null from create
// is passed on to the caller.
G::CompareCondition* compareLevelInt(uint32_t key, uint8_t op, int32_t constant)
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setVariable(key, kLevelScope);
        condition->mReference.setConstant(static_cast<uint32_t>(constant));
        condition->mOp = op;
    }
    return condition;
}

// Scope 0 means the logic's own variables; this is the one difference from compareLevelInt.
G::CompareCondition* compareOwnInt(uint32_t key, uint8_t op, int32_t constant)
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setVariable(key, 0);
        condition->mReference.setConstant(static_cast<uint32_t>(constant));
        condition->mOp = op;
    }
    return condition;
}

// Both sides are fixed at build time, which lets a builder put an already made decision into an if
// block. A value of 1 with operator 3 passes, since 1 != 0.
G::CompareCondition* compareConstant(int32_t value, uint8_t op)
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setConstant(static_cast<uint32_t>(value));
        condition->mReference.setConstant(0);
        condition->mOp = op;
    }
    return condition;
}

// A hash of 0 counts as not set. The callback is asked when the condition is tested, so the answer
// may change between runs.
G::CompareCondition* callbackIsSet(HashFn function)
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setCallback(function);
        condition->mReference.setConstant(0);
        condition->mOp = 3; // !=
    }
    return condition;
}

// A null condition yields no block at all. Since append and StepList skip null, the whole if drops
// out with both branches and the steps around it still run.
G::LevelLogicBlock* ifThenElse(G::BlockCondition* condition, G::BuildingBlockList&& then,
                               G::BuildingBlockList&& otherwise)
{
    if (!condition)
        return nullptr;
    G::IfParams params;
    params.mpCondition = condition;
    params.mThen = static_cast<G::BuildingBlockList&&>(then);
    params.mElse = static_cast<G::BuildingBlockList&&>(otherwise);
    return create(kLB_If, "LB_If", &params);
}

// The operator keeps the default given by the constructor; the argument is just the bound. With 0,
// one selected actor is enough to pass. Null when the scratch arena has no room.
G::BlockCondition* selectionAbove(uint32_t count)
{
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(G::SelectionCountCondition),
                                             alignof(G::SelectionCountCondition));
    auto* condition = memory ? new (memory) G::SelectionCountCondition() : nullptr;
    if (condition)
        condition->mA.setConstant(count);
    return condition;
}

// Built from the inside out: the dead test, its negation, then both tests joined. If one
// allocation fails the result is null, so a caller does not get a condition that has lost its
// living or its flag part.
G::BlockCondition* livingActorWithFlags(uint64_t flags)
{
    auto* flagged = inScratch<G::ActorFlagsCondition>(flags);
    auto* dead = inScratch<G::ActorFlagsCondition>(G::kActorFlagDead);
    auto* notDead = dead ? inScratch<G::NoneOfCondition>(std::initializer_list<G::BlockCondition*>{dead}) : nullptr;
    return flagged && notDead ? inScratch<G::AllOfCondition>(std::initializer_list<G::BlockCondition*>{flagged, notDead})
                              : nullptr;
}

// Sets the values explicitly so that callers change just what differs, such as the duration of 4
// for the debug allies. The target is the current selection, so a step that selects actors has to
// run before the apply block.
G::ApplyBuffParams applyDefaults(uint32_t buff)
{
    G::ApplyBuffParams params(buff);
    params.mDuration = G::makeFloatValue(-1.0f);
    params.mDurationScale = G::makeFloatValue(1.0f);
    params.mStacks = G::makeIntValue(1);
    params.mFloatParam1 = G::makeFloatValue(0.0f);
    params.mFloatParam2 = G::makeFloatValue(0.0f);
    params.mFloatParam3 = G::makeFloatValue(0.0f);
    params.mIntParam1 = G::makeIntValue(0);
    params.mIntParam2 = G::makeIntValue(0);
    params.mIntParam3 = G::makeIntValue(0);
    params.mIntParam4 = G::makeIntValue(0);
    params.mTarget = G::kLevelTargetSelection;
    return params;
}

// Skipping null keeps a failed block from ending up in the list; the later steps move up in its
// place.
StepList& StepList::operator<<(G::LevelLogicBlock* block)
{
    if (block)
        mList.append(block);
    return *this;
}

// The assignment replaces the node's list. When no node could be created, the steps stay in the
// caller's list.
void onStart(G::CLevelLogic* logic, StepList& steps)
{
    if (auto* node = G::createCallback<G::LevelLogicCallback_Start>(logic))
        node->mBlocks = steps.take();
}

void onCustom(G::CLevelLogic* logic, uint32_t event, StepList& steps) { setList(customNode(logic, event), steps); }

G::LevelLogicCallback* customNode(G::CLevelLogic* logic, uint32_t event)
{
    return G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
}

// Replaces whatever the node already holds, unlike append, so it belongs before further append
// calls on the same node.
void setList(G::LevelLogicCallback* node, StepList& steps)
{
    if (node)
        node->mBlocks = steps.take();
}

G::BuildingBlockList only(G::LevelLogicBlock* block)
{
    StepList steps;
    steps << block;
    return steps.take();
}

// Accepts null on both sides, which lets a builder pass the results of createCallback and of the
// step functions straight in. Blocks keep the order of the calls.
void append(G::LevelLogicCallback* node, G::LevelLogicBlock* block)
{
    if (node && block)
        node->mBlocks.append(block);
}

} // namespace Kiv::Solvane::RogueSteps
