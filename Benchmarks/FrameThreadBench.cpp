// The frame thread's hand-over: a tick posts the frame thread and waits
// for its (empty) frame, 10,000 times, against a plain two-thread POSIX
// semaphore ping-pong of the same count.
#include "Benchmarks/FrameTiming.h"
#include "Client/App/FrameThread.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <semaphore.h>
#include <thread>

namespace {

constexpr uint64_t kTicks = 10000;

void emptyFrame(void* counter) { ++*static_cast<std::atomic<uint64_t>*>(counter); }

// Two threads, two semaphores: ping wakes the other thread, pong answers.
class PingPong {
public:
    PingPong()
    {
        sem_init(&mPing, 0, 0);
        sem_init(&mPong, 0, 0);
        mThread = std::thread([this] {
            while (true) {
                while (sem_wait(&mPing) != 0) {
                }
                if (mbQuit.load())
                    return;
                ++mAnswered;
                sem_post(&mPong);
            }
        });
    }
    ~PingPong()
    {
        mbQuit = true;
        sem_post(&mPing);
        mThread.join();
        sem_destroy(&mPing);
        sem_destroy(&mPong);
    }
    void run(uint64_t count)
    {
        for (uint64_t i = 0; i < count; ++i) {
            sem_post(&mPing);
            while (sem_wait(&mPong) != 0) {
            }
        }
    }
    uint64_t answered() const { return mAnswered.load(); }

private:
    sem_t mPing;
    sem_t mPong;
    std::atomic<bool> mbQuit{false};
    std::atomic<uint64_t> mAnswered{0};
    std::thread mThread;
};

void BM_FrameThreadTicksAgainstSemaphorePingPong(benchmark::State& state)
{
    std::atomic<uint64_t> frames{0};
    Kiv::Solvane::FrameThread thread;
    Kiv::Solvane::FrameThread::Callbacks callbacks;
    callbacks.mpFrame = &emptyFrame;
    callbacks.mpContext = &frames;
    if (!thread.start(callbacks)) {
        state.SkipWithError("the frame thread did not start");
        return;
    }
    PingPong pingPong;
    // Each tick posts and waits for its frame, as the unpaced host's do.
    auto ticks = [&thread] {
        const uint64_t first = thread.framesRun();
        for (uint64_t i = 1; i <= kTicks; ++i) {
            thread.post();
            thread.waitForFrames(first + i);
        }
    };
    // Checked once: both do the same number of round trips.
    ticks();
    pingPong.run(kTicks);
    if (frames.load() != kTicks || pingPong.answered() != kTicks) {
        state.SkipWithError("the frames or the answers are not one per tick");
        return;
    }
    Kiv::Benchmarks::timeAgainstBaseline(
        state, "ticks_ms", "pingpong_ms", 1e3, ticks, [&pingPong] { pingPong.run(kTicks); });
    thread.stop();
}
BENCHMARK(BM_FrameThreadTicksAgainstSemaphorePingPong)->Unit(benchmark::kMillisecond);

} // namespace
