#pragma once
// Typed values evaluated in a level-logic run, by kind: 0 gives 0 (false, an
// empty text); 1 the constant; 2 to 5 a callback of the content; 6 the
// variable named by the payload's hash in the table that
// resolveContextTarget picks for the scope byte beside it (0 when the table
// or the variable is missing); any other kind gives 0.
//
// Kind 2 takes no arguments. Callbacks of kinds 3 to 5 take the run's two
// context pointers: kind 3 is called with (null, context), kind 4 with
// (context, context), kind 5 with (context, null).
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <cstring>

namespace Kiv::Gameplay {

struct LevelLogicRunContext;

template <class R>
using LevelLogicValueFn = R (*)(LevelLogicRunContext* first, LevelLogicRunContext* second);

// Stores a run callback under kind 2 to 5.
template <class T, class R>
void setLevelLogicCallback(TypedValue<T>& value, uint8_t kind, LevelLogicValueFn<R> function)
{
    static_assert(sizeof(function) == 8);
    uint64_t source;
    std::memcpy(&source, &function, sizeof(source));
    value.setSource(kind, source);
}

// Texts evaluate through TypedText::evaluate.

// A byte (or boolean) value; a callback's answer is given as it is.
inline uint32_t evaluateByte(const TypedValue8& value, LevelLogicRunContext& context)
{
    return static_cast<uint8_t>(value.evaluateBoolInLevel(context, nullptr));
}
// The 32-bit form read as a signed integer, or as a float.
inline int32_t evaluateInt(const TypedValue32& value, LevelLogicRunContext& context)
{
    return value.evaluateIntInLevel(context, nullptr);
}
inline float evaluateFloat(const TypedValue32& value, LevelLogicRunContext& context)
{
    return value.evaluateFloatInLevel(context, nullptr);
}

} // namespace Kiv::Gameplay
