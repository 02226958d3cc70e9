#include "KivGameplay/Common/World/TypedValue.h"

#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

namespace {

// The 32 bits of a variable, or 0 when its memory or the variable is
// missing. Lookups never create the variable.
ValueWord readVariable(BehaviorMemory* memory, uint32_t nameHash)
{
    const void* value = memory ? memory->find(nameHash, false) : nullptr;
    ValueWord word{0, 0};
    if (value)
        std::memcpy(&word.mBits, value, sizeof(word.mBits));
    return word;
}

// The actor a kind-3 callback receives: the bearer of a script, the owner
// actor of a timeline.
CActor* ownerActor(EvalContext& context) { return context.getBearer(); }
CActor* ownerActor(TimelineContext& context) { return context.getOwnerActor(); }
CActor* ownerActor(ShotContext& context) { return context.mpShot ? context.mpShot->getOwner() : nullptr; }

// Kinds 0 to 6 in either kind of context; any other kind is a broken record
// and gives 0 (the consistency check records nothing).
template <class Context>
ValueWord evaluateWord(const TypedValue32& typed, Context& context, CActor* extra)
{
    using ExtraFn = ValueWord (*)(Context& context, CActor* extra);
    using ContextFn = ValueWord (*)(Context& context);
    switch (typed.kind()) {
    case kValueConstant:
        return {typed.constant(), 0};
    case kValueCallbackExtra:
    case kValueCallbackContextExtra:
        if (auto function = typed.callbackAs<ExtraFn>())
            return function(context, extra);
        return {0, 0};
    case kValueCallbackOwner:
        if (auto function = typed.callbackAs<TypedValue32::OwnerFn>())
            return function(ownerActor(context));
        return {0, 0};
    case kValueCallbackContext:
        if (auto function = typed.callbackAs<ContextFn>())
            return function(context);
        return {0, 0};
    case kValueVariable:
        return readVariable(context.resolveVariables(typed.variableScope()), typed.variableHash());
    default:
        return {0, 0};
    }
}

} // namespace

template <>
int32_t TypedValue32::evaluateInt(EvalContext& context, CActor* extra) const
{
    return evaluateWord(*this, context, extra).asInt();
}

template <>
float TypedValue32::evaluateFloat(EvalContext& context, CActor* extra) const
{
    return evaluateWord(*this, context, extra).asFloat();
}

template <>
ValueWord TypedValue32::evaluatePair(EvalContext& context, CActor* extra) const
{
    return evaluateWord(*this, context, extra);
}

template <>
float TypedValue32::evaluateFloatInTimeline(TimelineContext& context, CActor* extra) const
{
    return evaluateWord(*this, context, extra).asFloat();
}

template <>
float TypedValue32::evaluateFloatInShot(ShotContext& context, CActor* extra) const
{
    return evaluateWord(*this, context, extra).asFloat();
}

template <>
uint32_t TypedValue32::evaluateNameHash(EvalContext& context, CActor* extra) const
{
    return evaluateWord(*this, context, extra).mBits;
}

template <>
Kiv::Math::Vector3 TypedVec3::evaluate(TimelineContext& context, CActor* extra) const
{
    switch (kind()) {
    case kValueConstant:
        return constant();
    case kValueCallbackExtra:
    case kValueCallbackContextExtra:
        if (auto function = callbackAs<TimelineFn>())
            return function(context, extra);
        break;
    case kValueCallbackOwner:
        if (auto function = callbackAs<OwnerFn>())
            return function(context.getOwnerActor());
        break;
    case kValueCallbackContext:
        if (auto function = callbackAs<TimelineContextFn>())
            return function(context);
        break;
    case kValueVariable: {
        BehaviorMemory* memory = context.resolveVariables(variableScope());
        const void* value = memory ? memory->find(variableHash(), false) : nullptr;
        if (!value)
            break;
        Kiv::Math::Vector3 point;
        std::memcpy(&point, value, sizeof(point));
        return point;
    }
    default:
        break;
    }
    return Kiv::Math::Vector3::kZero;
}

} // namespace Kiv::Gameplay
