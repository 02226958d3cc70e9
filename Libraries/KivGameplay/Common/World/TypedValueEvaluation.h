#pragma once
// The evaluation of a typed value by kind in each block context, shared by
// the 32-bit evaluators and the blocks' values of other widths: 0 gives
// zero; 1 the constant; 2 the callback without arguments; 3 the callback
// with the context's owner actor (buff bearer, timeline owner, shot owner);
// 4 the callback with the context; 5 the callback with the context and the
// subject; 6 the variable of the scope's store (a shot reads its own);
// other kinds, missing stores and missing variables give zero. Level-logic
// callbacks of kinds 3 to 5 take the run's two context pointers.
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstring>

namespace Kiv::Gameplay::TypedValueEvaluation {

// The stored value at the width of T, or T's zero when the store or the
// variable is missing. Lookups never create the variable.
template <class T>
T readStored(BehaviorMemory* memory, uint32_t nameHash)
{
    T value{};
    const void* stored = memory ? memory->find(nameHash, false) : nullptr;
    if (stored)
        std::memcpy(&value, stored, sizeof(T));
    return value;
}

// The actor a kind-3 callback receives: the bearer of a buff, the owner
// actor of a timeline, the shot's owner.
inline CActor* ownerActor(EvalContext& context) { return context.getBearer(); }
inline CActor* ownerActor(TimelineContext& context) { return context.getOwnerActor(); }
inline CActor* ownerActor(ShotContext& context) { return context.mpShot ? context.mpShot->getOwner() : nullptr; }

// The store a variable is read from: by scope, except in a shot, which
// always reads its own variables.
inline BehaviorMemory* storeOf(EvalContext& context, uint8_t scope) { return context.resolveVariables(scope); }
inline BehaviorMemory* storeOf(TimelineContext& context, uint8_t scope) { return context.resolveVariables(scope); }
inline BehaviorMemory* storeOf(ShotContext& context, uint8_t)
{
    return context.mpShot ? &context.mpShot->mVariables : nullptr;
}

// Kinds 0 to 6 in a buff, timeline or shot context; the result's zero for
// anything else.
template <class T, class Context>
typename TypedValue<T>::Result evaluateIn(const TypedValue<T>& typed, Context& context, CActor* subject)
{
    using Result = typename TypedValue<T>::Result;
    using SubjectFn = Result (*)(Context& context, CActor* subject);
    using ContextFn = Result (*)(Context& context);
    switch (typed.kind()) {
    case kValueConstant: {
        Result value{};
        std::memcpy(&value, typed.payload(), sizeof(T));
        return value;
    }
    case kValueCallbackPlain:
        if (auto function = typed.template callbackAs<typename TypedValue<T>::PlainFn>())
            return function();
        break;
    case kValueCallbackOwner:
        if (auto function = typed.template callbackAs<typename TypedValue<T>::OwnerFn>())
            return function(ownerActor(context));
        break;
    case kValueCallbackContext:
        if (auto function = typed.template callbackAs<ContextFn>())
            return function(context);
        break;
    case kValueCallbackContextExtra:
        if (auto function = typed.template callbackAs<SubjectFn>())
            return function(context, subject);
        break;
    case kValueVariable:
        return readStored<Result>(storeOf(context, typed.variableScope()), typed.variableHash());
    default:
        break;
    }
    return Result{};
}

// The same in a level-logic run: kind 2 without arguments, kinds 3 to 5
// with the run's two context pointers (null and the run, the run twice, the
// run and null), kind 6 from the table resolveContextTarget picks.
template <class T>
typename TypedValue<T>::Result evaluateInRun(const TypedValue<T>& typed, LevelLogicRunContext& context)
{
    using Result = typename TypedValue<T>::Result;
    using RunFn = LevelLogicValueFn<Result>;
    switch (typed.kind()) {
    case kValueConstant: {
        Result value{};
        std::memcpy(&value, typed.payload(), sizeof(T));
        return value;
    }
    case kValueCallbackPlain:
        if (auto function = typed.template callbackAs<typename TypedValue<T>::PlainFn>())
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
        return readStored<Result>(resolveContextTarget(context, typed.variableScope()), typed.variableHash());
    default:
        break;
    }
    return Result{};
}

} // namespace Kiv::Gameplay::TypedValueEvaluation
