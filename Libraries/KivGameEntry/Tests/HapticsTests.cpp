// Haptic feedback of the device: the engine's set-up and shutdown, effects
// and patterns by target, impacts on the main thread and the rule that
// restarts the engine after a failed pattern start.
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Input/Haptics.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "Platform/CoreHaptics/HapticRecorder.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

using namespace Kiv::Input;
using Kiv::Platform::HapticLog;

namespace {

constexpr uint64_t kTicksPerSecond = 1000000000ull; // timebase 1/1: nanoseconds

// The recorder collects what the haptics code asks of the platform. Tests call start themselves,
// because each decides whether the hardware supports haptics.
class HapticsFixture : public ::testing::Test {
protected:
    void SetUp() override { Kiv::Platform::resetHapticRecorder(); }
    void TearDown() override
    {
        // This also runs after tests that have already shut haptics down, so a second shutdown has
        // to be accepted.
        shutdownHaptics();
        Kiv::Platform::resetHapticRecorder();
    }

    static void start(bool supported)
    {
        // Support is settled before initHaptics, which decides by it whether to create an engine.
        Kiv::Platform::setHapticsSupported(supported);
        initHaptics();
    }
};

using HapticsEngine = HapticsFixture;
using HapticsEffects = HapticsFixture;
using HapticsConcurrency = HapticsFixture;

} // namespace

// --- Engine ------------------------------------------------------------------

TEST_F(HapticsEngine, SupportedHardwareGetsARunningEngine)
{
    start(true);
    // The log is a copy of the moment; later events appear only in a new copy, such as the one
    // taken after the shutdown.
    const HapticLog log = Kiv::Platform::copyHapticLog();
    EXPECT_EQ(log.mEnginesCreated, 1u);
    EXPECT_EQ(log.mEngineStarts, 1u);
    EXPECT_TRUE(log.mbRunning);
    EXPECT_TRUE(log.mbHasResetHandler);
    EXPECT_TRUE(log.mbPlaysHapticsOnly);
    EXPECT_EQ(log.mFinishedAction, Kiv::Platform::kFinishedActionLeaveEngineRunning);

    shutdownHaptics();
    const HapticLog after = Kiv::Platform::copyHapticLog();
    EXPECT_EQ(after.mEngineStops, 1u);
    EXPECT_EQ(after.mEnginesReleased, 1u);
    EXPECT_FALSE(after.mbRunning);
    // Gone with the record: nothing plays any more.
    playHapticEffect(kHapticDevice, HAPTIC_EFFECT_IMPACT_MEDIUM);
    playHapticPattern(kHapticDevice, 1.0f, 1.0f, 0.0f);
    // After a shutdown even impacts stay silent, unlike on unsupported hardware, where haptics are
    // initialised without an engine and impacts still play.
    EXPECT_TRUE(Kiv::Platform::copyHapticLog().mImpacts.empty());
    EXPECT_TRUE(Kiv::Platform::copyHapticLog().mPatterns.empty());
}

TEST_F(HapticsEngine, UnsupportedHardwareGetsNoEngine)
{
    start(false);
    playHapticEffect(kHapticDevice, HAPTIC_EFFECT_TICK);
    playHapticPattern(kHapticDevice, 1.0f, 0.5f, 0.1f);
    // Impacts do not need the engine.
    playHapticEffect(kHapticDevice, HAPTIC_EFFECT_IMPACT_HEAVY);
    // Shutting down without an engine must not count as a stop.
    shutdownHaptics();
    const HapticLog log = Kiv::Platform::copyHapticLog();
    EXPECT_EQ(log.mEnginesCreated, 0u);
    EXPECT_EQ(log.mEngineStops, 0u);
    EXPECT_TRUE(log.mPatterns.empty());
    ASSERT_EQ(log.mImpacts.size(), 1u);
    EXPECT_EQ(log.mImpacts[0].mStyle, Kiv::Platform::kImpactHeavy);
}

TEST_F(HapticsEngine, ResetHandlerStartsTheEngineAgain)
{
    start(true);
    // The platform's reset runs the handler that initHaptics installed. It starts the engine a
    // second time, so the count goes from 1 to 2.
    ASSERT_TRUE(Kiv::Platform::simulateEngineReset());
    const HapticLog log = Kiv::Platform::copyHapticLog();
    EXPECT_EQ(log.mEngineStarts, 2u);
    EXPECT_TRUE(log.mbRunning);
}

TEST_F(HapticsEngine, FailedStartRestartsTheEngineOnlyAfterFiveSeconds)
{
    Kiv::Testing::ScopedTimebase timebase(1, 1);
    // The clock is set before start because the time of the engine's start is taken there and
    // every limit below is measured from it.
    timebase.setTicks(100 * kTicksPerSecond);
    start(true); // last start: 100 s
    struct Step {
        double mAt; // seconds
        bool mbFail;
        uint32_t mEngineStarts; // afterwards
    };
    // A restart needs both a failed pattern and more than five seconds since the last engine
    // start. 105.0 - 100 is exactly 5, so nothing happens; 106.0 restarts. From then on 106
    // counts: 109.0 is 3 seconds later, 111.5 is 5.5 and restarts again.
    const Step steps[] = {
        {104.0, true, 1},  // 4 s after the last start: no restart
        {105.0, true, 1},  // exactly 5 s: still none
        {105.5, false, 1}, // a start that works needs nothing
        {106.0, true, 2},  // 6 s: restart, the clock is taken again
        {109.0, true, 2},  // 3 s after the restart
        {111.5, true, 3},
    };
    for (const Step& step : steps) {
        timebase.setTicks(static_cast<uint64_t>(step.mAt * double(kTicksPerSecond)));
        // One error makes only this step's pattern fail; zero lets it succeed.
        Kiv::Platform::injectPatternStartErrors(step.mbFail ? 1 : 0);
        playHapticEffect(kHapticDevice, HAPTIC_EFFECT_TICK);
        EXPECT_EQ(Kiv::Platform::copyHapticLog().mEngineStarts, step.mEngineStarts) << step.mAt;
    }
    // One record per step: failed starts are logged too, and a pattern is not played again after
    // the engine's restart.
    EXPECT_EQ(Kiv::Platform::copyHapticLog().mPatterns.size(), 6u);
}

// --- Effects and patterns ----------------------------------------------------

TEST_F(HapticsEffects, EffectsByTargetAndNumber)
{
    start(true);
    struct Case {
        uint32_t mTarget;
        uint32_t mEffect;
        size_t mImpacts;
        size_t mPatterns;
        Kiv::Platform::UIImpactFeedbackStyle mStyle;
    };
    // Only kHapticDevice plays anything; pad numbers and kAnyPad do not reach the device. Effects
    // 4 and 7 are unknown and ignored. The style matters only in rows that expect an impact.
    const Case cases[] = {
        {3, HAPTIC_EFFECT_IMPACT_LIGHT, 0, 0, Kiv::Platform::kImpactLight}, // a pad: nothing
        {0, HAPTIC_EFFECT_TICK, 0, 0, Kiv::Platform::kImpactLight},
        {kAnyPad, HAPTIC_EFFECT_IMPACT_HEAVY, 0, 0, Kiv::Platform::kImpactLight},
        {kHapticDevice, 7, 0, 0, Kiv::Platform::kImpactLight},
        {kHapticDevice, 4, 0, 0, Kiv::Platform::kImpactLight},
        {kHapticDevice, HAPTIC_EFFECT_IMPACT_LIGHT, 1, 0, Kiv::Platform::kImpactLight},
        {kHapticDevice, HAPTIC_EFFECT_IMPACT_MEDIUM, 1, 0, Kiv::Platform::kImpactMedium},
        {kHapticDevice, HAPTIC_EFFECT_IMPACT_HEAVY, 1, 0, Kiv::Platform::kImpactHeavy},
        {kHapticDevice, HAPTIC_EFFECT_TICK, 0, 1, Kiv::Platform::kImpactLight},
    };
    for (const Case& c : cases) {
        // Emptying the recorder in each round makes the counts belong to one case. Haptics stay
        // initialised from the start above; only the support setting is made again.
        Kiv::Platform::resetHapticRecorder();
        Kiv::Platform::setHapticsSupported(true);
        playHapticEffect(c.mTarget, c.mEffect);
        const HapticLog log = Kiv::Platform::copyHapticLog();
        // The sizes are checked fatally, since the first entries are read below.
        ASSERT_EQ(log.mImpacts.size(), c.mImpacts) << c.mTarget << "/" << c.mEffect;
        ASSERT_EQ(log.mPatterns.size(), c.mPatterns) << c.mTarget << "/" << c.mEffect;
        if (c.mImpacts == 1) {
            EXPECT_EQ(log.mImpacts[0].mStyle, c.mStyle);
            // No main queue: the caller counts as the main thread.
            EXPECT_EQ(log.mImpacts[0].mThread, std::this_thread::get_id());
        }
        if (c.mPatterns == 1) {
            // A tick is a pattern, not an impact: one short event with a quarter of the intensity
            // and full sharpness, started at time 0.
            const Kiv::Platform::HapticPatternRecord& record = log.mPatterns[0];
            ASSERT_EQ(record.mPattern.mEvents.size(), 1u);
            EXPECT_EQ(record.mPattern.mEvents[0].mType, Kiv::Platform::kHapticEventTransient);
            EXPECT_FLOAT_EQ(record.mPattern.mEvents[0].mIntensity, 0.25f);
            EXPECT_FLOAT_EQ(record.mPattern.mEvents[0].mSharpness, 1.0f);
            EXPECT_EQ(record.mStartTime, 0.0);
            EXPECT_FALSE(record.mbFailed);
        }
    }
}

TEST_F(HapticsEffects, PatternsAreSustainedOnlyWithADuration)
{
    start(true);
    // A duration above zero gives a continuous event; zero and negative ones give a transient
    // event instead of being refused.
    playHapticPattern(kHapticDevice, 0.5f, 0.3f, 0.2f);
    playHapticPattern(kHapticDevice, 0.8f, 0.1f, 0.0f);
    playHapticPattern(kHapticDevice, 0.8f, 0.1f, -1.0f);
    playHapticPattern(5, 1.0f, 1.0f, 1.0f); // a pad: nothing
    const HapticLog log = Kiv::Platform::copyHapticLog();
    // Three of the four calls are recorded; the one for pad 5 is dropped.
    ASSERT_EQ(log.mPatterns.size(), 3u);
    const Kiv::Platform::CHHapticEvent& sustained = log.mPatterns[0].mPattern.mEvents.at(0);
    EXPECT_EQ(sustained.mType, Kiv::Platform::kHapticEventContinuous);
    EXPECT_FLOAT_EQ(sustained.mIntensity, 0.5f);
    EXPECT_FLOAT_EQ(sustained.mSharpness, 0.3f);
    // The duration is a float widened to double, about 0.200000003, so the expected value is
    // written 0.2f. A plain 0.2 would not match at double precision.
    EXPECT_DOUBLE_EQ(sustained.mDuration, 0.2f);
    EXPECT_EQ(sustained.mRelativeTime, 0.0);
    EXPECT_EQ(log.mPatterns[1].mPattern.mEvents.at(0).mType, Kiv::Platform::kHapticEventTransient);
    EXPECT_EQ(log.mPatterns[2].mPattern.mEvents.at(0).mType, Kiv::Platform::kHapticEventTransient);
    EXPECT_EQ(log.mPatterns[0].mPattern.mDynamicParameterCount, 0u);
}

// --- Main thread -------------------------------------------------------------

// The main queue belongs to this thread: impacts asked for here run at once,
// impacts asked for elsewhere wait for the main thread's drain.
TEST_F(HapticsConcurrency, ImpactsRunOnTheMainThread)
{
    // Dispatch is started before the main queue and shut down after it.
    ASSERT_TRUE(Kiv::Base::initDispatch(2, 64, nullptr));
    Kiv::GameEntry::createMainQueue();
    ASSERT_NE(Kiv::GameEntry::getMainQueue(), nullptr);
    start(true);

    playHapticEffect(kHapticDevice, HAPTIC_EFFECT_IMPACT_MEDIUM);
    // The count is 1 without any drain, so an impact asked for on the queue's own thread does not
    // wait.
    ASSERT_EQ(Kiv::Platform::copyHapticLog().mImpacts.size(), 1u);

    std::thread frame([] { playHapticEffect(kHapticDevice, HAPTIC_EFFECT_IMPACT_HEAVY); });
    frame.join();
    // The join guarantees that the other thread's call has returned. The count is still 1, so the
    // impact is queued and not lost or played there; the drain then makes it 2.
    EXPECT_EQ(Kiv::Platform::copyHapticLog().mImpacts.size(), 1u);
    Kiv::GameEntry::drainMainQueue();

    const HapticLog log = Kiv::Platform::copyHapticLog();
    ASSERT_EQ(log.mImpacts.size(), 2u);
    EXPECT_EQ(log.mImpacts[0].mStyle, Kiv::Platform::kImpactMedium);
    EXPECT_EQ(log.mImpacts[1].mStyle, Kiv::Platform::kImpactHeavy);
    EXPECT_EQ(log.mImpacts[0].mThread, std::this_thread::get_id());
    // The second impact was asked for by the other thread but recorded on this one, which shows
    // the drain carried it over.
    EXPECT_EQ(log.mImpacts[1].mThread, std::this_thread::get_id());

    Kiv::GameEntry::destroyMainQueue();
    Kiv::Base::shutdownDispatch();
}
