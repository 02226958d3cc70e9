/*
 * Carries a load request from lookup to completion: enqueue finds the store, borrows a job record,
 * runs start and load on the calling thread and then completes the job. Completion goes to the
 * default dispatch queue when the caller is not the owner thread, so a store's finish may run on
 * another thread than its load. The store list is read without a lock, so add stores before other
 * threads make requests.
 */
#include "KivBase/DataMgr/Scheduler.h"

#include "KivBase/DataMgr/JobQueue.h"
#include "KivBase/DataMgr/Store.h"
#include "KivBase/DataMgr/Waiters.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Log/Log.h"

#include <cstring>

namespace Kiv::DataMgr {

namespace {

// Finish, waiters, record back: the end of every job.
void runCompletion(void* argument)
{
    Job* job = static_cast<Job*>(argument);
    job->mpStore->finish(*job);
    // Waiters fire after finish, so they find the store's work done; id 0 stands for a request
    // nobody waits on.
    if (job->mCompletionId != 0)
        fireWaiters(job->mCompletionId);
    // Last, because another enqueue may take the record and overwrite its fields as soon as it is
    // back.
    job->mpQueue->give(job);
}

void completeJob(Job* job)
{
    if (!job->mpQueue->isOwnerThread()) {
        Kiv::Base::DispatchQueue* queue = Kiv::Base::getDefaultQueue();
        // A refused async falls through to the direct call below, so the job completes once either
        // way.
        if (queue && queue->async(runCompletion, job))
            return;
    }
    runCompletion(job);
}

} // namespace

Scheduler::Scheduler() : mpJobs(new JobQueue()), mbOwnsWaiters(createWaiters()) {}

Scheduler::~Scheduler()
{
    deleteStores();
    stop();
    if (mbOwnsWaiters)
        destroyWaiters();
    // After stop, which still reaches the dispatch queue through mpJobs.
    delete mpJobs;
}

void Scheduler::addStore(Store* store)
{
    if (!store) {
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: a null store was not added");
        return;
    }
    mStores.push_back(store);
}

Store* Scheduler::findStore(const char* name) const
{
    if (!name)
        return nullptr;
    for (Store* store : mStores) {
        if (std::strcmp(store->name(), name) == 0)
            return store;
    }
    return nullptr;
}

void Scheduler::deleteStores()
{
    for (Store* store : mStores)
        delete store;
    // Emptying the list keeps the destructor from deleting the same stores again after an explicit
    // call.
    mStores.clear();
}

bool Scheduler::enqueue(const char* storeName, const char* url, uintptr_t target, uint32_t completionId)
{
    Store* store = findStore(storeName);
    if (!store) {
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: no store \"%s\"; %s not loaded", storeName ? storeName : "",
                url ? url : "");
        return false;
    }
    Job* job = mpJobs->take();
    if (!job) {
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: all %u jobs are in use; %s not loaded", JobQueue::kJobCount,
                url ? url : "");
        return false;
    }
    job->mpStore = store;
    job->mUrl = url ? url : "";
    job->mSlots[0] = target;
    job->mCompletionId = completionId;

    store->start(*job);
    // This use is held across load. fetch_sub answers the count before subtracting, so 1 means no
    // other use is left and the job completes here; with a second use it answers 2 and completion
    // is not run here.
    job->mUseCount.fetch_add(1);
    store->load(*job);
    if (job->mUseCount.fetch_sub(1) == 1)
        completeJob(job);
    return true;
}

void Scheduler::flush()
{
    Kiv::Base::DispatchQueue& queue = mpJobs->dispatchQueue();
    if (queue.state() == Kiv::Base::kQueueAttached)
        queue.flush();
}

void Scheduler::stop()
{
    Kiv::Base::DispatchQueue& queue = mpJobs->dispatchQueue();
    if (queue.state() == Kiv::Base::kQueueAttached) {
        queue.flush();
        queue.detachFromPool();
    }
}

void Scheduler::bindToCurrentThread() { mpJobs->bindToCurrentThread(); }

} // namespace Kiv::DataMgr
