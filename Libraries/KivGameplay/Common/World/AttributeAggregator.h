#pragma once
// Aggregators compute an attribute's current value from its base value and a
// fixed number of float modifier slots. The schema owns them; the game may add
// its own next to the two the engine provides.
#include <cstdint>

namespace Kiv::Gameplay {

class AttributeSet;
struct AttributeValue;

class AttributeAggregator {
public:
    virtual ~AttributeAggregator();

    // How many modifier slots an attribute of this aggregator has.
    virtual uint32_t modifierCount() const = 0;
    // Called once per attribute when an instance is initialised, after the
    // record holds the definition's values and the modifiers are zero. Does
    // nothing unless an aggregator needs it.
    virtual void initValue(AttributeSet& set, AttributeValue& value, float* modifiers);
    // Writes value.mCurrent from the base and the attribute's modifiers.
    virtual void recompute(AttributeSet& set, AttributeValue& value, const float* modifiers) = 0;
};

// current := base.
class CopyAggregator final : public AttributeAggregator {
public:
    uint32_t modifierCount() const override { return 0; }
    void recompute(AttributeSet& set, AttributeValue& value, const float* modifiers) override;
};

// Four modifiers m0..m3 on the base b:
//   v = (b + m0) * (1 + m1) * (1 + m2) * factor, with p = m3 / 100 and
//   factor = 1 / (1 + p) for p > 0, 1 - p for p < 0, 1 for p = 0.
// m0 adds, m1 and m2 scale by fractions (0.25 = +25 %), m3 is a reduction in
// percent with diminishing effect (50 gives x2/3, -50 gives x1.5).
class FormulaAggregator final : public AttributeAggregator {
public:
    static constexpr uint32_t kModifierCount = 4;

    uint32_t modifierCount() const override { return kModifierCount; }
    void recompute(AttributeSet& set, AttributeValue& value, const float* modifiers) override;

    static float evaluate(float base, const float* modifiers);
};

} // namespace Kiv::Gameplay
