// The headless sound layer: handles and ids, lengths from WAV headers read
// through the file system, playing positions advanced by update, volumes in
// quiet mode, reverb presets, parameters, the listener and the call record.
#include "KivSound/SoundLayer.h"

#include "KivVFS/FileSystem.h"
#include "Testing/FakeSoundBank.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/WavWriter.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Sound;

namespace {

using Kiv::Testing::silentWav;

class SoundLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        auto* device = new Kiv::Testing::MemoryFileDevice("snd");
        device->putFile("half.wav", silentWav(8000, 1, 2, 4000));     // 0.5 s
        device->putFile("stereo.wav", silentWav(44100, 2, 2, 44100)); // 1 s
        device->putFile("broken.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16));
        device->putFile("music.ogg", std::string("OggS and more"));
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
        init(nullptr, 0, 0);
        setCallRecording(true);
        clearCallRecord();
    }
    void TearDown() override
    {
        shutdown();
        setQuietMode(false);
        setEventHook(nullptr);
        setCallRecording(false);
        clearCallRecord();
        Kiv::VFS::destroyFileSystem();
    }
};

// The length a sound's WAV header states; what plays is the mixer's
// (SoundMixTests).
TEST_F(SoundLayerTest, ASoundKnowsTheLengthItsHeaderStates)
{
    struct Case {
        const char* file;
        float length; // negative: until stopped
    };
    const Case cases[] = {
        {"snd://half.wav", 0.5f},   {"snd://stereo.wav", 1.0f}, {"snd://broken.wav", -1.0f},
        {"snd://music.ogg", -1.0f}, {"snd://missing.wav", -1.0f},
    };
    for (const Case& c : cases) {
        const uint16_t sound = loadSound(c.file, 3, 0);
        ASSERT_NE(sound, kNoSound) << c.file;
        EXPECT_FLOAT_EQ(getSoundLength(sound), c.length) << c.file;
        // None of them opens in the mixer (the device keeps plain names):
        // the channel stays handed out, silent and playing until stopped.
        const uint16_t handle = playSound(sound, 1.0f);
        ASSERT_NE(handle, kNoSound) << c.file;
        update(10.0f);
        EXPECT_TRUE(isSoundPlaying(handle)) << c.file;
        stopSound(handle);
        EXPECT_FALSE(isSoundPlaying(handle));
    }
    EXPECT_FLOAT_EQ(getSoundLength(kNoSound), -1.0f);
}

TEST_F(SoundLayerTest, IdsHandlesAndKindsFollowTheirRules)
{
    // Kinds 1 to 4 only; a sound of the same file is reused (whatever its
    // kind) unless a stream is asked, which is never shared.
    EXPECT_EQ(loadSound("snd://half.wav", 0, 0), kNoSound);
    EXPECT_EQ(loadSound("snd://half.wav", 5, 0), kNoSound);
    EXPECT_EQ(loadSound("", 3, 0), kNoSound);
    EXPECT_EQ(loadSound(nullptr, 3, 0), kNoSound);
    const uint16_t first = loadSound("snd://half.wav", 1, 0);
    EXPECT_EQ(loadSound("snd://half.wav", 1, 0), first);
    const uint16_t stream = loadSound("snd://half.wav", 1, 1);
    EXPECT_NE(stream, first);
    EXPECT_NE(loadSound("snd://half.wav", 1, 1), stream);
    EXPECT_EQ(loadSound("snd://half.wav", 4, 0), first);
    // A URL that does not fit the record is not cut short into another name.
    const std::string longest = "snd://" + std::string(253, 'a');
    EXPECT_NE(loadSound(longest.c_str(), 3, 0), kNoSound) << longest.size();
    EXPECT_EQ(loadSound((longest + "bc").c_str(), 3, 0), kNoSound) << longest.size() + 2;

    // Events only from studio paths; loaded unless told otherwise.
    EXPECT_EQ(loadEvent("ui/click.wav", 0), kNoEvent);
    EXPECT_EQ(loadEvent(nullptr, 0), kNoEvent);
    const uint16_t event = loadEvent("event:/UI/Click", 0);
    ASSERT_NE(event, kNoEvent);
    EXPECT_EQ(loadEvent("event:/UI/Click", 0), event);
    EXPECT_EQ(isEventLoaded(event), 1);
    EXPECT_EQ(isEventLoaded(kNoEvent), 2);

    // Invalid and unknown handles are ignored everywhere.
    EXPECT_EQ(playSound(kNoSound, 1.0f), kNoSound);
    EXPECT_EQ(playEvent(kNoEvent, 1.0f), kNoEvent);
    EXPECT_EQ(playEvent3D(0x1234, {}, {}, {}, {}, 1.0f), kNoEvent);
    stopSound(kNoSound);
    stopEvent(0x4321);
    setSoundVolume(kNoSound, 0.5f);
    setEvent3DAttributes(kNoEvent, {1, 2, 3}, {}, {}, {});
    setEventParameter(kNoEvent, 0, 1.0f);
    EXPECT_FALSE(isSoundPlaying(kNoSound));
    EXPECT_FALSE(isEventPlaying(kNoEvent));
    EXPECT_EQ(getSoundVolume(kNoSound), -1.0f);

    // An event plays until stopped; stopping releases the instance.
    const uint16_t instance = playEvent3D(event, {1, 2, 3}, {}, {0, 0, 1}, {0, 1, 0}, 0.8f);
    ASSERT_NE(instance, kNoEvent);
    update(100.0f);
    EXPECT_TRUE(isEventPlaying(instance));
    EXPECT_FALSE(isSoundPlaying(instance)) << "sound and event handles are apart";
    Kiv::Math::Vector3 place{};
    ASSERT_TRUE(getPlayingPosition(instance, true, place));
    EXPECT_EQ(place.z, 3.0f);
    setEvent3DAttributes(instance, {4, 5, 6}, {}, {}, {});
    ASSERT_TRUE(getPlayingPosition(instance, true, place));
    EXPECT_EQ(place.x, 4.0f);
    stopEvent(instance);
    EXPECT_FALSE(isEventPlaying(instance));
}

TEST_F(SoundLayerTest, TheFakeBankGivesEventsALengthOrALoadState)
{
    Kiv::Testing::FakeSoundBank bank;
    bank.setEvent("event:/UI/Short", 0.5f);
    bank.setEvent("event:/UI/Failed", -1.0f, 3);
    struct Case {
        const char* path;
        int32_t loadState;
        bool playingAfterASecond;
    };
    const Case cases[] = {
        {"event:/UI/Short", 1, false},
        {"event:/UI/Failed", 3, true},
        {"event:/UI/Unknown", 1, true}, // the layer's defaults
    };
    for (const Case& c : cases) {
        const uint16_t event = loadEvent(c.path, 0);
        ASSERT_NE(event, kNoEvent) << c.path;
        EXPECT_EQ(isEventLoaded(event), c.loadState) << c.path;
        const uint16_t instance = playEvent(event, 1.0f);
        update(0.25f);
        EXPECT_TRUE(isEventPlaying(instance)) << c.path;
        update(0.75f);
        EXPECT_EQ(isEventPlaying(instance), c.playingAfterASecond) << c.path;
        stopEvent(instance);
    }
}

TEST_F(SoundLayerTest, EventsAreCountedByTheirLoadsAndSoundsFadeOutThenStop)
{
    const uint16_t event = loadEvent("event:/UI/tap", 0);
    EXPECT_EQ(loadEvent("event:/UI/tap", 0), event);
    unloadEvent(event);
    EXPECT_EQ(isEventLoaded(event), 1) << "one load is left";
    unloadEvent(event);
    EXPECT_EQ(isEventLoaded(event), 2) << "the last unload drops it";
    unloadEvent(event);
    unloadEvent(kNoEvent);

    const uint16_t sound = playSound(loadSound("snd://stereo.wav", 3, 0), 1.0f); // 1 s
    fadeOutSound(sound, 1, 0.0f, 0.25f);
    update(0.2f);
    EXPECT_TRUE(isSoundPlaying(sound));
    update(0.05f);
    EXPECT_FALSE(isSoundPlaying(sound)) << "stopped when the fade ends, before its length";
    const uint16_t other = playSound(loadSound("snd://stereo.wav", 3, 0), 1.0f);
    fadeOutSound(other, 1, 0.0f, 0.0f);
    EXPECT_FALSE(isSoundPlaying(other)) << "no time: at once";
    fadeOutSound(0x4444, 1, 0.0f, 1.0f);
}

TEST_F(SoundLayerTest, HandlesCountInSixteenBitsAndSkipTheInvalidValue)
{
    // 65535 valid values: the 65536th start gets the first one's handle again.
    const uint16_t event = loadEvent("event:/UI/Tick", 0);
    const uint16_t first = playEvent(event, 1.0f);
    stopEvent(first);
    uint16_t last = first;
    for (int i = 0; i < 0xFFFF; ++i) {
        last = playEvent(event, 1.0f);
        ASSERT_NE(last, kNoEvent);
        stopEvent(last);
        if (i + 1 < 0xFFFF) {
            ASSERT_NE(last, first) << i;
        }
    }
    EXPECT_EQ(last, first);
}

// Sounds ending, stopped or replaced among others leave every other one its
// own position, volume, place and parameters.
TEST_F(SoundLayerTest, EachPlayingInstanceKeepsItsOwnStateAsOthersGo)
{
    Kiv::Testing::FakeSoundBank bank;
    bank.setEvent("event:/Short", 0.5f);
    bank.setEvent("event:/Long", 1.0f);
    const uint16_t shortEvent = loadEvent("event:/Short", 0);
    const uint16_t longEvent = loadEvent("event:/Long", 0);
    const uint16_t endless = loadEvent("event:/Endless", 0);
    const uint16_t parameter = findEventParameter(endless, "Pitch");
    // Short ones first, in the middle and last, so ends fall everywhere.
    const uint16_t sources[] = {shortEvent, endless, longEvent, shortEvent, endless, longEvent, endless, shortEvent};
    constexpr size_t kCount = sizeof sources / sizeof sources[0];
    uint16_t handles[kCount];
    for (size_t i = 0; i < kCount; ++i) {
        const float f = float(i);
        handles[i] = playEvent3D(sources[i], {f, 2.0f * f, 0.0f}, {}, {}, {}, 0.1f * f);
        ASSERT_NE(handles[i], kNoEvent);
        setEventParameter(handles[i], parameter, 10.0f + f);
    }
    const auto expectPlaying = [&](size_t i, bool playing, const char* when) {
        EXPECT_EQ(isEventPlaying(handles[i]), playing) << i << " " << when;
        if (!playing) {
            EXPECT_EQ(getEventVolume(handles[i]), -1.0f) << i << " " << when;
            return;
        }
        const float f = float(i);
        EXPECT_FLOAT_EQ(getEventVolume(handles[i]), 0.1f * f) << i << " " << when;
        Kiv::Math::Vector3 place{};
        ASSERT_TRUE(getPlayingPosition(handles[i], true, place)) << i;
        EXPECT_EQ(place.x, f) << i << " " << when;
        EXPECT_EQ(place.y, 2.0f * f) << i << " " << when;
        EXPECT_EQ(getEventParameter(handles[i], parameter), 10.0f + f) << i << " " << when;
    };
    update(0.25f);
    for (size_t i = 0; i < kCount; ++i)
        expectPlaying(i, true, "at 0.25 s");
    stopEvent(handles[4]);
    update(0.25f);
    for (size_t i = 0; i < kCount; ++i)
        expectPlaying(i, sources[i] != shortEvent && i != 4, "at 0.5 s");
    // Each left instance moved on by the same time: the long ones end together.
    update(0.49f);
    EXPECT_TRUE(isEventPlaying(handles[2]));
    EXPECT_TRUE(isEventPlaying(handles[5]));
    update(0.01f);
    for (size_t i = 0; i < kCount; ++i)
        expectPlaying(i, sources[i] == endless && i != 4, "at 1 s");

    // When the counter comes round to a handle still playing, the new start
    // takes it over: one instance, the new one's values.
    const uint16_t held = handles[1];
    uint16_t next = kNoEvent;
    while ((next = playEvent(longEvent, 0.75f)) != held) {
        ASSERT_NE(next, kNoEvent);
        ASSERT_NE(next, handles[6]);
        stopEvent(next);
    }
    EXPECT_FLOAT_EQ(getEventVolume(held), 0.75f);
    EXPECT_EQ(getEventParameter(held, parameter), 0.0f);
    expectPlaying(6, true, "after the counter came round");
    update(1.0f);
    EXPECT_FALSE(isEventPlaying(held)) << "it plays the new event's length";
    expectPlaying(6, true, "after the taken-over handle ended");
    stopEvent(handles[6]);
    EXPECT_FALSE(isEventPlaying(handles[6]));
}

TEST_F(SoundLayerTest, QuietModeScalesVolumesByThreeQuarters)
{
    const uint16_t sound = playSound(loadSound("snd://half.wav", 3, 0), 1.0f);
    const uint16_t event = playEvent(loadEvent("event:/Music/Loop", 0), 1.0f);
    struct Case {
        bool quiet;
        float asked, sound, event;
    };
    for (const Case c : {Case{false, 0.8f, 0.8f, 0.8f}, Case{true, 0.8f, 0.6f, 0.6f}, Case{true, 1.0f, 0.75f, 0.75f},
                         Case{false, 1.0f, 1.0f, 1.0f}}) {
        setQuietMode(c.quiet);
        setSoundVolume(sound, c.asked);
        setEventVolume(event, c.asked);
        EXPECT_FLOAT_EQ(getSoundVolume(sound), c.sound) << c.quiet << " " << c.asked;
        EXPECT_FLOAT_EQ(getEventVolume(event), c.event) << c.quiet << " " << c.asked;
    }
}

TEST_F(SoundLayerTest, ReverbPresetsAboveTheTableAreAnInconsistency)
{
    struct Case {
        int32_t preset;
        int32_t used;
        bool logged;
    };
    for (const Case c : {Case{0, 0, false}, Case{23, 23, false}, Case{24, kGenericReverbPreset, true},
                         Case{200, kGenericReverbPreset, true}}) {
        Kiv::Testing::LogCapture log;
        const uint16_t zone = createReverbZone({0, 0, 0}, c.preset, 1.0f, 10.0f);
        ASSERT_NE(zone, kNoReverb);
        EXPECT_EQ(getReverbPreset(zone), c.used) << c.preset;
        EXPECT_EQ(log.contains("Inconsistency"), c.logged) << c.preset;
        releaseReverbZone(zone);
        EXPECT_EQ(getReverbPreset(zone), -1);
    }
}

TEST_F(SoundLayerTest, ABankOfOnePathIsLoadedOnceAndCountsItsLoads)
{
    const uint16_t first = loadBank("build://Sound/UI.bank", kBankLoadNormal);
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
    EXPECT_NE(again, first);
    unloadBank(kNoBank);
    EXPECT_TRUE(isBankLoaded(other));
    unloadBank(other);
    unloadBank(again);
}

TEST_F(SoundLayerTest, BanksParametersTheListenerAndTheRecord)
{
    EXPECT_EQ(loadBank("", 0), kNoBank);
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

TEST(WavLengthTest, OnlyWellFormedHeadersGiveALength)
{
    const std::vector<uint8_t> good = silentWav(1000, 1, 1, 250);
    float seconds = -1.0f;
    ASSERT_TRUE(readWavLength(good.data(), good.size(), seconds));
    EXPECT_FLOAT_EQ(seconds, 0.25f);
    struct Case {
        const char* what;
        size_t size;
        size_t corruptAt;
        uint8_t value;
    };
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
        if (c.corruptAt == 28) // the whole byte rate
            std::memset(bytes.data() + 28, 0, 4);
        seconds = -1.0f;
        EXPECT_FALSE(readWavLength(bytes.data(), c.size, seconds)) << c.what;
    }
    EXPECT_FALSE(readWavLength(nullptr, 100, seconds));
}

} // namespace

namespace {

TEST_F(SoundLayerTest, SuspendHoldsWhatPlaysAndResumeLetsItGoOn)
{
    Kiv::Testing::FakeSoundBank bank;
    bank.setEvent("event:/UI/Half", 0.5f);
    const uint16_t handle = playEvent(loadEvent("event:/UI/Half", 0), 1.0f);
    ASSERT_TRUE(isEventPlaying(handle));
    suspend();
    suspend();
    EXPECT_TRUE(isSuspended());
    update(1.0f);
    EXPECT_TRUE(isEventPlaying(handle));
    resume();
    resume();
    EXPECT_FALSE(isSuspended());
    update(1.0f);
    EXPECT_FALSE(isEventPlaying(handle));
    // A second suspend or resume is not recorded again.
    size_t suspends = 0, resumes = 0;
    for (const std::string& line : callRecord()) {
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
        float mAfterHalf; // the volume half the seconds later
        float mAtEnd;
    };
    const Case cases[] = {
        {0.5f, 0.0f, false, 0.5f, 0.5f},          // at once
        {0.5f, 1.0f / 60.0f, false, 0.5f, 0.5f},  // 1/60 s is at once too
        {0.0f, 2.0f, false, 0.5f, 0.0f},          // ramped down from 1
        {1.0f, 2.0f, true, 0.875f, 0.75f},        // quiet mode: x 0.75
        {3.0f, 0.0f, false, 1.0f, 1.0f},          // clamped
        {std::nanf(""), 0.0f, false, 0.0f, 0.0f}, // not a number: silence
        {std::nanf(""), 2.0f, false, 0.5f, 0.0f}, // ramped down to silence
    };
    for (const Case& entry : cases) {
        setQuietMode(false);
        setMusicMasterVolume(1.0f);
        setQuietMode(entry.mbQuiet);
        fadeMusicMasterVolume(entry.mVolume, entry.mSeconds);
        update(entry.mSeconds / 2.0f);
        EXPECT_NEAR(getMusicMasterVolume(), entry.mAfterHalf, 1e-5) << entry.mVolume << " " << entry.mSeconds;
        update(entry.mSeconds);
        EXPECT_NEAR(getMusicMasterVolume(), entry.mAtEnd, 1e-5) << entry.mVolume << " " << entry.mSeconds;
    }
    setQuietMode(false);
    setMusicMasterVolume(1.0f);
}

TEST_F(SoundLayerTest, AKeptGlobalParameterTakesOneRecordAndSurvivesANewSystem)
{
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
    EXPECT_NE(first, second);
    EXPECT_STREQ(globalParameterName(second), "PARAM_GLOBAL_VO");
    EXPECT_EQ(findGlobalParameter("PARAM_NOT_DECLARED"), kNoParameter);
    EXPECT_EQ(globalParameterRecordsInUse(), 2u) << "an unknown name takes no record";
    setGlobalParameter(second, 0.4f, true);
    EXPECT_FLOAT_EQ(globalParameter("PARAM_GLOBAL_VO"), 0.4f);
    EXPECT_TRUE(lastGlobalParameterIgnoredSeekSpeed());
    setGlobalParameter(uint16_t(300), 0.9f, false);
    EXPECT_FLOAT_EQ(globalParameter("PARAM_GLOBAL_VO"), 0.4f) << "an id without a record sets nothing";

    // The pool runs dry after 512 records.
    while (globalParameterRecordsInUse() < kGlobalParameterRecords)
        ASSERT_NE(findGlobalParameter("PARAM_GLOBAL_SFX"), kNoParameter);
    EXPECT_EQ(findGlobalParameter("PARAM_GLOBAL_SFX"), kNoParameter);
    EXPECT_STREQ(globalParameterName(first), "PARAM_GLOBAL_VO") << "records already held still answer";

    shutdown();
    init(nullptr, 0, 0);
    EXPECT_EQ(globalParameterRecordsInUse(), 0u);
    EXPECT_STREQ(globalParameterName(first), "");
    EXPECT_EQ(findGlobalParameter("PARAM_GLOBAL_SFX"), 0u);
    resetGlobalParameters();
}

TEST_F(SoundLayerTest, TheMasterVolumeFollowsTheQuietMode)
{
    EXPECT_FLOAT_EQ(getMasterVolume(), 1.0f);
    setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(getMasterVolume(), 0.5f);
    setMasterVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(getMasterVolume(), 0.0f);
    setMasterVolume(0.5f);
    setQuietMode(true);
    setMasterVolume(0.8f);
    EXPECT_FLOAT_EQ(getMasterVolume(), 0.6f);
    setQuietMode(false);
    setMasterVolume(1.0f);
}

} // namespace
