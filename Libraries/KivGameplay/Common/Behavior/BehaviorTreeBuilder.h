#pragma once
// Assembles a tree while a behaviour builds: the first node added becomes
// the root; later nodes are appended to the composite or decorator on top of
// the stack of open nodes. Builders push a composite after adding it and pop
// it once its children are complete. Lives on the stack of the build.
#include "KivGameplay/Common/Behavior/BehaviorTree.h"

#include <cstdint>
#include <utility>

namespace Kiv::Gameplay {

class BehaviorTreeNode;

class BehaviorTreeBuilder {
public:
    static constexpr uint32_t kMaxDepth = 64;

    explicit BehaviorTreeBuilder(BehaviorTree* tree) : mpTree(tree) {}

    // A node made in the tree's arena (null without memory or tree).
    template <class T, class... Args>
    T* create(Args&&... args)
    {
        return mpTree ? mpTree->createNode<T>(std::forward<Args>(args)...) : nullptr;
    }

    // Without a root, the node becomes the root and is pushed; otherwise it
    // becomes the last child of the open node on top. Null adds nothing.
    void add(BehaviorTreeNode* node);
    // Opens the node: the following adds fill it. A 65th level is refused
    // (logged).
    void push(BehaviorTreeNode* node);
    // Closes the open node on top.
    void pop();

    BehaviorTree* tree() const { return mpTree; }
    uint32_t depth() const { return mDepth; }

private:
    BehaviorTree* mpTree;
    uint32_t mDepth = 0;
    BehaviorTreeNode* mStack[kMaxDepth] = {};
};

} // namespace Kiv::Gameplay
