#include "KivBase/Time/Clock.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/AppDelegate.h"
#include "KivGameEntry/Platforms/Linux/AutoPlayDriver.h"
#include "KivGameEntry/Platforms/Linux/DisplayLink.h"
#include "KivGameEntry/Platforms/Linux/EventScript.h"
#include "KivGameEntry/Platforms/Linux/HeadlessHost.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/Metal/MetalHost.h"
#include "Platform/UIKit/ActivityViewController.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

using namespace Kiv::GameEntry;
using Kiv::GameEntry::Testing::RecordingApplication;
using Kiv::GameEntry::Testing::ShellFixture;

namespace {

class HostTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The recording application ticks from its init, like the game, and
        // notes each tick among its calls.
        RecordingApplication::onInit() = [this] {
            RecordingApplication* application = app();
            application->mTickHook = [this, application](uint64_t tick) {
                application->mCalls.push_back("tick " + std::to_string(tick));
                mCallsAtEnd = application->mCalls;
                if (mOnTick)
                    mOnTick(tick);
            };
            application->startTick();
        };
    }

    HostRunSettings settings(uint32_t frames, uint32_t fps, const std::string& script = "")
    {
        HostRunSettings result;
        result.mFrames = frames;
        result.mFps = fps;
        std::string error;
        EXPECT_TRUE(parseEventScript(script, result.mEvents, error)) << error;
        return result;
    }

    // The application is gone when run() returns: its calls up to the last
    // tick are kept in mCallsAtEnd.
    int run(HostRunSettings runSettings)
    {
        mpHost = std::make_unique<HeadlessHost>(std::move(runSettings));
        return mpHost->run();
    }

    std::vector<std::string> calls() const { return mCallsAtEnd; }
    size_t tickCount() const
    {
        return size_t(std::count_if(mCallsAtEnd.begin(), mCallsAtEnd.end(),
                                    [](const std::string& call) { return call.rfind("tick", 0) == 0; }));
    }

    std::unique_ptr<HeadlessHost> mpHost;
    std::vector<std::string> mCallsAtEnd;
    std::function<void(uint64_t)> mOnTick;
};

// An unpaced run does not sleep, but its refreshes, and the tick counter
// the game's clocks read, step 1/60 s each, however long a tick takes; from
// the termination on the counter runs with the wall clock again.
TEST_F(HostTest, UnpacedRefreshesAreTimedOnAVirtualSchedule)
{
    std::vector<double> stamps;
    std::vector<uint64_t> ticks;
    bool standsWithinTick = true;
    mOnTick = [&](uint64_t tick) {
        uint64_t first = 0;
        Kiv::Base::highResTicks(first);
        // Ticks of uneven length: the schedule does not see them.
        std::this_thread::sleep_for(std::chrono::milliseconds(tick % 2 ? 3 : 1));
        uint64_t later = 0;
        Kiv::Base::highResTicks(later);
        standsWithinTick = standsWithinTick && later == first;
        stamps.push_back(RunLoop::main().timestamp());
        ticks.push_back(first);
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(settings(7, 0)), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(ticks.size(), 7u);
    EXPECT_TRUE(standsWithinTick);
    for (size_t i = 1; i < ticks.size(); ++i) {
        const uint64_t step = ticks[i] - ticks[i - 1];
        EXPECT_TRUE(step == 16666666u || step == 16666667u) << i << ": " << step;
        EXPECT_NEAR(stamps[i] - stamps[i - 1], 1.0 / 60.0, 1e-6) << i;
    }
    // Six steps of 1/60 s from the first refresh to the last, to the nanosecond.
    EXPECT_EQ(ticks.back() - ticks.front(), 100000000u);
    // No sleeping: far less than the 117 ms that seven paced refreshes take.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 2000);

    uint64_t before = 0;
    Kiv::Base::highResTicks(before);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    uint64_t after = 0;
    Kiv::Base::highResTicks(after);
    EXPECT_GE(after - before, 2000000u);
}

struct MessageCopy {
    int32_t mCode;
    std::string mText;
};

TEST_F(HostTest, RunsItsFramesThenTerminates)
{
    EXPECT_EQ(run(settings(5, 0)), 0);
    EXPECT_EQ(tickCount(), 5u);
    EXPECT_EQ(getApplication(), nullptr);
    EXPECT_TRUE(mpHost->isTerminated());
    EXPECT_EQ(mpHost->delegate(), nullptr);
}

TEST_F(HostTest, PacedRunTakesItsRefreshes)
{
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(settings(6, 60)), 0);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(tickCount(), 6u);
    // Absolute deadlines: six refreshes at 60 Hz cannot end sooner.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count(), 99000);
}

TEST_F(HostTest, PresentsAndTheSoundMixAreTimedOnTheDisplayLinkClock)
{
    using Kiv::Platform::MetalHost::hostTime;
    using MixTime = double (*)();
    const MixTime mixTime = &Kiv::Platform::FMODHost::hostTime;
    std::vector<double> times;
    bool steadyWithinTick = true;
    mOnTick = [&](uint64_t) {
        // The refresh's own time, however long the tick takes.
        const double first = hostTime();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        steadyWithinTick = steadyWithinTick && hostTime() == first && first == RunLoop::main().timestamp() &&
                           mixTime() == first;
        times.push_back(first);
    };
    EXPECT_EQ(run(settings(4, 60)), 0);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_TRUE(steadyWithinTick);
    // Paced refreshes are a period apart at least (more only after a late one).
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 1.0 / 60.0 - 1e-6) << i;
    // After the run the clocks run on their own again.
    const double before = hostTime();
    const double mixBefore = mixTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GT(hostTime(), before);
    EXPECT_GT(mixTime(), mixBefore);
}

TEST_F(HostTest, ScriptEventsRunBeforeTheTickOfTheirFrame)
{
    EXPECT_EQ(run(settings(6, 0, "frame 3: background\nframe 5: foreground\n")), 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"init", "tick 1", "tick 2", "suspend", "tick 3", "tick 4", "resume",
                                                 "tick 5", "tick 6"}));
}

TEST_F(HostTest, FrameZeroRunsDuringLaunch)
{
    static int32_t gStateAfterLaunchEvents = -1;
    mOnTick = [this](uint64_t tick) {
        if (tick == 1)
            gStateAfterLaunchEvents = mpHost->delegate()->suspensionState();
    };
    EXPECT_EQ(run(settings(2, 0, "frame 0: foreground\n")), 0);
    EXPECT_EQ(gStateAfterLaunchEvents, kSuspensionActive);
    EXPECT_EQ(calls(), (std::vector<std::string>{"init", "tick 1", "tick 2"}));
}

TEST_F(HostTest, TerminateEventEndsTheRun)
{
    EXPECT_EQ(run(settings(100, 0, "frame 3: terminate\nframe 4: background\n")), 0);
    EXPECT_EQ(tickCount(), 2u);
}

TEST_F(HostTest, ExitRequestEndsTheRunWithItsCode)
{
    // From another thread, as the game's frame thread asks; the first
    // request of a run wins.
    for (uint32_t fps : {0u, 60u}) {
        mOnTick = [](uint64_t tick) {
            if (tick == 3)
                std::thread([] {
                    HeadlessHost::requestExit(1);
                    HeadlessHost::requestExit(5);
                }).join();
        };
        EXPECT_EQ(run(settings(0, fps)), 1) << fps;
        EXPECT_EQ(tickCount(), 3u) << fps;
        EXPECT_EQ(calls().back(), "tick 3") << fps;
    }
    // A request left from before a run does not end the next one.
    HeadlessHost::requestExit(3);
    mOnTick = nullptr;
    EXPECT_EQ(run(settings(4, 0)), 0);
    EXPECT_EQ(tickCount(), 4u);
}

TEST_F(HostTest, LeavingTheMainLoopEndsTheRunWithExitCodeZero)
{
    // The game's quit: the application asks its bridge to leave the main
    // loop; the run ends there, terminated as usual, paced or not.
    for (uint32_t fps : {0u, 60u}) {
        mOnTick = [this](uint64_t tick) {
            if (tick == 3)
                app()->exitMainLoop();
        };
        EXPECT_EQ(run(settings(20, fps)), 0) << fps;
        EXPECT_EQ(tickCount(), 3u) << fps;
        EXPECT_EQ(calls().back(), "tick 3") << fps;
    }
}

TEST_F(HostTest, SignalsPlayBackgroundForegroundAndTerminate)
{
    // Sent to this very thread, which the host blocks them in, so no other
    // thread of the test process can take them.
    mOnTick = [](uint64_t tick) {
        if (tick == 2)
            pthread_kill(pthread_self(), SIGUSR1);
        if (tick == 4)
            pthread_kill(pthread_self(), SIGUSR2);
        if (tick == 6)
            pthread_kill(pthread_self(), SIGTERM);
    };
    EXPECT_EQ(run(settings(0, 0)), 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"init", "tick 1", "tick 2", "suspend", "tick 3", "tick 4", "resume",
                                                 "tick 5", "tick 6"}));
}

TEST_F(HostTest, SignalEvents)
{
    struct Case {
        int mSignal;
        bool mbKnown;
        HostEventKind mKind;
    };
    const Case cases[] = {
        {SIGTERM, true, HostEventKind::Terminate},   {SIGINT, true, HostEventKind::Terminate},
        {SIGUSR1, true, HostEventKind::Background},  {SIGUSR2, true, HostEventKind::Foreground},
        {SIGHUP, false, HostEventKind::Background},
    };
    for (const Case& entry : cases) {
        HostEvent event;
        EXPECT_EQ(HeadlessHost::eventForSignal(entry.mSignal, event), entry.mbKnown) << entry.mSignal;
        if (entry.mbKnown) {
            EXPECT_EQ(event.mKind, entry.mKind) << entry.mSignal;
        }
    }
}

TEST_F(HostTest, PlatformEventsReachTheShell)
{
    static std::vector<float> gTouchX;
    Kiv::Input::TouchCallback previous = Kiv::Input::getTouchCallback();
    Kiv::Input::setTouchCallback([](const Kiv::Input::PlatformTouch* touches, uint32_t count, float scale) {
        for (uint32_t i = 0; i < count; ++i)
            gTouchX.push_back(touches[i].mX * scale);
    });
    uint32_t warnings = 0;
    int32_t viewWidth = 0;
    std::vector<MessageCopy> messages;
    const char* script = "frame 2: touch began 1 10 20\n"
                         "frame 2: memory-warning 3\n"
                         "frame 2: layout 400 300\n"
                         "frame 2: open-url solvane://x\n"
                         "frame 2: call connected\n"
                         "frame 2: battery full 1\n"
                         "frame 2: activity\n";
    mOnTick = [&, this](uint64_t tick) {
        if (tick != 3)
            return;
        warnings = mpHost->delegate()->controller()->memoryWarningCount();
        viewWidth = mpHost->delegate()->controller()->viewWidth();
        for (const auto& message : app()->mMessages)
            messages.push_back({message.mCode, message.mText});
    };
    EXPECT_EQ(run(settings(3, 0, script)), 0);
    Kiv::Input::setTouchCallback(previous);
    EXPECT_EQ(gTouchX, (std::vector<float>{30.0f}));
    EXPECT_EQ(warnings, 3u);
    EXPECT_EQ(viewWidth, 1200);
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0].mCode, kMessageOpenUrl);
    EXPECT_EQ(messages[0].mText, "solvane://x");
    EXPECT_EQ(messages[1].mCode, kMessageCallConnected);
    EXPECT_EQ(messages[2].mCode, kMessageBattery);
}

// "share-done" ends the oldest share sheet on screen: its completion runs
// once, on the main thread, before the tick of the line's frame; a second
// line with no sheet left does nothing.
TEST_F(HostTest, ShareDoneEndsTheSheetOnScreen)
{
    Kiv::Platform::UIActivityViewController::reset();
    std::vector<uint64_t> finishedBefore;
    uint64_t lastTick = 0;
    bool onMainThread = false;
    mOnTick = [&](uint64_t tick) {
        lastTick = tick;
        if (tick != 1)
            return;
        auto sheet = std::make_shared<Kiv::Platform::UIActivityViewController>(
            std::vector<Kiv::Platform::ActivityItem>{{true, "https://example.test/a"}});
        sheet->setCompletionWithItemsHandler([&](bool completed) {
            EXPECT_TRUE(completed);
            onMainThread = MainThreadQueue::main().isMainThread();
            finishedBefore.push_back(lastTick + 1);
        });
        Kiv::Platform::UIActivityViewController::present(sheet, nullptr, true);
    };
    EXPECT_EQ(run(settings(4, 0, "frame 3: share-done\nframe 4: share-done\n")), 0);
    EXPECT_EQ(finishedBefore, (std::vector<uint64_t>{3}));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(Kiv::Platform::UIActivityViewController::presentedCount(), 0u);
    Kiv::Platform::UIActivityViewController::reset();
}

// The player device a test build installs: "autoplay" lines switch it in
// their frame, it gets every refresh after that refresh's events and before
// its tick, and it is put down once when the run ends, before the game goes.
TEST_F(HostTest, AutoPlayLinesReachTheInstalledDevice)
{
    struct RecordingDriver : AutoPlayDriver {
        std::vector<std::string>& mCalls;
        explicit RecordingDriver(std::vector<std::string>& calls) : mCalls(calls) {}
        void setPlaying(bool on) override { mCalls.push_back(on ? "on" : "off"); }
        void refresh() override { mCalls.push_back("refresh"); }
        void stop() override { mCalls.push_back(getApplication() ? "stop" : "stop after the game"); }
    };
    std::vector<std::string> driverCalls;
    RecordingDriver driver(driverCalls);
    setAutoPlayDriver(&driver);
    mOnTick = [&](uint64_t tick) { driverCalls.push_back("tick " + std::to_string(tick)); };
    EXPECT_EQ(run(settings(3, 0, "frame 2: autoplay on\nframe 3: autoplay off\n")), 0);
    setAutoPlayDriver(nullptr);
    EXPECT_EQ(driverCalls, (std::vector<std::string>{"refresh", "tick 1", "on", "refresh", "tick 2", "off", "refresh",
                                                     "tick 3", "stop"}));

    // Without a device the line changes nothing and the run goes on.
    EXPECT_EQ(run(settings(2, 0, "frame 1: autoplay on\n")), 0);
    EXPECT_EQ(tickCount(), 2u);
}

// Run by hand: the tick's pacing over 600 refreshes at 60 Hz.
TEST_F(HostTest, DISABLED_TickPeriodAt60Hz)
{
    static std::vector<int64_t> gStamps;
    gStamps.clear();
    gStamps.reserve(600);
    mOnTick = [](uint64_t) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        gStamps.push_back(int64_t(now.tv_sec) * 1000000000 + now.tv_nsec);
    };
    ASSERT_EQ(run(settings(600, 60)), 0);
    ASSERT_EQ(gStamps.size(), 600u);
    std::vector<double> periods;
    for (size_t i = 1; i < gStamps.size(); ++i)
        periods.push_back(double(gStamps[i] - gStamps[i - 1]) / 1e9);
    double mean = double(gStamps.back() - gStamps.front()) / 1e9 / double(periods.size());
    std::sort(periods.begin(), periods.end());
    double p99 = periods[size_t(double(periods.size()) * 0.99)];
    const double period = 1.0 / 60.0;
    std::printf("mean %.6f ms (%.3f %% off), p99 %.6f ms (%.3f periods), max %.6f ms\n", mean * 1e3,
                (mean - period) / period * 100.0, p99 * 1e3, p99 / period, periods.back() * 1e3);
    EXPECT_LT(std::abs(mean - period) / period, 0.01);
    EXPECT_LT(p99, 1.5 * period);
}

} // namespace
