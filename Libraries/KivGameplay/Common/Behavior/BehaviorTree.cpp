/*
 * Evaluates an actor's tree at intervals and tracks the leaf left running. Each tick measures
 * time, waits out the countdown, then runs the root between the context's beginTick and endTick.
 */
#include "KivGameplay/Common/Behavior/BehaviorTree.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"

namespace Kiv::Gameplay {

BehaviorTree::BehaviorTree() : mArena(&Kiv::Base::LinearArena::growHeap, kArenaBlockSize)
{
    Kiv::Base::highResTicks(mPreviousTicks);
}

BehaviorTree::~BehaviorTree()
{
    // Nodes are built by placement new, so the destructor is called by hand, before the arena
    // releases the memory they lie in.
    if (mpRoot)
        mpRoot->~BehaviorTreeNode();
    mpRoot = nullptr;
    mpRunningLeaf = nullptr;
    mArena.reset(false);
}

void* BehaviorTree::allocateNode(size_t bytes)
{
    void* memory = mArena.allocate(bytes, 8);
    if (!memory)
        KIV_LOG(Kiv::Base::kLogError, "BehaviorTree: no memory for a node of %zu bytes", bytes);
    return memory;
}

bool BehaviorTree::tick()
{
    if (!mpContext)
        return false;

    uint64_t now = 0;
    Kiv::Base::highResTicks(now);
    const float delta = static_cast<float>(Kiv::Base::ticksToSeconds(now - mPreviousTicks));
    mPreviousTicks = now;
    mpContext->mDeltaTime = delta;

    // The call that uses up the countdown still returns false: 0.01 left minus 0.02 gives -0.01,
    // and the next call evaluates with only its own delta.
    if (mCountdown > 0.0f) {
        mCountdown -= delta;
        return false;
    }

    mpContext->beginTick();
    BehaviorTreeNode* previous = mpRunningLeaf;
    mpRunningLeaf = nullptr;
    BehaviorStatus result = BehaviorStatus::None;
    if (mpRoot)
        result = mpRoot->tick(*mpContext, mpRunningLeaf);
    mLastResult = result;
    // After Failure or None the previous leaf is not aborted here.
    if ((result == BehaviorStatus::Running || result == BehaviorStatus::Success) && previous &&
        previous != mpRunningLeaf)
        previous->abort();
    mpContext->endTick();
    mpContext->mDeltaTime = 0.0f;
    mCountdown = mInterval;
    return true;
}

} // namespace Kiv::Gameplay
