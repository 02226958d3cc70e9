#pragma once
// The level-logic steps the run flow's definitions are assembled from,
// each created from the game's block registry while a build is open (null
// when the registry does not know the block or the scratch scope is full).
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <new>
#include <utility>

namespace Kiv::Gameplay {
class ActorQuery;
struct ApplyBuffParams;
class BlockCondition;
class BlockContextRef;
struct BuildingBlockList;
class CLevelLogic;
class CompareCondition;
class LevelLogicBlock;
class LevelLogicCallback;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RogueSteps {

constexpr uint8_t kLevelScope = 3;
constexpr uint8_t kCompareGreater = 0;
constexpr uint8_t kCompareEqual = 2;
constexpr uint8_t kCompareLess = 4;

using HashFn = Kiv::Gameplay::ValueWord (*)();
using TextFn = void (*)(Kiv::Gameplay::LevelLogicRunContext& context, char* out, uint32_t capacity);
using CallbackFn = uint32_t (*)(Kiv::Gameplay::LevelLogicRunContext& context);

// A T (a condition, say) built in the open scratch scope; null without a
// scope or room.
template <class T, class... Args>
T* inScratch(Args&&... args)
{
    void* memory = Kiv::Gameplay::ScratchArena::allocate(Kiv::Gameplay::ScratchArena::current(), sizeof(T), alignof(T));
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}
using FilterFn = void (*)(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

Kiv::Gameplay::LevelLogicBlock* delay(float seconds);
// "LB_ModifyInt" on the level's variables: set or add a constant.
Kiv::Gameplay::LevelLogicBlock* setLevelInt(uint32_t key, int32_t value);
Kiv::Gameplay::LevelLogicBlock* addLevelInt(uint32_t key, int32_t value);
// "LB_ModifyInt" setting the running logic's own variable.
Kiv::Gameplay::LevelLogicBlock* setOwnInt(uint32_t key, int32_t value);
// "LB_ModifyString" setting the level's variable to the callback's hash,
// evaluated when the block runs.
Kiv::Gameplay::LevelLogicBlock* setLevelName(uint32_t key, HashFn hash);
// "LB_TriggerCustomEvent" on the running logic or on every level logic.
Kiv::Gameplay::LevelLogicBlock* raise(uint32_t event, bool everyLogic);
Kiv::Gameplay::LevelLogicBlock* destroyThis();
Kiv::Gameplay::LevelLogicBlock* breakFromList();
// A trace whose outputs are all off (it writes nothing).
Kiv::Gameplay::LevelLogicBlock* silentTrace(const char* text);
// "LB_Callback" in mode 0.
Kiv::Gameplay::LevelLogicBlock* callback(CallbackFn function);
// "LB_SwitchGameMode" to the callback's text.
Kiv::Gameplay::LevelLogicBlock* switchGameMode(TextFn mode);
// "LB_If" with the list as its then-list and no else-list.
Kiv::Gameplay::LevelLogicBlock* ifThen(Kiv::Gameplay::BlockCondition* condition, Kiv::Gameplay::BuildingBlockList&& then);
// "LB_If" with both lists; null without a condition.
Kiv::Gameplay::LevelLogicBlock* ifThenElse(Kiv::Gameplay::BlockCondition* condition,
                                           Kiv::Gameplay::BuildingBlockList&& then,
                                           Kiv::Gameplay::BuildingBlockList&& otherwise);
// The run's selection holds more than `count` actors.
Kiv::Gameplay::BlockCondition* selectionAbove(uint32_t count);
// The event's first actor is there (not destroyed), carries every world flag
// of `flags` (none: any actor) and is not dead: a volume entered by a dead or
// destroyed actor acts for nobody.
Kiv::Gameplay::BlockCondition* livingActorWithFlags(uint64_t flags);

// A list assembled in order; null blocks are left out.
struct StepList {
    Kiv::Gameplay::BuildingBlockList mList;
    StepList& operator<<(Kiv::Gameplay::LevelLogicBlock* block);
    Kiv::Gameplay::BuildingBlockList take() { return static_cast<Kiv::Gameplay::BuildingBlockList&&>(mList); }
};

// The steps run when the level logic starts, or when it hears the custom
// event; nothing when the callback cannot be made.
void onStart(Kiv::Gameplay::CLevelLogic* logic, StepList& steps);
void onCustom(Kiv::Gameplay::CLevelLogic* logic, uint32_t event, StepList& steps);
// A custom-event node on the logic (null when none could be made).
Kiv::Gameplay::LevelLogicCallback* customNode(Kiv::Gameplay::CLevelLogic* logic, uint32_t event);
// The steps become the node's list (a fresh node holds none); nothing for
// a null node.
void setList(Kiv::Gameplay::LevelLogicCallback* node, StepList& steps);
// A list of the one block.
Kiv::Gameplay::BuildingBlockList only(Kiv::Gameplay::LevelLogicBlock* block);

// The level's variable compared (op) with a constant.
Kiv::Gameplay::CompareCondition* compareLevelInt(uint32_t key, uint8_t op, int32_t constant);
// The running logic's own variable compared (op) with a constant.
Kiv::Gameplay::CompareCondition* compareOwnInt(uint32_t key, uint8_t op, int32_t constant);
// The constant compared (op) with 0.
Kiv::Gameplay::CompareCondition* compareConstant(int32_t value, uint8_t op);
// The plain callback's answer is not 0.
Kiv::Gameplay::CompareCondition* callbackIsSet(HashFn function);

// "LB_SelectActorsFromFilter" with the preset (argument 0) and
// "LB_ClearSelection".
Kiv::Gameplay::LevelLogicBlock* selectFiltered(FilterFn filter);
Kiv::Gameplay::LevelLogicBlock* clearSelection();
// "LB_CustomBuffEvent": the event raised on every selected actor's buffs.
Kiv::Gameplay::LevelLogicBlock* buffEvent(uint32_t event);
// "LB_SetPlayerStat": the statistic of the set under the key, set to the
// value on every selected actor.
Kiv::Gameplay::LevelLogicBlock* setPlayerStat(uint32_t statistic, int32_t set, int32_t key, float value);
// "LB_SetPlayerValue": the info field's entry under the key, set to the
// value on every selected actor.
Kiv::Gameplay::LevelLogicBlock* setPlayerValue(uint8_t field, uint32_t key, float value);
// Parameters of "LB_ApplyBuff" on the selection: the buff's own duration,
// scale 1, one stack and every override 0.
Kiv::Gameplay::ApplyBuffParams applyDefaults(uint32_t buff);
// "LB_InstantiateLevelLogic" of the named definition.
Kiv::Gameplay::LevelLogicBlock* instantiate(const char* definition);
// "LB_BehaviorList" holding the list.
Kiv::Gameplay::LevelLogicBlock* behaviorList(Kiv::Gameplay::BuildingBlockList&& list);

void append(Kiv::Gameplay::LevelLogicCallback* node, Kiv::Gameplay::LevelLogicBlock* block);

} // namespace Kiv::Solvane::RogueSteps
