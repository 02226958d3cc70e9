#pragma once
// The platform's own main dispatch queue on the headless host: any thread
// hands a job to the main thread. `async` returns at once; `sync` runs the
// job inline when called on the main thread, and from any other thread
// blocks the caller until the main thread has run it. The host drains the
// queue once per loop turn and whenever its wake descriptor becomes
// readable; a main thread that waits for another thread keeps draining it
// (drainUntil), so a `sync` from that thread cannot deadlock.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <pthread.h>

namespace Kiv::GameEntry {

using MainThreadJob = void (*)(void* argument);

class MainThreadQueue {
public:
    // The process's queue.
    static MainThreadQueue& main();

    MainThreadQueue();
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Makes the calling thread the main thread and opens the queue. False,
    // with an Error line, when the wake descriptor cannot be made.
    bool open();
    // Runs what is still queued, including what those jobs queue, then
    // refuses new jobs: a later async is refused and a later sync from
    // another thread answers false (both with an Error line).
    void close();
    bool isOpen() const;
    bool isMainThread() const;

    // False when the queue is closed.
    bool async(MainThreadJob job, void* argument);
    // False when the queue is closed (the job did not run).
    bool sync(MainThreadJob job, void* argument);

    // Main thread: runs the jobs queued before the call; answers how many ran.
    uint32_t drain();
    // Main thread: drains until done(context) answers true, waiting for new
    // jobs at most a millisecond at a time in between. Elsewhere, or while
    // closed, returns at once.
    void drainUntil(bool (*done)(void* context), void* context);

    // Readable while jobs are queued (the host polls it); -1 when closed.
    int wakeDescriptor() const { return mWakeFd; }

private:
    struct Job {
        MainThreadJob mpJob;
        void* mpArgument;
        int* mpState; // sync jobs: 0 queued, 1 ran
    };

    void wake();

    mutable std::mutex mMutex;
    std::condition_variable mDoneSignal;
    std::deque<Job> mJobs;
    pthread_t mMainThread{};
    bool mbOpen = false;
    int mWakeFd = -1;
};

// drainUntil on the process's queue, for code that knows no host.
void serveMainThreadUntil(bool (*done)(void* context), void* context);

// Lends the process's queue to the engine as the platform's main dispatch
// queue (KivGameEntry/Application/PlatformMainQueue.h), and takes it back.
void installPlatformMainQueue();
void removePlatformMainQueue();

} // namespace Kiv::GameEntry
