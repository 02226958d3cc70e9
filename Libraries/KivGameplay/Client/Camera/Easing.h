#pragma once
// The 24 easing functions of camera animations. Each takes (t, b, c, d):
// elapsed time, start value, change and duration, and answers b plus c
// times the eased fraction t / d. Camera overrides and the keyframe
// controller call them with b = 0 and c = 1 to get a blend weight.
#include <cstdint>

namespace Kiv::Gameplay {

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

} // namespace Kiv::Gameplay
