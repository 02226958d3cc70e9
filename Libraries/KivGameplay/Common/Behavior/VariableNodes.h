#pragma once
// Leaf tasks over the variables of the context's own memory, and the trace
// node:
//   SetVariableNode  writes a variable (remove, set or add; adding 0 does
//                    nothing); Success
//   CompareNode      compares two operands; Success when the operator holds
//   TraceNode        does nothing; Success
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

class SetVariableNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    // The integer value; clears is-float.
    SetVariableNode* setInt(const TypedValue32& value);
    // The same with mode 2 (add).
    SetVariableNode* addInt(const TypedValue32& value);

    TypedValue32 mIntValue;
    TypedValue32 mFloatValue;
    uint8_t mbIsFloat = 0;
    uint32_t mKey = 0;
    uint8_t mMode = 1; // 0 remove, 1 set, 2 add
};

class CompareNode : public BehaviorTreeNode {
public:
    // Operand kinds.
    enum : uint8_t {
        kNone = 0,
        kIntConstant = 1,
        kFloatConstant = 2,
        kIntCallback = 3,   // IntFn
        kFloatCallback = 4, // FloatFn
        kIntVariable = 5,   // the payload's low 32 bits are the key
        kIntVariableAsFloat = 6,
    };
    // Operators (left operand first).
    enum : uint32_t {
        kEqual = 1,
        kLess = 2,
        kLessOrEqual = 3,
        kGreater = 4,
        kGreaterOrEqual = 5,
    };

    using IntFn = int32_t (*)(BehaviorTreeContext& context);
    using FloatFn = float (*)(BehaviorTreeContext& context);

    struct Operand {
        alignas(8) uint8_t mPayload[8] = {};
        uint8_t mKind = kNone;
    };

    // Kinds 1, 3 and 5 on the left compare as signed integers, every other
    // kind as floats; a right operand of the other domain reads 0, and so
    // does a missing variable. Failure for an operator outside 1 to 5.
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    CompareNode* setLeftVariable(uint32_t key);
    CompareNode* setLeftInt(int32_t value);
    CompareNode* setRightVariable(uint32_t key);
    CompareNode* setRightInt(int32_t value);
    CompareNode* opEqual();
    CompareNode* opGreater();
    CompareNode* opGreaterOrEqual();

    Operand mLeft;
    Operand mRight;
    uint32_t mOperator = 0;
};

class TraceNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    const char* mpText = nullptr;
    int32_t mValue = 0;
    uint8_t mbFlag = 0;
    TypedValue32 mValues[3];
};

} // namespace Kiv::Gameplay
