// The sound system's pools under the mixer: the memory guards, idle
// unloading, sounds whose open fails, and banks that load late or fail.
#include "KivSound/SoundLayer.h"
#include "KivSound/SoundSystem.h"

#include "KivBase/Codec/Md5.h"
#include "KivVFS/FileSystem.h"
#include "Libraries/KivSound/Tests/BuildFiles.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODMemory.h"
#include "Platform/FMOD/Studio/Studio.h"
#include "Testing/BankWriter.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/TempDir.h"
#include "Testing/WavWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace Snd = Kiv::Sound;
namespace FMOD = Kiv::Platform::FMOD;
namespace FMODHost = Kiv::Platform::FMODHost;
using namespace Kiv::Testing;

// 55 MiB (55 * 1048576), the length handed to init. Both guards are measured against it: loads by
// the bytes left below it, starts by a share of it.
constexpr uint32_t kBlockLength = 57671680u;

// Each test gets a fresh host, file system and sound system. The host clock counts mFrames and the
// system's clock is fed by update, so results do not depend on how fast the test runs.
class SoundPools : public ::testing::Test {
protected:
    void SetUp() override
    {
        FMODHost::reset();
        mpSink = std::make_shared<MemoryAudioSink>();
        FMODHost::setSinkOverride(mpSink);
        // The lambda reads mFrames through this fixture, so the host must not call it once the
        // fixture is gone.
        FMODHost::setHostClock([this] { return double(mFrames) / 48000.0; });
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", mDir.path().c_str(), false));
        place("one.wav", encodeSound(std::vector<float>(4800, 1.0f), 48000, 1, SoundFileFormat::WavFloat));
        FMOD::Studio::BankContent bank;
        bank.buses = {{"bus:/SFX", "bus:/", 1.0f}};
        FMOD::Studio::BankEvent event;
        event.path = "event:/Test/One";
        event.bus = "bus:/SFX";
        event.loop = true;
        event.sounds = {{"build://one.wav", 1.0f}};
        bank.events = {event};
        place("Test.bank", bankBytes(bank));
        FMOD::Studio::BankContent other;
        other.buses = {{"bus:/VO", "bus:/", 1.0f}};
        place("Other.bank", bankBytes(other));
        place("Corrupt.bank", {'K', 'B', 'N', 'K', 9, 0, 0, 0});
        static char block[256];
        Snd::init(block, kBlockLength, 0);
        mpSystem = Snd::getSoundSystem();
        ASSERT_NE(mpSystem, nullptr);
    }
    // Runs even when a test left early on an ASSERT, so memory still held from fillMemoryTo is
    // given back here. The sound system goes before the file system it loads from.
    void TearDown() override
    {
        if (mHeld)
            FMOD::Memory::give(mHeld);
        Snd::shutdown();
        Kiv::VFS::destroyFileSystem();
        FMODHost::reset();
    }
    void place(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(Kiv::Testing::placeBuildFile(mDir, relative, bytes));
    }
    // Fills the mixer's memory up to `used` bytes in all.
    void fillMemoryTo(int64_t used)
    {
        // The target is a total, not an amount to add: with 1000 bytes in use and a target of 5000
        // it takes 4000. A target below the present use fails the test.
        const int64_t more = used - FMOD::Memory::current();
        ASSERT_GE(more, 0);
        ASSERT_TRUE(FMOD::Memory::take(more));
        mHeld += more;
    }
    void frame(float seconds = 512.0f / 48000.0f)
    {
        mFrames += uint64_t(seconds * 48000.0f);
        mpSystem->update(seconds);
    }
    uint16_t play(uint16_t sound)
    {
        return mpSystem->playSound(sound, false, {}, {}, 0.0f, 0.0f, 1.0f);
    }

    TempDir mDir;
    std::shared_ptr<MemoryAudioSink> mpSink;
    uint64_t mFrames = 0;
    int64_t mHeld = 0;
    Snd::SoundSystem* mpSystem = nullptr;
};

// Each kind of load is tried at the edge: with exactly kLoadReserveBytes free it succeeds, with
// one byte less it gives kInvalidId and leaves the pool's count as it was. Test.bank is loaded
// first because the event cases need it.
TEST_F(SoundPools, TheLoadGuardKeepsRoomFree)
{
    ASSERT_NE(mpSystem->loadBank("build://Test.bank", Snd::kBankLoadNormal), Snd::kInvalidId);
    enum What { kSound, kEvent, kBank };
    struct Case {
        What what;
        int64_t freeBytes;
        bool loads;
    };
    const Case cases[] = {
        {kSound, Snd::kLoadReserveBytes, true},
        {kSound, Snd::kLoadReserveBytes - 1, false},
        {kEvent, Snd::kLoadReserveBytes, true},
        {kEvent, Snd::kLoadReserveBytes - 1, false},
        {kBank, Snd::kLoadReserveBytes, true},
        {kBank, Snd::kLoadReserveBytes - 1, false},
    };
    for (const Case& c : cases) {
        fillMemoryTo(int64_t(kBlockLength) - c.freeBytes);
        uint16_t loaded = Snd::kInvalidId;
        uint32_t taken = 0, after = 0;
        switch (c.what) {
        case kSound:
            taken = mpSystem->mSounds.count();
            // A new name each time: a loaded one is found before the guard.
            loaded = mpSystem->loadSound(("build://one.wav?" + std::to_string(c.freeBytes)).c_str(), 3, false);
            after = mpSystem->mSounds.count();
            break;
        case kEvent:
            taken = mpSystem->mEventDescriptions.count();
            loaded = mpSystem->loadEvent("event:/Test/One");
            // Counted before the unload, or a successful load would not show. The unload lets the
            // next case start without this event.
            after = mpSystem->mEventDescriptions.count();
            mpSystem->unloadEvent(loaded);
            break;
        case kBank:
            taken = mpSystem->mBanks.count();
            loaded = mpSystem->loadBank("build://Other.bank", Snd::kBankLoadNormal);
            after = mpSystem->mBanks.count();
            mpSystem->unloadBank(loaded);
            break;
        }
        EXPECT_EQ(loaded != Snd::kInvalidId, c.loads) << c.what << " " << c.freeBytes;
        EXPECT_EQ(after, taken + (c.loads ? 1u : 0u)) << c.what << ": a refused load keeps no slot";
        // The fill must go before the next case: the third case's target is one byte below the
        // second's, which fillMemoryTo would reject. Zeroing mHeld keeps TearDown from giving the
        // bytes twice.
        FMOD::Memory::give(mHeld);
        mHeld = 0;
        frame();
    }
}

// A start is refused once the mixer's use reaches 82 percent of the block. A plain sound still
// hands out a channel, which counts as playing but has no mpChannel; an event gives kInvalidId and
// no instance.
TEST_F(SoundPools, TheStartGuardLeavesChannelsSilentAndRefusesEvents)
{
    ASSERT_NE(mpSystem->loadBank("build://Test.bank", Snd::kBankLoadNormal), Snd::kInvalidId);
    const uint16_t event = mpSystem->loadEvent("event:/Test/One");
    ASSERT_NE(event, Snd::kInvalidId);
    const uint16_t sound = mpSystem->loadSound("build://one.wav", 3, false);
    ASSERT_NE(sound, Snd::kInvalidId);
    // Lets the sound's open finish, so that a null mpChannel below comes from the guard and not
    // from a channel still waiting.
    frame();
    // The float arithmetic matters: the exact product is 47290777.6, but floats of this size are 4
    // apart, so the result is 47290776. In double the edge would move by one byte.
    const int32_t limit = int32_t(float(kBlockLength) * 0.82f);
    ASSERT_EQ(limit, 47290776);
    struct Case {
        bool event;
        int64_t used;
        bool starts;
    };
    for (const Case c : {Case{false, limit - 1, true}, Case{false, limit, false}, Case{true, limit - 1, true},
             Case{true, limit, false}}) {
        fillMemoryTo(c.used);
        if (c.event) {
            const uint16_t instance = mpSystem->playEvent(event, false, {}, 1.0f);
            EXPECT_EQ(instance != Snd::kInvalidId, c.starts) << c.used;
            EXPECT_EQ(mpSystem->mEventInstances.count(), c.starts ? 1u : 0u) << "a refused start keeps no slot";
            mpSystem->stopEvent(instance);
        } else {
            const uint16_t channel = play(sound);
            ASSERT_NE(channel, Snd::kInvalidId) << "a channel is handed out either way";
            EXPECT_EQ(mpSystem->channel(channel)->mpChannel != nullptr, c.starts) << c.used;
            EXPECT_TRUE(mpSystem->isSoundPlaying(channel));
            mpSystem->stopSound(channel);
        }
        FMOD::Memory::give(mHeld);
        mHeld = 0;
        frame();
    }
}

// The clock passes 1, 2, 2.5, 4, 4.25 and 14.25 s. These values are exact in float, which the
// check at 4 s needs, since a sample unloads only when idle for more than that.
TEST_F(SoundPools, IdleSoundsUnloadByTheirLastUse)
{
    const uint16_t atZero = mpSystem->loadSound("build://one.wav", 3, false);
    const uint16_t never = mpSystem->loadSound("build://never.wav", 3, false);
    const uint16_t stream = mpSystem->loadSound("build://one.wav", 4, true);
    ASSERT_NE(atZero, Snd::kInvalidId);
    ASSERT_NE(never, Snd::kInvalidId);
    ASSERT_NE(stream, Snd::kInvalidId);
    // Played at clock 0, stopped at once.
    mpSystem->stopSound(play(atZero));
    frame(1.0f);
    const uint16_t streamed = play(stream);
    frame(1.0f);
    EXPECT_NE(mpSystem->sound(stream)->mpSound, nullptr) << "a stream stays while it plays";
    mpSystem->stopSound(streamed);
    frame(0.5f);
    EXPECT_EQ(mpSystem->sound(stream), nullptr) << "a stream goes in the first update after its last stop";
    ASSERT_NE(mpSystem->sound(atZero), nullptr) << "2.5 s idle";
    frame(1.5f);
    ASSERT_NE(mpSystem->sound(atZero), nullptr) << "4 s idle is not more than 4 s";
    frame(0.25f);
    EXPECT_EQ(mpSystem->sound(atZero), nullptr) << "a sample played at clock 0 unloads";
    frame(10.0f);
    EXPECT_NE(mpSystem->sound(never), nullptr) << "a sound never played stays loaded";
    EXPECT_EQ(mpSystem->mSounds.count(), 1u);
}

// The update brings the failed open to light: the channel stops waiting and gives up its sound and
// its use of the record, yet the handle stays valid until stopSound. The caller stops it like any
// other channel.
TEST_F(SoundPools, ChannelsOfASoundWhoseOpenFailsStaySilentAndHandedOut)
{
    const uint16_t missing = mpSystem->loadSound("build://missing.wav", 3, false);
    ASSERT_NE(missing, Snd::kInvalidId) << "the open fails later";
    const uint16_t first = play(missing);
    ASSERT_NE(first, Snd::kInvalidId);
    EXPECT_TRUE(mpSystem->isWaiting(first));
    frame();
    EXPECT_FALSE(mpSystem->isWaiting(first));
    ASSERT_NE(mpSystem->channel(first), nullptr) << "still handed out";
    EXPECT_EQ(mpSystem->channel(first)->mpSound, nullptr);
    EXPECT_EQ(mpSystem->channel(first)->mpChannel, nullptr);
    EXPECT_TRUE(mpSystem->isSoundPlaying(first));
    EXPECT_EQ(mpSystem->sound(missing)->mUseCount, 0);
    mpSystem->stopSound(first);
    EXPECT_EQ(mpSystem->channel(first), nullptr);
}

// Here the second play finds the failure before the system's update does. It has to detach the
// waiting channel as the record goes, or that channel would point at a record the pool can hand
// out again.
TEST_F(SoundPools, APlayAfterAFailedOpenLetsTheWaitingChannelsGo)
{
    const uint16_t missing = mpSystem->loadSound("build://missing.wav", 3, false);
    const uint16_t waiting = play(missing);
    ASSERT_TRUE(mpSystem->isWaiting(waiting));
    // A mixer step outside the sound system's update publishes the failure.
    mpSystem->mpStudio->update();
    EXPECT_EQ(play(missing), Snd::kInvalidId);
    EXPECT_EQ(mpSystem->sound(missing), nullptr) << "the record went";
    ASSERT_NE(mpSystem->channel(waiting), nullptr) << "the waiting channel stays handed out";
    EXPECT_EQ(mpSystem->channel(waiting)->mpSound, nullptr) << "and no longer points at the returned record";
    EXPECT_FALSE(mpSystem->isWaiting(waiting));
    EXPECT_TRUE(mpSystem->isSoundPlaying(waiting));
    frame();
    mpSystem->stopSound(waiting);
    EXPECT_EQ(mpSystem->mChannels.count(), 0u);
}

TEST_F(SoundPools, BanksLoadLateOrGoWhenTheyFail)
{
    const uint16_t good = mpSystem->loadBank("build://Test.bank", Snd::kBankLoadNonBlocking);
    const uint16_t corrupt = mpSystem->loadBank("build://Corrupt.bank", Snd::kBankLoadNonBlocking);
    const uint16_t other = mpSystem->loadBank("build://Other.bank", Snd::kBankLoadNonBlocking);
    ASSERT_NE(good, Snd::kInvalidId);
    ASSERT_NE(corrupt, Snd::kInvalidId);
    ASSERT_NE(other, Snd::kInvalidId);
    // The same path gives the same handle and raises mReferences, even while the bank is still
    // loading, so this load needs an unloadBank of its own.
    EXPECT_EQ(mpSystem->loadBank("build://Test.bank", Snd::kBankLoadNonBlocking), good);
    EXPECT_EQ(mpSystem->bank(good)->mReferences, 2);
    // Starts as ERROR, so a getLoadingState that writes nothing fails the check below.
    FMOD::Studio::FMOD_STUDIO_LOADING_STATE state = FMOD::Studio::FMOD_STUDIO_LOADING_STATE_ERROR;
    mpSystem->bank(good)->mpBank->getLoadingState(&state);
    EXPECT_EQ(state, FMOD::Studio::FMOD_STUDIO_LOADING_STATE_LOADING);
    EXPECT_FALSE(mpSystem->bank(good)->mbLoaded);
    frame();
    EXPECT_TRUE(mpSystem->bank(good)->mbLoaded);
    EXPECT_TRUE(mpSystem->bank(other)->mbLoaded);
    EXPECT_EQ(mpSystem->bank(corrupt), nullptr) << "the failed bank is unloaded and its slot returned";
    EXPECT_EQ(mpSystem->mBanks.count(), 2u);
    const std::vector<Snd::BankEntry*> loaded = {mpSystem->bank(good), mpSystem->bank(other)};
    EXPECT_EQ(mpSystem->mLoadedBanks, loaded) << "the last record moved into its place";
    // The slot comes back only after every other free one.
    EXPECT_EQ(mpSystem->loadBank("build://Corrupt.bank", Snd::kBankLoadNonBlocking), 3);
    mpSystem->unloadBank(good);
    EXPECT_NE(mpSystem->bank(good), nullptr) << "one reference is left";
    mpSystem->unloadBank(good);
    EXPECT_EQ(mpSystem->bank(good), nullptr);
    EXPECT_EQ(mpSystem->loadEvent("event:/Test/One"), Snd::kInvalidId) << "its events went with it";
}

// Steps through Snd::update instead of frame, so mFrames and the host clock stand still while
// mClock moves.
TEST_F(SoundPools, TheFrameUpdateRunsTheSystemUnlessSuspended)
{
    const uint16_t sound = mpSystem->loadSound("build://one.wav", 3, false);
    mpSystem->stopSound(play(sound));
    Snd::update(2.0f);
    EXPECT_FLOAT_EQ(mpSystem->mClock, 2.0f);
    Snd::suspend();
    Snd::update(5.0f);
    EXPECT_FLOAT_EQ(mpSystem->mClock, 2.0f) << "the clock holds while suspended";
    EXPECT_NE(mpSystem->sound(sound), nullptr);
    Snd::resume();
    // The clock reaches 2 + 2.5 = 4.5 s, past the 4 s limit. Had the suspended 5 s counted, the
    // sound would have been idle for 7 s and gone before the resume.
    Snd::update(2.5f);
    EXPECT_EQ(mpSystem->sound(sound), nullptr) << "idle more than 4 s of frames";
}

} // namespace
