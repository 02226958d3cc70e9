/*
 * Keeps a node's children as a chain of sibling pointers and runs the evaluation step that parents
 * apply to them. The running-leaf reference is handed down through update and filled as the calls
 * return.
 */
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"

namespace Kiv::Gameplay {

BehaviorTreeNode::~BehaviorTreeNode()
{
    for (BehaviorTreeNode* child = mpFirstChild; child;) {
        // Read before the destructor runs, because that clears the child's own sibling link.
        BehaviorTreeNode* next = child->mpNextSibling;
        child->~BehaviorTreeNode();
        child = next;
    }
    mpFirstChild = nullptr;
    mpNextSibling = nullptr;
    mStatus = BehaviorStatus::None;
}

void BehaviorTreeNode::enter(BehaviorTreeContext&, BehaviorTreeNode*&) {}

void BehaviorTreeNode::abort() {}

void BehaviorTreeNode::exit() {}

float BehaviorTreeNode::score() { return 0.0f; }

void BehaviorTreeNode::appendChild(BehaviorTreeNode* node)
{
    if (!node)
        return;
    // Following the address of each link lets an empty list and a filled one take the same path.
    BehaviorTreeNode** link = &mpFirstChild;
    while (*link)
        link = &(*link)->mpNextSibling;
    *link = node;
}

uint32_t BehaviorTreeNode::childCount() const
{
    uint32_t count = 0;
    for (const BehaviorTreeNode* child = mpFirstChild; child; child = child->mpNextSibling)
        ++count;
    return count;
}

BehaviorStatus BehaviorTreeNode::tick(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    if (mStatus == BehaviorStatus::None)
        enter(context, runningLeaf);
    mStatus = update(context, runningLeaf);
    if (mStatus != BehaviorStatus::Running) {
        exit();
        // Tested again because exit is virtual and may set the status back to Running.
        if (mStatus != BehaviorStatus::Running)
            return mStatus;
    }
    if (!runningLeaf)
        runningLeaf = this;
    return BehaviorStatus::Running;
}

} // namespace Kiv::Gameplay
