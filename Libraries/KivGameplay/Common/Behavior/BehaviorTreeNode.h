#pragma once
// The node every behaviour-tree node derives from. Children form a singly
// linked list in insertion order; decorators use their first child only.
// Nodes are constructed in place in their tree's arena (BehaviorTree::
// createNode) and never freed one by one: destroying a node destroys its
// children, and the tree releases the arena as a whole.
//
// tick is the evaluation step every parent uses for its children: enter
// while the status is None, update, exit after an update that did not report
// Running, and the first node to report Running claims the running-leaf slot
// (parents tick their children first, so the deepest running node wins).
#include "KivGameplay/Common/Behavior/BehaviorStatus.h"

#include <cstdint>

namespace Kiv::Gameplay {

class BehaviorTreeContext;

class BehaviorTreeNode {
public:
    // No links, status None.
    BehaviorTreeNode() = default;
    // Destroys every child in list order (without freeing memory), then
    // clears the links and the status.
    virtual ~BehaviorTreeNode();
    BehaviorTreeNode(const BehaviorTreeNode&) = delete;
    BehaviorTreeNode& operator=(const BehaviorTreeNode&) = delete;

    // Called by tick while the status is None.
    virtual void enter(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf);
    // Called by the tree on the leaf that was running before, when another
    // leaf took over or the tree succeeded without it.
    virtual void abort();
    // Called by tick after an update that did not report Running.
    virtual void exit();
    virtual BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) = 0;
    virtual float score();

    // Links the node at the end of the child list.
    void appendChild(BehaviorTreeNode* node);
    uint32_t childCount() const;
    BehaviorStatus tick(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf);

    BehaviorTreeNode* firstChild() const { return mpFirstChild; }
    BehaviorTreeNode* nextSibling() const { return mpNextSibling; }
    BehaviorStatus status() const { return mStatus; }

protected:
    BehaviorTreeNode* mpFirstChild = nullptr;
    BehaviorTreeNode* mpNextSibling = nullptr;
    BehaviorStatus mStatus = BehaviorStatus::None;
};

} // namespace Kiv::Gameplay
