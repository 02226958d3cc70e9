/*
 * Gives each test a fresh mixer with in-memory files, an in-memory sink and a clock that moves
 * only through advance, so the timing of a mix is repeatable. SetUp builds it, the helpers open
 * and play sounds on it, and TearDown releases it.
 */
#include "Platform/FMOD/Tests/MixerFixture.h"

namespace Kiv::Platform::FMOD::Tests {

void MixerFixture::SetUp()
{
    FMODHost::reset();
    fixtureFiles().clear();
    mpSink = std::make_shared<Kiv::Testing::MemoryAudioSink>();
    // Must precede init, which takes the sink.
    FMODHost::setSinkOverride(mpSink);
    // Time is the frame count over 48000, so advancing 480 frames moves it 10 ms.
    FMODHost::setHostClock([this] { return double(mFrames) / 48000.0; });
    ASSERT_EQ(System_Create(&mpSystem), FMOD_OK);
    ASSERT_EQ(mpSystem->setDSPBufferSize(kBlock, 4), FMOD_OK);
    ASSERT_EQ(mpSystem->init(64, FMOD_INIT_3D_RIGHTHANDED | FMOD_INIT_VOL0_BECOMES_VIRTUAL, nullptr), FMOD_OK);
    ASSERT_EQ(mpSystem->setFileSystem(Kiv::Testing::MemorySoundFiles::open,
                  Kiv::Testing::MemorySoundFiles::close, Kiv::Testing::MemorySoundFiles::read,
                  Kiv::Testing::MemorySoundFiles::seek, nullptr, nullptr, -1), FMOD_OK);
}

void MixerFixture::TearDown()
{
    // Null if System_Create failed in SetUp.
    if (mpSystem)
        mpSystem->release();
    FMODHost::reset();
    fixtureFiles().clear();
}

void MixerFixture::advance(uint64_t frames)
{
    // Counted before update, which reads the clock to see what is due.
    mFrames += frames;
    mpSystem->update();
}

void MixerFixture::advanceBlocks(uint32_t blocks)
{
    for (uint32_t i = 0; i < blocks; ++i)
        advance(kBlock);
}

Sound* MixerFixture::create(const std::string& name, const std::vector<uint8_t>& bytes, FMOD_MODE mode)
{
    fixtureFiles()[name] = bytes;
    Sound* sound = nullptr;
    FMOD_CREATESOUNDEXINFO info;
    // createSound refuses any other size.
    info.cbsize = sizeof(info);
    EXPECT_EQ(mpSystem->createSound(name.c_str(), mode, &info, &sound), FMOD_OK) << name;
    return sound;
}

Channel* MixerFixture::play(Sound* sound, ChannelGroup* group, bool paused)
{
    Channel* channel = nullptr;
    EXPECT_EQ(mpSystem->playSound(sound, group, paused, &channel), FMOD_OK);
    return channel;
}

std::vector<float> MixerFixture::stereo(const std::vector<float>& samples, uint16_t channels)
{
    if (channels == 2)
        return samples;
    std::vector<float> out;
    out.reserve(samples.size() * 2);
    // Mono is doubled per frame: {a, b} becomes {a, a, b, b}.
    for (float v : samples) {
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

} // namespace Kiv::Platform::FMOD::Tests
