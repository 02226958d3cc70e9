#pragma once
// The loading scheduler: runs load requests through the stores. A request
// names a store, a URL, a target and a completion id; the scheduler takes a
// job record from its pool of 1,024, runs the store's start, load and finish
// phases on the requesting thread before the request returns, fires the
// waiters registered under the completion id (Waiters.h) and gives the record
// back.
//
// Completion (finish, waiters, giving the record back) runs at once when the
// job ends on the owner thread (the thread that made the scheduler, or the
// last one that called bindToCurrentThread). On any other thread it is
// handed to "__Default_Concurrent_Queue" (the main queue when that does not
// exist) and enqueue returns before it has run; with neither queue it runs
// on the requesting thread after all.
#include <cstdint>
#include <vector>

namespace Kiv::DataMgr {

class JobQueue;
class Store;
struct Job;

class Scheduler {
public:
    using JobQueue = Kiv::DataMgr::JobQueue;

    // Builds the job pool, records the calling thread as owner, creates the
    // waiter list when none exists (it then goes with this scheduler) and the
    // named dispatch queue when dispatch runs.
    Scheduler();
    // Deletes the stores still in the list, stops, frees the waiter list it
    // created, then the job pool and the named queue. Completions handed to a
    // queue must have run.
    virtual ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Appends the store; the scheduler owns it from now on. Null is ignored.
    virtual void addStore(Store* store);
    // False when no store has that exact name or all 1,024 job records are in
    // use; nothing runs then. Otherwise runs the job (see above) and answers
    // true.
    virtual bool enqueue(const char* storeName, const char* url, uintptr_t target, uint32_t completionId);

    // The named queue is never attached to its pool, so both return at once;
    // were it attached, flush would flush it and stop would also detach it.
    void flush();
    void stop();
    // The calling thread becomes the owner thread.
    void bindToCurrentThread();

    uint32_t storeCount() const { return static_cast<uint32_t>(mStores.size()); }
    Store* store(uint32_t index) const { return index < mStores.size() ? mStores[index] : nullptr; }
    // The first store of that exact name, or null.
    Store* findStore(const char* name) const;
    // Deletes every store and empties the list.
    void deleteStores();

    JobQueue& jobQueue() { return *mpJobs; }

private:
    std::vector<Store*> mStores;
    JobQueue* mpJobs;
    bool mbOwnsWaiters;
};

} // namespace Kiv::DataMgr
