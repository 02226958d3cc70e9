#pragma once
// One actor's behaviour tree: the root node and every node below it live in
// the tree's own bump arena; the tree evaluates the root against its
// context, remembers which leaf reported Running and aborts the leaf that
// ran before when another one takes over. Frame thread only.
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Behavior/BehaviorStatus.h"

#include <cstdint>
#include <new>
#include <utility>

namespace Kiv::Gameplay {

class BehaviorTreeContext;
class BehaviorTreeNode;

class BehaviorTree {
public:
    // Size of the blocks the node arena takes from the heap.
    static constexpr uint32_t kArenaBlockSize = 4000;

    // No root, no running leaf, no context; the previous-call time is now.
    BehaviorTree();
    // Destroys the root (and so the whole tree) and releases the arena.
    ~BehaviorTree();
    BehaviorTree(const BehaviorTree&) = delete;
    BehaviorTree& operator=(const BehaviorTree&) = delete;

    // A node constructed in the arena (8-byte aligned), or null when the
    // arena has no memory.
    template <class T, class... Args>
    T* createNode(Args&&... args)
    {
        static_assert(alignof(T) <= 8, "tree nodes are 8-byte aligned");
        void* memory = allocateNode(sizeof(T));
        return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
    }

    // One evaluation when a context is set and the countdown has run out;
    // answers whether it evaluated.
    bool tick();

    BehaviorTreeNode* mpRoot = nullptr;
    BehaviorTreeNode* mpRunningLeaf = nullptr;
    BehaviorTreeContext* mpContext = nullptr;
    uint64_t mPreviousTicks = 0;
    Kiv::Base::LinearArena mArena;
    float mInterval = 0.0f;  // seconds between evaluations; 0: every call
    float mCountdown = 0.0f; // seconds until the next evaluation
    BehaviorStatus mLastResult = BehaviorStatus::None;

private:
    void* allocateNode(size_t bytes);
};

} // namespace Kiv::Gameplay
