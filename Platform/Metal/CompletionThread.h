#pragma once
// One worker thread that runs posted jobs in order: the device's completion
// thread (command buffers complete in commit order) and its compile thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Kiv::Platform {

class CompletionThread {
public:
    CompletionThread();
    ~CompletionThread();
    CompletionThread(const CompletionThread&) = delete;
    CompletionThread& operator=(const CompletionThread&) = delete;

    void post(std::function<void()> job);
    // Returns when every job posted before the call has run.
    void drain();
    bool onThread() const { return std::this_thread::get_id() == mThread.get_id(); }

private:
    void run();

    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::deque<std::function<void()>> mJobs;
    bool mbBusy = false;
    bool mbStop = false;
    std::thread mThread;
};

} // namespace Kiv::Platform
