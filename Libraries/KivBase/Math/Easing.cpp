/*
 * Supplies the curves behind Easing::kTable, which Easing::get and Easing::apply index. The power
 * curves turn t into a fraction of d; their Out forms are the In curve turned round, and their
 * InOut forms scale t to 0..2 and join two half-height pieces at 1. Apart from instant the curves
 * divide by d, and none clamps t, so a nonzero d and a t from 0 to d are left to the caller.
 */
#include "KivBase/Math/Easing.h"

#include <cmath>
#include <numbers>

namespace Kiv::Math {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float instant(float, float, float c, float) { return c; }
float linear(float t, float b, float c, float d) { return c * t / d + b; }

float quadIn(float t, float b, float c, float d)
{
    t /= d;
    return c * t * t + b;
}
float quadOut(float t, float b, float c, float d)
{
    t /= d;
    return -c * t * (t - 2.0f) + b;
}
float quadInOut(float t, float b, float c, float d)
{
    t /= d / 2.0f;
    if (t < 1.0f)
        return c / 2.0f * t * t + b;
    // The second half runs from 0 to 1 again: three quarters through, t is 1.5, then 0.5, and the
    // fraction is -0.5 * (0.5 * -1.5 - 1) = 0.875.
    t -= 1.0f;
    return -c / 2.0f * (t * (t - 2.0f) - 1.0f) + b;
}

float cubicIn(float t, float b, float c, float d)
{
    t /= d;
    return c * t * t * t + b;
}
float cubicOut(float t, float b, float c, float d)
{
    t = t / d - 1.0f;
    return c * (t * t * t + 1.0f) + b;
}
float cubicInOut(float t, float b, float c, float d)
{
    t /= d / 2.0f;
    if (t < 1.0f)
        return c / 2.0f * t * t * t + b;
    // Measured from the end, t runs from -1 to 0: three quarters through, it is -0.5 and the
    // fraction is 0.5 * (-0.125 + 2) = 0.9375.
    t -= 2.0f;
    return c / 2.0f * (t * t * t + 2.0f) + b;
}

float quartIn(float t, float b, float c, float d)
{
    t /= d;
    return c * t * t * t * t + b;
}
float quartOut(float t, float b, float c, float d)
{
    t = t / d - 1.0f;
    return -c * (t * t * t * t - 1.0f) + b;
}
float quartInOut(float t, float b, float c, float d)
{
    t /= d / 2.0f;
    if (t < 1.0f)
        return c / 2.0f * t * t * t * t + b;
    t -= 2.0f;
    return -c / 2.0f * (t * t * t * t - 2.0f) + b;
}

float quintIn(float t, float b, float c, float d)
{
    t /= d;
    return c * t * t * t * t * t + b;
}
float quintOut(float t, float b, float c, float d)
{
    t = t / d - 1.0f;
    return c * (t * t * t * t * t + 1.0f) + b;
}
float quintInOut(float t, float b, float c, float d)
{
    t /= d / 2.0f;
    if (t < 1.0f)
        return c / 2.0f * t * t * t * t * t + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * t * t * t + 2.0f) + b;
}

float sineIn(float t, float b, float c, float d) { return -c * std::cos(t / d * (kPi / 2.0f)) + c + b; }
float sineOut(float t, float b, float c, float d) { return c * std::sin(t / d * (kPi / 2.0f)) + b; }
float sineInOut(float t, float b, float c, float d) { return -c / 2.0f * (std::cos(kPi * t / d) - 1.0f) + b; }

float expoIn(float t, float b, float c, float d) { return c * std::exp2(10.0f * (t / d - 1.0f)) + b; }
// At t = d this reaches b + c * 1023 / 1024, not quite b + c.
float expoOut(float t, float b, float c, float d) { return c * (1.0f - std::exp2(-10.0f * t / d)) + b; }
float expoInOut(float t, float b, float c, float d)
{
    // An exponential never reaches 0, so both ends are answered exactly; the formulas below would
    // miss each by c / 2048.
    if (t == 0.0f)
        return b;
    if (t == d)
        return b + c;
    t /= d / 2.0f;
    if (t < 1.0f)
        return c / 2.0f * std::exp2(10.0f * (t - 1.0f)) + b;
    t -= 1.0f;
    return c / 2.0f * (2.0f - std::exp2(-10.0f * t)) + b;
}

float circIn(float t, float b, float c, float d)
{
    t /= d;
    return -c * (std::sqrt(1.0f - t * t) - 1.0f) + b;
}
float circOut(float t, float b, float c, float d)
{
    t = t / d - 1.0f;
    return c * std::sqrt(1.0f - t * t) + b;
}
float circInOut(float t, float b, float c, float d)
{
    t /= d / 2.0f;
    if (t < 1.0f)
        return -c / 2.0f * (std::sqrt(1.0f - t * t) - 1.0f) + b;
    t -= 2.0f;
    return c / 2.0f * (std::sqrt(1.0f - t * t) + 1.0f) + b;
}

float backOut(float t, float b, float c, float d)
{
    // Sets the overshoot: the curve peaks at about 1.1 times the change, near 58% of the duration,
    // then falls back to b + c.
    constexpr float s = 1.70158f;
    t = t / d - 1.0f;
    return c * (t * t * ((s + 1.0f) * t + s) + 1.0f) + b;
}

} // namespace

// The order must match Easing::Index, because get uses that value as the position here.
const Easing::Function Easing::kTable[Easing::kCount] = {
    &instant,   &linear,   &quadIn,     &quadOut,   &quadInOut, &cubicIn,   &cubicOut, &cubicInOut,
    &quartIn,   &quartOut, &quartInOut, &quintIn,   &quintOut,  &quintInOut, &sineIn,  &sineOut,
    &sineInOut, &expoIn,   &expoOut,    &expoInOut, &circIn,    &circOut,   &circInOut, &backOut,
};

} // namespace Kiv::Math
