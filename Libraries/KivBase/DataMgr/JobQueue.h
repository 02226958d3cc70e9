#pragma once
// The scheduler's job queue record (Kiv::DataMgr::Scheduler::JobQueue): the
// named dispatch queue, the owner thread and a fixed pool of 1,024 job
// records with a first-in first-out free list under one mutex, so requests may
// come from any thread.
//
// The queue "Kiv::DataMgr::Scheduler::JobQueue" is created for the default
// worker pool when dispatch runs, but never attached: jobs run on the
// requesting thread and it receives no work.
#include "KivBase/DataMgr/Job.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Threads/Mutex.h"
#include "KivBase/Threads/Thread.h"

#include <cstdint>

namespace Kiv::DataMgr {

class JobQueue {
public:
    static constexpr uint32_t kJobCount = 1024;
    static constexpr char kQueueName[] = "Kiv::DataMgr::Scheduler::JobQueue";

    // Links the records 0 -> 1 -> ... -> 1,023 and records the calling thread
    // as owner.
    JobQueue();
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // The head record, cleared; null when every record is in use.
    Job* take();
    // Clears the record and appends it to the free list.
    void give(Job* job);
    uint32_t inUse();

    void bindToCurrentThread();
    bool isOwnerThread();

    Kiv::Base::DispatchQueue& dispatchQueue() { return mQueue; }
    // Index of a record in the pool (tests).
    uint32_t indexOf(const Job* job) const { return static_cast<uint32_t>(job - mJobs); }

private:
    Kiv::Base::DispatchQueue mQueue;
    Kiv::Base::Thread mOwner;
    Job mJobs[kJobCount];
    int32_t mHead = 0;
    int32_t mTail = kJobCount - 1;
    uint32_t mInUse = 0;
    Kiv::Base::Mutex mMutex; // the pool and the owner
};

} // namespace Kiv::DataMgr
