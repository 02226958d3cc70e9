#pragma once
// The engine's table of 24 easing functions, shared by camera animations,
// node actions and the markup's easing names. Each takes (t, b, c, d):
// elapsed time, start value, change and duration, and answers b plus c
// times the eased fraction t / d. Callers that want a blend weight pass
// b = 0 and c = 1.
#include <cstdint>

namespace Kiv::Math {

struct Easing {
    using Function = float (*)(float t, float b, float c, float d);

    enum Index : uint32_t {
        kInstant = 0, // the whole change at once (c, without b)
        kLinear,
        kQuadIn,
        kQuadOut,
        kQuadInOut,
        kCubicIn,
        kCubicOut,
        kCubicInOut,
        kQuartIn,
        kQuartOut,
        kQuartInOut,
        kQuintIn,
        kQuintOut,
        kQuintInOut,
        kSineIn,
        kSineOut,
        kSineInOut,
        kExpoIn, // no special case at t = 0
        kExpoOut,
        kExpoInOut,
        kCircIn,
        kCircOut,
        kCircInOut,
        kBackOut, // overshoot 1.70158
        kCount
    };

    static const Function kTable[kCount];

    // The function of the index; linear above the table.
    static Function get(uint32_t index) { return index < kCount ? kTable[index] : kTable[kLinear]; }
    static float apply(uint32_t index, float t, float b, float c, float d) { return get(index)(t, b, c, d); }
};

// An index into the table as markup and reflected members hold it (4 bytes;
// any value outside the table reads as linear through Easing::get).
using EasingType = Easing::Index;

} // namespace Kiv::Math
