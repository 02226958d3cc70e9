/*
 * Computes an attribute's current value from its base, either copied or run through a four-slot
 * formula; results are not clamped here.
 */
#include "KivGameplay/Common/World/AttributeAggregator.h"

#include "KivGameplay/Common/World/AttributeValue.h"

namespace Kiv::Gameplay {

AttributeAggregator::~AttributeAggregator() = default;

void AttributeAggregator::initValue(AttributeSet&, AttributeValue&, float*) {}

void CopyAggregator::recompute(AttributeSet&, AttributeValue& value, const float*)
{
    value.mCurrent = value.mBase;
}

// Base 100 with modifiers 10, 0.5, 0.2 and 50 goes 110, 165, 198, then times 1/1.5 gives 132.
// Splitting on the sign of p keeps the divisor above 1.
float FormulaAggregator::evaluate(float base, const float* modifiers)
{
    float v = (base + modifiers[0]) * (1.0f + modifiers[1]);
    v = v * (1.0f + modifiers[2]);
    const float p = modifiers[3] * 0.01f;
    float factor = 1.0f;
    if (p > 0.0f)
        factor = 1.0f / (1.0f + p);
    else if (p < 0.0f)
        factor = 1.0f - p;
    return v * factor;
}

void FormulaAggregator::recompute(AttributeSet&, AttributeValue& value, const float* modifiers)
{
    value.mCurrent = evaluate(value.mBase, modifiers);
}

} // namespace Kiv::Gameplay
