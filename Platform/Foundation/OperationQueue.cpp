#include "Platform/Foundation/OperationQueue.h"

#include <pthread.h>

namespace Kiv::Platform {

OperationQueue::OperationQueue(const char* name) : mName(name ? name : ""), mThread([this] { run(); }) {}

OperationQueue::~OperationQueue() { stop(); }

bool OperationQueue::addOperation(std::function<void()> operation)
{
    if (!operation)
        return false;
    std::lock_guard<std::mutex> lock(mMutex);
    if (mbStopping)
        return false;
    mOperations.push_back(std::move(operation));
    ++mAdded;
    mChanged.notify_all();
    return true;
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    // Operations that the running ones add are waited for too.
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [&] { return mFinished >= mAdded; });
}

void OperationQueue::stop()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mbStopping = true;
        mChanged.notify_all();
    }
    if (mThread.joinable() && !isCurrent())
        mThread.join();
}

bool OperationQueue::isCurrent() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mThreadId == std::this_thread::get_id();
}

void OperationQueue::run()
{
    pthread_setname_np(pthread_self(), mName.substr(0, 15).c_str());
    std::unique_lock<std::mutex> lock(mMutex);
    mThreadId = std::this_thread::get_id();
    while (true) {
        mChanged.wait(lock, [this] { return mbStopping || !mOperations.empty(); });
        if (mOperations.empty())
            return; // stopping, and nothing left to run
        std::function<void()> operation = std::move(mOperations.front());
        mOperations.pop_front();
        lock.unlock();
        operation();
        lock.lock();
        ++mFinished;
        mChanged.notify_all();
    }
}

} // namespace Kiv::Platform
