/*
 * Writes a one-event bank and its WAV into a memory device, then loads the bank into the sound
 * system's pool. setEvent does the whole path: it makes the file system, sound system and clock on
 * first need, stores both files under hashed names, sets the load pacing and only then loads.
 * setAudibleEvent and setLoops go through it. The destructor undoes only what still belongs to
 * this fixture, the sound system before the file system.
 */
#include "Testing/FixtureSoundBank.h"

#include "KivSound/SoundLayer.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Platform/FMOD/FMODHost.h"
#include "Testing/BankWriter.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/WavWriter.h"

#include <cmath>

namespace Kiv::Testing {

namespace {

constexpr uint32_t kRate = 48000;
// The loop of an event without a length.
constexpr uint32_t kLoopFrames = 4800;
// The most the pacing allows: more updates than a test runs.
constexpr const char* kHeldUpdates = "1000";

// The path under the device of a URL's hashed name, as the file callbacks
// ask for it.
bool storedPath(const std::string& url, std::string& out)
{
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath(url.c_str(), hashed))
        return false;
    const std::string text(hashed.c_str());
    const size_t at = text.find("://");
    if (at == std::string::npos)
        return false;
    out = text.substr(at + 3);
    return true;
}

} // namespace

LayerMixClock::LayerMixClock()
{
    // The mixer counts from its own start, so the clock goes on from the
    // host time now.
    const double base = Kiv::Platform::FMODHost::hostTime();
    const Kiv::Sound::SoundSystem* system = Kiv::Sound::getSoundSystem();
    const double from = system ? double(system->mClock) : 0.0;
    // The sound system is looked up at each call, not captured, because it may be shut down while
    // the clock is installed; time then stands at base. With base 10, from 2 and mClock at 2.5 the
    // host time is 10.5.
    Kiv::Platform::FMODHost::setHostClock([base, from] {
        const Kiv::Sound::SoundSystem* now = Kiv::Sound::getSoundSystem();
        return base + (now ? double(now->mClock) - from : 0.0);
    });
}

LayerMixClock::~LayerMixClock() { Kiv::Platform::FMODHost::setHostClock(nullptr); }

FixtureSoundBank::~FixtureSoundBank()
{

    // Bank ids count only in the system that gave them. A different init count means the system
    // was made anew, and its banks are not this fixture's to unload.
    if (Kiv::Sound::getSoundSystem() && Kiv::Sound::soundCalls().mInits == mSoundInit) {
        for (uint16_t bank : mBanks)
            Kiv::Sound::getSoundSystem()->unloadBank(bank);
        if (mbMadeSystem)
            Kiv::Sound::shutdown();
    }
    if (mbMadeFileSystem && Kiv::VFS::getFileSystem() == mpFileSystem)
        Kiv::VFS::destroyFileSystem();
    if (mbHeld)
        Kiv::Platform::FMODHost::setValue("fmod_load_updates", std::to_string(mHeldFrom));
}

MemoryFileDevice* FixtureSoundBank::device()
{
    if (!Kiv::VFS::fileSystemExists()) {
        Kiv::VFS::createFileSystem(false);
        mbMadeFileSystem = true;
    }
    // A file system made anew since took the last device with it. Each
    // device has a scheme of its own: an earlier fixture's may still be
    // mounted.
    if (!mpDevice || mpFileSystem != Kiv::VFS::getFileSystem()) {
        static uint32_t sDevices = 0;
        mScheme = std::string(kScheme) + std::to_string(sDevices++);
        mpDevice = new MemoryFileDevice(mScheme.c_str());
        if (!Kiv::VFS::getFileSystem()->addDevice(mpDevice)) {
            // Forgetting the refused device makes the next call try again, under a new scheme
            // number.
            mpDevice = nullptr;
            return nullptr;
        }
        mpFileSystem = Kiv::VFS::getFileSystem();
    }
    return mpDevice;
}

uint16_t FixtureSoundBank::setEvent(
    const std::string& path, float length, int32_t loadState, const std::vector<std::string>& parameters)
{
    MemoryFileDevice* files = device();
    if (!files)
        return Kiv::Sound::kNoBank;
    if (!Kiv::Sound::getSoundSystem()) {
        Kiv::Sound::init(nullptr, 0, 0);
        mbMadeSystem = true;
    }
    // Comes after init, so the clock reads its starting point from the system that will play the
    // event.
    if (!mpClock)
        mpClock = std::make_unique<LayerMixClock>();
    // The number rises with each call, so a path set twice gets files and a bank of its own each
    // time.
    const std::string name = mScheme + "://" + std::to_string(mNext++);
    const std::string soundUrl = name + ".wav";
    const std::string bankUrl = name + ".bank";

    Kiv::Platform::FMOD::Studio::BankEvent event;
    event.path = path;
    // Written as a negation so that NaN also loops and never reaches lround below. A length of 0
    // does not loop.
    event.loop = !(length >= 0.0f);
    event.sounds.push_back({soundUrl, 1.0f});
    Kiv::Platform::FMOD::Studio::BankContent content;
    for (const std::string& parameter : parameters) {
        Kiv::Platform::FMOD::Studio::BankParameter declared;
        declared.name = parameter;
        declared.global = false;
        content.parameters.push_back(declared);
        event.parameters.push_back(parameter);
    }
    // rfind from position 0 is a prefix test. A snapshot takes only the path; the event built
    // above, with its sound, is left out of the bank.
    if (path.rfind("snapshot:/", 0) == 0)
        content.snapshots.push_back({path, {}});
    else
        content.events.push_back(event);
    const std::vector<uint8_t> bank = bankBytes(content);

    std::string bankPath, soundPath;
    if (bank.empty() || !storedPath(bankUrl, bankPath) || !storedPath(soundUrl, soundPath))
        return Kiv::Sound::kNoBank;
    files->putFile(bankPath, bank);
    if (loadState != 3) {
        // A length of 0.5 gives 24000 frames; a loop has 4800, a tenth of a second.
        const uint32_t frames = event.loop ? kLoopFrames : uint32_t(std::lround(double(length) * kRate));
        if (mToneFrequency > 0.0 && !event.loop)
            files->putFile(soundPath, encodeSound(sineSamples(mToneFrequency, mToneAmplitude, kRate, 1, frames), kRate,
                                                  1, SoundFileFormat::WavPcm16));
        else
            files->putFile(soundPath, silentWav(kRate, 1, 2, frames));
    }
    // Must precede loadBank, so that the pacing already holds when the bank loads. The old value
    // is saved only once: a second held event would otherwise save the held pacing as the one to
    // restore.
    if (loadState == 0 && !mbHeld) {
        mHeldFrom = Kiv::Platform::FMODHost::loadUpdates();
        Kiv::Platform::FMODHost::setValue("fmod_load_updates", kHeldUpdates);
        mbHeld = true;
    }
    // Straight into the sound system's pool: the layer's calls, its record
    // and its bank ids stay the test's own.
    Kiv::Sound::SoundSystem* system = Kiv::Sound::getSoundSystem();
    const uint16_t id = system ? system->loadBank(bankUrl.c_str(), Kiv::Sound::kBankLoadNormal) : Kiv::Sound::kNoBank;
    if (id != Kiv::Sound::kNoBank) {
        mBanks.push_back(id);
        mSoundInit = Kiv::Sound::soundCalls().mInits;
    }
    return id;
}

uint16_t FixtureSoundBank::setAudibleEvent(const std::string& path, float length, double frequency, float amplitude)
{
    // The tone reaches setEvent through these members and is cleared afterwards, so later events
    // are silent again.
    mToneFrequency = frequency;
    mToneAmplitude = amplitude;
    const uint16_t id = setEvent(path, length);
    mToneFrequency = 0.0;
    mToneAmplitude = 0.0f;
    return id;
}

void FixtureSoundBank::setLoops(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        setEvent(path, -1.0f);
}

} // namespace Kiv::Testing
