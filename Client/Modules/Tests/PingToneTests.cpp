// The ping's tone as the game ships it: the major ping's sound names a file
// of the build's packed data, the sound layer reads it as a 0.1 s tone, and
// the mixer plays it from its first block and is silent again once it ends.
#include "Common/Actions/PingKinds.h"
#include "KivSound/SoundLayer.h"
#include "KivVFS/FileSystem.h"
#include "Platform/FMOD/FMODHost.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/ShippedData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Kiv::Solvane {
namespace {

// The loudest sample of frames [first, last) of the mix.
float peak(const Kiv::Testing::MemoryAudioSink& mix, size_t first, size_t last)
{
    float loudest = 0.0f;
    for (size_t frame = first; frame < last && frame < mix.framesWritten(); ++frame)
        loudest = std::max({loudest, std::fabs(mix.left(frame)), std::fabs(mix.right(frame))});
    return loudest;
}

TEST(PingTone, TheMajorPingsSoundIsAShippedTenthOfASecondTone)
{
    const PingKindInfo& ring = pingKindInfo(2);
    ASSERT_NE(ring.mpSound, nullptr);
    EXPECT_STREQ(ring.mpSound, "build://Sounds/MenuSounds/UI_Notify_Generic.mp3");

    Kiv::VFS::createFileSystem(false);
    ASSERT_TRUE(Kiv::Testing::mountShippedData());
    auto mix = std::make_shared<Kiv::Testing::MemoryAudioSink>();
    Kiv::Platform::FMODHost::setSinkOverride(mix);
    {
        Kiv::Testing::LayerMixClock clock;
        Kiv::Sound::init(nullptr, 0, 0);
        const uint16_t sound = Kiv::Sound::loadSound(ring.mpSound, 3, 0);
        ASSERT_NE(sound, Kiv::Sound::kNoSound);
        EXPECT_NEAR(Kiv::Sound::getSoundLength(sound), 0.1f, 1e-6f);

        // A block of silence first, so the tone's start is the play's.
        Kiv::Sound::update(0.0f);
        Kiv::Sound::update(1.0f / 60.0f);
        const size_t before = mix->framesWritten();
        const uint16_t playing = Kiv::Sound::playSound(sound, 1.0f);
        ASSERT_NE(playing, Kiv::Sound::kNoSound);
        for (int i = 0; i < 30; ++i) // half a second
            Kiv::Sound::update(1.0f / 60.0f);
        EXPECT_FALSE(Kiv::Sound::isSoundPlaying(playing)) << "the tone has ended";
        Kiv::Sound::shutdown();

        // 48000 frames a second: the tone lies in the 4800 frames after the
        // play's block, and nothing is heard before it or after it.
        ASSERT_GT(mix->framesWritten(), before + 24000u / 2u);
        EXPECT_EQ(peak(*mix, 0, before), 0.0f);
        EXPECT_GT(peak(*mix, before, before + 4800 + 1200), 0.01f) << "the tone is heard";
        EXPECT_EQ(peak(*mix, before + 4800 + 2400, mix->framesWritten()), 0.0f) << "and ends with its 0.1 s";
    }
    Kiv::Platform::FMODHost::setSinkOverride(nullptr);
    Kiv::VFS::destroyFileSystem();
}

} // namespace
} // namespace Kiv::Solvane
