// The layer heard through the mixer: its set-up and shutdown calls, the
// slot pool, and plays, volumes, fades, banks and suspends in the mix (a
// memory sink on a clock the test moves).
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "KivSound/SoundSystem.h"

#include "KivBase/Codec/Md5.h"
#include "KivVFS/FileSystem.h"
#include "Libraries/KivSound/Tests/BuildFiles.h"
#include "Platform/AVFoundation/AVAssetResourceLoader.h"
#include "Platform/AVFoundation/AVAudioSession.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/AVFoundation/AVURLAsset.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/SoundDecoder.h"
#include "Platform/FMOD/Studio/Studio.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Testing/BankWriter.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/SourceTree.h"
#include "Testing/TempDir.h"
#include "Testing/VideoWriter.h"
#include "Testing/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace Snd = Kiv::Sound;
namespace FMODHost = Kiv::Platform::FMODHost;
using namespace Kiv::Testing;

// The pool's free list works as a queue: a fresh pool hands out 0 to 7 in order, and a returned
// index joins the back. A handle just given up is therefore reused as late as possible, which
// matters to a caller still holding the old number.
TEST(SoundSlotPool, ReturnedSlotsComeBackLast)
{
    Snd::FreeListPool<int, 8> pool;
    for (uint16_t i = 0; i < 8; ++i)
        ASSERT_EQ(pool.take(), i);
    // An empty pool answers kNone and changes nothing: the count stays at 8 after the failed take.
    EXPECT_EQ(pool.take(), pool.kNone);
    EXPECT_EQ(pool.count(), 8u);
    pool.give(3);
    pool.give(7);
    EXPECT_EQ(pool.take(), 3);
    EXPECT_EQ(pool.take(), 7);
    EXPECT_EQ(pool.take(), pool.kNone);
    // With others free, a returned slot waits behind them.
    pool.give(1);
    pool.give(5);
    EXPECT_EQ(pool.take(), 1);
    // This is the step that tells a queue from a pool that picks the lowest free index. With 5
    // waiting and 1 returned behind it, the queue gives 5 and then 1; lowest-first would give 1 at
    // once.
    pool.give(1);
    EXPECT_EQ(pool.take(), 5);
    EXPECT_EQ(pool.take(), 1);
    // Index 8 is one past the end and answers null, while 7, the last valid index, still gives a
    // record. Both sides of the bound are checked.
    EXPECT_EQ(pool.at(8), nullptr) << "no record outside the pool";
    EXPECT_NE(pool.at(7), nullptr);
}

// Compares whole call records, not single calls, so an added, dropped or moved platform call fails
// the test. Some of the order is forced: the memory pool has to be set before a system is created,
// and the DSP buffer size before the system is initialised.
TEST(SoundMixerSetUp, CallsInOrderAndShutsDownInOrder)
{
    // The host record and the shared audio session outlive a single test. Both are emptied first,
    // since calls left by an earlier test would break the exact comparisons below.
    FMODHost::reset();
    Kiv::Platform::AVAudioSession::sharedInstance().reset();
    static char block[256];
    Snd::init(block, 57671680u, 0);
    const std::vector<std::string> setUp = {
        "Debug_Initialize flags=0 mode=0",
        "Memory_Initialize length=57671680",
        "Studio::System::create version=0x20220",
        "Studio::System::getCoreSystem",
        "System::setDSPBufferSize 512 4",
        "Studio::System::initialize channels=512 studioflags=0x0 flags=0x20004",
        "System::init channels=512 flags=0x20004",
        "System::set3DSettings 1 1 1",
        "System::setFileSystem callbacks align=-1",
        "System::createChannelGroup (unnamed)",
        "System::createSoundGroup (unnamed)",
    };
    EXPECT_EQ(FMODHost::callRecord(), setUp);
    // The audio session: three observers, the game's ambient type, active.
    const std::vector<std::string> session = {
        "setCategory AVAudioSessionCategoryAmbient AVAudioSessionModeDefault 1", "setActive 1 1"};
    EXPECT_EQ(Kiv::Platform::AVAudioSession::sharedInstance().calls(), session);
    EXPECT_EQ(Kiv::Platform::NSNotificationCenter::defaultCenter().observerCount(), 3u);
    ASSERT_NE(Snd::getSoundSystem(), nullptr);
    EXPECT_NE(Snd::getSoundSystem()->mpStudio, nullptr);
    EXPECT_EQ(Snd::getSoundSystem()->mPoolLength, 57671680);
    // Drops the set-up calls so that the next comparison holds what shutdown does and nothing
    // else.
    FMODHost::clearCallRecord();
    Snd::shutdown();
    // Teardown runs from the inside out: banks go before the studio system that holds them, and
    // the memory pool is given back last, when no system is left that could still be using it.
    const std::vector<std::string> down = {
        "Studio::System::unloadAll",
        "Studio::System::release",
        "System::close",
        "System::release",
        "Memory_Initialize length=0",
    };
    EXPECT_EQ(FMODHost::callRecord(), down);
    EXPECT_EQ(Kiv::Platform::AVAudioSession::sharedInstance().calls().back(), "setActive 0");
    // The count returns from 3 to 0, so no notification can reach the layer after it has been shut
    // down.
    EXPECT_EQ(Kiv::Platform::NSNotificationCenter::defaultCenter().observerCount(), 0u);
    Kiv::Platform::AVAudioSession::sharedInstance().reset();
    FMODHost::reset();
}

// A run of mixed frames [from, to) whose left channel holds one value.
struct Stretch {
    size_t from, to;
    float value;
    const char* what;
};

// Runs the layer against a clock that moves when a test calls frame(), and keeps the mixed samples
// in memory. Time and output are thus exact, and tests can name the sample at which something must
// be heard. SetUp installs the sink and clock and mounts the files before it starts the layer;
// TearDown shuts the layer down before it removes the file system.
class SoundMix : public ::testing::Test {
protected:
    void SetUp() override
    {
        FMODHost::reset();
        mpSink = std::make_shared<MemoryAudioSink>();
        FMODHost::setSinkOverride(mpSink);
        // The clock reads mFrames through this fixture at each call, so it has to be out of use
        // before the fixture dies. TearDown runs while the members still exist, which keeps that
        // order.
        FMODHost::setHostClock([this] { return double(mFrames) / 48000.0; });
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.path().c_str(), false));
        // Two seconds of mono at a constant 1.0. A heard sample then equals the product of the
        // gains on its way: volume 0.5 under a master of 0.5 reads 0.25. Tests that expect the
        // sound to go on must stay below 96,000 frames.
        place("one.wav", encodeSound(std::vector<float>(96000, 1.0f), 48000, 1, SoundFileFormat::WavFloat));
        Kiv::Platform::FMOD::Studio::BankContent bank;
        // The bus stands at 0.5, not 1, so an event that bypassed its bus would be heard at twice
        // the expected level.
        bank.buses = {{"bus:/SFX", "bus:/", 0.5f}};
        Kiv::Platform::FMOD::Studio::BankEvent event;
        event.path = "event:/Test/One";
        event.bus = "bus:/SFX";
        event.loop = true;
        event.sounds = {{"build://one.wav", 1.0f}};
        bank.events = {event};
        place("Test.bank", bankBytes(bank));
        Snd::init(nullptr, 0, 0);
    }
    void TearDown() override
    {
        Snd::shutdown();
        Kiv::VFS::destroyFileSystem();
        FMODHost::reset();
    }
    // A fatal assertion returns from the function it stands in. After a failed write the test is
    // marked as failed, but its body goes on past this call.
    void place(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(Kiv::Testing::placeBuildFile(mDir, relative, bytes));
    }
    // One frame of the game: a 512-frame block.
    void frame()
    {
        // The clock moves before the update, so the update finds exactly one block of 512 frames
        // due, about 10.7 ms. The other way round, each update would mix one block behind the
        // time.
        mFrames += 512;
        Snd::update(512.0f / 48000.0f);
    }
    // The newest left sample, which is the end of the last block, where a short volume ramp has
    // already settled. With nothing mixed yet it answers -1, a level no test here expects, so an
    // empty mix can't pass for silence.
    float lastLeft() const { return mpSink->framesWritten() ? mpSink->left(mpSink->framesWritten() - 1) : -1.0f; }
    // The mix holds more than `end` frames, and each stretch its value.
    void expectStretches(const std::vector<Stretch>& stretches, size_t end) const
    {
        // The length is checked before any sample is read, so the loops stay inside what was mixed
        // as long as no stretch goes beyond `end`. Failures here are fatal to this helper alone;
        // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_GT(mpSink->framesWritten(), end);
        for (const Stretch& stretch : stretches)
            for (size_t f = stretch.from; f < stretch.to; ++f)
                ASSERT_EQ(mpSink->left(f), stretch.value) << stretch.what << " at " << f;
    }

    TempDir mDir;
    std::shared_ptr<MemoryAudioSink> mpSink;
    // Frames the game has moved through so far, and the clock's sole source. It can run ahead of
    // the sink's count, as it does during a suspend.
    uint64_t mFrames = 0;
};

// Follows one play block by block: frames 0 to 511 are silent while the open is published, 512 to
// 1023 carry the sound, and each later change is read at the end of the block after it.
TEST_F(SoundMix, PlayedSoundIsHeardAtItsVolumeOnceOpen)
{
    const uint16_t sound = Snd::loadSound("build://one.wav", 3, 0);
    ASSERT_NE(sound, Snd::kNoSound);
    const uint16_t handle = Snd::playSound(sound, 0.5f);
    ASSERT_NE(handle, Snd::kNoSound);
    EXPECT_TRUE(Snd::isSoundPlaying(handle)) << "playing while the sound still opens";
    frame();
    EXPECT_EQ(lastLeft(), 0.0f) << "the open is published in this update";
    frame();
    // The very first sample of the second block is already at 0.5: a volume given at play holds
    // from the start, whereas a later change is ramped.
    EXPECT_EQ(mpSink->left(512), 0.5f);
    EXPECT_EQ(lastLeft(), 0.5f);
    Snd::setSoundVolume(handle, 0.25f);
    frame();
    // The volume ramps over 64 frames.
    EXPECT_EQ(mpSink->left(1024 + 63), 0.25f);
    Snd::setMasterVolume(0.5f);
    frame();
    // The channel's 0.25 times the master's 0.5. Powers of two multiply exactly in float, so
    // equality is a fair test.
    EXPECT_EQ(lastLeft(), 0.125f);
    Snd::stopSound(handle);
    frame();
    EXPECT_EQ(lastLeft(), 0.0f);
}

// Separates the end of a sound from the release of its channel. The handle stays valid after the
// last sample, so its volume can still be read, until stopSound gives the slot back; a caller that
// never stops its finished sounds would use up the pool.
TEST_F(SoundMix, AFinishedChannelKeepsItsSlotUntilStopped)
{
    place("short.wav", encodeSound(std::vector<float>(1000, 1.0f), 48000, 1, SoundFileFormat::WavFloat));
    const uint16_t sound = Snd::loadSound("build://short.wav", 3, 0);
    const uint16_t handle = Snd::playSound(sound, 0.5f);
    ASSERT_NE(handle, Snd::kNoSound);
    frame();
    EXPECT_TRUE(Snd::isSoundPlaying(handle)) << "it starts in the update that finds it open";
    frame();
    EXPECT_EQ(mpSink->left(511), 0.0f);
    EXPECT_EQ(mpSink->left(512), 0.5f) << "its first frame in that update's block";
    frame();
    // The sound begins at frame 512 and lasts 1000 frames, so its last sample is 1511. That is 488
    // frames into the third block, and the rest of the block is silent.
    EXPECT_EQ(mpSink->left(512 + 999), 0.5f);
    EXPECT_EQ(mpSink->left(512 + 1000), 0.0f);
    EXPECT_FALSE(Snd::isSoundPlaying(handle)) << "finished in the update that mixed its last frame";
    EXPECT_EQ(Snd::getSoundVolume(handle), 0.5f) << "and still handed out";
    EXPECT_EQ(Snd::getSoundSystem()->mChannels.count(), 1u);
    Snd::stopSound(handle);
    // Once the slot is returned the same handle answers -1, which sets it apart from a channel
    // whose volume is 0.
    EXPECT_EQ(Snd::getSoundVolume(handle), -1.0f);
    EXPECT_EQ(Snd::getSoundSystem()->mChannels.count(), 0u);
    // Beyond the pool is the invalid value.
    EXPECT_FALSE(Snd::isSoundPlaying(Snd::kChannelSlots));
    // Indices from kChannelSlots up are outside the pool. Queries give their invalid answer, and
    // the stop and the volume change below have to return without touching a channel.
    EXPECT_EQ(Snd::getSoundVolume(Snd::kChannelSlots + 1), -1.0f);
    Snd::stopSound(Snd::kChannelSlots);
    Snd::setSoundVolume(Snd::kChannelSlots, 1.0f);
}

TEST_F(SoundMix, APlayAfterAFailedOpenLeavesTheWaitingChannelsSilent)
{
    const uint16_t missing = Snd::loadSound("build://missing.wav", 3, 0);
    ASSERT_NE(missing, Snd::kNoSound);
    const uint16_t waiting = Snd::playSound(missing, 1.0f);
    ASSERT_NE(waiting, Snd::kNoSound);
    // The failure is published by a mixer step before the layer's update.
    Snd::getSoundSystem()->mpStudio->update();
    // The sound is now known to have failed, so a new play is refused at once. The earlier play
    // got its handle while the outcome was still open, and that handle must stay usable.
    EXPECT_EQ(Snd::playSound(missing, 1.0f), Snd::kNoSound);
    EXPECT_TRUE(Snd::isSoundPlaying(waiting)) << "handed out and silent";
    const uint16_t other = Snd::loadSound("build://one.wav", 3, 0);
    const uint16_t heard = Snd::playSound(other, 1.0f);
    frame();
    frame();
    EXPECT_EQ(lastLeft(), 1.0f) << "only the sound that opened is heard";
    // The waiting channel is kept with no sound attached. It still reports as playing and holds
    // its slot until stopped.
    EXPECT_EQ(Snd::getSoundSystem()->channel(waiting)->mpSound, nullptr);
    Snd::stopSound(waiting);
    Snd::stopSound(heard);
    // Two stops bring the count to 0, which also shows that the refused play did not keep a slot.
    EXPECT_EQ(Snd::getSoundSystem()->mChannels.count(), 0u);
}

// The stop flag, not the level reached, decides whether the channel ends. The third case fades to
// 0 without the flag and must still report as playing.
TEST_F(SoundMix, FadeOutReachesItsTargetAndStopsOnlyWithTheStopFlag)
{
    struct Case {
        const char* what;
        int32_t stop;
        float target;
        // For a linear fade from 1 this is (1 + target) / 2, so a target of 0.25 gives 0.625.
        float middle;  // heard half way, after 12,000 frames
        bool playing;  // after the fade
    };
    const Case cases[] = {
        {"to silence, then stopped", 1, 0.0f, 0.5f, false},
        {"to a quarter, then held", 0, 0.25f, 0.625f, true},
        {"to silence, still playing", 0, 0.0f, 0.5f, true},
    };
    const uint16_t sound = Snd::loadSound("build://one.wav", 3, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint16_t handle = Snd::playSound(sound, 1.0f);
        frame();
        frame();
        ASSERT_EQ(lastLeft(), 1.0f);
        // The next sample to be mixed, and so the fade's first. Half a second is 24,000 frames;
        // the 50 blocks below give 25,600, enough to finish the fade while the two-second sound
        // still runs.
        const uint64_t from = mpSink->framesWritten();
        Snd::fadeOutSound(handle, c.stop, c.target, 0.5f);
        for (int i = 0; i < 50; ++i)
            frame();
        EXPECT_FLOAT_EQ(mpSink->left(from + 12000), c.middle);
        EXPECT_EQ(mpSink->left(from + 24000), c.target);
        EXPECT_EQ(lastLeft(), c.target);
        EXPECT_EQ(Snd::isSoundPlaying(handle), c.playing);
        if (c.playing) {
            // The fade acts as a gain of its own beside the stored volume: a channel held at 0.25
            // still answers 1.
            EXPECT_EQ(Snd::getSoundVolume(handle), 1.0f) << "the stored volume stays";
        }
        Snd::stopSound(handle);
        frame();
    }
}

// The 3D flag decides whether the place counts: five units out, between
// the distances 1 and 10, a placed channel rolls off to 5/9; without the
// flag it stays where the listener is. Both pan to the centre (the listener
// has no facing yet).
TEST_F(SoundMix, PlaySound3DPlacesTheChannelOnlyWithTheFlag)
{
    // The equal-power pan law gives each ear cos(45°), about 0.7071, for a sound in the centre.
    // Even the flat channel is heard at this level, not at 1.
    const float centre = float(std::cos(0.25 * 3.14159265358979323846));
    const uint16_t sound = Snd::loadSound("build://one.wav", 1, 0);
    for (bool placed : {true, false}) {
        SCOPED_TRACE(placed ? "placed" : "flat");
        const uint16_t handle = Snd::playSound3D(sound, placed, {0.0f, 0.0f, 5.0f}, {}, 1.0f, 10.0f, 1.0f);
        ASSERT_NE(handle, Snd::kNoSound);
        frame();
        frame();
        // The placed channel comes to 5/9 * 0.7071, about 0.393. The comparison allows for float
        // rounding because neither factor is exact in binary.
        EXPECT_FLOAT_EQ(lastLeft(), placed ? (10.0f - 5.0f) / (10.0f - 1.0f) * centre : centre);
        EXPECT_FLOAT_EQ(mpSink->right(mpSink->framesWritten() - 1), lastLeft());
        Snd::stopSound(handle);
        frame();
    }
}

TEST_F(SoundMix, BankEventsAreHeardOnTheirBus)
{
    const uint16_t bank = Snd::loadBank("build://Test.bank", Snd::kBankLoadNormal);
    ASSERT_NE(bank, Snd::kNoBank);
    const uint16_t event = Snd::loadEvent("event:/Test/One", 0);
    const uint16_t handle = Snd::playEvent(event, 1.0f);
    frame();
    frame();
    EXPECT_EQ(lastLeft(), 0.5f) << "the bank's bus stands at 0.5";
    Snd::setEventVolume(handle, 0.5f);
    frame();
    // The event's own 0.5 times the bus's 0.5.
    EXPECT_EQ(lastLeft(), 0.25f);
    Snd::stopEvent(handle);
    frame();
    EXPECT_EQ(lastLeft(), 0.0f);
    // After the bank goes, a new play of the event is silent.
    const uint16_t again = Snd::playEvent(event, 1.0f);
    // The instance is created while the bank is still loaded, and the bank goes before a frame is
    // mixed. Nothing of it is heard, yet its handle can still be passed to stopEvent.
    Snd::unloadBank(bank);
    frame();
    EXPECT_EQ(lastLeft(), 0.0f);
    Snd::stopEvent(again);
}

// A bank whose handle was taken while no mixer held it (no sound system
// yet, as for a document read before the system starts, or a system since
// replaced) is loaded into the running mixer by the next load of its path,
// which answers the same handle: its events are heard.
TEST_F(SoundMix, ALaterLoadPutsABankTheMixerDoesNotHoldIntoIt)
{
    struct Case {
        const char* what;
        bool systemBefore; // else the first load runs with no system
    };
    for (const Case c : {Case{"loaded before the system started", false}, Case{"the system replaced", true}}) {
        SCOPED_TRACE(c.what);
        // Ends the system the fixture or the previous round started. The files stay mounted, so
        // the bank can be read with no mixer running.
        Snd::shutdown();
        if (c.systemBefore)
            Snd::init(nullptr, 0, 0);
        const uint16_t first = Snd::loadBank("build://Test.bank", Snd::kBankLoadNormal);
        ASSERT_NE(first, Snd::kNoBank);
        // Starts a system that has never seen the bank. In the second case this init replaces a
        // running system with no shutdown between them, and the bank handle from the old one stays
        // valid: handles are kept apart from the mixer.
        Snd::init(nullptr, 0, 0);
        EXPECT_EQ(Snd::loadEvent("event:/Test/One", 0), Snd::kNoEvent) << "the mixer does not hold the bank yet";
        EXPECT_EQ(Snd::loadBank("build://Test.bank", Snd::kBankLoadNormal), first);
        // Both loads count, the one without a mixer included, so two unloads are needed below.
        // Leaving one out would carry a reference into the next round and break the count of 2
        // there.
        EXPECT_EQ(Snd::bankReferences(first), 2u);
        const uint16_t event = Snd::loadEvent("event:/Test/One", 0);
        ASSERT_NE(event, Snd::kNoEvent);
        const uint16_t handle = Snd::playEvent(event, 1.0f);
        frame();
        frame();
        EXPECT_EQ(lastLeft(), 0.5f) << "heard on the bank's bus";
        Snd::stopEvent(handle);
        frame();
        Snd::unloadBank(first);
        Snd::unloadBank(first);
        EXPECT_FALSE(Snd::isBankLoaded(first));
    }
}

// A file the running mixer refused is not offered to it again by a later
// load of the path (one more reference, no second failure); a new system
// is offered it once more.
TEST_F(SoundMix, AMissingBankFileIsOfferedOncePerSystem)
{
    Kiv::Testing::LogCapture log;
    const uint16_t bank = Snd::loadBank("build://Missing.bank", Snd::kBankLoadNormal);
    // One failed offer may log more than one message, so the number is taken as a unit instead of
    // being fixed at 1. The later checks compare with it: unchanged for the same mixer, doubled
    // after a new one.
    const size_t failures = log.count();
    EXPECT_GE(failures, 1u) << "the missing file is reported";
    EXPECT_EQ(Snd::loadBank("build://Missing.bank", Snd::kBankLoadNormal), bank);
    EXPECT_EQ(log.count(), failures) << "the same mixer is not offered it again";
    EXPECT_EQ(Snd::bankReferences(bank), 2u);
    Snd::init(nullptr, 0, 0);
    EXPECT_EQ(Snd::loadBank("build://Missing.bank", Snd::kBankLoadNormal), bank);
    EXPECT_EQ(log.count(), 2 * failures) << "a new system is offered it";
    // Three loads were made, and each took a reference though the file never opened. A failed bank
    // has to be unloaded as often as a good one.
    for (int i = 0; i < 3; ++i)
        Snd::unloadBank(bank);
    EXPECT_FALSE(Snd::isBankLoaded(bank));
}

TEST_F(SoundMix, SuspendHoldsTheMix)
{
    const uint16_t sound = Snd::loadSound("build://one.wav", 4, 0);
    Snd::playSound(sound, 1.0f);
    frame();
    frame();
    const uint64_t written = mpSink->framesWritten();
    // The clock goes on during the suspend: the two frames below move it by 1,024 while the sink
    // receives nothing.
    Snd::suspend();
    frame();
    frame();
    EXPECT_EQ(mpSink->framesWritten(), written);
    Snd::resume();
    frame();
    // Exactly one block after the resume. The time spent suspended is dropped; catching up would
    // have added 1,536 frames at once.
    EXPECT_EQ(mpSink->framesWritten(), written + 512);
    EXPECT_EQ(lastLeft(), 1.0f);
}

// Serves a clip's bytes to the reader of the asset, as the game's video
// player serves its files.
class ClipBytes : public Kiv::Platform::AVAssetResourceLoaderDelegate {
public:
    explicit ClipBytes(std::string bytes) : mBytes(std::move(bytes)) {}
    // Answers within the call itself: the content information if it is asked for, then the bytes,
    // then the finish, which must come last because it closes the request. Returning true tells
    // the loader that the delegate has taken the request on.
    bool resourceLoaderShouldWaitForLoadingOfRequestedResource(
        Kiv::Platform::AVAssetResourceLoader*, Kiv::Platform::AVAssetResourceLoadingRequest* request) override
    {
        const int64_t size = int64_t(mBytes.size());
        if (auto* info = request->contentInformationRequest()) {
            info->mContentType = Kiv::Platform::AVFileTypeMPEG4;
            info->mContentLength = size;
            info->mbByteRangeAccessSupported = true;
        }
        if (auto* data = request->dataRequest()) {
            // Keeps the start inside the clip, so the pointer below stays in the buffer and `size
            // - from` can't go negative. With 1,000 bytes, a request for 200 at offset 900 is cut
            // to 100, and one at offset 5,000 gets none.
            const int64_t from = std::clamp<int64_t>(data->mRequestedOffset, 0, size);
            const int64_t length =
                data->mbRequestsAllDataToEndOfResource ? size - from : std::min(data->mRequestedLength, size - from);
            // A negative requested length would turn into a huge size_t in the cast, so it is
            // raised to 0 first.
            data->respondWithData(mBytes.data() + from, size_t(std::max<int64_t>(length, 0)));
        }
        request->finishLoading();
        return true;
    }

private:
    std::string mBytes;
};

TEST_F(SoundMix, AVideoIsHeardAtItsVolume)
{
    TempDir scratch;
    VideoSpec spec;
    spec.mFrames = 30;
    const std::string clip = writeTestVideo(spec, scratch.file("tone.mp4"));
    ASSERT_FALSE(clip.empty());
    // The clip's sound decoded directly, without the player or the mixer, gives the full-volume
    // peak that the mix is measured against.
    const std::vector<float> full = decodeTestVideoSound(scratch.file("tone.mp4"));
    ASSERT_FALSE(full.empty());
    float fullPeak = 0.0f;
    for (float sample : full)
        fullPeak = std::max(fullPeak, std::fabs(sample));
    // The tolerance at the end is a share of this peak. A clip that was nearly silent would make
    // that check say very little.
    ASSERT_GT(fullPeak, 0.1f);

    // The asset's loader is given this object's address, so it is declared before the asset and
    // item and is destroyed after them.
    ClipBytes bytes(clip);
    auto asset = std::make_shared<Kiv::Platform::AVURLAsset>("build://Videos/tone.mp4", "video/mp4");
    asset->resourceLoader()->setDelegate(&bytes);
    auto item = std::make_shared<Kiv::Platform::AVPlayerItem>(asset);
    Kiv::Platform::AVAudioMixInputParameters parameters;
    parameters.mTrackID = 2;
    parameters.setVolumeAtTime(0.5f, Kiv::Platform::kCMTimeZero);
    Kiv::Platform::AVMutableAudioMix mix;
    mix.mInputParameters = {parameters};
    item->setAudioMix(mix);
    {
        // The player lives in a scope of its own and lets go of the item at its end, before the
        // mix is examined and while the clip's bytes still exist.
        Kiv::Platform::AVPlayer player;
        player.replaceCurrentItemWithPlayerItem(item);
        ASSERT_EQ(item->status(), Kiv::Platform::AVPlayerItemStatusReadyToPlay);
        player.play();
        // The clip's second and a little more: the sound each picture step
        // decodes joins the master group's next blocks.
        for (int f = 1; f <= 110; ++f) {
            // The item is moved to the time the clock will show once frame() has run, so picture
            // and mix advance together. 110 blocks come to 56,320 frames, about 1.17 seconds.
            item->advanceTo(double(f) * 512.0 / 48000.0);
            frame();
        }
        player.replaceCurrentItemWithPlayerItem(nullptr);
    }
    float peak = 0.0f;
    for (float sample : mpSink->samples())
        peak = std::max(peak, std::fabs(sample));
    // The margin of 0.005 is one percent of the expected half peak. A volume that was ignored
    // would land at the full peak, far outside it.
    EXPECT_NEAR(peak, 0.5f * fullPeak, 0.005f * fullPeak) << "half the full-volume peak";
}

} // namespace

namespace {

// The shipped master bank over the packed game data: it loads, declares the
// global parameters and plays the test beep.
TEST(SoundMasterBank, LoadsFromTheShippedDataAndPlays)
{
    // Sets up what the fixture does by hand, because the mount here is the built data and not a
    // temporary directory with a test bank.
    FMODHost::reset();
    auto sink = std::make_shared<MemoryAudioSink>();
    uint64_t frames = 0;
    FMODHost::setSinkOverride(sink);
    // The clock holds a reference to the local `frames`, so the layer has to be shut down before
    // this function returns.
    FMODHost::setHostClock([&frames] { return double(frames) / 48000.0; });
    Kiv::VFS::createFileSystem(false);
    ASSERT_TRUE(Kiv::VFS::mount("build", Kiv::Testing::buildPath("Data").c_str(), false));
    Snd::init(nullptr, 0, 0);
    {
        // Captures the log from the load to the stop. The scope ends before the shutdown, so
        // messages logged there are not counted.
        Kiv::Testing::LogCapture log;
        const uint16_t bank = Snd::loadBank("build://Audio/Master.bank", Snd::kBankLoadNormal);
        ASSERT_NE(bank, Snd::kNoBank);
        const uint16_t event = Snd::loadEvent("event:/DEBUG/BEEPS/DEBUG_EVENT", 0);
        const uint16_t handle = Snd::playEvent(event, 1.0f);
        float peak = 0.0f;
        // Twenty blocks are 10,240 frames, about a fifth of a second, within which the beep has to
        // be heard.
        for (int i = 0; i < 20; ++i) {
            frames += 512;
            Snd::update(512.0f / 48000.0f);
        }
        for (float v : sink->samples())
            peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.05f) << "the beep is heard";
        Snd::stopEvent(handle);
        // The log must be empty: a bank that plays but complains still fails. The first message is
        // read only if there is one.
        EXPECT_EQ(log.count(), 0u) << (log.count() ? log.messages()[0].text : "");
    }
    Snd::shutdown();
    Kiv::VFS::destroyFileSystem();
    FMODHost::reset();
}

} // namespace

namespace {

// Runs the bytes through the decoder to get the samples the mixer should produce. The result is
// interleaved stereo at the mix rate, so the left sample of frame f is at f * 2, and the frame
// count is half the size. The bytes are copied into shared storage that the source can hold on to.
std::vector<float> decoded(const std::vector<uint8_t>& bytes)
{
    std::vector<float> out;
    Kiv::Platform::FMOD::decodeAll(
        Kiv::Platform::FMOD::memorySource(std::make_shared<std::vector<uint8_t>>(bytes)), out);
    return out;
}

TEST_F(SoundMix, MusicTrackPlaysItsIntroThenItsLoopBackToBack)
{
    // 8 kHz parts, as the shipped music is: six output frames a source frame.
    const std::vector<uint8_t> intro =
        encodeSound(sineSamples(300.0, 0.4f, 8000, 1, 1000), 8000, 1, SoundFileFormat::WavPcm16);
    const std::vector<uint8_t> loop =
        encodeSound(sineSamples(500.0, 0.3f, 8000, 1, 700), 8000, 1, SoundFileFormat::WavPcm16);
    // The names end in .ogg but the bytes are WAV, so the test relies on the format being
    // recognised from the content.
    place("Music/intro.ogg", intro);
    place("Music/loop.ogg", loop);
    // A track is described by calls in sequence: a part goes to the group begun last, in the track
    // begun last, and endMusicTrack closes the description. The third argument of addMusicPart is
    // the part's role: "intro" here plays once, and a part without a name is the one that repeats.
    const uint16_t track = Snd::beginMusicTrack("test_track");
    Snd::beginMusicGroup("main", 0);
    Snd::addMusicPart("build://Music/intro.ogg", nullptr, "intro", 1.0f);
    Snd::addMusicPart("build://Music/loop.ogg", nullptr, nullptr, 1.0f);
    Snd::endMusicTrack();
    Snd::playMusic(track, -1.0f);
    for (int i = 0; i < 40; ++i)
        frame();
    const std::vector<float> first = decoded(intro);
    const std::vector<float> second = decoded(loop);
    // 1,000 source frames at 8 kHz become 6,000 at 48 kHz, and 700 become 4,200. The positions
    // below are built on these lengths.
    ASSERT_EQ(first.size() / 2, 6000u);
    ASSERT_EQ(second.size() / 2, 4200u);
    const size_t start = Snd::kMusicStartDelay;
    ASSERT_GT(mpSink->framesWritten(), start + 6000 + 2 * 4200);
    for (size_t f = 0; f < start; ++f)
        ASSERT_EQ(mpSink->left(f), 0.0f) << f;
    for (size_t f = 0; f < 6000; ++f)
        ASSERT_EQ(mpSink->left(start + f), first[f * 2]) << f;
    // The loop follows without a gap, and again after itself.
    for (size_t f = 0; f < 2 * 4200; ++f)
        ASSERT_EQ(mpSink->left(start + 6000 + f), second[(f % 4200) * 2]) << f;
    // Stopped: silence from the next block on.
    Snd::stopMusic("test_track");
    frame();
    EXPECT_EQ(lastLeft(), 0.0f);
}

// Constant parts at the mix rate: every expected sample is a sum of their
// values.
std::vector<uint8_t> constantPart(float value, uint32_t frames)
{
    // Float samples at the mix rate need neither rounding nor resampling, and values such as 0.25
    // and 0.125 add exactly in binary. The tests can therefore compare sums with equality.
    return encodeSound(std::vector<float>(frames, value), 48000, 1, SoundFileFormat::WavFloat);
}

// A tail, the second file of a part, does not lengthen the part: the next one starts on time and
// the tail sounds over its beginning. An outro is the end of the music, so no repeat is queued
// after it.
TEST_F(SoundMix, MusicTailsAreSummedWithTheNextPartAndNothingFollowsTheOutro)
{
    place("Music/main.ogg", constantPart(0.25f, 3000));
    place("Music/main_tail.ogg", constantPart(0.125f, 1000));
    place("Music/outro.ogg", constantPart(0.5f, 2000));
    const uint16_t track = Snd::beginMusicTrack("tail_track");
    Snd::beginMusicGroup("main", 0);
    Snd::addMusicPart("build://Music/main.ogg", "build://Music/main_tail.ogg", nullptr, 1.0f);
    Snd::beginMusicGroup("end", 0);
    Snd::addMusicPart("build://Music/outro.ogg", nullptr, "outro", 1.0f);
    Snd::endMusicTrack();
    Snd::playMusic(track, -1.0f);
    frame();
    // Close to its start, the queued repeat of the lone part stays and the
    // new group follows it.
    Snd::setMusicTrackGroup(track, "end");
    for (int i = 0; i < 30; ++i)
        frame();
    const size_t s = Snd::kMusicStartDelay;
    // The main part lasts 3,000 frames and each tail 1,000. The repeat runs from 3,000 to 6,000
    // with the first tail on top, 0.25 + 0.125 = 0.375, and the outro from 6,000 to 8,000 with the
    // second, 0.5 + 0.125 = 0.625.
    const std::vector<Stretch> stretches = {
        {0, s, 0.0f, "before the start delay"},
        {s, s + 3000, 0.25f, "the part"},
        {s + 3000, s + 4000, 0.375f, "its repeat with the first tail"},
        {s + 4000, s + 6000, 0.25f, "the repeat alone"},
        {s + 6000, s + 7000, 0.625f, "the outro with the second tail"},
        {s + 7000, s + 8000, 0.5f, "the outro alone"},
        {s + 8000, s + 12000, 0.0f, "nothing after the outro"},
    };
    ASSERT_NO_FATAL_FAILURE(expectStretches(stretches, s + 12000));
    Snd::MusicTrackState state;
    ASSERT_TRUE(Snd::musicTrackState(track, state));
    // Silence does not end a track. Its group stays current with nothing queued, and it takes
    // stopMusic to make it report as stopped.
    EXPECT_TRUE(state.mbPlaying) << "silent, the track keeps its group until stopped";
    EXPECT_EQ(state.mGroup, "end");
    EXPECT_TRUE(state.mQueued.empty());
    Snd::stopMusic("tail_track");
    EXPECT_FALSE(Snd::isMusicTrackPlaying(track));
}

TEST_F(SoundMix, MusicFadesOutLinearlyOrAtOnce)
{
    // One second of constant 1.0 that repeats without a gap, so any drop in the level during the
    // two-second fade comes from the fade.
    place("Music/loop.ogg", constantPart(1.0f, 48000));
    const uint16_t track = Snd::beginMusicTrack("fade_track");
    Snd::beginMusicGroup("main", 0);
    Snd::addMusicPart("build://Music/loop.ogg", nullptr, nullptr, 1.0f);
    Snd::endMusicTrack();
    Snd::playMusic(track, -1.0f);
    for (int i = 0; i < 10; ++i)
        frame();
    ASSERT_EQ(lastLeft(), 1.0f);
    // Two seconds: the level falls by a quarter each half second (one
    // frame's step of 512 samples either way), then the track stops.
    Snd::fadeOutMusicTrack(track, 2.0f);
    const uint64_t from = mpSink->framesWritten();
    for (int i = 0; i < 200; ++i)
        frame();
    // The quarter points lie 24,000 samples apart. The level moves once per block, and 512 /
    // 96,000, about 0.0053, is how much it changes in one, hence the tolerance.
    for (int step = 1; step < 4; ++step) {
        const float expected = 1.0f - 0.25f * float(step);
        EXPECT_NEAR(mpSink->left(from + uint64_t(step) * 24000), expected, 512.0f / 96000.0f) << step;
    }
    // Two blocks after the fade's nominal end of 96,000 frames, which leaves room for the block
    // steps. The 200 frames above mix 102,400, so this sample exists.
    EXPECT_EQ(mpSink->left(from + 96000 + 1024), 0.0f);
    EXPECT_FALSE(Snd::isMusicTrackPlaying(track));

    // No time: silent from the next block on.
    Snd::playMusic(track, -1.0f);
    for (int i = 0; i < 10; ++i)
        frame();
    // Back at full level: the finished fade leaves nothing behind that would lower a new play of
    // the same track.
    ASSERT_EQ(lastLeft(), 1.0f);
    Snd::fadeOutMusicTrack(track, 0.0f);
    frame();
    EXPECT_EQ(lastLeft(), 0.0f);
    EXPECT_FALSE(Snd::isMusicTrackPlaying(track));
}

// The counterpart of the tail test. There the queued repeat was less than 24,000 samples away and
// stayed; here the part is 48,000 long, so the switch comes early enough to replace the repeat.
TEST_F(SoundMix, AnEarlySwitchReplacesTheQueuedPartWithTheTransition)
{
    place("Music/a.ogg", constantPart(0.125f, 48000));
    place("Music/to_b.ogg", constantPart(0.5f, 12000));
    place("Music/b.ogg", constantPart(0.25f, 6000));
    const uint16_t track = Snd::beginMusicTrack("switch_track");
    Snd::beginMusicGroup("A", 0);
    Snd::addMusicPart("build://Music/a.ogg", nullptr, nullptr, 1.0f);
    Snd::beginMusicGroup("B", 0);
    // The name is that of the group being left, which makes this part a transition: it is heard
    // once on the way from A to B and is not part of B's repeat.
    Snd::addMusicPart("build://Music/to_b.ogg", nullptr, "A", 1.0f);
    Snd::addMusicPart("build://Music/b.ogg", nullptr, nullptr, 1.0f);
    Snd::endMusicTrack();
    Snd::playMusic(track, -1.0f);
    frame();
    // The queued repeat of A's part starts a second from now, more than
    // 24,000 samples away: it gives way to B's part named like the group
    // left, then B's own part follows.
    Snd::setMusicTrackGroup(track, "B");
    for (int i = 0; i < 150; ++i)
        frame();
    const size_t s = Snd::kMusicStartDelay;
    // The transition's 12,000 frames end at 60,000, and two rounds of B's 6,000 reach 72,000. A
    // switch never cuts into the part that is playing, so A keeps its full 48,000.
    const std::vector<Stretch> stretches = {
        {s, s + 48000, 0.125f, "A's part plays out"},
        {s + 48000, s + 60000, 0.5f, "the transition named like A"},
        {s + 60000, s + 72000, 0.25f, "B's part, twice"},
    };
    ASSERT_NO_FATAL_FAILURE(expectStretches(stretches, s + 72000));
    Snd::stopMusic("switch_track");
}

TEST_F(SoundMix, FiveTracksPlayedInOneFrameAllStartAfterTheDelay)
{
    std::vector<uint16_t> tracks;
    float sum = 0.0f;
    for (int t = 0; t < 5; ++t) {
        // Values from 0.0625 to 0.3125 in steps of a sixteenth. They add up to exactly 0.9375,
        // which float can hold, and a track that started late would lower the sum by at least
        // 0.0625.
        const float value = 0.0625f * float(t + 1);
        const std::string file = "Music/five" + std::to_string(t) + ".ogg";
        place(file, constantPart(value, 48000));
        tracks.push_back(Snd::beginMusicTrack(("five_track" + std::to_string(t)).c_str()));
        Snd::beginMusicGroup("main", 0);
        Snd::addMusicPart(("build://" + file).c_str(), nullptr, nullptr, 1.0f);
        Snd::endMusicTrack();
        sum += value;
    }
    // The plays are made in a second loop with no frame between them, so they share one starting
    // time.
    for (uint16_t track : tracks)
        Snd::playMusic(track, -1.0f);
    for (int i = 0; i < 8; ++i)
        frame();
    const size_t s = Snd::kMusicStartDelay;
    // The sample just before the delay ends is silent and the next one carries the full sum, which
    // pins the start to a single frame for the five tracks together.
    EXPECT_EQ(mpSink->left(s - 1), 0.0f);
    for (size_t f = s; f < s + 1024; ++f)
        ASSERT_EQ(mpSink->left(f), sum) << "every track from its first frame on, at " << f;
    for (uint16_t track : tracks)
        EXPECT_TRUE(Snd::isMusicTrackPlaying(track));
    for (int t = 0; t < 5; ++t)
        Snd::stopMusic(("five_track" + std::to_string(t)).c_str());
}

TEST_F(SoundMix, MusicVolumesAndTheMusicBus)
{
    place("Music/loop.ogg", constantPart(1.0f, 48000));
    const uint16_t track = Snd::beginMusicTrack("bus_track");
    Snd::beginMusicGroup("main", 0);
    Snd::addMusicPart("build://Music/loop.ogg", nullptr, nullptr, 1.0f);
    Snd::endMusicTrack();
    // A volume given at play holds from the first sample.
    Snd::playMusic(track, 0.4f);
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_EQ(mpSink->left(Snd::kMusicStartDelay), 0.4f);
    // Plays the track again while it is already playing. The -1 does not carry on the 0.4 of the
    // play before; the level returns to 1.
    Snd::playMusic(track, -1.0f);
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_EQ(lastLeft(), 1.0f) << "-1 keeps volume 1";
    // The master music volume from 0.5 to 1 at 1/2 per second: there after
    // one second.
    Snd::setMusicMasterVolume(0.5f);
    frame();
    EXPECT_EQ(lastLeft(), 0.5f);
    // The second argument is the time for the whole range from 0 to 1, not for this fade: at 2
    // seconds the level rises by 0.5 per second, so from 0.5 it takes one second. That is 93.75
    // blocks, which is why the fade is still short of 1 after 92 and complete after 95.
    Snd::fadeMusicMasterVolume(1.0f, 2.0f);
    for (int i = 0; i < 92; ++i)
        frame();
    EXPECT_LT(lastLeft(), 1.0f) << "not yet after 92 frames of 512";
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(lastLeft(), 1.0f) << "there after one second";
    // Until a bank gives "bus:/Music" the music hangs under the master
    // group; the first update after one loads puts it under the bus.
    Kiv::Platform::FMOD::Studio::BankContent bank;
    bank.buses = {{"bus:/Music", "bus:/", 0.5f}};
    place("Music.bank", bankBytes(bank));
    ASSERT_NE(Snd::loadBank("build://Music.bank", Snd::kBankLoadNormal), Snd::kNoBank);
    frame();
    frame();
    // The track and the master music volume both stand at 1 by now, so the 0.5 is the bus's alone.
    EXPECT_EQ(lastLeft(), 0.5f) << "scaled by the bus";
    Snd::stopMusic("bus_track");
}

} // namespace

namespace {

// A bank of the mix's paths: a music and an effects bus, a global volume
// parameter on the effects bus, an event parameter with a volume curve, a
// snapshot that lowers the music, and constant events on each (the sound is
// one.wav, 1.0 everywhere).
class InterfaceMix : public SoundMix {
protected:
    void SetUp() override
    {
        // The base comes first: the bank below needs the mounted directory to be written to and
        // the running layer to be loaded into.
        SoundMix::SetUp();
        namespace Studio = Kiv::Platform::FMOD::Studio;
        Studio::BankContent bank;
        bank.buses = {{"bus:/Music", "bus:/", 1.0f}, {"bus:/SFX", "bus:/", 1.0f}};
        // The curve maps the parameter straight to the gain of the effects bus, so 0.5 gives 0.5.
        // The default of 1 leaves the bus open until a test changes it.
        Studio::BankParameter sfx;
        sfx.name = "PARAM_GLOBAL_SFX";
        sfx.defaultValue = 1.0f;
        sfx.curveBus = "bus:/SFX";
        sfx.curve = {{0.0f, 0.0f}, {1.0f, 1.0f}};
        // Not global and without a bus, so the curve acts on the event that lists the parameter by
        // name. It runs downwards: 0 leaves the event at full level, 1 halves it.
        Studio::BankParameter loud;
        loud.name = "Loud";
        loud.global = false;
        loud.curve = {{0.0f, 1.0f}, {1.0f, 0.5f}};
        bank.parameters = {sfx, loud};
        bank.snapshots = {{"snapshot:/Duck", {{"bus:/Music", kDuckDb}}}};
        // Builds one endless event on the constant sound. The distances 1 and 11 matter to the 3D
        // one; their difference of 10 keeps the roll-off easy to work out, with 6 units giving
        // 0.5.
        const auto event = [](const char* path, const char* bus, bool is3D) {
            Studio::BankEvent e;
            e.path = path;
            e.bus = bus;
            e.is3D = is3D;
            e.minDistance = 1.0f;
            e.maxDistance = 11.0f;
            e.loop = true;
            e.sounds = {{"build://one.wav", 1.0f}};
            return e;
        };
        bank.events = {event("event:/Mix/Music", "bus:/Music", false), event("event:/Mix/Fx", "bus:/SFX", false),
                       event("event:/Mix/Place", "bus:/", true)};
        // Index 1 is the effects event in the list above. Reordering that list would hang the
        // parameter on another event.
        bank.events[1].parameters = {"Loud"};
        place("Mix.bank", bankBytes(bank));
        ASSERT_NE(Snd::loadBank("build://Mix.bank", Snd::kBankLoadNormal), Snd::kNoBank);
    }
    // Starts an event or a snapshot by its path and mixes two blocks, so that the sound has opened
    // and the caller can read its level at once. The check is not a fatal one because gtest's
    // fatal assertions can't be used in a function that returns a value.
    uint16_t play(const char* path)
    {
        const uint16_t handle = Snd::playEvent(Snd::loadEvent(path, 0), 1.0f);
        EXPECT_NE(handle, Snd::kNoEvent) << path;
        frame();
        frame();
        return handle;
    }

    static constexpr float kDuckDb = -6.0f;
};

TEST_F(InterfaceMix, TheMuteAndTheMasterRampActOnPlainSounds)
{
    const uint16_t handle = Snd::playSound(Snd::loadSound("build://one.wav", 4, 0), 1.0f);
    frame();
    frame();
    ASSERT_EQ(lastLeft(), 1.0f);
    // The loading screen: muted, and the level ramped to 0.
    Snd::setMuted(true);
    Snd::setMasterVolume(0.0f);
    frame();
    EXPECT_EQ(lastLeft(), 0.0f);
    // Its end: unmuted, then ramped back up over one second, linearly.
    Snd::setMuted(false);
    // Unmuting causes no jump, as the master volume is still 0 from the loading screen. The ramp
    // starts at the next sample to be mixed.
    const uint64_t from = mpSink->framesWritten();
    Snd::rampMasterVolume(1.0f, 1.0f);
    for (int i = 0; i < 100; ++i)
        frame();
    // The master ramp moves with every sample, unlike the music fade with its block steps: sample
    // 12,000 is at 0.25 and 24,000 at 0.5, to within 1e-6. The 100 blocks give 51,200 frames, past
    // the end of the ramp at 48,000.
    for (uint64_t f : {uint64_t(0), uint64_t(12000), uint64_t(24000), uint64_t(36000)})
        EXPECT_NEAR(mpSink->left(from + f), float(double(f) / 48000.0), 1e-6f) << f;
    EXPECT_EQ(mpSink->left(from + 48000), 1.0f);
    EXPECT_EQ(lastLeft(), 1.0f);
    Snd::stopSound(handle);
}

TEST_F(InterfaceMix, AMovedEventFollowsTheLinearRollOff)
{
    const float centre = float(std::cos(0.25 * 3.14159265358979323846));
    const uint16_t handle = Snd::playEvent3D(Snd::loadEvent("event:/Mix/Place", 0), {0, 0, 0}, {}, {0, 0, 1},
                                             {0, 1, 0}, 1.0f);
    ASSERT_NE(handle, Snd::kNoEvent);
    frame();
    // Away from the listener in steps: full inside the minimum distance, then
    // (max - d) / (max - min), then silence.
    for (float d : {0.5f, 1.0f, 3.5f, 6.0f, 8.5f, 11.0f, 14.0f}) {
        Snd::setEvent3DAttributes(handle, {0.0f, 0.0f, d}, {}, {0, 0, 1}, {0, 1, 0});
        frame();
        // At 3.5 units this is 7.5 / 10 = 0.75, and at 8.5 it is 0.25. The values 1 and 11 test
        // the two borders themselves, and 14 shows that the gain stays at 0 and does not go
        // negative.
        const float gain = d <= 1.0f ? 1.0f : (d >= 11.0f ? 0.0f : (11.0f - d) / (11.0f - 1.0f));
        EXPECT_FLOAT_EQ(lastLeft(), gain * centre) << d;
    }
    Snd::stopEvent(handle);
}

TEST_F(InterfaceMix, BusesFollowTheSnapshotTheGlobalVolumeAndTheEventCurve)
{
    const uint16_t music = play("event:/Mix/Music");
    ASSERT_EQ(lastLeft(), 1.0f);
    const uint16_t duck = play("snapshot:/Duck");
    // -6 dB is 10^(-6/20), about 0.501, so the expected level is close to a half without being
    // one.
    EXPECT_NEAR(lastLeft(), std::pow(10.0f, kDuckDb / 20.0f), 1e-6f) << "the music lowered by the snapshot's dB";
    Snd::stopEvent(duck);
    frame();
    frame();
    EXPECT_EQ(lastLeft(), 1.0f) << "and back once it stops";
    Snd::stopEvent(music);
    // Mixes the stopped music out before the effects event starts, as its 1.0 would otherwise add
    // to the level read next.
    frame();

    const uint16_t fx = play("event:/Mix/Fx");
    ASSERT_EQ(lastLeft(), 1.0f);
    Snd::setGlobalParameter(Snd::findGlobalParameter("PARAM_GLOBAL_SFX"), 0.5f, true);
    frame();
    EXPECT_EQ(lastLeft(), 0.5f) << "the effects bus at the global volume";
    // Sets the effects bus back to 1 before the event's own curve is measured. Were it still at
    // 0.5, the last check would read 0.25.
    Snd::setGlobalParameter(Snd::keptGlobalParameter("PARAM_GLOBAL_SFX"), 1.0f, true);
    // The parameter is looked up on the loaded event but set on the playing one, so two different
    // handles are in use here: the result of loadEvent and `fx`.
    const uint16_t loud = Snd::findEventParameter(Snd::loadEvent("event:/Mix/Fx", 0), "Loud");
    ASSERT_NE(loud, Snd::kNoParameter);
    frame();
    const uint64_t from = mpSink->framesWritten();
    Snd::setEventParameter(fx, loud, 1.0f);
    frame();
    // The first sample after the change already has the new gain, so this one is not ramped.
    EXPECT_EQ(mpSink->left(from), 0.5f) << "the curve's gain from the next frame";
    Snd::stopEvent(fx);
}

} // namespace
