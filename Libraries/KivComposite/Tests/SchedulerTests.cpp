// The composite scheduler: due order, repeats and their periods, cancelling
// from inside a tick and by target, the full table and the edge cases of the
// delay and of the clock.
#include "KivComposite/Scheduler/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiv::Composite::Callable;
using Kiv::Composite::Scheduler;

// One recorded call: which target, the clock, the argument.
struct Fired {
    std::string mName;
    double mClock;
    double mElapsed;
};

// The object a scheduled call is made on. It must outlive its scheduled calls, because the
// callable keeps its address.
struct Target {
    std::string mName;
    std::vector<Fired>* mpLog;
    // Run inside the call, once.
    void (*mpAction)(Target* self) = nullptr;
    Target* mpOther = nullptr;
};

// Logs the call and then runs the target's action, if it has one. The argument is read as a
// pointer to a double that holds the elapsed time.
void recordCall(void* target, void* argument)
{
    auto* self = static_cast<Target*>(target);
    self->mpLog->push_back({self->mName, Scheduler::getClock(), *static_cast<double*>(argument)});
    if (self->mpAction) {
        auto action = self->mpAction;
        // Cleared before the action runs, so a repeating call, or an action that leads back here,
        // does not run it a second time.
        self->mpAction = nullptr;
        action(self);
    }
}

// Builds a new callable each time. Cancelling with a second one works, so the scheduler matches
// function and target and not one particular object.
Callable callOf(Target& target) { return Callable::fromFunction(&recordCall, &target); }

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { Scheduler::create(); }
    void TearDown() override { Scheduler::destroy(); }

    Target make(const char* name) { return Target{name, &mLog}; }
    void tickTimes(int count, double dt)
    {
        for (int i = 0; i < count; ++i)
            Scheduler::tick(dt);
    }

    std::vector<Fired> mLog;
};

TEST_F(SchedulerTest, CallsDueTogetherFireInSchedulingOrder)
{
    Target first = make("first"), second = make("second"), later = make("later");
    // Scheduled first but due last: the due time decides, and the order of scheduling only settles
    // ties. Two ticks of 0.5 reach 1.0 exactly, and a call due at that very clock fires.
    Scheduler::schedule(callOf(later), nullptr, false, 1.5f);
    Scheduler::schedule(callOf(first), nullptr, false, 1.0f);
    Scheduler::schedule(callOf(second), nullptr, false, 1.0f);
    Scheduler::tick(0.5);
    EXPECT_TRUE(mLog.empty());
    Scheduler::tick(0.5);
    ASSERT_EQ(mLog.size(), 2u);
    EXPECT_EQ(mLog[0].mName, "first");
    EXPECT_EQ(mLog[1].mName, "second");
    Scheduler::tick(0.5);
    ASSERT_EQ(mLog.size(), 3u);
    EXPECT_EQ(mLog[2].mName, "later");
    EXPECT_EQ(Scheduler::getEntriesInUse(), 0u);
}

TEST_F(SchedulerTest, RepeatingCallKeepsItsPeriodFromTheTickThatFiredIt)
{
    Target repeating = make("repeat");
    Scheduler::schedule(callOf(repeating), nullptr, true, 0.5f);
    tickTimes(6, 0.3);
    ASSERT_EQ(mLog.size(), 3u);
    // The first call is due at 0.5 and fires at 0.6. The next is due at 0.6 + 0.5 = 1.1 and fires
    // at 1.2, the third is due at 1.7 and fires at 1.8. Counted from the due times, the third
    // would already be due at 1.5.
    const double clocks[3] = {0.6, 1.2, 1.8};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(mLog[i].mClock, clocks[i], 1e-9) << i;
        // The time since it was last scheduled.
        EXPECT_NEAR(mLog[i].mElapsed, 0.6, 1e-9) << i;
    }
    // A repeating call keeps its entry after firing, unlike a one-shot call.
    EXPECT_EQ(Scheduler::getEntriesInUse(), 1u);
}

TEST_F(SchedulerTest, CancellingFromACallbackStopsACallDueInTheSameTick)
{
    Target canceller = make("canceller"), victim = make("victim");
    canceller.mpOther = &victim;
    // The lambda captures nothing, because mpAction is a plain function pointer; it reaches the
    // victim through mpOther.
    canceller.mpAction = [](Target* self) { Scheduler::cancel(callOf(*self->mpOther)); };
    Scheduler::schedule(callOf(canceller), nullptr, false, 1.0f);
    // Due at the same clock as the canceller but scheduled after it, so it is still waiting when
    // the cancel happens.
    Scheduler::schedule(callOf(victim), nullptr, true, 1.0f);
    EXPECT_TRUE(Scheduler::isScheduled(&victim));
    Scheduler::tick(1.0);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].mName, "canceller");
    // Nor does the repeating call come back.
    EXPECT_FALSE(Scheduler::isScheduled(&victim));
    tickTimes(3, 1.0);
    EXPECT_EQ(mLog.size(), 1u);
    EXPECT_EQ(Scheduler::getEntriesInUse(), 0u);
}

TEST_F(SchedulerTest, CancelAllForRemovesOneShotAndRepeatingCallsOfTheTarget)
{
    Target node = make("node"), other = make("other");
    Scheduler::schedule(callOf(node), nullptr, false, 0.5f);
    Scheduler::schedule(callOf(node), nullptr, true, 0.25f);
    Scheduler::schedule(callOf(other), nullptr, false, 0.5f);
    Scheduler::cancelAllFor(&node);
    EXPECT_FALSE(Scheduler::isScheduled(&node));
    EXPECT_TRUE(Scheduler::isScheduled(&other));
    // Runs to clock 1.0, past the due times of both cancelled calls, so one that had survived
    // would show in the log.
    tickTimes(4, 0.25);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].mName, "other");
    // Cancelling what is not scheduled does nothing.
    Scheduler::cancelAllFor(&node);
    Scheduler::cancel(callOf(other));
}

TEST_F(SchedulerTest, AFullTableIgnoresNewCallsButKeepsRepeating)
{
    Target filler = make("filler"), repeating = make("repeat"), extra = make("extra");
    Scheduler::schedule(callOf(repeating), nullptr, true, 0.5f);
    // Starts at 1 because the repeating call already holds an entry. The fillers' delay of 100
    // seconds keeps them in the table for the whole test.
    for (uint32_t i = 1; i < Scheduler::kEntryCount; ++i)
        Scheduler::schedule(callOf(filler), nullptr, false, 100.0f);
    EXPECT_EQ(Scheduler::getEntriesInUse(), Scheduler::kEntryCount);
    // The 1,025th.
    Scheduler::schedule(callOf(extra), nullptr, false, 0.1f);
    EXPECT_FALSE(Scheduler::isScheduled(&extra));
    tickTimes(4, 0.5);
    // Four firings in four ticks of 0.5: the repeating call goes on although the table has no free
    // entry for it to move to.
    EXPECT_EQ(mLog.size(), 4u);
    for (const Fired& fired : mLog)
        EXPECT_EQ(fired.mName, "repeat");
    EXPECT_EQ(Scheduler::getEntriesInUse(), Scheduler::kEntryCount);
}

TEST_F(SchedulerTest, DelayAndClockEdges)
{
    Target negative = make("negative"), onTime = make("onTime");
    Scheduler::schedule(callOf(negative), nullptr, false, -3.0f);
    Scheduler::schedule(callOf(onTime), nullptr, false, 0.25f);
    // A negative delay fires at the next tick; a call made at clock 0 that
    // fires exactly on time hears dt.
    Scheduler::tick(0.25);
    ASSERT_EQ(mLog.size(), 2u);
    EXPECT_EQ(mLog[0].mName, "negative");
    EXPECT_DOUBLE_EQ(mLog[0].mElapsed, 0.25);
    EXPECT_EQ(mLog[1].mName, "onTime");
    EXPECT_DOUBLE_EQ(mLog[1].mElapsed, 0.25);

    // A call scheduled inside a callback waits for the next tick, even with
    // no delay.
    Target inner = make("inner"), outer = make("outer");
    outer.mpOther = &inner;
    outer.mpAction = [](Target* self) { Scheduler::schedule(callOf(*self->mpOther), nullptr, false, 0.0f); };
    Scheduler::schedule(callOf(outer), nullptr, false, 0.0f);
    // A tick of zero length still fires calls that are due. If it also took in calls added while
    // it runs, the inner one would be logged here already.
    Scheduler::tick(0.0);
    ASSERT_EQ(mLog.size(), 3u);
    EXPECT_EQ(mLog[2].mName, "outer");
    Scheduler::tick(0.0);
    ASSERT_EQ(mLog.size(), 4u);
    EXPECT_EQ(mLog[3].mName, "inner");
}

TEST_F(SchedulerTest, TheClockKeepsAdvancingAfterDaysOfFrames)
{
    // Some 80 hours of 1/60 s frames, then a call half a second away.
    const double dt = 1.0 / 60.0;
    // Stands for 17,280,000 frames with 17,280 ticks of a thousand frames each, up to a clock of
    // 288,000 seconds. A float has steps of 1/32 s at that size, coarser than a frame of 1/60 s,
    // so adding frames in single precision would lose accuracy.
    for (int i = 0; i < 80 * 3600 * 60; i += 1000)
        Scheduler::tick(dt * 1000);
    const double before = Scheduler::getClock();
    Target late = make("late");
    Scheduler::schedule(callOf(late), nullptr, false, 0.5f);
    // Thirty frames come to half a second give or take rounding; the expected elapsed time is that
    // of the 31st tick.
    tickTimes(31, dt);
    EXPECT_GT(Scheduler::getClock(), before);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_NEAR(mLog[0].mElapsed, 31 * dt, 1e-6);
}

TEST(SchedulerAbsentTest, EveryOperationIsHarmlessWithoutAScheduler)
{
    std::vector<Fired> log;
    Target target{"t", &log};
    Scheduler::schedule(callOf(target), nullptr, false, 0.0f);
    Scheduler::tick(1.0);
    Scheduler::cancel(callOf(target));
    Scheduler::cancelAllFor(&target);
    EXPECT_FALSE(Scheduler::isScheduled(&target));
    // Without a scheduler the clock reads 0, although a tick of one second has just been asked
    // for.
    EXPECT_EQ(Scheduler::getClock(), 0.0);
    EXPECT_TRUE(log.empty());
    // Dropped at destroy without running.
    Scheduler::create();
    Scheduler::schedule(callOf(target), nullptr, false, 0.0f);
    Scheduler::destroy();
    Scheduler::tick(1.0);
    EXPECT_TRUE(log.empty());
}

} // namespace
