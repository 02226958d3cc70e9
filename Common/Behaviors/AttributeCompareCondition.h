#pragma once
// A condition on one attribute of the running buff's bearer (its current
// value, clamped to its limits), or on its ratio to a second attribute,
// against one or two values evaluated in the buff's context. Built by
// content in the definition's arena: filled as a record on the stack and
// cloned into the open scratch scope.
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

    // A divisor whose magnitude is below this makes the ratio 0.
    static constexpr float kSmallestDivisor = 1.1920929e-7f;

    using Kiv::Gameplay::BlockCondition::evaluate;
    // False without a bearer. An unset b counts as 0; an attribute the
    // bearer has none of reads 0. With the divide byte set the value is the
    // attribute over the divisor attribute.
    bool evaluate(Kiv::Gameplay::EvalContext& context) override;

    // A NaN value compares false for every operator.
    static bool compare(uint8_t op, float value, float a, float b);
    // In the open scratch scope; null without one.
    static AttributeCompareCondition* create(uint8_t attribute, uint8_t op, const Kiv::Gameplay::TypedValue32& a);
    // A copy of the record in the open scratch scope (each value copied by
    // its kind: a constant's 4 bytes, a callback's or variable's 8, nothing
    // of an unset one); null without a scope.
    static AttributeCompareCondition* cloneToScratch(const AttributeCompareCondition& record);

    Kiv::Gameplay::TypedValue32 mA;
    Kiv::Gameplay::TypedValue32 mB;
    uint8_t mOp = kAbove;
    uint8_t mAttribute = 0;
    uint8_t mDivisorAttribute = 0;
    uint8_t mDivide = 0;
};

} // namespace Kiv::Solvane
