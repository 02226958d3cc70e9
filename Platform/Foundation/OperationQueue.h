#pragma once
// A serial operation queue with a thread of its own: the queue on which the
// platform's frameworks call their completion handlers. Operations run one at
// a time, in the order they were added, on that thread; adding is safe from
// any thread, also from inside an operation.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Kiv::Platform {

class OperationQueue {
public:
    // The thread starts at once and carries `name` (first 15 characters).
    explicit OperationQueue(const char* name);
    // Stops the queue.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Appends an operation; false (nothing queued) for an empty one or once
    // the queue is stopping.
    bool addOperation(std::function<void()> operation);
    // Returns once every operation added before the call has run, and every
    // one those operations add in turn. Not from an operation of this queue.
    void waitUntilAllOperationsAreFinished();
    // Runs the operations already queued, refuses new ones and joins the
    // thread. Not from an operation of this queue; a second call does nothing.
    void stop();
    // True on the queue's own thread.
    bool isCurrent() const;

private:
    void run();

    std::string mName;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::function<void()>> mOperations;
    uint64_t mAdded = 0;
    uint64_t mFinished = 0;
    bool mbStopping = false;
    std::thread::id mThreadId; // written by the thread itself
    std::thread mThread;
};

} // namespace Kiv::Platform
