/*
 * Reads an attribute of the bearer, optionally divides it by a second one, evaluates the operands
 * in the same context and passes all three numbers to one stateless comparison. The two factory
 * functions place conditions in the current scratch arena, which owns the memory, so callers must
 * not delete them.
 */
#include "Common/Behaviors/AttributeCompareCondition.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <new>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

bool AttributeCompareCondition::compare(uint8_t op, float value, float a, float b)
{
    switch (op) {
    case kAbove:
        return value > a;
    case kAtLeast:
        return value >= a;
    case kBelow:
        return value < a;
    case kAtMost:
        return value <= a;
    case kEqual:
        // The tolerance is absolute: against 5, a value of 5.00005 is equal and 5.001 is
        // different.
        return std::fabs(value - a) < 0.0001f;
    case kDifferent:
        return std::fabs(value - a) >= 0.0001f;
    case kInside:
        return a <= value && value <= b;
    // Bounds themselves count as inside. If a is greater than b, nothing is inside and every
    // number is outside.
    case kOutside:
        return value < a || value > b;
    default:
        return false;
    }
}

bool AttributeCompareCondition::evaluate(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    if (!bearer)
        return false;
    float value = G::getAttributeVector(bearer, mAttribute).x;
    if (mDivide != 0) {
        const float divisor = G::getAttributeVector(bearer, mDivisorAttribute).x;
        // 30 over 120 gives 0.25. A ratio forced to 0 is still compared, so "below 0.5" then
        // holds.
        value = std::fabs(divisor) < kSmallestDivisor ? 0.0f : value / divisor;
    }
    const float a = mA.evaluateFloat(context, nullptr);
    // b only matters to the inside and outside operators.
    const float b = mB.kind() != G::kValueNone ? mB.evaluateFloat(context, nullptr) : 0.0f;
    return compare(mOp, value, a, b);
}

// Leaves b unset and division off; a range test needs mB filled in afterwards.
AttributeCompareCondition* AttributeCompareCondition::create(uint8_t attribute, uint8_t op, const G::TypedValue32& a)
{
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(AttributeCompareCondition),
                                             alignof(AttributeCompareCondition));
    if (!memory)
        return nullptr;
    auto* condition = new (memory) AttributeCompareCondition();
    condition->mAttribute = attribute;
    condition->mOp = op;
    condition->mA = a;
    return condition;
}

AttributeCompareCondition* AttributeCompareCondition::cloneToScratch(const AttributeCompareCondition& record)
{
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(AttributeCompareCondition),
                                             alignof(AttributeCompareCondition));
    if (!memory)
        return nullptr;
    // Starts from defaults, so a field added to the class must also be copied here.
    auto* condition = new (memory) AttributeCompareCondition();
    condition->mA = record.mA; // the values' copy goes by their kind
    condition->mB = record.mB;
    condition->mOp = record.mOp;
    condition->mAttribute = record.mAttribute;
    condition->mDivisorAttribute = record.mDivisorAttribute;
    condition->mDivide = record.mDivide;
    return condition;
}

} // namespace Kiv::Solvane
