#include "Platform/FMOD/Tests/MixerFixture.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Platform::FMOD::Tests {

namespace {

struct OpenFile {
    const std::vector<uint8_t>* bytes;
    uint32_t position = 0;
};

} // namespace

std::map<std::string, std::vector<uint8_t>>& fixtureFiles()
{
    static std::map<std::string, std::vector<uint8_t>> sFiles;
    return sFiles;
}

FMOD_RESULT fixtureOpen(const char* name, uint32_t* filesize, void** handle, void*)
{
    auto found = fixtureFiles().find(name);
    if (found == fixtureFiles().end())
        return FMOD_ERR_FILE_NOTFOUND;
    *filesize = uint32_t(found->second.size());
    *handle = new OpenFile{&found->second};
    return FMOD_OK;
}

FMOD_RESULT fixtureClose(void* handle, void*)
{
    delete static_cast<OpenFile*>(handle);
    return FMOD_OK;
}

FMOD_RESULT fixtureRead(void* handle, void* buffer, uint32_t sizebytes, uint32_t* bytesread, void*)
{
    auto* file = static_cast<OpenFile*>(handle);
    const uint32_t left = uint32_t(file->bytes->size()) - file->position;
    const uint32_t n = std::min(left, sizebytes);
    std::memcpy(buffer, file->bytes->data() + file->position, n);
    file->position += n;
    *bytesread = n;
    return n < sizebytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT fixtureSeek(void* handle, uint32_t pos, void*)
{
    auto* file = static_cast<OpenFile*>(handle);
    file->position = std::min<uint32_t>(pos, uint32_t(file->bytes->size()));
    return FMOD_OK;
}

void MixerFixture::SetUp()
{
    FMODHost::reset();
    fixtureFiles().clear();
    mpSink = std::make_shared<Kiv::Testing::MemoryAudioSink>();
    FMODHost::setSinkOverride(mpSink);
    FMODHost::setHostClock([this] { return double(mFrames) / 48000.0; });
    ASSERT_EQ(System_Create(&mpSystem), FMOD_OK);
    ASSERT_EQ(mpSystem->setDSPBufferSize(kBlock, 4), FMOD_OK);
    ASSERT_EQ(mpSystem->init(64, FMOD_INIT_3D_RIGHTHANDED | FMOD_INIT_VOL0_BECOMES_VIRTUAL, nullptr), FMOD_OK);
    ASSERT_EQ(mpSystem->setFileSystem(fixtureOpen, fixtureClose, fixtureRead, fixtureSeek, nullptr, nullptr, -1), FMOD_OK);
}

void MixerFixture::TearDown()
{
    if (mpSystem)
        mpSystem->release();
    FMODHost::reset();
    fixtureFiles().clear();
}

void MixerFixture::advance(uint64_t frames)
{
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
    for (float v : samples) {
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

} // namespace Kiv::Platform::FMOD::Tests
