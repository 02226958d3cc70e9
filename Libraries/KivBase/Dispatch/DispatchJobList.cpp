#include "KivBase/Dispatch/DispatchJob.h"

namespace Kiv::Base {

void DispatchJobList::init()
{
    mHeadMutex.init();
    mTailMutex.init();
    mSentinel.mpFunction = nullptr;
    mSentinel.mUserData = 0;
    mSentinel.mpNext.store(nullptr, std::memory_order_relaxed);
    mpHead = &mSentinel;
    mpTail = &mSentinel;
}

void DispatchJobList::destroy()
{
    mHeadMutex.destroy();
    mTailMutex.destroy();
    mpHead = mpTail = nullptr;
}

void DispatchJobList::append(DispatchJob* node)
{
    node->mpNext.store(nullptr, std::memory_order_relaxed);
    ScopedLock lock(mTailMutex);
    // Publishes the node's fields to the thread that pops it.
    mpTail->mpNext.store(node, std::memory_order_release);
    mpTail = node;
}

DispatchJob* DispatchJobList::pop()
{
    // The sentinel is always somewhere in the list (except while it moves
    // from head to tail below, under the head mutex), so a job at the head
    // always has a successor and can be unlinked without touching the tail.
    ScopedLock lock(mHeadMutex);
    for (;;) {
        DispatchJob* node = mpHead;
        DispatchJob* next = node->mpNext.load(std::memory_order_acquire);
        if (!next)
            return nullptr;
        mpHead = next;
        if (node == &mSentinel) {
            append(node);
            continue;
        }
        node->mpNext.store(nullptr, std::memory_order_relaxed);
        return node;
    }
}

bool DispatchJobList::isEmpty()
{
    ScopedLock lock(mHeadMutex);
    return mpHead == &mSentinel && !mSentinel.mpNext.load(std::memory_order_acquire);
}

} // namespace Kiv::Base
