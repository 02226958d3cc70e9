/*
 * Keeps the scheduler's job records in a fixed array and recycles them through a queue of indexes.
 * take() unlinks the head and resets it for a new request; give() drops what the record held and
 * appends it at the tail. The same mutex covers the owner thread, which can be rebound later.
 */
#include "KivBase/DataMgr/JobQueue.h"

#include "KivBase/Dispatch/Dispatch.h"

namespace Kiv::DataMgr {

JobQueue::JobQueue()
{
    // The last record links to 1,024, outside the pool; take() compares head with tail first, so
    // that link is not followed.
    for (uint32_t i = 0; i < kJobCount; ++i)
        mJobs[i].mLink = i + 1;
    mMutex.init();
    Kiv::Base::Thread::current(&mOwner);
    if (Kiv::Base::isDispatchEnabled())
        mQueue.create(Kiv::Base::kQueueSerial, kQueueName);
}

JobQueue::~JobQueue()
{
    mMutex.destroy();
    mQueue.destroy();
}

Job* JobQueue::take()
{
    Kiv::Base::ScopedLock lock(mMutex);
    if (mHead < 0)
        return nullptr;
    Job* job = &mJobs[mHead];
    // The link must be read before it is reset below.
    mHead = mHead == mTail ? -1 : static_cast<int32_t>(job->mLink);
    if (mHead < 0)
        mTail = -1;
    job->mLink = 0;
    job->mpStore = nullptr;
    job->mUrl.clear();
    for (uintptr_t& slot : job->mSlots)
        slot = 0;
    job->mpQueue = this;
    job->mCompletionId = 0;
    job->mUseCount.store(0);
    ++mInUse;
    return job;
}

void JobQueue::give(Job* job)
{
    Kiv::Base::ScopedLock lock(mMutex);
    // The URL's memory goes back now rather than when the record is reused.
    Kiv::Base::String().swap(job->mUrl);
    job->mpStore = nullptr;
    const auto index = static_cast<int32_t>(indexOf(job));
    // An empty list has no tail record to link from, so the record becomes the head as well.
    if (mHead < 0)
        mHead = index;
    else
        mJobs[mTail].mLink = static_cast<uint32_t>(index);
    mTail = index;
    --mInUse;
}

uint32_t JobQueue::inUse()
{
    Kiv::Base::ScopedLock lock(mMutex);
    return mInUse;
}

void JobQueue::bindToCurrentThread()
{
    Kiv::Base::ScopedLock lock(mMutex);
    Kiv::Base::Thread::current(&mOwner);
}

bool JobQueue::isOwnerThread()
{
    Kiv::Base::Thread self;
    Kiv::Base::Thread::current(&self);
    Kiv::Base::ScopedLock lock(mMutex);
    return Kiv::Base::Thread::equal(self, mOwner);
}

} // namespace Kiv::DataMgr
