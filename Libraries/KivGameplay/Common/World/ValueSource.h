#pragma once
// A float recipe for durations and similar values of abilities: a typed
// value, optionally multiplied by a typed factor, then shaped by the game's
// adjust, override and finalise callbacks or spread at random towards a
// maximum. Evaluated against an ability's timeline.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CAbility;
class CActor;
class TimelineContext;

class ValueSource {
public:
    // Called last with the ability, the value's address and the value; the
    // result is then clamped to at least 0.
    using FinaliseFn = void (*)(CAbility* ability, float* value, float current);
    // May change the value in place.
    using AdjustFn = void (*)(CAbility* ability, CActor* owner, float* value);
    // Replaces the value; the random spread is skipped then.
    using OverrideFn = float (*)(CActor* owner, float value);

    // A constant 0, no factor, no callbacks, no spread.
    ValueSource();

    void setValue(const TypedValue32& value);
    // The value becomes the constant float; the finalise callback is set (or
    // cleared) with it.
    void setConstant(FinaliseFn finalise, float value);
    void setFactor(const TypedValue32& factor);

    // See ValueSource.cpp for the order of the steps.
    float evaluate(TimelineContext& context) const;

    FinaliseFn mpfnFinalise = nullptr;
    AdjustFn mpfnAdjust = nullptr;
    OverrideFn mpfnOverride = nullptr;
    TypedValue32 mValue;
    TypedValue32 mFactor;
    float mRandomMaximum = 0.0f;
    uint8_t mbRandomise = 0;
};

} // namespace Kiv::Gameplay
