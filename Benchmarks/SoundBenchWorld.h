#pragma once
// The sound benchmarks' world: the sound system made anew as the game makes
// it (the 55 MiB pool length), its mix written to a sink that keeps every
// frame, the mixer's host time the frames the world has moved on, and the
// files served from memory under the hashed names the mixer's file
// callbacks open.
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "KivSound/SoundSystem.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/Studio/Studio.h"
#include "Testing/MemoryFileDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Benchmarks {

// Keeps what it is given until told to forget it.
class BenchAudioSink : public Kiv::Platform::AudioOutput::AudioSink {
public:
    void write(const float* samples, uint32_t frames) override
    {
        mSamples.insert(mSamples.end(), samples, samples + size_t(frames) * 2);
        mFrames += frames;
    }
    uint64_t framesWritten() const override { return mFrames; }
    std::vector<float> mSamples;
    uint64_t mFrames = 0;
};

class SoundBenchWorld {
public:
    static constexpr uint32_t kBlock = 512;
    static constexpr uint32_t kGameMemory = 57671680;

    SoundBenchWorld()
    {
        if (Kiv::Sound::getSoundSystem())
            Kiv::Sound::shutdown();
        Kiv::Platform::FMODHost::reset();
        Kiv::Platform::FMODHost::setSinkOverride(mpSink);
        Kiv::Platform::FMODHost::setHostClock([this] { return double(mFrames) / 48000.0; });
        if (!Kiv::VFS::fileSystemExists()) {
            Kiv::VFS::createFileSystem(false);
            mbMadeFileSystem = true;
        }
        // A scheme of each world's own: an earlier world's device stays with
        // the file system.
        static uint32_t sWorlds = 0;
        mScheme = "soundbench" + std::to_string(sWorlds++);
        mpDevice = new Kiv::Testing::MemoryFileDevice(mScheme.c_str());
        if (!Kiv::VFS::getFileSystem()->addDevice(mpDevice))
            mpDevice = nullptr;
        // The block itself is not touched: the mixer keeps its own memory.
        static char sBlock[256];
        Kiv::Sound::init(sBlock, kGameMemory, 0);
    }
    ~SoundBenchWorld()
    {
        Kiv::Sound::shutdown();
        Kiv::Platform::FMODHost::reset();
        if (mbMadeFileSystem)
            Kiv::VFS::destroyFileSystem();
    }
    SoundBenchWorld(const SoundBenchWorld&) = delete;
    SoundBenchWorld& operator=(const SoundBenchWorld&) = delete;

    bool ready() const { return mpDevice && system() && system()->mpStudio; }
    Kiv::Sound::SoundSystem* system() const { return Kiv::Sound::getSoundSystem(); }

    // Serves the bytes under the URL "<scheme>://name"; the URL, or empty.
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string url = mScheme + "://" + name;
        Kiv::Base::String hashed;
        if (!mpDevice || !Kiv::VFS::hashedPath(url.c_str(), hashed))
            return {};
        const std::string text(hashed.c_str());
        mpDevice->putFile(text.substr(text.find("://") + 3), bytes);
        return url;
    }

    // One game frame: a block of time, then the sound layer's update.
    void frame()
    {
        mFrames += kBlock;
        Kiv::Sound::update(float(kBlock) / 48000.0f);
    }
    // A block of time, then the stand-in's own step and mix alone.
    void mixerBlock()
    {
        mFrames += kBlock;
        system()->mpStudio->update();
    }

    // The last mixed block, interleaved stereo; empty before the first.
    std::vector<float> lastBlock() const
    {
        const std::vector<float>& all = mpSink->mSamples;
        const size_t size = std::min<size_t>(all.size(), size_t(kBlock) * 2);
        return std::vector<float>(all.end() - std::ptrdiff_t(size), all.end());
    }
    const std::vector<float>& samples() const { return mpSink->mSamples; }
    // Forgets what was mixed so far (a long timed run would keep it all).
    void dropMix() { mpSink->mSamples.clear(); }
    // The world's clock in frames.
    uint64_t frames() const { return mFrames; }

private:
    std::shared_ptr<BenchAudioSink> mpSink = std::make_shared<BenchAudioSink>();
    uint64_t mFrames = 0;
    std::string mScheme;
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr; // owned by the file system
    bool mbMadeFileSystem = false;
};

// Whether two stretches of samples agree within float rounding of sums
// taken in another order.
inline bool samplesAgree(const std::vector<float>& a, const std::vector<float>& b, float tolerance = 1e-5f)
{
    if (a.size() != b.size() || a.empty())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return false;
    return true;
}

// Whether anything is heard in the samples at all.
inline bool heard(const std::vector<float>& samples)
{
    for (float sample : samples)
        if (std::fabs(sample) > 1e-3f)
            return true;
    return false;
}

} // namespace Kiv::Benchmarks
