/*
 * Turns typed values into results for four contexts: buff, ability timeline, level-logic run and
 * shot. The 32-bit and byte forms hand over to the shared evaluateIn and evaluateInRun, while the
 * point form has its own switches here. The inline 32-bit evaluators in the header answer
 * constants themselves and come here for the other kinds. No state is kept between calls; what a
 * result depends on is the value, the context and the actor passed in.
 */
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/TypedValueEvaluation.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

using namespace TypedValueEvaluation;

namespace TypedValueDetail {

// Being noexcept, this ends the program through std::terminate if a game callback throws, so
// callbacks must handle their own exceptions.
ValueWord evaluateWord(const TypedValue32& value, EvalContext& context, CActor* subject) noexcept
{
    return evaluateIn(value, context, subject);
}

// The actor is dropped because level-logic callbacks receive only the run's pointers.
ValueWord evaluateWord(const TypedValue32& value, LevelLogicRunContext& context, CActor*) noexcept
{
    return evaluateInRun(value, context);
}

ValueWord evaluateWord(const TypedValue32& value, TimelineContext& context, CActor* subject) noexcept
{
    return evaluateIn(value, context, subject);
}

ValueWord evaluateWord(const TypedValue32& value, ShotContext& context, CActor* subject) noexcept
{
    return evaluateIn(value, context, subject);
}

} // namespace TypedValueDetail

// The cast keeps the bits, so a stored 255 comes back as -1 and 200 as -56. Compare the result
// with 0 instead of testing for a positive number.
template <>
int8_t TypedValue8::evaluateBool(EvalContext& context, CActor* subject) const
{
    return static_cast<int8_t>(evaluateIn(*this, context, subject));
}

template <>
int8_t TypedValue8::evaluateBoolInLevel(LevelLogicRunContext& context, CActor*) const
{
    return static_cast<int8_t>(evaluateInRun(*this, context));
}

template <>
int8_t TypedValue8::evaluateBoolInTimeline(TimelineContext& context, CActor* subject) const
{
    return static_cast<int8_t>(evaluateIn(*this, context, subject));
}

namespace {

// The vector a variable holds, or the zero vector when its table or the
// variable is missing.
Kiv::Math::Vector3 readVector(BehaviorMemory* memory, uint32_t nameHash)
{
    // Passing false keeps the lookup from creating the variable, so reading a missing name leaves
    // the table unchanged.
    const void* value = memory ? memory->find(nameHash, false) : nullptr;
    if (!value)
        return Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 point;
    // The table hands back untyped bytes, and the copy takes a whole vector without checking what
    // was stored there.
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
    // Tells an unrecognised kind apart from an ordinary zero: kind 0 or a null callback leaves it
    // false, while kind 7 sets it, and all three return the zero vector.
    unknownKind = false;
    switch (typed.kind()) {
    case kValueNone:
        break;
    case kValueConstant:
        return typed.constant();
    case kValueCallbackPlain:
        if (auto function = typed.callbackAs<TypedVec3::PlainFn>())
            return function();
        break;
    // The kind doesn't record the context type: script, timeline and shot callbacks all share kind
    // 5. The value must therefore be evaluated in the context its callback was written for, since
    // callbackAs merely reinterprets the bytes.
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
    // Checked after the evaluation, so the error text is recorded but the zero vector is still
    // returned.
    if (unknownKind)
        Kiv::Base::setErrorText("Inconsistency");
    return point;
}

template <>
Kiv::Math::Vector3 TypedVec3::evaluate(LevelLogicRunContext& context, CActor*) const
{
    using RunFn = Kiv::Math::Vector3 (*)(LevelLogicRunContext* first, LevelLogicRunContext* second);
    // Kinds 3 to 5 share one signature here, and the callback sees which applies by which pointer
    // is null.
    switch (kind()) {
    case kValueNone:
        break;
    case kValueConstant:
        return constant();
    case kValueCallbackPlain:
        if (auto function = callbackAs<PlainFn>())
            return function();
        break;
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
        // A null table is fine, as readVector answers it with the zero vector.
        return readVector(resolveContextTarget(context, variableScope()), variableHash());
    default:
        Kiv::Base::setErrorText("Inconsistency");
        break;
    }
    return Kiv::Math::Vector3::kZero;
}

} // namespace Kiv::Gameplay
