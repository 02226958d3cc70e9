#pragma once
// Test support: the events a test names, made real for the sound layer.
// Each becomes the one event of a bank written by Testing/BankWriter, its
// sound a silent mono WAV of the event's length (a looping one for no
// length), both served from memory under the hashed names the mixer's file
// callbacks open, and the bank is loaded at once into the sound system's
// pool (not through the layer, whose record and bank ids stay the test's),
// so loadEvent resolves the path and the mixer plays it for that long.
//
// Load states: 1 loaded; 3, the event's sound file is missing (its samples
// fail); 0, the samples are held loading: the mixer's load pacing is set to
// its most (1,000 updates) while the fixture lives, which holds every
// non-blocking open and sample load of the test as long.
//
// Set its events before loading them. Without a sound system it makes one
// (and shuts it down at its end), and without a file system it makes one. From the
// first event on it holds a LayerMixClock, so lengths pass with the test's
// updates.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

class MemoryFileDevice;

// While it lives, the mixer's host time is the time the sound layer was
// updated by since it was made (Kiv::Sound::update's deltas), so what a
// test plays passes with its updates; the host clock comes back after.
class LayerMixClock {
public:
    LayerMixClock();
    ~LayerMixClock();
    LayerMixClock(const LayerMixClock&) = delete;
    LayerMixClock& operator=(const LayerMixClock&) = delete;
};

class FixtureSoundBank {
public:
    // Its files' scheme, with a number of its own.
    static constexpr const char* kScheme = "fixturebank";

    FixtureSoundBank() = default;
    // Unloads its banks while the sound system they were loaded into still
    // runs, and puts the load pacing back.
    ~FixtureSoundBank();
    FixtureSoundBank(const FixtureSoundBank&) = delete;
    FixtureSoundBank& operator=(const FixtureSoundBank&) = delete;

    // Length in seconds (negative: until stopped), load state 0, 1 or 3 and
    // the event's parameters (0 to 1, no curve). The bank's slot in the
    // sound system, Kiv::Sound::kNoBank when it could not be loaded.
    uint16_t setEvent(const std::string& path, float length, int32_t loadState = 1,
        const std::vector<std::string>& parameters = {});

    // Events that loop until stopped; a "snapshot:/" path is a snapshot
    // that changes no bus.
    void setLoops(const std::vector<std::string>& paths);

    // An event of the given length whose sound is a sine of `frequency` Hz
    // and peak `amplitude` instead of silence, so that the mix shows when
    // it plays. As setEvent otherwise.
    uint16_t setAudibleEvent(const std::string& path, float length, double frequency, float amplitude);

private:
    MemoryFileDevice* device();

    MemoryFileDevice* mpDevice = nullptr;
    std::string mScheme;
    bool mbMadeFileSystem = false; // destroyed again at the end
    const void* mpFileSystem = nullptr;
    uint32_t mSoundInit = 0; // the sound system's init count the banks went into
    std::vector<uint16_t> mBanks;
    uint32_t mNext = 0;
    bool mbHeld = false;
    bool mbMadeSystem = false; // shut down again at the end
    std::unique_ptr<LayerMixClock> mpClock;
    uint32_t mHeldFrom = 1; // the pacing before the hold
    double mToneFrequency = 0.0; // the next event's sine; 0: silence
    float mToneAmplitude = 0.0f;
};

} // namespace Kiv::Testing
