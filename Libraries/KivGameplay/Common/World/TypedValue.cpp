#include "KivGameplay/Common/World/TypedValue.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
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

// In a shot's run an unknown kind is also recorded as "Inconsistency".
template <>
float TypedValue32::evaluateFloatInShot(ShotContext& context, CActor* extra) const
{
    if (kind() > kValueVariable)
        Kiv::Base::setErrorText("Inconsistency");
    return evaluateWord(*this, context, extra).asFloat();
}

template <>
uint32_t TypedValue32::evaluateNameHash(EvalContext& context, CActor* extra) const
{
    return evaluateWord(*this, context, extra).mBits;
}

namespace {

// The vector a variable holds, or the zero vector when its table or the
// variable is missing.
Kiv::Math::Vector3 readVector(BehaviorMemory* memory, uint32_t nameHash)
{
    const void* value = memory ? memory->find(nameHash, false) : nullptr;
    if (!value)
        return Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 point;
    std::memcpy(&point, value, sizeof(point));
    return point;
}

// The point form in a timeline, a script or a shot run: the callback shapes
// of the context, kind 3 with the context's owner actor.
template <class Context>
Kiv::Math::Vector3 evaluateVector(const TypedVec3& typed, Context& context, CActor* extra, bool& unknownKind)
{
    using ExtraFn = Kiv::Math::Vector3 (*)(Context& context, CActor* extra);
    using ContextFn = Kiv::Math::Vector3 (*)(Context& context);
    unknownKind = false;
    switch (typed.kind()) {
    case kValueNone:
        break;
    case kValueConstant:
        return typed.constant();
    case kValueCallbackExtra:
    case kValueCallbackContextExtra:
        if (auto function = typed.callbackAs<ExtraFn>())
            return function(context, extra);
        break;
    case kValueCallbackOwner:
        if (auto function = typed.callbackAs<TypedVec3::OwnerFn>())
            return function(ownerActor(context));
        break;
    case kValueCallbackContext:
        if (auto function = typed.callbackAs<ContextFn>())
            return function(context);
        break;
    case kValueVariable:
        return readVector(context.resolveVariables(typed.variableScope()), typed.variableHash());
    default:
        unknownKind = true;
        break;
    }
    return Kiv::Math::Vector3::kZero;
}

} // namespace

template <>
Kiv::Math::Vector3 TypedVec3::evaluate(TimelineContext& context, CActor* extra) const
{
    bool unknownKind = false;
    return evaluateVector(*this, context, extra, unknownKind);
}

template <>
Kiv::Math::Vector3 TypedVec3::evaluate(EvalContext& context, CActor* extra) const
{
    bool unknownKind = false;
    return evaluateVector(*this, context, extra, unknownKind);
}

template <>
Kiv::Math::Vector3 TypedVec3::evaluate(ShotContext& context, CActor* extra) const
{
    bool unknownKind = false;
    const Kiv::Math::Vector3 point = evaluateVector(*this, context, extra, unknownKind);
    if (unknownKind)
        Kiv::Base::setErrorText("Inconsistency");
    return point;
}

template <>
Kiv::Math::Vector3 TypedVec3::evaluate(LevelLogicRunContext& context, CActor*) const
{
    using RunFn = Kiv::Math::Vector3 (*)(LevelLogicRunContext* first, LevelLogicRunContext* second);
    switch (kind()) {
    case kValueNone:
        break;
    case kValueConstant:
        return constant();
    case kValueCallbackExtra:
    case kValueCallbackOwner:
        if (auto function = callbackAs<RunFn>())
            return function(nullptr, &context);
        break;
    case kValueCallbackContext:
        if (auto function = callbackAs<RunFn>())
            return function(&context, &context);
        break;
    case kValueCallbackContextExtra:
        if (auto function = callbackAs<RunFn>())
            return function(&context, nullptr);
        break;
    case kValueVariable:
        return readVector(resolveContextTarget(context, variableScope()), variableHash());
    default:
        Kiv::Base::setErrorText("Inconsistency");
        break;
    }
    return Kiv::Math::Vector3::kZero;
}

} // namespace Kiv::Gameplay
