/*
 * Assembles a tree top-down with a stack of open nodes: add attaches to the innermost one, while
 * push and pop open and close levels.
 */
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"

namespace Kiv::Gameplay {

void BehaviorTreeBuilder::add(BehaviorTreeNode* node)
{
    if (!node || !mpTree)
        return;
    // The first node becomes the root and is opened at once, so the next add lands under it.
    if (!mpTree->mpRoot) {
        mpTree->mpRoot = node;
        push(node);
        return;
    }
    if (mDepth == 0) {
        KIV_LOG(Kiv::Base::kLogError, "BehaviorTreeBuilder: no open node to add to");
        return;
    }
    mStack[mDepth - 1]->appendChild(node);
}

void BehaviorTreeBuilder::push(BehaviorTreeNode* node)
{
    if (mDepth >= kMaxDepth) {
        KIV_LOG(Kiv::Base::kLogError, "BehaviorTreeBuilder: more than %u open levels", kMaxDepth);
        return;
    }
    mStack[mDepth++] = node;
}

void BehaviorTreeBuilder::pop()
{
    // A surplus pop is ignored.
    if (mDepth > 0)
        --mDepth;
}

} // namespace Kiv::Gameplay
