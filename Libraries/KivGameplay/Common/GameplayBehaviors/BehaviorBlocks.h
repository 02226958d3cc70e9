#pragma once
// What every behaviour block shares, whichever of the four shapes it takes:
//
//   shape            prefix  class                         context
//   ability step     "AB_"   AbilityBlock (TimelineElement) TimelineContext
//   buff block       "BB_"   BuffBlock (BuildingBlock)      EvalContext
//   level logic      "LB_"   LevelLogicBlock               LevelLogicRunContext
//   shot block       "SB_"   ShotBlock                     ShotContext
//
// One parameter record serves every shape of a behaviour. Records name the
// actors a block acts on by a selector byte, read per context:
//
//   selector  ability             buff              level logic    shot
//   0         none                empty selection   none           none
//   1         the ability's       the buff's        the run's      the event's actor
//             selected actors     selection         selection      (the actor hit)
//   2         the owner actor     the bearer        actor A        the shot's owner
//   3         the ability's       the buff's        none           the launcher
//             target              instigator
//   4         none                none              the delegate   the shot's target
//   5         none                none              none           the context's selection
//
// Blocks that change the world pass the may-act gate first (level-logic
// blocks have none): false only on a networked peer that is not the host and
// does not simulate the context. Their effects leave as gameplay actions,
// executed at once with the context's source GUID (sourceGuidOf).
//
// A block's destructor puts every typed value it holds back to kind 0
// (clearValueKinds) and frees nothing: its memory belongs to the arena of the
// definition that built it. Frame thread only.
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class EvalContext;
class TimelineContext;
struct LevelLogicRunContext;
struct ShotContext;

using AbilityBlock = TimelineElement;
using BuffBlock = BuildingBlock;

// The level-logic selectors (the ability and buff ones are kTargets* of
// EvalContext.h, the shot ones kShotTarget* of ShotContext.h).
constexpr uint8_t kLevelTargetSelection = 1;
constexpr uint8_t kLevelTargetActorA = 2;
constexpr uint8_t kLevelTargetDelegate = 4;

enum class BlockContextKind : uint8_t { kAbility, kBuff, kLevelLogic, kShot };

// The context of whichever shape runs, as the callbacks of a shared record
// receive it. Each accessor answers null unless the context is of its kind.
class BlockContextRef {
public:
    BlockContextRef(TimelineContext& context) : mKind(BlockContextKind::kAbility), mpContext(&context) {}
    BlockContextRef(EvalContext& context) : mKind(BlockContextKind::kBuff), mpContext(&context) {}
    BlockContextRef(LevelLogicRunContext& context) : mKind(BlockContextKind::kLevelLogic), mpContext(&context) {}
    BlockContextRef(ShotContext& context) : mKind(BlockContextKind::kShot), mpContext(&context) {}

    BlockContextKind kind() const { return mKind; }
    TimelineContext* ability() const;
    EvalContext* buff() const;
    LevelLogicRunContext* levelLogic() const;
    ShotContext* shot() const;

private:
    BlockContextKind mKind;
    void* mpContext;
};

// The condition objects of content are ConditionBehaviors.h's BlockCondition.

// ---- target selectors ----------------------------------------------------

// The actors the selector names in the context (see the table above): the
// context's own selection for the selection selectors, else `scratch`,
// cleared and filled. Null for a selector that names nothing.
ActorSelection* selectTargets(TimelineContext& context, uint8_t selector, ActorSelection& scratch);
ActorSelection* selectTargets(EvalContext& context, uint8_t selector, ActorSelection& scratch);
ActorSelection* selectTargets(LevelLogicRunContext& context, uint8_t selector, ActorSelection& scratch);
ActorSelection* selectTargets(ShotContext& context, uint8_t selector, ActorSelection& scratch);

// The live actor of an entry; null for an empty or stale entry (cleared).
CActor* targetAt(ActorSelection& targets, uint32_t index);
// The first live actor, or null (also for a null selection).
CActor* firstTarget(ActorSelection* targets);

// Calls fn(CActor*) for every live actor of the selection, in order; nothing
// for null.
template <class Fn>
void forEachTarget(ActorSelection* targets, Fn&& fn)
{
    if (!targets)
        return;
    for (uint32_t i = 0; i < targets->count(); ++i) {
        if (CActor* actor = targetAt(*targets, i))
            fn(actor);
    }
}

// ---- the may-act gate and the source GUID --------------------------------

bool mayAct(const TimelineContext& context);
bool mayAct(const EvalContext& context);
bool mayAct(const ShotContext& context);

// The GUID the actions of a block carry: the ability's source actor; for a
// buff's blocks the actor that applied the buff (its second user value),
// for other scripts the context's authority actor; the shot's own world id;
// level logic uses 0.
uint64_t sourceGuidOf(const TimelineContext& context);
uint64_t sourceGuidOf(const EvalContext& context);
uint64_t sourceGuidOf(const ShotContext& context);

// ---- typed values --------------------------------------------------------

// The 32-bit typed value in the context, by kind: 0 gives 0; 1 the constant;
// 2 and 5 the callback with the context and the target; 3 the callback with
// the context's owner actor (ability owner, bearer, shot owner); 4 the
// callback with the context; 6 the variable from the table the context
// resolves for the scope byte (0 when the table or the variable is missing);
// other kinds 0. Floats, integers and ids differ only in how the 32 bits
// are read.
float evaluateFloat(const TypedValue32& value, TimelineContext& context, CActor* target);
int32_t evaluateInt(const TypedValue32& value, TimelineContext& context, CActor* target);
uint32_t evaluateId(const TypedValue32& value, TimelineContext& context, CActor* target);
float evaluateFloat(const TypedValue32& value, EvalContext& context, CActor* target);
int32_t evaluateInt(const TypedValue32& value, EvalContext& context, CActor* target);
uint32_t evaluateId(const TypedValue32& value, EvalContext& context, CActor* target);
// Level-logic callbacks take the run's two context pointers instead of a
// target (LevelLogicValues.h).
float evaluateFloat(const TypedValue32& value, LevelLogicRunContext& context, CActor* target);
int32_t evaluateInt(const TypedValue32& value, LevelLogicRunContext& context, CActor* target);
uint32_t evaluateId(const TypedValue32& value, LevelLogicRunContext& context, CActor* target);
float evaluateFloat(const TypedValue32& value, ShotContext& context, CActor* target);
int32_t evaluateInt(const TypedValue32& value, ShotContext& context, CActor* target);
uint32_t evaluateId(const TypedValue32& value, ShotContext& context, CActor* target);

// Puts each typed value back to kind 0, as block destructors do.
template <class... Values>
void clearValueKinds(Values&... values)
{
    (values.setKind(kValueNone), ...);
}

} // namespace Kiv::Gameplay
