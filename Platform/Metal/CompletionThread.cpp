#include "Platform/Metal/CompletionThread.h"

namespace Kiv::Platform {

CompletionThread::CompletionThread() : mThread([this] { run(); }) {}

CompletionThread::~CompletionThread()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mbStop = true;
    }
    mWake.notify_all();
    mThread.join();
}

void CompletionThread::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mJobs.push_back(std::move(job));
    }
    mWake.notify_one();
}

void CompletionThread::drain()
{
    if (onThread())
        return;
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return mJobs.empty() && !mbBusy; });
}

void CompletionThread::run()
{
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return mbStop || !mJobs.empty(); });
        if (mJobs.empty())
            return;
        std::function<void()> job = std::move(mJobs.front());
        mJobs.pop_front();
        mbBusy = true;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        mbBusy = false;
        if (mJobs.empty())
            mIdle.notify_all();
    }
}

} // namespace Kiv::Platform
