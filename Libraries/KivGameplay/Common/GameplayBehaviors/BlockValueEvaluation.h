#pragma once
// Typed values of the other widths (64-bit integers, two-float vectors) and
// the three-float form, evaluated in the four block contexts by the rules of
// TypedValueEvaluation.h; the 32-bit forms go through TypedValue32's
// evaluators.
#include "KivGameplay/Common/World/TypedValueEvaluation.h"

namespace Kiv::Gameplay::BlockValues {

// A value of a width other than 32 bits (the callbacks answer T itself).
template <class T, class Context>
T evaluate(const TypedValue<T>& typed, Context& context, CActor* subject)
{
    return TypedValueEvaluation::evaluateIn(typed, context, subject);
}

template <class T>
T evaluate(const TypedValue<T>& typed, LevelLogicRunContext& context, CActor*)
{
    return TypedValueEvaluation::evaluateInRun(typed, context);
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
