#pragma once
// Leaf tasks that write positions and actors into the context's own memory
// and read them back. Each works on one key; the writers create the entry
// when it is missing.
//   RememberPositionNode  memory[key] := the owner's position
//   RecallPositionNode    point of interest := memory[key] (Failure without it)
//   RememberPointNode     memory[key] := the point of interest
//   RememberTargetNode    memory[key] := the target's handle (empty when none)
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"

#include <cstdint>

namespace Kiv::Gameplay {

// The key field the memory tasks share.
class MemoryTaskNode : public BehaviorTreeNode {
public:
    MemoryTaskNode* setKey(uint32_t key)
    {
        mKey = key;
        return this;
    }

    uint32_t mKey = 0;
};

class RememberPositionNode : public MemoryTaskNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

class RecallPositionNode : public MemoryTaskNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

class RememberPointNode : public MemoryTaskNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

class RememberTargetNode : public MemoryTaskNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

} // namespace Kiv::Gameplay
