// The client's music engine over the headless sound layer: the tracks it
// registers (a golden record), switching and fading tracks, intensity
// groups, and the sounds and events it keeps until they end.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Common/Actions/PingPetActions.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/SoundActions.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Platform/FMOD/FMODHost.h"
#include "Testing/ActionPoolTest.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/ShippedData.h"
#include "Testing/SourceTree.h"
#include "Testing/UserSettingsFile.h"
#include "Testing/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace Snd = Kiv::Sound;

uint16_t idOf(const char* track) { return Snd::musicTrackIdFromName(track); }

Snd::MusicTrackState stateOf(const char* track)
{
    Snd::MusicTrackState state;
    EXPECT_TRUE(Snd::musicTrackState(idOf(track), state)) << track;
    return state;
}

// The name a "build://" file is stored under in packed data.
std::string stored(const std::string& url)
{
    Kiv::Base::String hashed;
    EXPECT_TRUE(Kiv::VFS::hashedPath(url.c_str(), hashed)) << url;
    return std::string(hashed.c_str()).substr(std::strlen("build://"));
}

size_t countLines(const std::vector<std::string>& lines, const std::string& prefix)
{
    size_t count = 0;
    for (const std::string& line : lines)
        count += line.compare(0, prefix.size(), prefix) == 0;
    return count;
}

// A file system whose "build" scheme holds one-second parts for the
// sewers track and "ui/click.wav" (half a second); the engine made as the
// client game makes it; the sound layer recording its calls.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        auto* device = new Kiv::Testing::MemoryFileDevice("build");
        const std::vector<uint8_t> second = Kiv::Testing::silentWav(Snd::kMusicSampleRate, 1, 2, Snd::kMusicSampleRate);
        device->putFile(stored("build://Music/Sewers_Main/sewer_level_intro.ogg"), second);
        for (int part = 1; part <= 8; ++part) {
            char name[80];
            std::snprintf(name, sizeof name, "build://Music/Sewers_Main/sewer_level_medium_part_%02d.ogg", part);
            device->putFile(stored(name), second);
            std::snprintf(name, sizeof name, "build://Music/Sewers_Main/sewer_level_high_part_%02d.ogg", part);
            device->putFile(stored(name), second);
            std::snprintf(name, sizeof name, "build://Music/Sewers_Main/sewer_level_extreme_part_%02d.ogg", part);
            device->putFile(stored(name), second);
        }
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
        Snd::init(nullptr, 0, 0);
        Snd::resetMusicPlayer();
        Snd::setCallRecording(true);
        Snd::clearCallRecord();
        mpEngine = SolvaneCompositeAudioEngine::create();
    }
    void TearDown() override
    {
        SolvaneCompositeAudioEngine::destroy();
        Snd::resetMusicPlayer();
        Snd::shutdown();
        Snd::setCallRecording(false);
        Snd::clearCallRecord();
        Snd::setMusicMasterVolume(1.0f);
        Kiv::VFS::destroyFileSystem();
    }

    static void music(uint8_t command, float first, float second, const char* name, int8_t intensity)
    {
        Kiv::Base::gGameEventBus.publish(kOnControlMusic, command, first, second, name, intensity);
    }

    Kiv::Testing::LogCapture mLog; // the missing parts of the other tracks
    SolvaneCompositeAudioEngine* mpEngine = nullptr;
};

TEST_F(AudioEngineTest, CreationRegistersTheTableFadesItOutAndAppliesTheSavedVolumes)
{
    // The record from creation, with the parts' files as the table gives
    // them; the golden shows every track, group, part, tail and weight.
    std::string listing;
    for (const std::string& line : Snd::callRecord())
        listing += line + "\n";
    EXPECT_EQ(Kiv::Testing::matchTextGolden("Client/App/Tests/Golden/music_registration.txt", listing), "");

    EXPECT_EQ(Kiv::Composite::getAudioEngine(), mpEngine);
    EXPECT_EQ(SolvaneCompositeAudioEngine::create(), mpEngine) << "a second create keeps the first";
    EXPECT_EQ(Snd::musicTracks().size(), 27u);
    const uint16_t* ids = SolvaneCompositeAudioEngine::trackIds();
    for (size_t i = 0; i + 1 < SolvaneCompositeAudioEngine::kTrackSlots; ++i) {
        EXPECT_NE(ids[i], Snd::kNoMusic);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(ids[i], ids[j]) << "tracks " << i << " and " << j;
    }
    EXPECT_EQ(ids[SolvaneCompositeAudioEngine::kTrackSlots - 1], Snd::kNoMusic);
    EXPECT_EQ(ids[12], Snd::soundIdFromName("track_sewers_main"));
    EXPECT_FLOAT_EQ(mpEngine->volume(), 0.75f) << "the default music volume";
    EXPECT_EQ(SolvaneCompositeAudioEngine::currentTrack(), Snd::kNoMusic);
}

TEST_F(AudioEngineTest, PlayingTheCurrentTrackAgainChangesNothing)
{
    mpEngine->playMusic("track_docks_main", 0.6f);
    Snd::updateMusic(0.25f);
    const Snd::MusicTrackState before = stateOf("track_docks_main");
    Snd::clearCallRecord();
    mpEngine->playMusic("track_docks_main", 0.2f);
    SolvaneCompositeAudioEngine::playMusicByName("track_docks_main", -1.0f);
    EXPECT_TRUE(Snd::callRecord().empty());
    const Snd::MusicTrackState after = stateOf("track_docks_main");
    EXPECT_FLOAT_EQ(after.mVolume, 0.6f);
    EXPECT_EQ(after.mPartStart, before.mPartStart);
    EXPECT_FALSE(after.mbStopping);
}

TEST_F(AudioEngineTest, AnotherTrackCrossfadesEveryTableTrackAndStartsAtFullVolume)
{
    struct Case {
        const char* track;
        float volume;
        float expected;
        const char* firstPart;
    };
    const Case cases[] = {
        {"track_docks_main", -1.0f, 1.0f, "build://Music/Docks_Main/docks_new_intro.ogg"},
        {"track_menu_main", 0.4f, 0.4f, "build://Music/Menu_Main/menu_intro.ogg"},
        // Its group "intro" has no part named "intro": the loop starts it.
        {"track_credits", -1.0f, 1.0f, "build://Music/Credits/credits_loop.ogg"},
        {"track_thin_sublair", 0.9f, 0.9f, "build://Music/ThinSublair/mus_sublair_kettlejawslab_93bpm44_lp.ogg"},
    };
    const char* previous = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        Snd::clearCallRecord();
        mpEngine->playMusic(c.track, c.volume);
        const std::vector<std::string>& record = Snd::callRecord();
        EXPECT_EQ(countLines(record, "fadeOutMusicTrack "), 27u);
        for (size_t i = 0; i < 27; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "fadeOutMusicTrack %04x 0.5", SolvaneCompositeAudioEngine::trackIds()[i]);
            EXPECT_EQ(record[i], line);
        }
        const Snd::MusicTrackState now = stateOf(c.track);
        EXPECT_TRUE(now.mbPlaying);
        EXPECT_FLOAT_EQ(now.mVolume, c.expected);
        EXPECT_EQ(now.mPart, c.firstPart);
        EXPECT_EQ(SolvaneCompositeAudioEngine::currentTrack(), idOf(c.track));
        EXPECT_EQ(mpEngine->playingTrack(), c.track);
        if (previous) {
            const Snd::MusicTrackState old = stateOf(previous);
            EXPECT_TRUE(old.mbStopping);
            EXPECT_FLOAT_EQ(old.mRampSeconds, 0.5f);
        }
        previous = c.track;
    }
    // The old track is silent and stopped half a second later.
    Snd::update(0.5f);
    EXPECT_FALSE(stateOf("track_credits").mbPlaying);
    EXPECT_TRUE(stateOf("track_thin_sublair").mbPlaying);
    // Unknown names and the invalid id change nothing.
    mpEngine->playMusic("track_nowhere", 1.0f);
    SolvaneCompositeAudioEngine::switchMusicById(Snd::kNoMusic, 1.0f);
    EXPECT_EQ(mpEngine->playingTrack(), "track_thin_sublair");
    // The credits screen puts back the track it saved.
    const uint16_t saved = SolvaneCompositeAudioEngine::currentTrack();
    SolvaneCompositeAudioEngine::playMusicByName("track_credits", -1.0f);
    SolvaneCompositeAudioEngine::switchMusicById(saved, -1.0f);
    EXPECT_EQ(mpEngine->playingTrack(), "track_thin_sublair");
}

TEST_F(AudioEngineTest, IntensityGroupsOfTheSewersTrack)
{
    struct Case {
        const char* what;
        float before;      // seconds after the start
        int8_t intensity;  // command 5
        const char* group; // after the command
        const char* queued;
        const char* next; // the part after the queued one
    };
    const std::string root = "build://Music/Sewers_Main/";
    const Case cases[] = {
        {"ultimate far from the boundary", 0.0f, 3, "music_intensity_ultimate", "sewer_level_extreme_part_01.ogg",
         "sewer_level_extreme_part_02.ogg"},
        {"ultimate near the boundary", 0.75f, 3, "music_intensity_ultimate", "sewer_level_medium_part_01.ogg",
         "sewer_level_extreme_part_01.ogg"},
        {"death: no such group", 0.0f, 4, "music_intensity_low", "sewer_level_medium_part_01.ogg",
         "sewer_level_medium_part_02.ogg"},
        {"mid", 0.0f, 1, "music_intensity_mid", "sewer_level_high_part_01.ogg", "sewer_level_high_part_02.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mpEngine->stopMusic("track_sewers_main");
        music(3, -1.0f, 0.0f, "track_sewers_main", 0);
        ASSERT_EQ(mpEngine->section(), "music_intensity_low");
        EXPECT_EQ(stateOf("track_sewers_main").mPart, root + "sewer_level_intro.ogg");
        Snd::update(c.before);
        const size_t depth = mpEngine->intensityStack().size();
        music(5, 0.0f, 0.0f, nullptr, c.intensity);
        EXPECT_EQ(mpEngine->section(), c.group);
        EXPECT_EQ(mpEngine->intensityStack().size(), depth + 1);
        EXPECT_EQ(stateOf("track_sewers_main").mQueued, root + c.queued);
        // The intro ends a second and 2,048 samples after the start.
        Snd::update(1.05f);
        EXPECT_EQ(stateOf("track_sewers_main").mPart, root + c.queued);
        EXPECT_EQ(stateOf("track_sewers_main").mQueued, root + c.next);
    }
}

TEST_F(AudioEngineTest, MusicVolumeEntries)
{
    // A fade over t seconds moves the volume 1/t a second until it is there,
    // so a swing shorter than the full one ends before the t seconds.
    struct Case {
        const char* what;
        void (*call)(SolvaneCompositeAudioEngine&);
        float atHalf; // after 0.25 s, from 0.2
        float atEnd;  // after 0.5 s
    };
    const Case cases[] = {
        // Half a second: two units a second, there after 0.3 s.
        {"fade with a negative time: half a second", [](SolvaneCompositeAudioEngine& e) { e.fadeMusicVolume(0.8f, -1.0f); },
         0.7f, 0.8f},
        {"the second fade entry", [](SolvaneCompositeAudioEngine& e) { e.fadeMusicVolume2(0.8f, -1.0f); }, 0.7f, 0.8f},
        // Half a unit a second down to silence, there after 0.4 s.
        {"fade out", [](SolvaneCompositeAudioEngine& e) { e.fadeMusicOut(2.0f); }, 0.075f, 0.0f},
        {"set at once", [](SolvaneCompositeAudioEngine& e) { e.setMusicVolume(0.6f); }, 0.6f, 0.6f},
        {"command 1", [](SolvaneCompositeAudioEngine&) { music(1, 0.3f, 0.0f, nullptr, 0); }, 0.3f, 0.3f},
        // Its second value is the time: a unit a second.
        {"command 2", [](SolvaneCompositeAudioEngine&) { music(2, 1.0f, 1.0f, nullptr, 0); }, 0.45f, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Snd::setMusicMasterVolume(0.2f);
        c.call(*mpEngine);
        Snd::update(0.25f);
        EXPECT_NEAR(mpEngine->volume(), c.atHalf, 1e-4f);
        Snd::update(0.25f);
        EXPECT_NEAR(mpEngine->volume(), c.atEnd, 1e-4f);
    }
}

TEST_F(AudioEngineTest, SoundsStayListedUntilTheyEnd)
{
    // The sounds load by their urls; no file holds them, so they play until
    // stopped.
    const uint16_t once = mpEngine->playSound("build://ui/click.wav", false, false, 0.5f);
    const uint16_t looped = mpEngine->playSound("build://ui/loop.wav", true, true, 1.0f);
    EXPECT_NE(once, Snd::kNoSound);
    EXPECT_EQ(mpEngine->sounds(), (std::vector<uint16_t>{once, looped}));
    EXPECT_EQ(countLines(Snd::callRecord(), "loadSound build://ui/click.wav 3 0 "), 1u) << "2D, once, not streamed";
    EXPECT_EQ(countLines(Snd::callRecord(), "loadSound build://"), 2u);

    Snd::clearCallRecord();
    EXPECT_EQ(mpEngine->playSound("no scheme", false, false, 1.0f), Snd::kNoSound);
    EXPECT_EQ(mpEngine->playSound(nullptr, false, false, 1.0f), Snd::kNoSound);
    EXPECT_TRUE(Snd::callRecord().empty());
    EXPECT_EQ(mpEngine->sounds().size(), 2u);

    // A fade keeps the handle until the sound has ended.
    mpEngine->stopSound(looped, 0.5f);
    EXPECT_TRUE(Snd::isSoundPlaying(looped));
    SolvaneCompositeAudioEngine::update(0.0f);
    EXPECT_EQ(mpEngine->sounds().size(), 2u);
    Snd::update(0.5f);
    SolvaneCompositeAudioEngine::update(0.5f);
    EXPECT_EQ(mpEngine->sounds(), std::vector<uint16_t>{once}) << "a sound without a length plays on";
    mpEngine->stopSound(0x1234, 0.0f);
    mpEngine->stopSound(once, 0.0f);
    EXPECT_TRUE(mpEngine->sounds().empty());
    EXPECT_FALSE(Snd::isSoundPlaying(once));
}

TEST_F(AudioEngineTest, EventsAreReleasedWhenTheyStopOrFail)
{
    Kiv::Testing::FixtureSoundBank bank;
    bank.setEvent("event:/UI/short", 0.5f);
    bank.setEvent("event:/UI/broken", 0.5f, 3);
    bank.setEvent("event:/UI/loop", -1.0f);
    const uint16_t shortOne = mpEngine->playEvent("event:/UI/short", false, 1.0f);
    EXPECT_EQ(mpEngine->playEvent("event:/UI/unknown", true, 1.0f), Snd::kNoEvent) << "no bank defines it";
    const uint16_t looping = mpEngine->playEvent("event:/UI/loop", true, 1.0f);
    const uint16_t broken = mpEngine->playEvent("event:/UI/broken", false, 1.0f);
    ASSERT_EQ(mpEngine->events().size(), 3u);
    EXPECT_EQ(mpEngine->events()[0] >> 16, shortOne);

    Kiv::Base::setErrorText("");
    EXPECT_EQ(mpEngine->playEvent("ui/plain.wav", false, 1.0f), Snd::kNoEvent);
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
    EXPECT_EQ(mpEngine->events().size(), 3u);

    // The failed one goes at once, the loaded one once it ended (the update
    // after the mix that played its last frame).
    for (int i = 0; i < 8; ++i) {
        Snd::update(0.1f);
        SolvaneCompositeAudioEngine::update(0.1f);
    }
    ASSERT_EQ(mpEngine->events().size(), 1u);
    EXPECT_EQ(uint16_t(mpEngine->events()[0] >> 16), looping);
    EXPECT_FALSE(Snd::isEventPlaying(broken));
    EXPECT_FALSE(Snd::isEventPlaying(shortOne));

    mpEngine->stopEvent(0x4321);
    mpEngine->stopEvent(looping);
    EXPECT_FALSE(Snd::isEventPlaying(looping));
    EXPECT_TRUE(mpEngine->events().empty());
}

// An event whose samples are still loading is kept although it has not
// started.
TEST_F(AudioEngineTest, AnEventStillLoadingIsKept)
{
    Kiv::Testing::FixtureSoundBank bank;
    bank.setEvent("event:/UI/loading", 0.1f, 0);
    const uint16_t loading = mpEngine->playEvent("event:/UI/loading", false, 1.0f);
    ASSERT_NE(loading, Snd::kNoEvent);
    for (int i = 0; i < 6; ++i) {
        Snd::update(0.1f);
        SolvaneCompositeAudioEngine::update(0.1f);
    }
    ASSERT_EQ(mpEngine->events().size(), 1u);
    EXPECT_EQ(Snd::isEventLoaded(loading), 0);
    mpEngine->stopEvent(loading);
    EXPECT_TRUE(mpEngine->events().empty());
}

TEST_F(AudioEngineTest, TheSceneGraphsActionsReachTheEngine)
{
    Kiv::Testing::ScopedActionPool pool;
    Kiv::Composite::Node node;
    node.runActions({Kiv::Composite::PlayMusicAction::create("track_credits", -1.0f)});
    node.update(0.0f);
    EXPECT_EQ(mpEngine->playingTrack(), "track_credits");
    EXPECT_FLOAT_EQ(stateOf("track_credits").mVolume, 1.0f);
    node.runActions({Kiv::Composite::PlaySoundAction::create("build://ui/tap.wav", false, false, false),
                     Kiv::Composite::StopMusicAction::create("track_credits")});
    node.update(0.0f);
    EXPECT_EQ(mpEngine->sounds().size(), 1u);
    EXPECT_EQ(mpEngine->playingTrack(), "");
    EXPECT_FALSE(stateOf("track_credits").mbPlaying);
}

TEST_F(AudioEngineTest, DestroyClearsTheCompositeEngineAndRemovesTheTracks)
{
    mpEngine->playMusic("track_menu_main_full", -1.0f);
    Snd::clearCallRecord();
    SolvaneCompositeAudioEngine::destroy();
    EXPECT_EQ(SolvaneCompositeAudioEngine::get(), nullptr);
    EXPECT_EQ(Kiv::Composite::getAudioEngine(), nullptr);
    EXPECT_TRUE(Snd::musicTracks().empty());
    EXPECT_EQ(countLines(Snd::callRecord(), "fadeOutMusicTrack "), 27u);
    EXPECT_EQ(countLines(Snd::callRecord(), "removeMusicTrack "), 27u);
    // Without an engine the free functions do nothing, and the bus no
    // longer reaches it.
    SolvaneCompositeAudioEngine::playMusicByName("track_credits", -1.0f);
    SolvaneCompositeAudioEngine::update(0.1f);
    music(3, 1.0f, 0.0f, "track_credits", 0);
    EXPECT_EQ(SolvaneCompositeAudioEngine::currentTrack(), Snd::kNoMusic);
    // A new engine registers the tracks again (the return from a hard
    // suspend).
    mpEngine = SolvaneCompositeAudioEngine::create();
    EXPECT_EQ(Snd::musicTracks().size(), 27u);
}

// The engine applies the saved volumes as it is made; on a store that has
// no player yet (a fresh install, no back end) that makes the player. A
// run may make the engine after its draws are seeded: the simulation's
// next draw is the same as without it.
TEST(AudioEngineDraws, MakingTheEngineOnAFreshStoreLeavesTheSimulationsNextDrawAlone)
{
    Kiv::Testing::UserSettingsFile user;
    ASSERT_TRUE(user.writeBeside("Startup.ini", ""));
    user.use({"--config", user.fileBeside("Startup.ini")});
    StartupSettings::resetAndLoad();
    ASSERT_EQ(ClientSettings::currentPlayer(), "") << "the store starts without a player";
    Snd::init(nullptr, 0, 0);
    Snd::resetMusicPlayer();
    std::srand(272);
    const int next = std::rand();
    std::srand(272);
    {
        Kiv::Testing::LogCapture log; // no file system: every part is missing
        ASSERT_NE(SolvaneCompositeAudioEngine::create(), nullptr);
    }
    EXPECT_EQ(std::rand(), next) << "making the engine moved the simulation's draws";
    EXPECT_NE(ClientSettings::currentPlayer(), "") << "the saved volumes went to a player of the store";
    SolvaneCompositeAudioEngine::destroy();
    Snd::resetMusicPlayer();
    Snd::shutdown();
    Snd::setMusicMasterVolume(1.0f);
    StartupSettings::reset();
}

// The music this build packed: every part the engine registers is found
// with a length, and every tail it names is there, each of a plausible
// length: intros and stingers a few seconds, loops and the sewers' parts
// long enough to loop, tails a short decay.
TEST(ShippedMusic, EveryRegisteredPartAndTailIsPackedWithAPlausibleLength)
{
    ASSERT_TRUE(Kiv::Testing::mountShippedData());
    Snd::init(nullptr, 0, 0);
    Snd::resetMusicPlayer();
    SolvaneCompositeAudioEngine* engine = nullptr;
    {
        Kiv::Testing::LogCapture log;
        engine = SolvaneCompositeAudioEngine::create();
        for (const Kiv::Testing::LoggedMessage& message : log.messages())
            ADD_FAILURE() << message.text; // a missing part warns
    }
    ASSERT_NE(engine, nullptr);
    auto seconds = [](uint64_t samples) { return double(samples) / Snd::kMusicSampleRate; };
    auto tailSeconds = [](const std::string& url) {
        void* bytes = nullptr;
        const uint64_t size = Kiv::VFS::loadFile(url.c_str(), bytes, true);
        float length = -1.0f;
        if (size > 0) {
            Snd::readWavLength(static_cast<const uint8_t*>(bytes), size_t(size), length);
            Kiv::VFS::freeBuffer(bytes);
        }
        return double(length);
    };
    std::set<std::string> tails;
    size_t parts = 0;
    for (uint16_t id : Snd::musicTracks()) {
        const std::string track = Snd::musicTrackName(id);
        const bool stinger = track.rfind("track_stinger_", 0) == 0;
        for (const Snd::MusicGroup& group : *Snd::musicTrackGroups(id))
            for (const Snd::MusicPart& part : group.mParts) {
                SCOPED_TRACE(part.mFile);
                ++parts;
                const double length = seconds(part.mLength);
                if (part.mName == "intro") {
                    EXPECT_GE(length, stinger ? 1.0 : 2.0);
                    EXPECT_LE(length, stinger ? 6.0 : 12.0);
                } else {
                    EXPECT_GE(length, 4.0);
                    EXPECT_LE(length, 30.0);
                }
                if (!part.mTail.empty())
                    tails.insert(part.mTail);
            }
    }
    // 26 tracks of a loop added twice, 21 of them with an intro, and the
    // sewers' intro with its 20 parts.
    EXPECT_EQ(parts, 26u * 2 + 21u + 21u) << "every part of the table";
    EXPECT_EQ(tails.size(), 47u);
    for (const std::string& tail : tails) {
        SCOPED_TRACE(tail);
        const double length = tailSeconds(tail);
        EXPECT_GE(length, 0.5);
        EXPECT_LE(length, 2.5);
    }
    SolvaneCompositeAudioEngine::destroy();
    Snd::resetMusicPlayer();
    Snd::shutdown();
    Kiv::Testing::unmountShippedData();
}

// A sound the engine plays is heard: its file opens through the file
// system under the url's storage name and mixes at its volume times the
// effects volume setting.
TEST(AudioEngineHeard, APlayedSoundReachesTheMix)
{
    namespace FMODHost = Kiv::Platform::FMODHost;
    FMODHost::reset();
    auto sink = std::make_shared<Kiv::Testing::MemoryAudioSink>();
    uint64_t frames = 0;
    FMODHost::setSinkOverride(sink);
    FMODHost::setHostClock([&frames] { return double(frames) / 48000.0; });
    Kiv::VFS::createFileSystem(false);
    auto* device = new Kiv::Testing::MemoryFileDevice("build");
    const std::vector<uint8_t> tone =
        Kiv::Testing::encodeSound(std::vector<float>(96000, 1.0f), 48000, 1, Kiv::Testing::SoundFileFormat::WavFloat);
    ASSERT_FALSE(tone.empty());
    device->putFile(stored("build://ui/tone.wav"), tone);
    ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
    Snd::init(nullptr, 0, 0);
    SolvaneCompositeAudioEngine* engine = SolvaneCompositeAudioEngine::create();
    ASSERT_NE(engine, nullptr);
    EXPECT_NE(engine->playSound("build://ui/tone.wav", false, false, 0.5f), Snd::kNoSound);
    for (int i = 0; i < 4; ++i) {
        frames += 512;
        Snd::update(512.0f / 48000.0f);
    }
    ASSERT_GT(sink->framesWritten(), 0u);
    // The player's effects volume setting scales what the engine plays.
    EXPECT_FLOAT_EQ(sink->left(sink->framesWritten() - 1), 0.5f * ClientSettings::soundVolume());
    EXPECT_GT(ClientSettings::soundVolume(), 0.0f);
    SolvaneCompositeAudioEngine::destroy();
    Snd::shutdown();
    Kiv::VFS::destroyFileSystem();
    FMODHost::reset();
}

} // namespace
} // namespace Kiv::Solvane
