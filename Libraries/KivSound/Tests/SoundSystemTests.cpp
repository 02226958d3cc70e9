// The sound system's life: what init keeps, and that a shutdown leaves the
// next system as the first one started, so a game stopped and started again
// in the same process hears the same.
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"

#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/WavWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Snd = Kiv::Sound;

std::string text(const Kiv::Math::Vector3& v)
{
    return std::to_string(int(v.x)) + " " + std::to_string(int(v.y)) + " " + std::to_string(int(v.z));
}

TEST(SoundSystem, KeepsItsMemoryAndFlagsUntilShutdown)
{
    const Kiv::Sound::SoundCalls before = Kiv::Sound::soundCalls();
    EXPECT_EQ(Kiv::Sound::getSoundSystem(), nullptr);

    char block[64];
    Kiv::Sound::init(block, sizeof block, 3);
    Kiv::Sound::SoundSystem* sound = Kiv::Sound::getSoundSystem();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->mpMemory, block);
    EXPECT_EQ(sound->mMemorySize, 64u);
    EXPECT_EQ(sound->mFlags, 3u);

    // No block: null and 0, whatever size is passed.
    Kiv::Sound::init(nullptr, 128, 0);
    ASSERT_NE(Kiv::Sound::getSoundSystem(), nullptr);
    EXPECT_EQ(Kiv::Sound::getSoundSystem()->mpMemory, nullptr);
    EXPECT_EQ(Kiv::Sound::getSoundSystem()->mMemorySize, 0u);

    Kiv::Sound::shutdown();
    EXPECT_EQ(Kiv::Sound::getSoundSystem(), nullptr);
    Kiv::Sound::shutdown();
    EXPECT_EQ(Kiv::Sound::soundCalls().mInits, before.mInits + 2);
    EXPECT_EQ(Kiv::Sound::soundCalls().mShutdowns, before.mShutdowns + 2);
}

// A system stopped while suspended, quiet, mid-fade and playing music: the
// next one is not suspended, its volumes and listener are the start values,
// its global parameters are 0 and the music player holds nothing.
TEST(SoundSystem, ANewSystemStartsAsTheFirstDidWhateverTheLastOneLeft)
{
    Kiv::Testing::LogCapture log; // the missing music part
    Snd::init(nullptr, 0, 0);
    Snd::setQuietMode(true);
    Snd::setMusicMasterVolume(0.4f);
    Snd::fadeMusicMasterVolume(0.1f, 2.0f);
    Snd::setMasterVolume(0.5f);
    Snd::setListener({1, 2, 3}, {1, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(Snd::startEvent(Snd::kGlobalParameterEvent, {{"PARAM_GLOBAL_MUSIC", 0.3f}}, false));
    Snd::setGlobalParameter(Snd::keptGlobalParameter("PARAM_GLOBAL_SFX"), 0.2f, true);
    const uint16_t track = Snd::beginMusicTrack("left_behind");
    Snd::beginMusicGroup("default", 0);
    Snd::addMusicPart("nowhere://part.wav", nullptr, nullptr, 1.0f);
    Snd::endMusicTrack();
    Snd::playMusic(track, 1.0f);
    Snd::updateMusic(1.0f);
    Snd::suspend();
    Snd::shutdown();

    Snd::init(nullptr, 0, 0);
    EXPECT_FALSE(Snd::isSuspended());
    EXPECT_FALSE(Snd::isQuietMode());
    EXPECT_FLOAT_EQ(Snd::getMasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Snd::getFadeVolume(), 1.0f);
    Kiv::Math::Vector3 position, forward, up;
    Snd::getListener(position, forward, up);
    EXPECT_EQ(text(position), "0 0 0");
    EXPECT_EQ(text(forward), "0 0 0") << "zero until first set";
    EXPECT_EQ(text(up), "0 0 0");
    EXPECT_FLOAT_EQ(Snd::globalParameter("PARAM_GLOBAL_MUSIC"), 0.0f);
    EXPECT_FLOAT_EQ(Snd::globalParameter("PARAM_GLOBAL_SFX"), 0.0f);
    EXPECT_FALSE(Snd::lastGlobalParameterIgnoredSeekSpeed());
    EXPECT_TRUE(Snd::musicTracks().empty());
    EXPECT_EQ(Snd::musicClock(), 0u);
    // No ramp is left over: the volume is 1 and stays there as time goes.
    EXPECT_FLOAT_EQ(Snd::getMusicMasterVolume(), 1.0f);
    Snd::update(1.0f);
    EXPECT_FLOAT_EQ(Snd::getMusicMasterVolume(), 1.0f);
    EXPECT_EQ(Snd::musicClock(), uint64_t(Snd::kMusicSampleRate)) << "the new system's clock moves";
    // The started events are a record, and stay.
    ASSERT_EQ(Snd::startedEvents().size(), 1u);
    EXPECT_EQ(Snd::startedEvents()[0].mPath, Snd::kGlobalParameterEvent);

    Snd::shutdown();
    Snd::clearStartedEvents();
}

// A part measured as missing under one system is measured again under the
// next, whose file system may hold it.
TEST(SoundSystem, MusicPartLengthsAreMeasuredAgainAfterAShutdown)
{
    auto register_ = [] {
        Snd::beginMusicTrack("measured");
        Snd::beginMusicGroup("default", 0);
        Snd::addMusicPart("mus://part.wav", nullptr, nullptr, 1.0f);
        Snd::endMusicTrack();
        const std::vector<Snd::MusicGroup>* groups = Snd::musicTrackGroups(Snd::musicTrackIdFromName("measured"));
        return groups && !groups->empty() && !groups->front().mParts.empty() ? groups->front().mParts.front().mLength
                                                                             : ~uint64_t(0);
    };
    {
        Kiv::Testing::LogCapture log;
        Snd::init(nullptr, 0, 0);
        EXPECT_EQ(register_(), 0u) << "no file system: no length";
        Snd::shutdown();
    }
    Kiv::VFS::createFileSystem(false);
    auto* device = new Kiv::Testing::MemoryFileDevice("mus");
    Kiv::Base::String stored; // under its hashed name, as packed data keeps it
    ASSERT_TRUE(Kiv::VFS::hashedPath("mus://part.wav", stored));
    device->putFile(std::string(stored.c_str()).substr(6),
                    Kiv::Testing::silentWav(Snd::kMusicSampleRate, 1, 2, Snd::kMusicSampleRate / 2));
    ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
    Snd::init(nullptr, 0, 0);
    EXPECT_EQ(register_(), uint64_t(Snd::kMusicSampleRate / 2));
    Snd::shutdown();
    Kiv::VFS::destroyFileSystem();
}

} // namespace
