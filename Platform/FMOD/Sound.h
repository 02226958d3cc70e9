#pragma once
// A sound the mixer opened, and a group that sounds join.
#include "Platform/FMOD/FMODTypes.h"

namespace Kiv::Platform::FMOD {

class SoundGroup;

class Sound {
public:
    // LOADING until a non-blocking open is published by System::update,
    // then READY or ERROR. The other outputs may be null.
    FMOD_RESULT getOpenState(FMOD_OPENSTATE* openstate, uint32_t* percentbuffered = nullptr, bool* starving = nullptr,
        bool* diskbusy = nullptr);
    // PCM: frames at the file's own rate; MS: milliseconds.
    FMOD_RESULT getLength(uint32_t* length, FMOD_TIMEUNIT lengthtype);
    // The file's own rate and the priority (always 128).
    FMOD_RESULT getDefaults(float* frequency, int32_t* priority);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    // Null leaves the current group.
    FMOD_RESULT setSoundGroup(SoundGroup* soundgroup);
    FMOD_RESULT getSoundGroup(SoundGroup** soundgroup);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);
    // Stops the channels that play it and frees it.
    FMOD_RESULT release();

protected:
    Sound() = default;
    ~Sound() = default;
};

class SoundGroup {
public:
    FMOD_RESULT getNumSounds(int32_t* numsounds);
    FMOD_RESULT getSound(int32_t index, Sound** sound);
    // Its sounds leave it; they are not released.
    FMOD_RESULT release();

protected:
    SoundGroup() = default;
    ~SoundGroup() = default;
};

} // namespace Kiv::Platform::FMOD
