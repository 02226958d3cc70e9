// The frame thread's hand-over, 10,000 times, against a plain two-thread
// POSIX semaphore ping-pong of the same count:
// - the game's display tick (SolvaneClientMain::tick, unpaced: it posts the
//   frame thread, waits for its frame, then drains the main queue) on the
//   application the game's start-up makes, its frame thread running an
//   empty frame;
// - the frame thread alone: a post and a wait for its (empty) frame.
#include "Benchmarks/FrameTiming.h"
#include "Client/App/FrameThread.h"
#include "Client/App/SolvaneClientMain.h"
#include "Client/App/Tests/FakePlatform.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/GameFactory.h"
#include "Testing/ProgramArguments.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <semaphore.h>
#include <string>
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

void BM_DisplayTicksAgainstSemaphorePingPong(benchmark::State& state)
{
    using Kiv::Solvane::SolvaneClientMain;
    // The game as the program starts it, unpaced (each tick waits for its
    // frame), its user settings in a folder of the run's own.
    Kiv::Testing::TempDir home;
    Kiv::Testing::ScopedEnv data("XDG_DATA_HOME", home.path().c_str());
    Kiv::Testing::ProgramArguments arguments;
    arguments.set({"--fps", "0"});
    Kiv::GameEntry::setApplicationFactory(&SolvaneClientMain::create);
    auto* game =
        static_cast<SolvaneClientMain*>(Kiv::GameEntry::createApplication(new Kiv::Solvane::Testing::FakePlatform()));
    std::string error;
    if (!game) {
        error = "the game did not start";
    } else {
        Kiv::GameEntry::initApplication(nullptr);
        // The frame thread the start-up made runs an empty frame instead of
        // the game's.
        std::atomic<uint64_t> frames{0};
        Kiv::Solvane::FrameThread::Callbacks callbacks;
        callbacks.mpFrame = &emptyFrame;
        callbacks.mpContext = &frames;
        game->frameThread().stop();
        if (!game->frameThread().start(callbacks)) {
            error = "the frame thread did not start again";
        } else {
            PingPong pingPong;
            const auto ticks = [game] {
                for (uint64_t i = 0; i < kTicks; ++i)
                    game->tick();
            };
            // Checked once: one frame per tick, one answer per ping.
            ticks();
            pingPong.run(kTicks);
            if (frames.load() != kTicks || pingPong.answered() != kTicks) {
                error = "the frames or the answers are not one per tick";
            } else {
                Kiv::Benchmarks::timeAgainstBaseline(state, "ticks_ms", "pingpong_ms", 1e3, ticks,
                                                     [&pingPong] { pingPong.run(kTicks); });
            }
            game->frameThread().stop();
        }
    }
    Kiv::GameEntry::destroyApplication();
    Kiv::GameEntry::setApplicationFactory(nullptr);
    if (!error.empty())
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_DisplayTicksAgainstSemaphorePingPong)->Unit(benchmark::kMillisecond);

} // namespace
