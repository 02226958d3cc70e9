// The audio session: the rows of the session types, nothing configured
// while suspended, interruptions holding and letting go of the mixer, the
// silence hint and the latency that picks the mixer's buffers.
#include "KivSound/AudioSession.h"
#include "KivSound/SoundLayer.h"

#include "Platform/AVFoundation/AVAudioSession.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "KivBase/Time/Clock.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Snd = Kiv::Sound;
namespace FMODHost = Kiv::Platform::FMODHost;
using Kiv::Platform::AVAudioSession;
using Kiv::Platform::NSNotification;
using Kiv::Platform::NSNotificationCenter;

// Runs the sound layer against a fake audio session and a mixer that writes to memory, then judges
// it by two traces: the platform calls the session recorded and the frames that reached the sink.
// Tests change the session by setAudioSessionType(), suspend() and resume(), or posted
// notifications, and advance time through frame(), which moves the mixer's clock together with the
// layer's update. SetUp() and TearDown() bracket each fixture test because the session, the host
// and the layer are shared by the whole process.
class AudioSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FMODHost::reset();
        AVAudioSession::sharedInstance().reset();
        mpSink = std::make_shared<Kiv::Testing::MemoryAudioSink>();
        FMODHost::setSinkOverride(mpSink);
        // The mixer's time comes from mFrames alone, so it stands still unless a test moves it:
        // 512 frames are about 10.7 ms. The lambda reads the fixture through `this` and must not
        // be called after the fixture is gone.
        FMODHost::setHostClock([this] { return double(mFrames) / 48000.0; });
        Snd::init(nullptr, 0, 0);
        // Drops the calls recorded up to here, so that a test compares just the ones it causes
        // itself.
        AVAudioSession::sharedInstance().clearCalls();
    }
    void TearDown() override
    {
        // The type is stored in a process-wide instance, and the table test ends with 5 there.
        // Type 1 goes back in because the interruption test expects type 1's row without choosing
        // a type.
        Snd::setAudioSessionType(1);
        Snd::shutdown();
        AVAudioSession::sharedInstance().reset();
        FMODHost::reset();
    }
    void frame()
    {
        // The clock moves before the update and by the same 512 frames the update is told about,
        // so a running mixer has exactly one block to write.
        mFrames += 512;
        Snd::update(512.0f / 48000.0f);
    }
public:
    // Public because the captureless lambdas in a later test call it through an AudioSessionTest
    // reference, which protected access would not allow from the derived test class. Type 1 begins
    // an interruption and 0 ends it.
    void postInterruption(uint32_t type)
    {
        NSNotification notification;
        notification.mName = Kiv::Platform::AVAudioSessionInterruptionNotification;
        // The type is handed over as the address of this function's parameter, so observers have
        // to read it while post() runs.
        notification.mUserInfo.push_back({Kiv::Platform::AVAudioSessionInterruptionTypeKey, &type});
        NSNotificationCenter::defaultCenter().post(notification);
    }

protected:
    std::shared_ptr<Kiv::Testing::MemoryAudioSink> mpSink;
    uint64_t mFrames = 0;
};

TEST_F(AudioSessionTest, TypesGiveTheirRows)
{
    struct Case {
        uint32_t type;
        std::vector<std::string> calls;
        uint32_t stored;
    };
    // The rows run in order and depend on it: type 0 only deactivates the session and keeps the
    // stored type, so its 4 is left over from the row before.
    const Case cases[] = {
        {1, {"setCategory AVAudioSessionCategoryAmbient AVAudioSessionModeDefault 1", "setActive 1 1"}, 1},
        {2, {"setCategory AVAudioSessionCategoryPlayAndRecord AVAudioSessionModeVoiceChat 33", "setActive 1 1"}, 2},
        {3, {"setCategory AVAudioSessionCategoryPlayback AVAudioSessionModeMoviePlayback 0", "setActive 1 1"}, 3},
        {4, {"setCategory AVAudioSessionCategoryPlayAndRecord AVAudioSessionModeVideoRecording 0", "setActive 1 1"}, 4},
        {0, {"setActive 0 1"}, 4},
        {5, {"setCategory AVAudioSessionCategoryAmbient AVAudioSessionModeDefault 0", "setActive 1 1"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AVAudioSession::sharedInstance().clearCalls();
        // Set again for each row, so the check below shows that this row cleared it, including
        // type 0, which sets no category.
        Snd::setMusicSilenced(true);
        Snd::setAudioSessionType(c.type);
        EXPECT_EQ(AVAudioSession::sharedInstance().calls(), c.calls);
        EXPECT_EQ(Snd::AudioSession::instance().storedType(), c.stored);
        EXPECT_FALSE(Snd::isMusicSilenced()) << "every configuration clears the flag";
    }
}

TEST_F(AudioSessionTest, NothingIsConfiguredWhileSuspended)
{
    Snd::suspend();
    Snd::setAudioSessionType(3);
    EXPECT_TRUE(AVAudioSession::sharedInstance().calls().empty());
    Snd::resume();
    Snd::setAudioSessionType(3);
    // Two calls in total, the category and the activation of the second request. The type asked
    // for during suspension is not replayed by resume(), which would add calls here.
    EXPECT_EQ(AVAudioSession::sharedInstance().calls().size(), 2u);
}

TEST_F(AudioSessionTest, InterruptionHoldsTheMixerUntilTheNextUpdate)
{
    frame();
    const uint64_t before = mpSink->framesWritten();
    postInterruption(1);
    EXPECT_TRUE(Snd::AudioSession::instance().isInterrupted());
    // Moves the clock by 5,120 frames, about 107 ms, so a mixer that was not held would have
    // plenty to write in the coming update.
    mFrames += 5120;
    // The update's end undoes it: nothing was mixed while it held.
    Snd::update(0.1f);
    EXPECT_EQ(mpSink->framesWritten(), before);
    EXPECT_FALSE(Snd::AudioSession::instance().isInterrupted());
    EXPECT_EQ(AVAudioSession::sharedInstance().calls().back(), "setActive 1 1") << "configured again";
    frame();
    // Exactly one block more: the 5,120 frames that passed during the interruption are not made up
    // afterwards.
    EXPECT_EQ(mpSink->framesWritten(), before + 512);
}

// The end of an interruption, and becoming active while interrupted, wait
// 1,500 ms (the sleep advances the test's ticks instead) and configure the
// stored type again.
TEST_F(AudioSessionTest, EndedInterruptionReconfiguresAfterItsWait)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and get the fixture as their
        // argument.
        void (*post)(AudioSessionTest& test);
    };
    const Case cases[] = {
        {"ended", [](AudioSessionTest& t) { t.postInterruption(0); }},
        {"active while interrupted",
         [](AudioSessionTest& t) {
             t.postInterruption(1);
             // Forgets whatever the start of the interruption recorded, leaving the calls made on
             // becoming active.
             AVAudioSession::sharedInstance().clearCalls();
             NSNotificationCenter::defaultCenter().postNotificationName(Snd::kApplicationDidBecomeActiveNotification,
                                                                        nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case so that the ticks start from zero. At one nanosecond a tick, the
        // 1,500 ms wait reads as 1,500,000,000.
        Kiv::Testing::ScopedTimebase ticks(1, 1);
        Kiv::Testing::ScopedSleep sleep;
        AVAudioSession::sharedInstance().clearCalls();
        c.post(*this);
        EXPECT_FALSE(Snd::AudioSession::instance().isInterrupted());
        EXPECT_EQ(sleep.sleeps(), 1u);
        EXPECT_EQ(sleep.sleptMs(), 1500u);
        uint64_t now = 0;
        Kiv::Base::highResTicks(now);
        EXPECT_EQ(now, 1500000000u) << "the wait passed on the test's clock";
        EXPECT_EQ(AVAudioSession::sharedInstance().calls(),
                  (std::vector<std::string>{"setCategory AVAudioSessionCategoryAmbient AVAudioSessionModeDefault 1",
                                            "setActive 1 1"}));
    }
}

TEST_F(AudioSessionTest, SilenceHintSetsTheMusicSilencedFlag)
{
    // 1 comes before 0 so that the second pass has a set flag to clear; the other way round, the 0
    // would prove nothing.
    for (uint32_t hint : {1u, 0u}) {
        NSNotification notification;
        notification.mName = Kiv::Platform::AVAudioSessionSilenceSecondaryAudioHintNotification;
        notification.mUserInfo.push_back({Kiv::Platform::AVAudioSessionSilenceSecondaryAudioHintTypeKey, &hint});
        NSNotificationCenter::defaultCenter().post(notification);
        EXPECT_EQ(Snd::isMusicSilenced(), hint == 1);
    }
    // Becoming active again clears it.
    Snd::setMusicSilenced(true);
    NSNotificationCenter::defaultCenter().postNotificationName(Snd::kApplicationDidBecomeActiveNotification, nullptr);
    EXPECT_FALSE(Snd::isMusicSilenced());
}

TEST_F(AudioSessionTest, BackgroundAndForegroundHoldAndLetGoOfTheMixer)
{
    frame();
    const uint64_t before = mpSink->framesWritten();
    Snd::suspend();
    // The clock and the update both advance here, yet no frame may reach the sink. The final count
    // of one block shows that this one is dropped, not delayed.
    frame();
    EXPECT_EQ(mpSink->framesWritten(), before);
    Snd::resume();
    frame();
    EXPECT_EQ(mpSink->framesWritten(), before + 512);
}

// Stands outside the fixture because each case needs its own init() after the latency is set; the
// fixture would already have started the layer.
TEST(AudioSessionLatency, LongOutputLatencyTakesLongBuffers)
{
    struct Case {
        const char* latency;
        const char* buffers;
    };
    // The limit is inclusive: 60 ms still takes 512-sample buffers, and 61 ms is the first to take
    // 1,024. The buffer count stays at 4.
    for (const Case& c : {Case{"10", "System::setDSPBufferSize 512 4"}, Case{"60", "System::setDSPBufferSize 512 4"},
             Case{"61", "System::setDSPBufferSize 1024 4"}}) {
        SCOPED_TRACE(c.latency);
        FMODHost::reset();
        // Has to come before init(), which chooses the buffer size from this value.
        ASSERT_TRUE(AVAudioSession::setValue("audio_latency_ms", c.latency));
        Snd::init(nullptr, 0, 0);
        const std::vector<std::string> calls = FMODHost::callRecord();
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.buffers), calls.end());
        Snd::shutdown();
    }
    // No TearDown() runs for this test, so it clears the latency and the call record itself.
    AVAudioSession::sharedInstance().reset();
    FMODHost::reset();
}

} // namespace
