#include "KivSound/SoundLayer.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
