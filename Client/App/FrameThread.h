#pragma once
// The game's frame thread "GameSolvane": started at the frame priority
// class, it binds the frame queues to itself, then waits on a semaphore and
// runs one frame per post; posts that arrive during a frame beyond the first
// are swallowed. Stopping lets the current frame finish, joins the thread
// (the main thread keeps serving its platform queue meanwhile, so a
// synchronous hand-over from the frame cannot deadlock) and binds the frame
// queues to the stopping thread. Start, post and stop belong to one thread.
#include "KivBase/Threads/Semaphore.h"
#include "KivBase/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Kiv::Base {
class DispatchQueue;
}

namespace Kiv::Solvane {

constexpr const char kFrameThreadName[] = "GameSolvane";

class FrameThread {
public:
    struct Callbacks {
        void (*mpFrame)(void* context) = nullptr;   // one frame
        void (*mpStarted)(void* context) = nullptr; // on the thread, before the first frame
        void (*mpEnding)(void* context) = nullptr;  // on the thread, after the last frame
        void* mpContext = nullptr;
    };

    FrameThread() = default;
    // Stops a running thread.
    ~FrameThread();
    FrameThread(const FrameThread&) = delete;
    FrameThread& operator=(const FrameThread&) = delete;

    // False, with an Error line, when it runs already, has no frame callback,
    // or the semaphore or thread cannot be made.
    bool start(const Callbacks& callbacks);
    // Asks for one frame; false when the thread does not run.
    bool post();
    void stop();
    bool isRunning() const { return mbRunning; }

    // Queues the thread binds to itself while it runs (owner-drained ones
    // are then drained by the frame). Add and remove only while it is stopped.
    void addFrameQueue(Kiv::Base::DispatchQueue* queue);
    void removeFrameQueue(Kiv::Base::DispatchQueue* queue);

    uint64_t framesRun() const { return mFramesRun.load(); }
    // Waits until the thread has run `count` frames in all, or has ended;
    // returns at once when it does not run. The waiting thread keeps serving
    // the platform's main-thread queue meanwhile when the host lends a way to.
    void waitForFrames(uint64_t count);

private:
    static void* threadMain(void* self);
    static bool hasEnded(void* self);
    static bool framesDone(void* target);
    // Wakes the waiter, when one announced itself, after a frame (or the end).
    void signalProgress();
    // Takes the waiter's announcement back; false when the frame thread
    // took it first (its post is then on the way).
    bool withdrawWaiter();

    Callbacks mCallbacks;
    Kiv::Base::Semaphore mWake;
    Kiv::Base::Thread mThread;
    bool mbRunning = false;
    std::atomic<bool> mbQuit{false};
    std::atomic<bool> mbEnded{false};
    std::atomic<uint64_t> mFramesRun{0};
    // The waiter of waitForFrames (at most one: the starting thread)
    // announces itself, and the frame thread posts it once per announcement.
    Kiv::Base::Semaphore mProgress;
    std::atomic<int32_t> mWaiters{0};
    std::vector<Kiv::Base::DispatchQueue*> mFrameQueues;
};

} // namespace Kiv::Solvane
