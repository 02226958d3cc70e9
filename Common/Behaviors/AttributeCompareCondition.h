#pragma once
// A condition on one attribute of the running buff's bearer (its current
// value, clamped to its limits) against one or two values evaluated in the
// buff's context. Built by content in the definition's arena.
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Solvane {

class AttributeCompareCondition : public Kiv::Gameplay::BlockCondition {
public:
    // op 0 value > a; 1 value >= a; 2 value < a; 3 value <= a;
    // 4 |value - a| < 0.0001; 5 |value - a| >= 0.0001; 6 a <= value <= b;
    // 7 value < a or value > b; other ops false.
    static constexpr uint8_t kAbove = 0;
    static constexpr uint8_t kAtLeast = 1;
    static constexpr uint8_t kBelow = 2;
    static constexpr uint8_t kAtMost = 3;
    static constexpr uint8_t kEqual = 4;
    static constexpr uint8_t kDifferent = 5;
    static constexpr uint8_t kInside = 6;
    static constexpr uint8_t kOutside = 7;

    using Kiv::Gameplay::BlockCondition::evaluate;
    // False without a bearer. An unset b counts as 0.
    bool evaluate(Kiv::Gameplay::EvalContext& context) override;

    static bool compare(uint8_t op, float value, float a, float b);
    // In the open scratch scope; null without one.
    static AttributeCompareCondition* create(uint8_t attribute, uint8_t op, const Kiv::Gameplay::TypedValue32& a);

    Kiv::Gameplay::TypedValue32 mA;
    Kiv::Gameplay::TypedValue32 mB;
    uint8_t mOp = kAbove;
    uint8_t mAttribute = 0;
};

} // namespace Kiv::Solvane
