/*
 * Runs the mixer one block at a time on a clock the test moves, then compares the samples in the
 * sink with values worked out from the source. Most tests encode samples into an in-memory file,
 * create a sound, play it, advance and read the sink by frame number. Loops over cases call
 * TearDown and SetUp themselves where frame numbers must count from 0 again. Where source, gain
 * and sum are exact in binary the comparison is exact; panning and lossy formats get a tolerance.
 * Decoder tests also call decodeAll or SoundDecoder without playing anything.
 */
#include "Platform/FMOD/Tests/MixerFixture.h"

#include "KivVFS/UrlText.h"
#include "Platform/FMOD/FMODMemory.h"
#include "Platform/FMOD/SoundDecoder.h"
#include "Testing/SourceTree.h"

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace Kiv::Platform::FMOD::Tests {

using Kiv::Testing::encodeSound;
using Kiv::Testing::sineSamples;
using Kiv::Testing::SoundFileFormat;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Float samples go into the file unrounded, so sink samples can be compared with ASSERT_EQ. The
// format also carries values past full scale, infinities and NaN, which the clipping test needs.
std::vector<uint8_t> floatWav(const std::vector<float>& samples, uint16_t channels, uint32_t rate = 48000)
{
    return encodeSound(samples, rate, channels, SoundFileFormat::WavFloat);
}

// One value per frame, so the result is a mono source; for more channels the count would have to
// be multiplied.
std::vector<float> constantSamples(float value, uint32_t frames)
{
    return std::vector<float>(frames, value);
}

// Each frame its own value, so a position error shows.
std::vector<float> rampSamples(uint32_t frames)
{
    std::vector<float> out(frames);
    // Values climb from -0.5 in steps of 1/4096 and start over at frame 4096. Each is exact in a
    // float, so gains of 0.5 or sums of two ramps add no rounding.
    for (uint32_t i = 0; i < frames; ++i)
        out[i] = float(i % 4096) / 4096.0f - 0.5f;
    return out;
}

// `begin` and `end` index samples, not frames, and `end` is exclusive. A stride of 2 measures the
// left channel of interleaved stereo. An empty range gives 0 instead of dividing by zero.
double rms(const std::vector<float>& samples, size_t begin, size_t end, size_t stride = 1)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = begin; i < end; i += stride, ++n)
        sum += double(samples[i]) * double(samples[i]);
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

// The samples libsndfile's own float reads give for a file in memory,
// interleaved as the file holds them; empty when it opens no sound.
std::vector<float> libraryFloats(const std::vector<uint8_t>& bytes, int& channels)
{
    // libsndfile reaches the bytes through plain function pointers, so the lambdas below capture
    // nothing and get this state through the `user` pointer. It must outlive the open file.
    struct Reader {
        const std::vector<uint8_t>* mpBytes;
        sf_count_t mAt = 0;
    } reader{&bytes};
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) { return sf_count_t(static_cast<Reader*>(user)->mpBytes->size()); };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        auto* r = static_cast<Reader*>(user);
        const sf_count_t size = sf_count_t(r->mpBytes->size());
        const sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? r->mAt + offset : size + offset;
        // Clamping keeps the position within 0..size, so the remaining count in `read` cannot be
        // negative. In a file of 100 bytes, seeking to 150 lands on 100 and the next read returns
        // 0.
        r->mAt = std::clamp<sf_count_t>(to, 0, size);
        return r->mAt;
    };
    io.read = [](void* buffer, sf_count_t count, void* user) {
        auto* r = static_cast<Reader*>(user);
        const sf_count_t n = std::min(count, sf_count_t(r->mpBytes->size()) - r->mAt);
        std::memcpy(buffer, r->mpBytes->data() + r->mAt, size_t(n));
        r->mAt += n;
        return n;
    };
    io.write = [](const void*, sf_count_t, void*) { return sf_count_t(0); };
    io.tell = [](void* user) { return static_cast<Reader*>(user)->mAt; };
    // libsndfile expects the format field to be zero when it opens a file for reading, hence the
    // cleared record.
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (!file)
        return {};
    // Set only once the file has opened. A caller that starts with 0 can tell a failed open from
    // the unchanged count.
    channels = info.channels;
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_float(file, samples.data(), info.frames);
    // The read counts frames and may stop short of the header's number, so the buffer shrinks to
    // what arrived; a negative count becomes 0.
    samples.resize(size_t(std::max<sf_count_t>(got, 0)) * size_t(info.channels));
    sf_close(file);
    return samples;
}

// File-wide because the callback is a plain function with no test object. Tests that count ends
// set this to 0 before they advance.
int sEndCalls = 0;
ChannelControl* sEndedControl = nullptr;

// Counts end notifications only and passes over other callback types, so unrelated events cannot
// disturb the expected count.
FMOD_RESULT countEnd(ChannelControl* control, FMOD_CHANNELCONTROL_TYPE, FMOD_CHANNELCONTROL_CALLBACK_TYPE type, void*, void*)
{
    if (type == FMOD_CHANNELCONTROL_CALLBACK_END) {
        ++sEndCalls;
        sEndedControl = control;
    }
    return FMOD_OK;
}

class MixerTest : public MixerFixture {
protected:
    // After the fixture is down the memory settings go back to no pool and length 0, so the 256
    // KiB budget one test sets does not limit the tests after it.
    void TearDown() override
    {
        MixerFixture::TearDown();
        Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL);
    }
};

} // namespace

TEST_F(MixerTest, VolumeScalesEverySampleAndPeaksAtTheVolume)
{
    // At 48 kHz a 1000 Hz period is 48 frames, so the crest can fall exactly on a frame and the
    // peak is checked without a tolerance.
    const std::vector<float> tone = sineSamples(1000.0, 1.0f, 48000, 2, 4800);
    Sound* sound = create("tone.wav", floatWav(tone, 2), FMOD_2D | FMOD_LOOP_OFF);
    // Starting paused lets the volume be in place before the first frame is mixed.
    Channel* channel = play(sound, nullptr, true);
    ASSERT_EQ(channel->setVolume(0.5f), FMOD_OK);
    ASSERT_EQ(channel->setPaused(false), FMOD_OK);
    advanceBlocks(10);
    ASSERT_EQ(mpSink->framesWritten(), 10u * kBlock);
    float peak = 0.0f;
    for (size_t f = 0; f < 4800; ++f) {
        ASSERT_EQ(mpSink->left(f), tone[f * 2] * 0.5f) << f;
        ASSERT_EQ(mpSink->right(f), tone[f * 2 + 1] * 0.5f) << f;
        peak = std::max(peak, std::fabs(mpSink->left(f)));
    }
    EXPECT_EQ(peak, 0.5f);
    // Ten blocks are 5120 frames and the tone fills 4800 of them, so the last 320 must be silent.
    for (size_t f = 4800; f < 10 * kBlock; ++f)
        ASSERT_EQ(mpSink->left(f), 0.0f) << f;
}

// Two channels of constant sources summed past full scale reach the sink
// clipped to it; a source that is not a number reaches it as silence.
TEST_F(MixerTest, MixBeyondFullScaleReachesTheSinkClipped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float first;
        float second;
        float volume;
        float expected;
    };
    // Clipping acts on the sum after volume: 0.8 + 0.8 = 1.6 gives 1, and 0.4 * 4 = 1.6 does too.
    // NaN plus 0.5 is NaN, so the whole mixed frame becomes 0 and the other channel's 0.5 is not
    // kept.
    const Case cases[] = {
        {"within full scale", 0.25f, 0.5f, 1.0f, 0.75f},
        {"exactly full scale", 0.5f, 0.5f, 1.0f, 1.0f},
        {"over, positive", 0.8f, 0.8f, 1.0f, 1.0f},
        {"over, negative", -0.8f, -0.9f, 1.0f, -1.0f},
        {"over through a volume above 1", 0.4f, 0.0f, 4.0f, 1.0f},
        {"infinite source", inf, 0.1f, 1.0f, 1.0f},
        {"not a number", nan, 0.5f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new mixer and sink, so its frame numbers count from 0 and channels of
        // the previous case cannot add to the sum.
        TearDown();
        SetUp();
        Sound* first = create("first.wav", floatWav(constantSamples(c.first, 2 * kBlock), 1), FMOD_2D | FMOD_LOOP_OFF);
        Sound* second = create("second.wav", floatWav(constantSamples(c.second, 2 * kBlock), 1), FMOD_2D | FMOD_LOOP_OFF);
        Channel* channel = play(first, nullptr, true);
        ASSERT_EQ(channel->setVolume(c.volume), FMOD_OK);
        ASSERT_EQ(channel->setPaused(false), FMOD_OK);
        play(second);
        advanceBlocks(2);
        ASSERT_EQ(mpSink->framesWritten(), 2u * kBlock);
        // Past the volume ramp's first frames.
        for (size_t f = kBlock; f < 2 * kBlock; f += 61) {
            ASSERT_EQ(mpSink->left(f), c.expected) << f;
            ASSERT_EQ(mpSink->right(f), c.expected) << f;
        }
    }
}

// The start is inclusive and the end exclusive: with an end of 777, frame 776 still sounds and
// frame 777 is silent. An end of 0 means no end.
TEST_F(MixerTest, DelayStartsAndEndsAtTheExactClock)
{
    struct Case {
        uint64_t start;
        uint64_t end;
    };
    // 1300 lies 276 frames into the third block and 777 lies 265 frames into the second, so a
    // start or end rounded to a block edge would fail. 512 covers a start exactly on an edge.
    for (const Case& c : {Case{1300, 0}, Case{512, 2000}, Case{0, 777}}) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " end " << c.end);
        TearDown();
        SetUp();
        Sound* sound = create("one.wav", floatWav(constantSamples(1.0f, 48000), 1), FMOD_2D | FMOD_LOOP_OFF);
        Channel* channel = play(sound, nullptr, true);
        ASSERT_EQ(channel->setDelay(c.start, c.end, true), FMOD_OK);
        ASSERT_EQ(channel->setPaused(false), FMOD_OK);
        advanceBlocks(6);
        const size_t total = mpSink->framesWritten();
        // `total` stands for "nothing heard yet": it keeps the search going and can equal no
        // expected start, since six blocks are 3072 frames.
        size_t first = total;
        for (size_t f = 0; f < total && first == total; ++f) {
            if (mpSink->left(f) != 0.0f)
                first = f;
        }
        EXPECT_EQ(first, c.start);
        EXPECT_EQ(mpSink->left(c.start), 1.0f);
        if (c.end != 0) {
            EXPECT_EQ(mpSink->left(c.end - 1), 1.0f);
            EXPECT_EQ(mpSink->left(c.end), 0.0f);
            bool playing = true;
            // The result is not checked here; the call writes false to `playing` even when the
            // handle has stopped being valid.
            channel->isPlaying(&playing);
            EXPECT_FALSE(playing) << "the end of the delay stops the channel";
        }
    }
}

TEST_F(MixerTest, FadePointsRampLinearlyBetweenPointsAndHoldOutside)
{
    Sound* sound = create("one.wav", floatWav(constantSamples(1.0f, 48000), 1), FMOD_2D | FMOD_LOOP_OFF);
    Channel* channel = play(sound);
    // The channel starts at clock 0, so clocks equal sink frames. The ramp runs from the second
    // block into the sixth: frame 2000 is halfway and gives 0.5, frame 2500 is three quarters
    // along and gives 0.25.
    ASSERT_EQ(channel->addFadePoint(1000, 1.0f), FMOD_OK);
    ASSERT_EQ(channel->addFadePoint(3000, 0.0f), FMOD_OK);
    advanceBlocks(8);
    EXPECT_EQ(mpSink->left(500), 1.0f);
    EXPECT_EQ(mpSink->left(1000), 1.0f);
    EXPECT_EQ(mpSink->left(2000), 0.5f);
    EXPECT_EQ(mpSink->left(2500), 0.25f);
    EXPECT_EQ(mpSink->left(3000), 0.0f);
    EXPECT_EQ(mpSink->left(4000), 0.0f);
}

TEST_F(MixerTest, FadePointRampStartsFromTheCurrentLevel)
{
    Sound* sound = create("one.wav", floatWav(constantSamples(1.0f, 48000), 1), FMOD_2D | FMOD_LOOP_OFF);
    play(sound);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(mpSystem->getMasterChannelGroup(&master), FMOD_OK);
    advanceBlocks(2);
    uint64_t now = 0;
    // Fade clocks are on the parent's clock, so it is read through the second argument, for the
    // master group as well.
    ASSERT_EQ(master->getDSPClock(nullptr, &now), FMOD_OK);
    ASSERT_EQ(now, 2u * kBlock);
    // With `now` at 1024 the ramp ends at 3072. Halfway, at 2048, the level is 1 + (0.25 - 1) *
    // 0.5 = 0.625. The six blocks run to 4096, which leaves room to check that the level holds.
    ASSERT_EQ(master->setFadePointRamp(now + 2048, 0.25f), FMOD_OK);
    advanceBlocks(6);
    EXPECT_EQ(mpSink->left(now), 1.0f);
    EXPECT_EQ(mpSink->left(now + 1024), 0.625f);
    EXPECT_EQ(mpSink->left(now + 2048), 0.25f);
    EXPECT_EQ(mpSink->left(now + 2500), 0.25f);
    // A clock at or before now sets the level at once.
    ASSERT_EQ(master->getDSPClock(nullptr, &now), FMOD_OK);
    // `now` is 4096 here and the target clock 3996 has passed, so there is no ramp: the whole next
    // block is at 0.75.
    ASSERT_EQ(master->setFadePointRamp(now - 100, 0.75f), FMOD_OK);
    advanceBlocks(1);
    EXPECT_EQ(mpSink->left(now), 0.75f);
    EXPECT_EQ(mpSink->left(now + kBlock - 1), 0.75f);
}

TEST_F(MixerTest, VolumeRampMovesOverSixtyFourFrames)
{
    Sound* sound = create("one.wav", floatWav(constantSamples(1.0f, 48000), 1), FMOD_2D | FMOD_LOOP_OFF);
    Channel* channel = play(sound);
    ASSERT_EQ(channel->setVolumeRamp(true), FMOD_OK);
    advanceBlocks(1);
    ASSERT_EQ(channel->setVolume(0.0f), FMOD_OK);
    advanceBlocks(1);
    // The old volume holds to the end of the first block. In the next, frame k has 1 - (k + 1) /
    // 64, so frame 31 is at 0.5 and frame 63 reaches 0.
    EXPECT_EQ(mpSink->left(kBlock - 1), 1.0f);
    EXPECT_EQ(mpSink->left(kBlock + 31), 0.5f);
    EXPECT_EQ(mpSink->left(kBlock + 63), 0.0f);
    // Off: the next frame has the new volume.
    ASSERT_EQ(channel->setVolumeRamp(false), FMOD_OK);
    ASSERT_EQ(channel->setVolume(0.25f), FMOD_OK);
    advanceBlocks(1);
    EXPECT_EQ(mpSink->left(2 * kBlock), 0.25f);
}

TEST_F(MixerTest, EndCallbackRunsInTheUpdateThatMixesTheLastFrame)
{
    struct Case {
        uint32_t frames;
        int endUpdate; // 1-based
    };
    // 1500 frames end inside the third block. 1536 fill it exactly and must still end in update 3,
    // not one later, while the single extra frame of 1537 needs update 4.
    for (const Case& c : {Case{1500, 3}, Case{1536, 3}, Case{1537, 4}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames");
        TearDown();
        SetUp();
        Sound* sound = create("one.wav", floatWav(constantSamples(1.0f, c.frames), 1), FMOD_2D | FMOD_LOOP_OFF);
        Channel* channel = play(sound);
        int marker = 0;
        ASSERT_EQ(channel->setUserData(&marker), FMOD_OK);
        ASSERT_EQ(channel->setCallback(countEnd), FMOD_OK);
        sEndCalls = 0;
        for (int update = 1; update <= 5; ++update) {
            advanceBlocks(1);
            // The count is cumulative, so this catches a callback that comes early as well as one
            // that runs twice.
            EXPECT_EQ(sEndCalls, update >= c.endUpdate ? 1 : 0) << "update " << update;
        }
        // Only the pointer's value is compared; by now the handle no longer answers calls. The
        // cast gives the base pointer that the callback received.
        EXPECT_EQ(sEndedControl, static_cast<ChannelControl*>(channel));
        bool playing = true;
        // `playing` starts true, so the check below proves that the failing call still writes
        // false.
        EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
        EXPECT_FALSE(playing);
        EXPECT_EQ(channel->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);
    }
}

TEST_F(MixerTest, StopEndsAtOnceAndItsCallbackRunsInTheNextUpdate)
{
    Sound* sound = create("one.wav", floatWav(constantSamples(1.0f, 48000), 1), FMOD_2D | FMOD_LOOP_OFF);
    Channel* channel = play(sound);
    ASSERT_EQ(channel->setCallback(countEnd), FMOD_OK);
    sEndCalls = 0;
    advanceBlocks(1);
    ASSERT_EQ(channel->stop(), FMOD_OK);
    bool playing = true;
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    // stop() itself must not call back: the channel already reports not playing while the callback
    // waits for the next update.
    EXPECT_EQ(sEndCalls, 0);
    advanceBlocks(1);
    EXPECT_EQ(sEndCalls, 1);
    EXPECT_EQ(mpSink->left(kBlock), 0.0f);
    // A later channel in the same slot does not answer for the old handle.
    Channel* next = play(sound);
    EXPECT_NE(next, channel);
    // The old handle has to fail here without touching the new channel, which the isPlaying call
    // below confirms. `playing` was false before it, so true must come from that call.
    EXPECT_EQ(channel->stop(), FMOD_ERR_INVALID_HANDLE);
    next->isPlaying(&playing);
    EXPECT_TRUE(playing);
}

TEST_F(MixerTest, GroupGainsMultiplyAndMuteAndPauseActOnChildren)
{
    struct Case {
        const char* name;
        float outer;
        float inner;
        float channel;
        bool muteOuter;
        bool pauseOuter;
    };
    const Case cases[] = {
        {"product", 0.5f, 0.5f, 0.8f, false, false},
        {"one level", 1.0f, 0.3f, 1.0f, false, false},
        {"muted above", 1.0f, 1.0f, 1.0f, true, false},
        {"paused above", 1.0f, 1.0f, 1.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ChannelGroup* outer = nullptr;
        ChannelGroup* inner = nullptr;
        ASSERT_EQ(mpSystem->createChannelGroup("outer", &outer), FMOD_OK);
        ASSERT_EQ(mpSystem->createChannelGroup("inner", &inner), FMOD_OK);
        ASSERT_EQ(outer->addGroup(inner, true), FMOD_OK);
        // `inner` already lies below `outer`, so this would close a loop in the tree. The refusal
        // must leave the parent as it was, which is checked next.
        EXPECT_EQ(inner->addGroup(outer, true), FMOD_ERR_INVALID_PARAM) << "no group goes below itself";
        ChannelGroup* parent = nullptr;
        ASSERT_EQ(inner->getParentGroup(&parent), FMOD_OK);
        EXPECT_EQ(parent, outer);
        outer->setVolume(c.outer);
        inner->setVolume(c.inner);
        outer->setMute(c.muteOuter);
        outer->setPaused(c.pauseOuter);
        Sound* sound = create("ramp.wav", floatWav(rampSamples(48000), 1), FMOD_2D | FMOD_LOOP_OFF);
        Channel* channel = play(sound, inner);
        channel->setVolume(c.channel);
        advanceBlocks(2);
        const std::vector<float> source = rampSamples(48000);
        // The product case is 0.5 * 0.5 * 0.8 = 0.2. Each case has at most one factor that is not
        // a power of two, so the exact comparison does not depend on the order in which the mixer
        // multiplies.
        const float gain = c.muteOuter || c.pauseOuter ? 0.0f : c.outer * c.inner * c.channel;
        for (size_t f = 0; f < 2 * kBlock; f += 97)
            ASSERT_EQ(mpSink->left(f), source[f] * gain) << f;
        uint32_t position = 1;
        channel->getPosition(&position, FMOD_TIMEUNIT_PCM);
        // Muting only silences: the muted channel still reaches frame 1024, while the paused one
        // stays at 0. Starting `position` at 1 makes an unwritten result fail in both cases.
        EXPECT_EQ(position, c.pauseOuter ? 0u : 2 * kBlock) << "a paused tree does not advance";
    }
}

TEST_F(MixerTest, DspClockCountsMixedFramesAndSuspendFreezesIt)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(mpSystem->createChannelGroup(nullptr, &group), FMOD_OK);
    // Both start at 1 so that the zeros and block counts below must have been written by the call.
    // The group's clock runs although nothing plays.
    uint64_t own = 1;
    uint64_t parent = 1;
    group->getDSPClock(&own, &parent);
    EXPECT_EQ(own, 0u);
    advance(1000);
    group->getDSPClock(&own, &parent);
    EXPECT_EQ(own, 512u) << "whole blocks only";
    EXPECT_EQ(parent, 512u);
    // The first advance left 488 of its 1000 frames over. With 100 more that is 588: one further
    // block, and 76 left.
    advance(100);
    group->getDSPClock(&own, nullptr);
    EXPECT_EQ(own, 1024u);
    EXPECT_EQ(mpSink->framesWritten(), 1024u);
    mpSystem->mixerSuspend();
    advance(48000);
    group->getDSPClock(&own, nullptr);
    EXPECT_EQ(own, 1024u);
    EXPECT_EQ(mpSink->framesWritten(), 1024u);
    mpSystem->mixerResume();
    // Runs an update without moving the clock. If the 48000 suspended frames were still owed, they
    // would be mixed here.
    advance(0);
    group->getDSPClock(&own, nullptr);
    EXPECT_EQ(own, 1024u) << "the suspended time is not caught up";
    advance(512);
    group->getDSPClock(&own, nullptr);
    EXPECT_EQ(own, 1536u);
}

TEST_F(MixerTest, DistanceGainFollowsTheThreeRanges)
{
    struct Case {
        float distance;
        float roll;
    };
    // With distances 1 and 10, the level between them is (10 - d) / 9: 5.5 gives 0.5 and 7.75
    // gives 0.25. Up to the minimum it stays at 1, and from the maximum on it is 0.
    const Case cases[] = {{0.5f, 1.0f}, {1.0f, 1.0f}, {5.5f, 0.5f}, {7.75f, 0.25f}, {10.0f, 0.0f}, {20.0f, 0.0f}};
    // Panning keeps the power constant, so a source straight ahead reaches each side at cos(45°),
    // about 0.707, and not at 0.5 or 1.
    const float centre = float(std::cos(kPi / 4.0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance);
        TearDown();
        SetUp();
        Sound* sound = create("one.wav", floatWav(constantSamples(1.0f, 48000), 1), FMOD_3D | FMOD_3D_LINEARROLLOFF);
        Channel* channel = play(sound, nullptr, true);
        const FMOD_VECTOR position{0.0f, 0.0f, c.distance};
        channel->set3DAttributes(&position, nullptr);
        channel->set3DMinMaxDistance(1.0f, 10.0f);
        channel->setPaused(false);
        advanceBlocks(1);
        EXPECT_FLOAT_EQ(mpSink->left(100), c.roll * centre);
        EXPECT_FLOAT_EQ(mpSink->right(100), c.roll * centre);
    }
}

TEST_F(MixerTest, TurningTheListenerMovesASourceFromTheCentreToOneSide)
{
    Sound* sound = create("one.wav", floatWav(constantSamples(1.0f, 48000), 1), FMOD_3D | FMOD_3D_LINEARROLLOFF);
    Channel* channel = play(sound, nullptr, true);
    const FMOD_VECTOR position{0.0f, 0.0f, 1.0f};
    channel->set3DAttributes(&position, nullptr);
    channel->setPaused(false);
    const FMOD_VECTOR origin{};
    const FMOD_VECTOR up{0.0f, 1.0f, 0.0f};
    const FMOD_VECTOR ahead{0.0f, 0.0f, 1.0f};
    mpSystem->set3DListenerAttributes(0, &origin, nullptr, &ahead, &up);
    advanceBlocks(1);
    EXPECT_FLOAT_EQ(mpSink->left(10), mpSink->right(10));
    // Facing +x (right-handed), +z is on the right.
    const FMOD_VECTOR turned{1.0f, 0.0f, 0.0f};
    mpSystem->set3DListenerAttributes(0, &origin, nullptr, &turned, &up);
    advanceBlocks(1);
    // A tolerance in float steps is almost nothing around zero, and the cosine of a rounded
    // quarter turn need not be exactly 0, so this side uses a fixed margin.
    EXPECT_NEAR(mpSink->left(kBlock + 10), 0.0f, 1e-6f);
    // With the source fully to one side, that side carries all the power: 1.0 where the centre
    // position gives about 0.707.
    EXPECT_FLOAT_EQ(mpSink->right(kBlock + 10), 1.0f);
    // And facing -x it is on the left.
    const FMOD_VECTOR back{-1.0f, 0.0f, 0.0f};
    mpSystem->set3DListenerAttributes(0, &origin, nullptr, &back, &up);
    advanceBlocks(1);
    EXPECT_FLOAT_EQ(mpSink->left(2 * kBlock + 10), 1.0f);
    EXPECT_NEAR(mpSink->right(2 * kBlock + 10), 0.0f, 1e-6f);
}

TEST_F(MixerTest, VirtualChannelKeepsItsPlaceAndResumesThere)
{
    const std::vector<float> source = rampSamples(48000);
    // The three modes cover a plain sample, a stream and a compressed sample; each has to keep its
    // place while silent.
    for (FMOD_MODE kind : {FMOD_MODE(0), FMOD_CREATESTREAM, FMOD_CREATECOMPRESSEDSAMPLE}) {
        SCOPED_TRACE(testing::Message() << "mode " << kind);
        TearDown();
        SetUp();
        Sound* sound = create("ramp.wav", floatWav(source, 1), FMOD_2D | FMOD_LOOP_OFF | kind);
        Channel* channel = play(sound);
        advanceBlocks(2);
        channel->setVolume(0.0f);
        advanceBlocks(3);
        bool isVirtual = false;
        channel->isVirtual(&isVirtual);
        EXPECT_TRUE(isVirtual);
        channel->setVolume(1.0f);
        advanceBlocks(2);
        for (size_t f = 0; f < 7 * kBlock; ++f) {
            // Blocks 0 and 1 sound, 2 to 4 are silent and 5 and 6 sound again. The channel comes
            // back at source frame 2560, where it would be had it been heard throughout, and not
            // at 1024 where it fell silent.
            const bool silent = f >= 2 * kBlock && f < 5 * kBlock;
            ASSERT_EQ(mpSink->left(f), silent ? 0.0f : source[f]) << f;
        }
    }
}

TEST_F(MixerTest, LoopingSoundWrapsWithoutAGap)
{
    // 700 is no multiple of 512, so the wraps at frames 700 and 1400 fall inside blocks and one
    // block has to join the end of the source to its start.
    const std::vector<float> source = rampSamples(700);
    Sound* sound = create("loop.wav", floatWav(source, 1), FMOD_2D | FMOD_LOOP_NORMAL);
    play(sound);
    advanceBlocks(4);
    for (size_t f = 0; f < 4 * kBlock; ++f)
        ASSERT_EQ(mpSink->left(f), source[f % 700]) << f;
}

TEST_F(MixerTest, OtherRatesConvertToTheMixRate)
{
    const std::vector<float> tone = sineSamples(440.0, 0.5f, 44100, 1, 44100);
    std::vector<float> decoded;
    int32_t rate = 0;
    ASSERT_TRUE(decodeAll(
        memorySource(std::make_shared<std::vector<uint8_t>>(floatWav(tone, 1, 44100))), decoded, &rate, nullptr));
    EXPECT_EQ(rate, 44100);
    // Source frames times mix rate over source rate: 48000 here. `decoded` is interleaved stereo,
    // so its size is halved, and one frame of rounding is allowed.
    const double expected = 44100.0 * 48000.0 / 44100.0;
    EXPECT_NEAR(double(decoded.size() / 2), expected, 1.0);
    const double sourceRms = rms(tone, 0, tone.size());
    EXPECT_NEAR(rms(decoded, 0, decoded.size(), 2) / sourceRms, 1.0, 0.01);

    // Played, the channel ends after the converted length.
    Sound* sound = create("tone44.wav", floatWav(tone, 1, 44100), FMOD_2D | FMOD_LOOP_OFF);
    uint32_t length = 0;
    ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
    // Length and default frequency are in the source's own terms: 44100 frames at 44100 Hz,
    // although 48000 frames are mixed.
    EXPECT_EQ(length, 44100u);
    float frequency = 0.0f;
    ASSERT_EQ(sound->getDefaults(&frequency, nullptr), FMOD_OK);
    EXPECT_EQ(frequency, 44100.0f);
    play(sound);
    advanceBlocks(100);
    // Playing has to give the very samples that decoding the whole file gives, so conversion block
    // by block may not differ from conversion in one go. 100 blocks are 51200 frames, enough to
    // pass the end.
    for (size_t f = 0; f < decoded.size() / 2; f += 101)
        ASSERT_EQ(mpSink->left(f), decoded[f * 2]) << f;
    EXPECT_EQ(mpSink->left(decoded.size() / 2 + 1), 0.0f);
}

TEST_F(MixerTest, ShippedEightKilohertzPartGrowsSixTimes)
{
    Kiv::Base::String hashed;
    ASSERT_TRUE(Kiv::VFS::hashedPath("build://Music/HomeLair_Main/lair_intro.ogg", hashed));
    const std::string path = Kiv::Testing::buildPath("Data") + "/" + hashed.substr(std::string("build://").size());
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    // The extra parentheses around the first iterator keep this line from being read as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Sound* sound = create("lair_intro.ogg", bytes, FMOD_LOWMEM | FMOD_CREATESTREAM | FMOD_2D | FMOD_LOOP_OFF);
    ASSERT_NE(sound, nullptr);
    uint32_t length = 0;
    float frequency = 0.0f;
    ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
    ASSERT_EQ(sound->getDefaults(&frequency, nullptr), FMOD_OK);
    EXPECT_EQ(frequency, 8000.0f);
    std::vector<float> decoded;
    ASSERT_TRUE(decodeAll(memorySource(std::make_shared<std::vector<uint8_t>>(bytes)), decoded));
    // 48000 / 8000 = 6, so each source frame must yield exactly six mixed frames; no rounding
    // margin is given.
    EXPECT_EQ(decoded.size() / 2, size_t(length) * 6);
}

TEST_F(MixerTest, WavOggAndMp3Decode)
{
    struct Case {
        const char* name;
        SoundFileFormat format;
        double rmsTolerance;
        uint32_t lengthSlack;
    };
    // The lossy formats get wider level tolerances. MP3 also gets slack in length, because it
    // stores whole frames and adds encoder delay and padding; a slack of 0 demands the exact
    // 24000.
    const Case cases[] = {
        {"pcm.wav", SoundFileFormat::WavPcm16, 0.001, 0},
        {"vorbis.ogg", SoundFileFormat::OggVorbis, 0.05, 0},
        {"layer3.mp3", SoundFileFormat::Mp3, 0.1, 4096},
    };
    const std::vector<float> tone = sineSamples(440.0, 0.5f, 48000, 1, 24000);
    const double sourceRms = rms(tone, 0, tone.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = encodeSound(tone, 48000, 1, c.format);
        ASSERT_FALSE(bytes.empty());
        // The suggested type is a hint only: the content decides.
        Sound* sound = create(c.name, bytes, FMOD_2D | FMOD_LOOP_OFF);
        ASSERT_NE(sound, nullptr);
        uint32_t length = 0;
        ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
        EXPECT_NEAR(double(length), 24000.0, double(c.lengthSlack));
        std::vector<float> decoded;
        ASSERT_TRUE(decodeAll(memorySource(std::make_shared<std::vector<uint8_t>>(bytes)), decoded));
        // Samples 4000 to 40000 are frames 2000 to 20000 of about 24000, which keeps codec delay
        // and padding at the ends out of the level.
        EXPECT_NEAR(rms(decoded, 4000, 40000, 2) / sourceRms, 1.0, c.rmsTolerance);
    }
}

// 16-bit WAV gives the samples libsndfile's float reads give, whole or
// streamed in blocks of any size, converted to the mix rate the same way:
// against a float WAV of those very samples.
TEST_F(MixerTest, SixteenBitWavDecodesAsTheLibraryReadsIt)
{
    struct Case {
        const char* name;
        uint16_t channels;
        uint32_t rate;
        size_t cutBytes; // taken off the end: a data chunk shorter than its header says
    };
    const Case cases[] = {
        {"mono", 1, 48000, 0},
        {"stereo", 2, 48000, 0},
        {"three channels", 3, 48000, 0},
        {"mono at 44.1 kHz", 1, 44100, 0},
        {"stereo cut mid-frame", 2, 48000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr uint32_t kFrames = 5000;
        std::vector<float> source(size_t(kFrames) * c.channels);
        // Every seventh sample has an amplitude of 1.2, past full scale. The comparison starts
        // from what libsndfile reads out of the encoded file, so it does not depend on what the
        // encoder does with those.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = std::sin(double(i) * 0.37) * (i % 7 == 0 ? 1.2 : 0.9) * (i % 2 ? 1.0 : -1.0);
        std::vector<uint8_t> pcm = encodeSound(source, c.rate, c.channels, SoundFileFormat::WavPcm16);
        ASSERT_GT(pcm.size(), c.cutBytes);
        // A 16-bit stereo frame is 4 bytes, so cutting 3 from 20000 bytes of data leaves 4999
        // whole frames and one stray byte.
        pcm.resize(pcm.size() - c.cutBytes);
        int channels = 0;
        const std::vector<float> library = libraryFloats(pcm, channels);
        ASSERT_EQ(channels, int(c.channels));
        ASSERT_FALSE(library.empty());

        // The expected samples pass through the same decoder as float, so rate conversion and
        // channel handling are alike on both sides and only the 16-bit reading can differ.
        std::vector<float> expected, whole;
        ASSERT_TRUE(decodeAll(memorySource(std::make_shared<std::vector<uint8_t>>(floatWav(library, c.channels, c.rate))),
            expected));
        ASSERT_TRUE(decodeAll(memorySource(std::make_shared<std::vector<uint8_t>>(pcm)), whole));
        EXPECT_EQ(whole, expected);
        // Only at the mix rate does one source frame match one output frame, so the 44.1 kHz case
        // stops at the comparison above.
        if (c.rate == 48000) {
            // The first channel, and the second or the first again.
            ASSERT_EQ(expected.size(), library.size() / c.channels * 2);
            for (size_t f = 0; f < expected.size() / 2; ++f) {
                ASSERT_EQ(expected[f * 2], library[f * c.channels]) << f;
                // Output is stereo whatever the source: mono goes to both sides, and of three
                // channels the third is not heard.
                ASSERT_EQ(expected[f * 2 + 1], library[f * c.channels + (c.channels > 1 ? 1 : 0)]) << f;
            }
        }

        std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(memorySource(std::make_shared<std::vector<uint8_t>>(pcm)));
        ASSERT_NE(decoder, nullptr);
        std::vector<float> streamed;
        // The first pass reads a newly opened decoder and the second a rewound one; both must give
        // identical samples, so no conversion state may survive the rewind.
        for (int pass = 0; pass < 2; ++pass) {
            streamed.clear();
            std::vector<float> block(333 * 2);
            // `read` counts frames, each two floats, and 0 ends the loop. At 48 kHz, 5000 frames
            // make 15 full blocks of 333 and a last one of 5, so a partial block is covered.
            for (uint32_t n = 0; (n = decoder->read(block.data(), 333)) > 0;)
                streamed.insert(streamed.end(), block.begin(), block.begin() + std::ptrdiff_t(n) * 2);
            EXPECT_TRUE(decoder->atEnd());
            EXPECT_EQ(streamed, expected) << "pass " << pass;
            ASSERT_TRUE(decoder->rewind());
        }
    }
}

// A stream opened either way plays from its first frame, and one never
// played lets its file go when released.
TEST_F(MixerTest, StreamsOpenedEitherWayPlayFromTheirFirstFrame)
{
    const std::vector<float> source = rampSamples(3000);
    fixtureFiles()["opened.wav"] = floatWav(source, 1);
    FMOD_CREATESOUNDEXINFO info;
    // createSound refuses a record whose size does not match, so this must be set before the call.
    info.cbsize = sizeof(info);
    for (FMOD_MODE mode : {FMOD_MODE(FMOD_CREATESTREAM), FMOD_MODE(FMOD_NONBLOCKING | FMOD_CREATESTREAM)}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        Sound* unplayed = nullptr;
        ASSERT_EQ(mpSystem->createSound("opened.wav", mode, &info, &unplayed), FMOD_OK);
        Sound* sound = nullptr;
        ASSERT_EQ(mpSystem->createSound("opened.wav", mode, &info, &sound), FMOD_OK);
        FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
        // A blocking open is ready at the first look and moves no clock. A non-blocking one gets
        // up to eight updates before the check below fails.
        for (int update = 0; update < 8 && state != FMOD_OPENSTATE_READY; ++update) {
            sound->getOpenState(&state);
            if (state != FMOD_OPENSTATE_READY)
                advance(kBlock);
        }
        ASSERT_EQ(state, FMOD_OPENSTATE_READY);
        unplayed->release();
        // The number of updates spent loading varies, so the frame at which the play starts is
        // taken from the clock. It matches the sink because whole blocks were advanced.
        const size_t start = size_t(mFrames);
        play(sound);
        advanceBlocks(4);
        for (size_t f = 0; f < 4 * kBlock; f += 3)
            ASSERT_EQ(mpSink->left(start + f), source[f]) << f;
        // Released while still playing: 2048 of its 3000 frames have been mixed.
        sound->release();
        advanceBlocks(1);
    }
}

TEST_F(MixerTest, OpenStatesOfBlockingAndNonBlockingOpens)
{
    fixtureFiles()["tone.wav"] = floatWav(constantSamples(0.5f, 4800), 1);
    // 300 equal bytes form no sound header, so this file is found but its content is refused.
    fixtureFiles()["noise.wav"] = std::vector<uint8_t>(300, 0x5A);
    FMOD_CREATESOUNDEXINFO info;
    info.cbsize = sizeof(info);
    struct Case {
        const char* name;
        FMOD_MODE mode;
        uint32_t loadUpdates;
        FMOD_RESULT result;
        // Read only for cases whose createSound returns FMOD_OK; the blocking failures leave the
        // loop before it.
        FMOD_OPENSTATE settled;
    };
    // A non-blocking create returns FMOD_OK and a sound even for a missing file, and the failure
    // shows later as the error state. A blocking create reports it at once and leaves the pointer
    // null.
    const Case cases[] = {
        {"tone.wav", FMOD_NONBLOCKING | FMOD_CREATESTREAM, 1, FMOD_OK, FMOD_OPENSTATE_READY},
        {"tone.wav", FMOD_NONBLOCKING | FMOD_CREATECOMPRESSEDSAMPLE, 3, FMOD_OK, FMOD_OPENSTATE_READY},
        {"tone.wav", FMOD_NONBLOCKING, 1, FMOD_OK, FMOD_OPENSTATE_READY},
        {"missing.wav", FMOD_NONBLOCKING | FMOD_CREATESTREAM, 1, FMOD_OK, FMOD_OPENSTATE_ERROR},
        {"noise.wav", FMOD_NONBLOCKING, 2, FMOD_OK, FMOD_OPENSTATE_ERROR},
        {"missing.wav", FMOD_CREATESTREAM, 1, FMOD_ERR_FILE_NOTFOUND, FMOD_OPENSTATE_ERROR},
        {"noise.wav", FMOD_DEFAULT, 1, FMOD_ERR_FORMAT, FMOD_OPENSTATE_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " mode " << c.mode);
        // Sets how many updates a non-blocking load takes, so it has to come before the sound is
        // created.
        ASSERT_TRUE(FMODHost::setValue("fmod_load_updates", std::to_string(c.loadUpdates)));
        Sound* sound = nullptr;
        ASSERT_EQ(mpSystem->createSound(c.name, c.mode, &info, &sound), c.result);
        if (c.result != FMOD_OK) {
            EXPECT_EQ(sound, nullptr);
            continue;
        }
        FMOD_OPENSTATE state = FMOD_OPENSTATE_READY;
        // The state must stay at loading, and playing must be refused, before each of these
        // updates; the state settles right after the last, neither sooner nor later.
        for (uint32_t update = 0; update < c.loadUpdates; ++update) {
            sound->getOpenState(&state);
            EXPECT_EQ(state, FMOD_OPENSTATE_LOADING) << "before update " << update + 1;
            Channel* channel = nullptr;
            EXPECT_EQ(mpSystem->playSound(sound, nullptr, false, &channel), FMOD_ERR_NOTREADY);
            advance(kBlock);
        }
        sound->getOpenState(&state);
        EXPECT_EQ(state, c.settled);
        sound->release();
    }
    // A record of another size is refused.
    FMOD_CREATESOUNDEXINFO wrong;
    wrong.cbsize = 100;
    Sound* sound = nullptr;
    EXPECT_EQ(mpSystem->createSound("tone.wav", FMOD_DEFAULT, &wrong, &sound), FMOD_ERR_INVALID_PARAM);
}

TEST_F(MixerTest, StreamPlaysDecodeFromFilesOfTheirOwn)
{
    const std::vector<float> source = rampSamples(6000);
    Sound* sound = create("stream.wav", floatWav(source, 1), FMOD_2D | FMOD_LOOP_OFF | FMOD_CREATESTREAM);
    play(sound);
    advanceBlocks(1);
    play(sound);
    advanceBlocks(3);
    for (size_t f = 0; f < 4 * kBlock; f += 7) {
        // The second play starts one block late, so frame 600 holds source[600] + source[88]. If
        // both plays shared one file position, each would skip the frames the other had read. The
        // sums stay within full scale, so clipping does not hide an error.
        const float expected = source[f] + (f >= kBlock ? source[f - kBlock] : 0.0f);
        ASSERT_EQ(mpSink->left(f), expected) << f;
    }
}

TEST_F(MixerTest, CreationsPastThePoolLengthFail)
{
    // The test object serves as the pool address though it is far smaller than 256 KiB. This
    // relies on the length acting as a budget and on nothing being written to that address.
    ASSERT_EQ(Memory_Initialize(this, 256 * 1024, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL), FMOD_OK);
    int32_t before = 0;
    Memory_GetStats(&before, nullptr, true);
    // 48,000 frames decode into 384,000 bytes: past the 256 KiB budget.
    fixtureFiles()["big.wav"] = floatWav(constantSamples(0.5f, 48000), 1);
    FMOD_CREATESOUNDEXINFO info;
    info.cbsize = sizeof(info);
    Sound* sound = nullptr;
    EXPECT_EQ(mpSystem->createSound("big.wav", FMOD_DEFAULT, &info, &sound), FMOD_ERR_MEMORY);
    int32_t after = 0;
    Memory_GetStats(&after, nullptr, true);
    EXPECT_EQ(after, before) << "a failed creation holds nothing";
    // As a stream it fits, and its play holds a stream buffer.
    ASSERT_EQ(mpSystem->createSound("big.wav", FMOD_CREATESTREAM, &info, &sound), FMOD_OK);
    play(sound);
    Memory_GetStats(&after, nullptr, true);
    // The stream is charged for its sound object, one channel object and one stream buffer, not
    // for the 384,000 decoded bytes, which is why it fits.
    EXPECT_EQ(after, before + Memory::kSoundObjectBytes + Memory::kChannelObjectBytes + Memory::kStreamBufferBytes);
    EXPECT_EQ(Memory_Initialize(this, 1000, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL), FMOD_ERR_INVALID_PARAM);
}

} // namespace Kiv::Platform::FMOD::Tests
