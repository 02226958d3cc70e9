// The sound layer's interface: handles and ids, lengths from WAV headers
// read under the names the mixer opens, events of loaded banks and their
// instances, volumes in quiet mode, reverb presets, parameters, the
// listener and the call record.
#include "KivSound/SoundLayer.h"

#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/WavWriter.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Sound;

namespace {

using Kiv::Testing::silentWav;

// Runs each test against a sound system of its own, over a file system held in memory. SetUp
// builds from the bottom up (file system, device with its files, mix clock, sound system) and
// TearDown takes them down in the opposite order. Quiet mode and call recording are switched back
// by hand.
class SoundLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        // Under the hashed names, where packed content keeps them and the
        // mixer's file callbacks look.
        auto* device = new Kiv::Testing::MemoryFileDevice("snd");
        const auto put = [device](const char* url, const std::vector<uint8_t>& bytes) {
            Kiv::Base::String hashed;
            ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
            device->putFile(std::string(hashed.c_str()).substr(6), bytes);
        };
        // The arguments are rate, channels, bytes per sample and frames: 4000 frames at 8000 a
        // second give the half second.
        put("snd://half.wav", silentWav(8000, 1, 2, 4000));     // 0.5 s
        put("snd://stereo.wav", silentWav(44100, 2, 2, 44100)); // 1 s
        // The length 16 is given because the text holds zero bytes; without it the string would
        // end after five characters. The header stops right after the fmt tag, before any chunk
        // size.
        const std::string broken("RIFF\x10\0\0\0WAVEfmt ", 16);
        put("snd://broken.wav", std::vector<uint8_t>(broken.begin(), broken.end()));
        const std::string ogg("OggS and more");
        put("snd://music.ogg", std::vector<uint8_t>(ogg.begin(), ogg.end()));
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
        // Made before init and released after shutdown, so the clock is there for the whole life
        // of the sound system.
        mpClock = std::make_unique<Kiv::Testing::LayerMixClock>();
        init(nullptr, 0, 0);
        setCallRecording(true);
        // Cleared after init, so a test that compares the whole record sees its own calls only.
        clearCallRecord();
    }
    void TearDown() override
    {
        // The bank lives in the running sound system, so it has to go before shutdown.
        mpBank.reset();
        shutdown();
        mpClock.reset();
        setQuietMode(false);
        setCallRecording(false);
        clearCallRecord();
        Kiv::VFS::destroyFileSystem();
    }
    // The test's fixture bank, made once the sound system runs.
    Kiv::Testing::FixtureSoundBank& bank()
    {
        // Made on first use, so tests without events do without a bank. Call this only between
        // init and shutdown, as the bank needs the running system.
        if (!mpBank)
            mpBank = std::make_unique<Kiv::Testing::FixtureSoundBank>();
        return *mpBank;
    }

    std::unique_ptr<Kiv::Testing::LayerMixClock> mpClock;
    std::unique_ptr<Kiv::Testing::FixtureSoundBank> mpBank;
};

// The length a sound's WAV header states, read under the name the mixer
// opens: a sound with a length is heard for that long, one the mixer cannot
// decode leaves its channel handed out, silent and playing until stopped.
TEST_F(SoundLayerTest, ASoundKnowsTheLengthItsHeaderStates)
{
    struct Case {
        const char* file;
        float length; // negative: none
    };
    const Case cases[] = {
        {"snd://half.wav", 0.5f},   {"snd://stereo.wav", 1.0f}, {"snd://broken.wav", -1.0f},
        {"snd://music.ogg", -1.0f}, {"snd://missing.wav", -1.0f},
    };
    Kiv::Testing::LogCapture log;
    for (const Case& c : cases) {
        // Loading gives an id even for the broken and the missing file; what is wrong with them
        // shows in the length and in playback.
        const uint16_t sound = loadSound(c.file, 3, 0);
        ASSERT_NE(sound, kNoSound) << c.file;
        // Asked before anything plays: the length comes from the header, not from the mixer.
        EXPECT_FLOAT_EQ(getSoundLength(sound), c.length) << c.file;
        const uint16_t handle = playSound(sound, 1.0f);
        ASSERT_NE(handle, kNoSound) << c.file;
        update(0.0f); // the open comes in
        EXPECT_TRUE(isSoundPlaying(handle)) << c.file;
        // Sixty steps of 1.25/60 s outlast the longest file, which is 1 s, so any sound with a
        // length must have ended by the check below.
        for (int i = 0; i < 60; ++i) // 1.25 s of mix
            update(1.25f / 60.0f);
        // The two WAV files with a length have ended here. The other three, at -1, still hold
        // their channel, and only the stopSound call ends them.
        EXPECT_EQ(isSoundPlaying(handle), c.length < 0.0f) << c.file;
        stopSound(handle);
        EXPECT_FALSE(isSoundPlaying(handle));
    }
    EXPECT_FLOAT_EQ(getSoundLength(kNoSound), -1.0f);
    EXPECT_TRUE(log.contains("Could not open file")) << "only the missing file is not found";
}

TEST_F(SoundLayerTest, IdsHandlesAndKindsFollowTheirRules)
{
    // Kinds 1 to 4 only; a sound of the same file is reused (whatever its
    // kind) unless a stream is asked, which is never shared.
    EXPECT_EQ(loadSound("snd://half.wav", 0, 0), kNoSound);
    // Kind 5 is the first one above the range and kind 0, above, the last one below it.
    EXPECT_EQ(loadSound("snd://half.wav", 5, 0), kNoSound);
    EXPECT_EQ(loadSound("", 3, 0), kNoSound);
    EXPECT_EQ(loadSound(nullptr, 3, 0), kNoSound);
    const uint16_t first = loadSound("snd://half.wav", 1, 0);
    EXPECT_EQ(loadSound("snd://half.wav", 1, 0), first);
    // The third argument asks for a stream. Two such loads of one file give two ids, and neither
    // is the shared one.
    const uint16_t stream = loadSound("snd://half.wav", 1, 1);
    EXPECT_NE(stream, first);
    EXPECT_NE(loadSound("snd://half.wav", 1, 1), stream);
    EXPECT_EQ(loadSound("snd://half.wav", 4, 0), first);
    // A URL that does not fit the record is not cut short into another name.
    const std::string longest = "snd://" + std::string(253, 'a');
    // Six characters of scheme and 253 of name make 259, which is still accepted; two more make
    // 261 and are refused.
    EXPECT_NE(loadSound(longest.c_str(), 3, 0), kNoSound) << longest.size();
    EXPECT_EQ(loadSound((longest + "bc").c_str(), 3, 0), kNoSound) << longest.size() + 2;

    // Events only from studio paths a loaded bank defines.
    bank().setEvent("event:/UI/Click", -1.0f);
    EXPECT_EQ(loadEvent("ui/click.wav", 0), kNoEvent);
    EXPECT_EQ(loadEvent(nullptr, 0), kNoEvent);
    EXPECT_EQ(loadEvent("event:/UI/Unknown", 0), kNoEvent) << "no bank defines it";
    const uint16_t event = loadEvent("event:/UI/Click", 0);
    ASSERT_NE(event, kNoEvent);
    EXPECT_EQ(loadEvent("event:/UI/Click", 0), event);
    EXPECT_EQ(isEventLoaded(kNoEvent), 3) << "the invalid handle";
    // Slots count from 0, so the number of slots is itself the first handle outside the pool.
    EXPECT_EQ(isEventLoaded(kEventInstanceSlots), 3) << "beyond the pool";

    // Invalid and unknown handles are ignored everywhere.
    EXPECT_EQ(playSound(kNoSound, 1.0f), kNoSound);
    EXPECT_EQ(playEvent(kNoEvent, 1.0f), kNoEvent);
    // No load returned 0x1234, and no play returned the 0x4321 below. The calls without a result
    // are here to show that they come back and leave the rest of the test undisturbed.
    EXPECT_EQ(playEvent3D(0x1234, {}, {}, {}, {}, 1.0f), kNoEvent);
    stopSound(kNoSound);
    stopEvent(0x4321);
    setSoundVolume(kNoSound, 0.5f);
    setEvent3DAttributes(kNoEvent, {1, 2, 3}, {}, {}, {});
    setEventParameter(kNoEvent, 0, 1.0f);
    EXPECT_FALSE(isSoundPlaying(kNoSound));
    EXPECT_FALSE(isEventPlaying(kNoEvent));
    EXPECT_EQ(getSoundVolume(kNoSound), -1.0f);

    // A looping event plays until stopped; stopping releases the instance.
    const uint16_t instance = playEvent3D(event, {1, 2, 3}, {}, {0, 0, 1}, {0, 1, 0}, 0.8f);
    ASSERT_NE(instance, kNoEvent);
    EXPECT_EQ(isEventLoaded(instance), 0) << "its samples come in with the next update";
    // 100 steps of 0.05 s are 5 s, which an event with a negative length has to survive.
    for (int i = 0; i < 100; ++i)
        update(0.05f);
    EXPECT_EQ(isEventLoaded(instance), 1);
    EXPECT_TRUE(isEventPlaying(instance));
    // The same number is asked of both pools: an event handle must not be taken for a sound handle
    // of equal value.
    EXPECT_FALSE(isSoundPlaying(instance)) << "sound and event handles are apart";
    Kiv::Math::Vector3 place{};
    ASSERT_TRUE(getPlayingPosition(instance, true, place));
    EXPECT_EQ(place.z, 3.0f);
    setEvent3DAttributes(instance, {4, 5, 6}, {}, {}, {});
    // The new place reads back at once, with no update in between.
    ASSERT_TRUE(getPlayingPosition(instance, true, place));
    EXPECT_EQ(place.x, 4.0f);
    stopEvent(instance);
    EXPECT_FALSE(isEventPlaying(instance));
}

// Events as the fixture bank makes them: heard for their length, looping
// until stopped, failing when their sound file is missing (the instance
// stops at once), held loading while the samples do not come in.
TEST_F(SoundLayerTest, BankEventsPlayTheirLengthOrReportTheirLoadState)
{
    // One event and what it must report at two moments. As loadState, 0 means the samples are
    // still coming in, 1 that they are there and 3 that they failed; 3 is also the answer for a
    // handle without an instance.
    struct Case {
        const char* path;
        float length;
        int32_t loadState;
        bool playingAfterAQuarter;
        bool playingAfterASecond;
    };
    const Case cases[] = {
        {"event:/UI/Short", 0.5f, 1, true, false},
        {"event:/UI/Loop", -1.0f, 1, true, true},
        {"event:/UI/Failed", 0.5f, 3, false, false},
    };
    for (const Case& c : cases) {
        bank().setEvent(c.path, c.length, c.loadState);
        const uint16_t event = loadEvent(c.path, 0);
        ASSERT_NE(event, kNoEvent) << c.path;
        const uint16_t instance = playEvent(event, 1.0f);
        ASSERT_NE(instance, kNoEvent) << c.path;
        // Even the event whose samples will fail counts as playing here, because the failure only
        // comes in with an update.
        EXPECT_TRUE(isEventPlaying(instance)) << c.path << ": starting";
        // 15 steps of 1/60 s are 0.25 s, half the length of the short event. The 45 steps further
        // down bring the total to 1 s, well past its end.
        for (int i = 0; i < 15; ++i)
            update(1.0f / 60.0f);
        EXPECT_EQ(isEventLoaded(instance), c.loadState) << c.path;
        EXPECT_EQ(isEventPlaying(instance), c.playingAfterAQuarter) << c.path;
        for (int i = 0; i < 45; ++i)
            update(1.0f / 60.0f);
        EXPECT_EQ(isEventPlaying(instance), c.playingAfterASecond) << c.path;
        stopEvent(instance);
        EXPECT_FALSE(isEventPlaying(instance));
        EXPECT_EQ(isEventLoaded(instance), 3) << "a stopped handle is no instance";
    }
}

// A load state of 0 holds every sample load of the test, so it has its own.
TEST_F(SoundLayerTest, HeldSamplesKeepAnEventLoadingAndStarting)
{
    // The event is only 0.1 s long and the loop runs 2 s, so it would have ended long ago if its
    // time ran while the samples are held.
    bank().setEvent("event:/UI/Held", 0.1f, 0);
    const uint16_t instance = playEvent(loadEvent("event:/UI/Held", 0), 1.0f);
    for (int i = 0; i < 120; ++i)
        update(1.0f / 60.0f);
    EXPECT_EQ(isEventLoaded(instance), 0);
    EXPECT_TRUE(isEventPlaying(instance)) << "still starting";
    stopEvent(instance);
}

// Covers two ways to an end: an event stays playable until as many unloads as loads have come, and
// a fading sound stops when its fade does.
TEST_F(SoundLayerTest, EventsAreCountedByTheirLoadsAndSoundsFadeOutThenStop)
{
    bank().setEvent("event:/UI/tap", 0.25f);
    const uint16_t event = loadEvent("event:/UI/tap", 0);
    EXPECT_EQ(loadEvent("event:/UI/tap", 0), event);
    // Two loads gave the same id, so this first unload leaves one.
    unloadEvent(event);
    const uint16_t played = playEvent(event, 1.0f);
    EXPECT_NE(played, kNoEvent) << "one load is left";
    stopEvent(played);
    unloadEvent(event);
    EXPECT_EQ(playEvent(event, 1.0f), kNoEvent) << "the last unload drops it";
    // One unload more than there were loads, then one of the invalid id: both must pass without
    // effect.
    unloadEvent(event);
    unloadEvent(kNoEvent);

    const uint16_t sound = playSound(loadSound("snd://stereo.wav", 3, 0), 1.0f); // 1 s
    fadeOutSound(sound, 1, 0.0f, 0.25f);
    // 0.2 s lies inside the fade of 0.25 s and the next 0.05 s completes it, while the file itself
    // would go on to 1 s.
    update(0.2f);
    EXPECT_TRUE(isSoundPlaying(sound));
    update(0.05f);
    EXPECT_FALSE(isSoundPlaying(sound)) << "stopped when the fade ends, before its length";
    const uint16_t other = playSound(loadSound("snd://stereo.wav", 3, 0), 1.0f);
    fadeOutSound(other, 1, 0.0f, 0.0f);
    EXPECT_FALSE(isSoundPlaying(other)) << "no time: at once";
    // No play returned this handle; the call must simply come back.
    fadeOutSound(0x4444, 1, 0.0f, 1.0f);
}

// Event handles are slots of the instance pool: a stopped one comes back
// only after every other free slot, and a full pool gives the invalid handle.
TEST_F(SoundLayerTest, EventHandlesAreSlotsOfTheInstancePool)
{
    bank().setEvent("event:/UI/Tick", -1.0f);
    const uint16_t event = loadEvent("event:/UI/Tick", 0);
    const uint16_t first = playEvent(event, 1.0f);
    // The checks below count from slot 0, so the test stops here if a new system does not hand it
    // out first.
    ASSERT_EQ(first, 0);
    stopEvent(first);
    std::vector<uint16_t> held;
    // Free slots are handed out in the order they became free. With slot 0 just returned, pass 0
    // gets slot 1, pass 1 slot 2, and the last pass wraps round to slot 0.
    for (uint16_t i = 0; i < kEventInstanceSlots; ++i) {
        held.push_back(playEvent(event, 1.0f));
        ASSERT_EQ(held.back(), uint16_t((i + 1) % kEventInstanceSlots)) << i;
    }
    EXPECT_EQ(held.back(), first) << "the stopped slot came back last";
    EXPECT_EQ(playEvent(event, 1.0f), kNoEvent) << "every slot is taken";
    for (uint16_t handle : held)
        stopEvent(handle);
}

// Events ending or stopped among others leave every other one its own
// volume, place and parameters.
TEST_F(SoundLayerTest, EachPlayingInstanceKeepsItsOwnStateAsOthersGo)
{
    bank().setEvent("event:/Short", 0.5f);
    bank().setEvent("event:/Long", 1.0f);
    bank().setEvent("event:/Endless", -1.0f, 1, {"Pitch"});
    const uint16_t shortEvent = loadEvent("event:/Short", 0);
    const uint16_t longEvent = loadEvent("event:/Long", 0);
    const uint16_t endless = loadEvent("event:/Endless", 0);
    const uint16_t parameter = findEventParameter(endless, "Pitch");
    // One parameter id serves all eight instances below, though only the endless event declares
    // the name, so a missing record would make the later checks pointless.
    ASSERT_NE(parameter, kNoParameter);
    EXPECT_EQ(findEventParameter(endless, "Pitch"), parameter) << "one record per name";
    EXPECT_EQ(findEventParameter(endless, "Speed"), kNoParameter) << "the bank does not declare it";
    // Short ones first, in the middle and last, so ends fall everywhere.
    const uint16_t sources[] = {shortEvent, endless, longEvent, shortEvent, endless, longEvent, endless, shortEvent};
    constexpr size_t kCount = sizeof sources / sizeof sources[0];
    uint16_t handles[kCount];
    // Every instance gets values made from its index, so a mix-up shows. Number 3 has place (3, 6,
    // 0), volume 0.3 and parameter 13.
    for (size_t i = 0; i < kCount; ++i) {
        const float f = float(i);
        handles[i] = playEvent3D(sources[i], {f, 2.0f * f, 0.0f}, {}, {0, 0, 1}, {0, 1, 0}, 0.1f * f);
        ASSERT_NE(handles[i], kNoEvent);
        setEventParameter(handles[i], parameter, 10.0f + f);
    }
    // Checks one instance at one moment. Place and parameter are compared only while it plays.
    const auto expectPlaying = [&](size_t i, bool playing, const char* when) {
        EXPECT_EQ(isEventPlaying(handles[i]), playing) << i << " " << when;
        const float f = float(i);
        // An event that ran to its end still answers with its own volume, while the one stopped by
        // hand, number 4, answers -1. Number 3, once ended, still gives 0.3.
        EXPECT_FLOAT_EQ(getEventVolume(handles[i]), playing || i != 4 ? 0.1f * f : -1.0f) << i << " " << when;
        if (!playing)
            return;
        Kiv::Math::Vector3 place{};
        // A failure here leaves the lambda only; the loop calling it goes on to the next instance.
        ASSERT_TRUE(getPlayingPosition(handles[i], true, place)) << i;
        EXPECT_EQ(place.x, f) << i << " " << when;
        EXPECT_EQ(place.y, 2.0f * f) << i << " " << when;
        EXPECT_EQ(getEventParameter(handles[i], parameter), 10.0f + f) << i << " " << when;
    };
    // Steps in whole frames. Rounding rather than cutting keeps a product just under a whole
    // number, as 0.3 x 60 may be in floats, from losing a frame.
    const auto run = [](float seconds) {
        for (int i = 0, n = int(std::lround(seconds * 60.0f)); i < n; ++i)
            update(1.0f / 60.0f);
    };
    run(0.25f);
    for (size_t i = 0; i < kCount; ++i)
        expectPlaying(i, true, "at 0.25 s");
    // Number 4 is an endless one in the middle of the list, so from here on only this call
    // explains its silence.
    stopEvent(handles[4]);
    run(0.3f);
    // 15 and 18 frames make 0.55 s: the three short ones have ended at 0.5 s, the long ones have
    // not.
    for (size_t i = 0; i < kCount; ++i)
        expectPlaying(i, sources[i] != shortEvent && i != 4, "at 0.55 s");
    run(0.5f);
    // 30 more frames make 1.05 s, past the long events too. Only numbers 1 and 6 still play.
    for (size_t i = 0; i < kCount; ++i)
        expectPlaying(i, sources[i] == endless && i != 4, "at 1.05 s");
    // Six of these eight handles have already ended or been stopped, and stopping them again must
    // do no harm.
    for (uint16_t handle : handles)
        stopEvent(handle);
}

// The getters return the scaled volume, not the one asked for: 0.8 in quiet mode reads 0.6.
TEST_F(SoundLayerTest, QuietModeScalesVolumesByThreeQuarters)
{
    const uint16_t sound = playSound(loadSound("snd://half.wav", 3, 0), 1.0f);
    bank().setEvent("event:/Music/Loop", -1.0f);
    const uint16_t event = playEvent(loadEvent("event:/Music/Loop", 0), 1.0f);
    struct Case {
        bool quiet;
        float asked, sound, event;
    };
    for (const Case c : {Case{false, 0.8f, 0.8f, 0.8f}, Case{true, 0.8f, 0.6f, 0.6f}, Case{true, 1.0f, 0.75f, 0.75f},
                         Case{false, 1.0f, 1.0f, 1.0f}}) {
        // The mode is switched before the volumes are set, so the scaling is checked on newly set
        // volumes. What a switch does to a volume already set is not covered here.
        setQuietMode(c.quiet);
        setSoundVolume(sound, c.asked);
        setEventVolume(event, c.asked);
        EXPECT_FLOAT_EQ(getSoundVolume(sound), c.sound) << c.quiet << " " << c.asked;
        EXPECT_FLOAT_EQ(getEventVolume(event), c.event) << c.quiet << " " << c.asked;
    }
}

// Presets 0 to 23 are used as given. 24 is the first one above them and falls back to the generic
// preset with a line in the log.
TEST_F(SoundLayerTest, ReverbPresetsAboveTheTableAreAnInconsistency)
{
    struct Case {
        int32_t preset;
        int32_t used;
        bool logged;
    };
    for (const Case c : {Case{0, 0, false}, Case{23, 23, false}, Case{24, kGenericReverbPreset, true},
                         Case{200, kGenericReverbPreset, true}}) {
        // A new capture for each case, so the line logged for 24 cannot count for another preset.
        Kiv::Testing::LogCapture log;
        const uint16_t zone = createReverbZone({0, 0, 0}, c.preset, 1.0f, 10.0f);
        ASSERT_NE(zone, kNoReverb);
        EXPECT_EQ(getReverbPreset(zone), c.used) << c.preset;
        EXPECT_EQ(log.contains("Inconsistency"), c.logged) << c.preset;
        releaseReverbZone(zone);
        // A released zone answers -1, which is no preset.
        EXPECT_EQ(getReverbPreset(zone), -1);
    }
}

TEST_F(SoundLayerTest, ABankOfOnePathIsLoadedOnceAndCountsItsLoads)
{
    const uint16_t first = loadBank("build://Sound/UI.bank", kBankLoadNormal);
    // The load flags differ from the first call, yet the path alone decides: the same handle comes
    // back and the count rises to 2.
    const uint16_t second = loadBank("build://Sound/UI.bank", kBankLoadNonBlocking);
    const uint16_t other = loadBank("build://Sound/Menu.bank", kBankLoadNormal);
    EXPECT_EQ(second, first);
    EXPECT_NE(other, first);
    EXPECT_EQ(bankReferences(first), 2u);
    unloadBank(first);
    EXPECT_TRUE(isBankLoaded(first)) << "one load is still held";
    unloadBank(first);
    EXPECT_FALSE(isBankLoaded(first));
    EXPECT_EQ(bankReferences(first), 0u);
    // A later load is a new bank; an unknown handle changes nothing.
    const uint16_t again = loadBank("build://Sound/UI.bank", kBankLoadNormal);
    // The new bank gets another handle although the first one is free again, so an old copy of the
    // first handle does not name it.
    EXPECT_NE(again, first);
    unloadBank(kNoBank);
    EXPECT_TRUE(isBankLoaded(other));
    unloadBank(other);
    unloadBank(again);
}

// The calls of this test and the list at its end belong together: adding, removing or reordering a
// recorded call means changing the list too.
TEST_F(SoundLayerTest, BanksParametersTheListenerAndTheRecord)
{
    // The fixture's bank goes into the system's pool: no call of the layer.
    bank().setEvent("event:/Combat/Hit", -1.0f, 1, {"Intensity"});
    EXPECT_EQ(loadBank("", 0), kNoBank);
    // From here on this variable hides the fixture's bank(), so events have to be set up before
    // it.
    const uint16_t bank = loadBank("Actor_Zev", 0);
    ASSERT_NE(bank, kNoBank);
    EXPECT_TRUE(isBankLoaded(bank));
    unloadBank(bank);
    EXPECT_FALSE(isBankLoaded(bank));

    // Global parameters are the declared ones, shared with the started events.
    EXPECT_EQ(findGlobalParameter("Intensity"), kNoParameter);
    const uint16_t dash = findGlobalParameter("PARAM_DASH_GLOBAL");
    ASSERT_NE(dash, kNoParameter);
    setGlobalParameter(dash, 3.0f, false);
    EXPECT_EQ(globalParameter("PARAM_DASH_GLOBAL"), 3.0f);
    // Puts the shared value back, as TearDown does not reset global parameters. The call does not
    // appear in the record.
    resetGlobalParameters();

    const uint16_t event = loadEvent("event:/Combat/Hit", 0);
    const uint16_t intensity = findEventParameter(event, "Intensity");
    ASSERT_NE(intensity, kNoParameter);
    EXPECT_EQ(findEventParameter(event, "Intensity"), intensity);
    EXPECT_EQ(findEventParameter(kNoEvent, "Intensity"), kNoParameter);
    EXPECT_EQ(findEventParameter(event, ""), kNoParameter);
    const uint16_t instance = playEvent(event, 1.0f);
    setEventParameter(instance, intensity, 0.25f);
    EXPECT_EQ(getEventParameter(instance, intensity), 0.25f);

    setListener({1, 2, 3}, {0, 0, -1}, {0, 1, 0});
    Kiv::Math::Vector3 position{}, forward{}, up{};
    getListener(position, forward, up);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(forward.z, -1.0f);
    EXPECT_EQ(up.y, 1.0f);
    EXPECT_EQ(getFadeVolume(), 1.0f);

    // The whole record in order. A refused load is recorded as well, with 65535 as the invalid
    // handle and two spaces where the empty path stands. Lookups, getters and isBankLoaded leave
    // no line, and the listener's line gives its position only.
    const std::vector<std::string> expected = {
        "loadBank  0 -> 65535",
        "loadBank Actor_Zev 0 -> 0",
        "unloadBank 0",
        "setGlobalParameter 0 3 0",
        "loadEvent event:/Combat/Hit 0 -> 0",
        "playEvent 0 1 -> 0",
        "setEventParameter 0 0 0.25",
        "setListener (1, 2, 3)",
    };
    EXPECT_EQ(callRecord(), expected);
    setCallRecording(false);
    stopEvent(instance);
    EXPECT_EQ(callRecord().size(), expected.size()) << "nothing is recorded while recording is off";
}

// Needs no sound system, so it does without the fixture: readWavLength works on plain bytes.
TEST(WavLengthTest, OnlyWellFormedHeadersGiveALength)
{
    // 1000 frames a second, one channel and one byte each make a byte rate of 1000, so 250 bytes
    // of sound last 0.25 s.
    const std::vector<uint8_t> good = silentWav(1000, 1, 1, 250);
    float seconds = -1.0f;
    ASSERT_TRUE(readWavLength(good.data(), good.size(), seconds));
    EXPECT_FLOAT_EQ(seconds, 0.25f);
    // Each case breaks the good file in one way: it changes the byte at corruptAt or tells the
    // reader a smaller size. The cases with a small size write back the 'R' already there, so only
    // the size counts.
    struct Case {
        const char* what;
        size_t size;
        size_t corruptAt;
        uint8_t value;
    };
    // The offsets follow the usual 44-byte header: the byte rate is at 28, and 43 is the top byte
    // of the data size, where 0x7f claims about 2 GB. 11 bytes are one short of the RIFF and WAVE
    // tags, and 30 ends inside the byte rate.
    const Case cases[] = {
        {"too short", 11, 0, 'R'},
        {"not RIFF", good.size(), 0, 'X'},
        {"not WAVE", good.size(), 8, 'X'},
        {"no fmt before data: byte rate 0", good.size(), 28, 0},
        {"chunk past the end", good.size(), 43, 0x7f},
        {"cut in the fmt chunk", 30, 0, 'R'},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[c.corruptAt] = c.value;
        // Clearing one byte would not do: 1000 is stored as E8 03 00 00, and without its first
        // byte it still reads 768.
        if (c.corruptAt == 28) // the whole byte rate
            std::memset(bytes.data() + 28, 0, 4);
        seconds = -1.0f;
        EXPECT_FALSE(readWavLength(bytes.data(), c.size, seconds)) << c.what;
    }
    // The size is not zero, so it is the null pointer that must be noticed.
    EXPECT_FALSE(readWavLength(nullptr, 100, seconds));
}

} // namespace

namespace {

// Suspending is a state and not a count: one resume would be enough after two suspends, and the
// second call of each kind changes nothing.
TEST_F(SoundLayerTest, SuspendHoldsWhatPlaysAndResumeLetsItGoOn)
{
    bank().setEvent("event:/UI/Half", 0.5f);
    const uint16_t handle = playEvent(loadEvent("event:/UI/Half", 0), 1.0f);
    ASSERT_TRUE(isEventPlaying(handle));
    suspend();
    suspend();
    EXPECT_TRUE(isSuspended());
    // A whole second passes for an event of half a second, and it must still be there because its
    // time stands still.
    update(1.0f);
    EXPECT_TRUE(isEventPlaying(handle));
    resume();
    resume();
    EXPECT_FALSE(isSuspended());
    // After the resume the event's own time runs again, and one second is enough to end it.
    for (int i = 0; i < 60; ++i)
        update(1.0f / 60.0f);
    EXPECT_FALSE(isEventPlaying(handle));
    // A second suspend or resume is not recorded again.
    size_t suspends = 0, resumes = 0;
    for (const std::string& line : callRecord()) {
        // The comparison adds 1 for each line that matches and 0 otherwise.
        suspends += line == "suspend";
        resumes += line == "resume";
    }
    EXPECT_EQ(suspends, 1u);
    EXPECT_EQ(resumes, 1u);
}

TEST_F(SoundLayerTest, TheMusicMasterVolumeIsSetOrRamped)
{
    struct Case {
        float mVolume;
        float mSeconds;
        bool mbQuiet;
        float mAfterHalf; // the volume half the seconds later (the ramp moves 1/seconds a second)
        float mAtEnd;
    };
    // Every case starts from volume 1. To reach 0 in 2 s the volume moves 1/2 a second, so after 1
    // s it is 0.5. In quiet mode the target 1 becomes 0.75, only a quarter away, so the ramp is
    // already there after half a second and stays.
    const Case cases[] = {
        {0.5f, 0.0f, false, 0.5f, 0.5f},          // at once
        {0.5f, 1.0f / 60.0f, false, 0.5f, 0.5f},  // 1/60 s is at once too
        {0.0f, 2.0f, false, 0.5f, 0.0f},          // ramped down from 1
        {1.0f, 2.0f, true, 0.75f, 0.75f},         // quiet mode: x 0.75, a quarter at 1/2 per second
        {3.0f, 0.0f, false, 1.0f, 1.0f},          // clamped
        {std::nanf(""), 0.0f, false, 0.0f, 0.0f}, // not a number: silence
        {std::nanf(""), 2.0f, false, 0.5f, 0.0f}, // ramped down to silence
    };
    for (const Case& entry : cases) {
        // Quiet mode has to be off before the volume is set, or the start would be 0.75 instead of
        // 1.
        setQuietMode(false);
        setMusicMasterVolume(1.0f);
        setQuietMode(entry.mbQuiet);
        fadeMusicMasterVolume(entry.mVolume, entry.mSeconds);
        update(entry.mSeconds / 2.0f);
        EXPECT_NEAR(getMusicMasterVolume(), entry.mAfterHalf, 1e-5) << entry.mVolume << " " << entry.mSeconds;
        // With the half above this makes one and a half times the seconds, so the ramp is surely
        // over and must have stopped at its target.
        update(entry.mSeconds);
        EXPECT_NEAR(getMusicMasterVolume(), entry.mAtEnd, 1e-5) << entry.mVolume << " " << entry.mSeconds;
    }
    // TearDown makes no volume call, so the test puts the volume back itself, with quiet mode off
    // first so that it is a full 1.
    setQuietMode(false);
    setMusicMasterVolume(1.0f);
}

TEST_F(SoundLayerTest, AKeptGlobalParameterTakesOneRecordAndSurvivesANewSystem)
{
    // 600 lookups are more than the pool's 512 records, so taking a new record each time would
    // fail the check inside the loop.
    for (int i = 0; i < 600; ++i) {
        const uint16_t id = keptGlobalParameter("PARAM_GLOBAL_SFX");
        ASSERT_NE(id, kNoParameter) << i;
        setGlobalParameter(id, float(i) / 600.0f, false);
    }
    EXPECT_EQ(globalParameterRecordsInUse(), 1u);
    EXPECT_FLOAT_EQ(globalParameter("PARAM_GLOBAL_SFX"), 599.0f / 600.0f);
    EXPECT_EQ(keptGlobalParameter("PARAM_NOT_DECLARED"), kNoParameter);
    EXPECT_EQ(keptGlobalParameter(nullptr), kNoParameter);
    // A new system holds no records: the kept id is looked up again.
    shutdown();
    init(nullptr, 0, 0);
    // In the first system PARAM_GLOBAL_SFX held record 0. Giving that record to another name makes
    // an id kept from before name the wrong parameter, which the check below would catch.
    findGlobalParameter("PARAM_GLOBAL_VO"); // takes record 0
    const uint16_t again = keptGlobalParameter("PARAM_GLOBAL_SFX");
    EXPECT_STREQ(globalParameterName(again), "PARAM_GLOBAL_SFX");
    resetGlobalParameters();
}

TEST_F(SoundLayerTest, GlobalParameterRecordsAreKeptUntilTheSystemGoes)
{
    // Each lookup takes a record of its own; the id names the record.
    const uint16_t first = findGlobalParameter("PARAM_GLOBAL_VO");
    const uint16_t second = findGlobalParameter("PARAM_GLOBAL_VO");
    ASSERT_NE(first, kNoParameter);
    ASSERT_NE(second, kNoParameter);
    // Unlike keptGlobalParameter, the plain lookup does not reuse a record, so repeated calls use
    // up the pool.
    EXPECT_NE(first, second);
    EXPECT_STREQ(globalParameterName(second), "PARAM_GLOBAL_VO");
    EXPECT_EQ(findGlobalParameter("PARAM_NOT_DECLARED"), kNoParameter);
    EXPECT_EQ(globalParameterRecordsInUse(), 2u) << "an unknown name takes no record";
    setGlobalParameter(second, 0.4f, true);
    // The value belongs to the name and not to the record: it was set through the second id and is
    // read by name.
    EXPECT_FLOAT_EQ(globalParameter("PARAM_GLOBAL_VO"), 0.4f);
    EXPECT_TRUE(lastGlobalParameterIgnoredSeekSpeed());
    // 300 lies inside the pool of 512, but only two records are in use, so it names nothing.
    setGlobalParameter(uint16_t(300), 0.9f, false);
    EXPECT_FLOAT_EQ(globalParameter("PARAM_GLOBAL_VO"), 0.4f) << "an id without a record sets nothing";

    // The pool runs dry after 512 records.
    while (globalParameterRecordsInUse() < kGlobalParameterRecords)
        ASSERT_NE(findGlobalParameter("PARAM_GLOBAL_SFX"), kNoParameter);
    // The name is a declared one, so only the full pool can be the reason for the refusal.
    EXPECT_EQ(findGlobalParameter("PARAM_GLOBAL_SFX"), kNoParameter);
    EXPECT_STREQ(globalParameterName(first), "PARAM_GLOBAL_VO") << "records already held still answer";

    shutdown();
    init(nullptr, 0, 0);
    EXPECT_EQ(globalParameterRecordsInUse(), 0u);
    // An id from the old system gives an empty name, not null, and the next lookup starts again at
    // record 0.
    EXPECT_STREQ(globalParameterName(first), "");
    EXPECT_EQ(findGlobalParameter("PARAM_GLOBAL_SFX"), 0u);
    resetGlobalParameters();
}

TEST_F(SoundLayerTest, TheMasterVolumeFollowsTheQuietMode)
{
    EXPECT_FLOAT_EQ(getMasterVolume(), 1.0f);
    setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(getMasterVolume(), 0.5f);
    // Not a number counts as silence, so it can neither stay in the volume nor spread from it.
    setMasterVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(getMasterVolume(), 0.0f);
    setMasterVolume(0.5f);
    setQuietMode(true);
    setMasterVolume(0.8f);
    // 0.8 x 0.75 is 0.6: the getter gives the scaled value here as well.
    EXPECT_FLOAT_EQ(getMasterVolume(), 0.6f);
    // Quiet mode goes off first, or the volume left for the next test would be 0.75.
    setQuietMode(false);
    setMasterVolume(1.0f);
}

} // namespace
