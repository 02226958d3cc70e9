#pragma once
// Typed values of the other widths (64-bit integers, two-float vectors)
// evaluated in the four block contexts, by kind: 0 gives zero; 1 the
// constant; 2 the callback without arguments; 5 the callback with the
// context and the subject; 3 the
// callback with the context's owner actor (ability owner, bearer, shot
// owner); 4 the callback with the context; 6 the variable of the scope's
// table (zero when the table or the variable is missing); other kinds zero.
// Kind 2 callbacks take no arguments. Level-logic callbacks of kinds 3 to 5
// take the run's two context pointers (3: null and the run, 4: the run
// twice, 5: the run and null).
//
// The 32-bit forms go through TypedValue32's evaluators, the
// three-float forms through TypedVec3::evaluate.
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstring>

namespace Kiv::Gameplay::BlockValues {

inline CActor* ownerOf(TimelineContext& context) { return context.getOwnerActor(); }
inline CActor* ownerOf(EvalContext& context) { return context.getBearer(); }
inline CActor* ownerOf(ShotContext& context) { return context.mpShot ? context.mpShot->getOwner() : nullptr; }

inline BehaviorMemory* tableOf(TimelineContext& context, uint8_t scope) { return context.resolveVariables(scope); }
inline BehaviorMemory* tableOf(EvalContext& context, uint8_t scope) { return context.resolveVariables(scope); }
inline BehaviorMemory* tableOf(ShotContext& context, uint8_t scope) { return context.resolveVariables(scope); }
inline BehaviorMemory* tableOf(LevelLogicRunContext& context, uint8_t scope)
{
    return resolveContextTarget(context, scope);
}

template <class T>
T readVariable(BehaviorMemory* table, uint32_t hash)
{
    T value{};
    const void* stored = table ? table->find(hash, false) : nullptr;
    if (stored)
        std::memcpy(&value, stored, sizeof(T));
    return value;
}

// A value of a width other than 32 bits (the callbacks answer T itself).
template <class T, class Context>
T evaluate(const TypedValue<T>& typed, Context& context, CActor* subject)
{
    using ExtraFn = T (*)(Context& context, CActor* extra);
    using ContextFn = T (*)(Context& context);
    using OwnerFn = T (*)(CActor* owner);
    switch (typed.kind()) {
    case kValueConstant:
        return typed.constant();
    case kValueCallbackPlain:
        if (auto function = typed.template callbackAs<T (*)()>())
            return function();
        break;
    case kValueCallbackContextExtra:
        if (auto function = typed.template callbackAs<ExtraFn>())
            return function(context, subject);
        break;
    case kValueCallbackOwner:
        if (auto function = typed.template callbackAs<OwnerFn>())
            return function(ownerOf(context));
        break;
    case kValueCallbackContext:
        if (auto function = typed.template callbackAs<ContextFn>())
            return function(context);
        break;
    case kValueVariable:
        return readVariable<T>(tableOf(context, typed.variableScope()), typed.variableHash());
    default:
        break;
    }
    return T{};
}

template <class T>
T evaluate(const TypedValue<T>& typed, LevelLogicRunContext& context, CActor*)
{
    using RunFn = LevelLogicValueFn<T>;
    switch (typed.kind()) {
    case kValueConstant:
        return typed.constant();
    case kValueCallbackPlain:
        if (auto function = typed.template callbackAs<T (*)()>())
            return function();
        break;
    case kValueCallbackOwner:
        if (auto function = typed.template callbackAs<RunFn>())
            return function(nullptr, &context);
        break;
    case kValueCallbackContext:
        if (auto function = typed.template callbackAs<RunFn>())
            return function(&context, &context);
        break;
    case kValueCallbackContextExtra:
        if (auto function = typed.template callbackAs<RunFn>())
            return function(&context, nullptr);
        break;
    case kValueVariable:
        return readVariable<T>(tableOf(context, typed.variableScope()), typed.variableHash());
    default:
        break;
    }
    return T{};
}

// Three-float values use the value's own evaluator in every context.
inline Kiv::Math::Vector3 evaluate(const TypedVec3& typed, TimelineContext& context, CActor* subject)
{
    return typed.evaluate(context, subject);
}
inline Kiv::Math::Vector3 evaluate(const TypedVec3& typed, EvalContext& context, CActor* subject)
{
    return typed.evaluate(context, subject);
}
inline Kiv::Math::Vector3 evaluate(const TypedVec3& typed, LevelLogicRunContext& context, CActor* subject)
{
    return typed.evaluate(context, subject);
}
inline Kiv::Math::Vector3 evaluate(const TypedVec3& typed, ShotContext& context, CActor* subject)
{
    return typed.evaluate(context, subject);
}

} // namespace Kiv::Gameplay::BlockValues
