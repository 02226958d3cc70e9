/*
 * Gives the ability, buff, level-logic and shot contexts one common set of overloads, so that a
 * block can pick targets, ask whether it may act, name its source and read typed values in the
 * same way whichever context runs it. Each overload forwards to its context's own call and evens
 * out the differences, such as null for no selection. Level logic has no gate or source overload
 * here. BlockContextRef carries any one of the four contexts behind a kind tag.
 */
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <bit>

namespace Kiv::Gameplay {

// The kind tag is what makes the cast valid, so it must match the object stored. These four
// accessors answer null for any other kind, so a caller can try them in turn.
TimelineContext* BlockContextRef::ability() const
{
    return mKind == BlockContextKind::kAbility ? static_cast<TimelineContext*>(mpContext) : nullptr;
}

EvalContext* BlockContextRef::buff() const
{
    return mKind == BlockContextKind::kBuff ? static_cast<EvalContext*>(mpContext) : nullptr;
}

LevelLogicRunContext* BlockContextRef::levelLogic() const
{
    return mKind == BlockContextKind::kLevelLogic ? static_cast<LevelLogicRunContext*>(mpContext) : nullptr;
}

ShotContext* BlockContextRef::shot() const
{
    return mKind == BlockContextKind::kShot ? static_cast<ShotContext*>(mpContext) : nullptr;
}

// ---- target selectors ----------------------------------------------------

ActorSelection* selectTargets(TimelineContext& context, uint8_t selector, ActorSelection& scratch)
{
    // The timeline call returns a reference and cannot say "no selection", so a selector outside
    // the range is turned into null here.
    if (selector < kTargetsSelection || selector > kTargetsSource)
        return nullptr;
    return &context.collectTargets(selector, scratch);
}

// Hands on the context's pointer as it is, so callers have to test it for null.
ActorSelection* selectTargets(EvalContext& context, uint8_t selector, ActorSelection& scratch)
{
    return context.collectTargets(selector, scratch);
}

ActorSelection* selectTargets(LevelLogicRunContext& context, uint8_t selector, ActorSelection& scratch)
{
    return selectionBySource(selector, context, scratch);
}

ActorSelection* selectTargets(ShotContext& context, uint8_t selector, ActorSelection& scratch)
{
    return context.collectTargets(selector, scratch);
}

// Null when the entry is not an actor, so callers test each result.
CActor* targetAt(ActorSelection& targets, uint32_t index) { return componentAs<CActor>(targets.actorAt(index)); }

// Skips entries that give no actor: for null, null, actor it answers the third. Null means that
// there was no selection or no actor in it.
CActor* firstTarget(ActorSelection* targets)
{
    if (!targets)
        return nullptr;
    for (uint32_t i = 0; i < targets->count(); ++i) {
        if (CActor* actor = targetAt(*targets, i))
            return actor;
    }
    return nullptr;
}

// ---- the may-act gate and the source GUID --------------------------------

bool mayAct(const TimelineContext& context) { return context.mayChangeWorld(); }

bool mayAct(const EvalContext& context) { return context.mayChangeWorld(); }

// A shot is asked whether it should apply effects, where the other two contexts are asked whether
// they may change the world.
bool mayAct(const ShotContext& context) { return context.shouldApplyEffects(); }

uint64_t sourceGuidOf(const TimelineContext& context) { return context.getAuthorityActorId(); }

// A buff's blocks act for the actor that applied the buff (kept as the
// buff's second user value); other scripts for their authority actor.
uint64_t sourceGuidOf(const EvalContext& context)
{
    // The buff's value wins whenever there is an owner buff, even if it is 0; there is no fallback
    // to the authority actor then.
    if (const CBuff* buff = context.getOwnerBuff())
        return buff->mUserValue2;
    return context.getAuthorityActorId();
}

// 0 stands for no source, the same value the level-logic blocks pass.
uint64_t sourceGuidOf(const ShotContext& context) { return context.mpShot ? getWorldId(context.mpShot) : 0; }

// ---- typed values --------------------------------------------------------

// The timeline and shot evaluators answer the 32 bits as a float; the bits
// are read back unchanged.
float evaluateFloat(const TypedValue32& value, TimelineContext& context, CActor* target)
{
    return value.evaluateFloatInTimeline(context, target);
}

int32_t evaluateInt(const TypedValue32& value, TimelineContext& context, CActor* target)
{
    // A numeric cast would destroy the value. Example: the integer 7 arrives as the float with
    // bits 0x00000007, about 9.8e-45; bit_cast gives 7 back, while static_cast would give 0.
    return std::bit_cast<int32_t>(value.evaluateFloatInTimeline(context, target));
}

uint32_t evaluateId(const TypedValue32& value, TimelineContext& context, CActor* target)
{
    return std::bit_cast<uint32_t>(value.evaluateFloatInTimeline(context, target));
}

float evaluateFloat(const TypedValue32& value, EvalContext& context, CActor* target)
{
    return value.evaluateFloat(context, target);
}

// The buff context has an evaluator for each type, so no bits need to be reinterpreted here.
int32_t evaluateInt(const TypedValue32& value, EvalContext& context, CActor* target)
{
    return value.evaluateInt(context, target);
}

uint32_t evaluateId(const TypedValue32& value, EvalContext& context, CActor* target)
{
    return value.evaluateUInt32(context, target);
}

// The target is accepted only to match the other overloads; the result does not depend on it.
float evaluateFloat(const TypedValue32& value, LevelLogicRunContext& context, CActor*)
{
    return evaluateFloat(value, context);
}

int32_t evaluateInt(const TypedValue32& value, LevelLogicRunContext& context, CActor*)
{
    return evaluateInt(value, context);
}

uint32_t evaluateId(const TypedValue32& value, LevelLogicRunContext& context, CActor*)
{
    // Ids come through the signed evaluator; the cast keeps all 32 bits, so -1 becomes 0xffffffff.
    return static_cast<uint32_t>(evaluateInt(value, context));
}

float evaluateFloat(const TypedValue32& value, ShotContext& context, CActor* target)
{
    return value.evaluateFloatInShot(context, target);
}

int32_t evaluateInt(const TypedValue32& value, ShotContext& context, CActor* target)
{
    return std::bit_cast<int32_t>(value.evaluateFloatInShot(context, target));
}

// Goes through the context's own method, so both ways of asking a shot for an id give the same
// answer.
uint32_t evaluateId(const TypedValue32& value, ShotContext& context, CActor* target)
{
    return context.evaluateId(value, target);
}

// Reads the id from the float's bits, as the timeline form does.
uint32_t ShotContext::evaluateId(const TypedValue32& value, CActor* target)
{
    return std::bit_cast<uint32_t>(value.evaluateFloatInShot(*this, target));
}

} // namespace Kiv::Gameplay
