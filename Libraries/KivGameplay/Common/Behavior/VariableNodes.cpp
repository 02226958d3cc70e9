/*
 * Writes and compares variables kept in the context's memory, so a tree can branch on state it
 * stored earlier. A comparison reads each operand by its kind, as a constant, a callback result or
 * a variable, and the left operand alone decides whether both are read as integers or as floats.
 * Writing goes through ScriptVariables::applyToTable, whereas comparing looks keys up without
 * creating them.
 */
#include "KivGameplay/Common/Behavior/VariableNodes.h"

#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <cstring>

namespace Kiv::Gameplay {

// --- SetVariableNode --------------------------------------------------------

SetVariableNode* SetVariableNode::setInt(const TypedValue32& value)
{
    // Leaves mMode as it is, so calling setInt after addInt still adds.
    mIntValue = value;
    mbIsFloat = 0;
    return this;
}

SetVariableNode* SetVariableNode::addInt(const TypedValue32& value)
{
    setInt(value);
    mMode = ScriptVariables::kOpAdd;
    return this;
}

BehaviorStatus SetVariableNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    if (mbIsFloat)
        ScriptVariables::applyToTable(&context.mMemory, mMode, mKey,
                                      BehaviorTreeContext::evalFloat(mFloatValue, context, owner));
    else
        ScriptVariables::applyToTable(&context.mMemory, mMode, mKey,
                                      BehaviorTreeContext::evalInt(mIntValue, context, owner));
    return BehaviorStatus::Success;
}

// --- CompareNode ------------------------------------------------------------

namespace {

template <class T>
T payloadAs(const CompareNode::Operand& operand)
{
    // Copying the bytes out avoids reading the array through a pointer of another type. T may be
    // at most as large as the 8-byte payload.
    T value;
    std::memcpy(&value, operand.mPayload, sizeof(value));
    return value;
}

int32_t readIntVariable(BehaviorTreeContext& context, const CompareNode::Operand& operand)
{
    const void* value = context.mMemory.find(payloadAs<uint32_t>(operand), false);
    int32_t result = 0;
    if (value)
        std::memcpy(&result, value, sizeof(result));
    return result;
}

bool isIntKind(uint8_t kind)
{
    return kind == CompareNode::kIntConstant || kind == CompareNode::kIntCallback ||
           kind == CompareNode::kIntVariable;
}

int32_t readInt(BehaviorTreeContext& context, const CompareNode::Operand& operand)
{
    switch (operand.mKind) {
    case CompareNode::kIntConstant:
        return payloadAs<int32_t>(operand);
    case CompareNode::kIntCallback: {
        auto function = payloadAs<CompareNode::IntFn>(operand);
        return function ? function(context) : 0;
    }
    case CompareNode::kIntVariable:
        return readIntVariable(context, operand);
    // A float kind on the right of an integer comparison ends here: left 2 against a right float
    // constant of 1.5 compares 2 with 0.
    default:
        return 0;
    }
}

float readFloat(BehaviorTreeContext& context, const CompareNode::Operand& operand)
{
    switch (operand.mKind) {
    case CompareNode::kFloatConstant:
        return payloadAs<float>(operand);
    case CompareNode::kFloatCallback: {
        auto function = payloadAs<CompareNode::FloatFn>(operand);
        return function ? function(context) : 0.0f;
    }
    case CompareNode::kIntVariableAsFloat:
        // Floats hold every integer exactly only up to 2^24, so a variable of 16777217 compares as
        // 16777216.
        return static_cast<float>(readIntVariable(context, operand));
    default:
        return 0.0f;
    }
}

template <class T>
BehaviorStatus compare(uint32_t op, T left, T right)
{
    bool holds = false;
    switch (op) {
    case CompareNode::kEqual:
        holds = left == right;
        break;
    case CompareNode::kLess:
        holds = left < right;
        break;
    case CompareNode::kLessOrEqual:
        holds = left <= right;
        break;
    case CompareNode::kGreater:
        holds = left > right;
        break;
    case CompareNode::kGreaterOrEqual:
        holds = left >= right;
        break;
    // Covers the initial mOperator of 0, so a node fails until an operator is chosen. A NaN
    // operand also fails, as each comparison above is then false.
    default:
        holds = false;
        break;
    }
    return holds ? BehaviorStatus::Success : BehaviorStatus::Failure;
}

void setOperand(CompareNode::Operand& operand, uint8_t kind, uint32_t bits)
{
    // Clears all 8 bytes because bits fills just 4, and a former callback pointer could otherwise
    // leave its other half behind.
    std::memset(operand.mPayload, 0, sizeof(operand.mPayload));
    std::memcpy(operand.mPayload, &bits, sizeof(bits));
    operand.mKind = kind;
}

} // namespace

BehaviorStatus CompareNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    if (isIntKind(mLeft.mKind))
        return compare(mOperator, readInt(context, mLeft), readInt(context, mRight));
    return compare(mOperator, readFloat(context, mLeft), readFloat(context, mRight));
}

CompareNode* CompareNode::setLeftVariable(uint32_t key)
{
    setOperand(mLeft, kIntVariable, key);
    return this;
}

CompareNode* CompareNode::setLeftInt(int32_t value)
{
    // The cast keeps the bit pattern, so -1 is stored as 0xFFFFFFFF and readInt gets -1 back.
    setOperand(mLeft, kIntConstant, static_cast<uint32_t>(value));
    return this;
}

CompareNode* CompareNode::setRightVariable(uint32_t key)
{
    setOperand(mRight, kIntVariable, key);
    return this;
}

CompareNode* CompareNode::setRightInt(int32_t value)
{
    setOperand(mRight, kIntConstant, static_cast<uint32_t>(value));
    return this;
}

CompareNode* CompareNode::opEqual()
{
    mOperator = kEqual;
    return this;
}

CompareNode* CompareNode::opGreater()
{
    mOperator = kGreater;
    return this;
}

CompareNode* CompareNode::opGreaterOrEqual()
{
    // Equal operands succeed here but fail with opGreater: left 3 and right 3 give Success.
    mOperator = kGreaterOrEqual;
    return this;
}

// --- TraceNode --------------------------------------------------------------

BehaviorStatus TraceNode::update(BehaviorTreeContext&, BehaviorTreeNode*&) { return BehaviorStatus::Success; }

} // namespace Kiv::Gameplay
