#pragma once
// The mixer: 48 kHz stereo float, mixed on the caller's thread. update()
// mixes whole blocks of the setDSPBufferSize length up to the host clock
// (FMODHost::hostTime, from the moment init ran) and hands them to the
// output sink. Non-blocking opens run on one loader thread; their result
// is published by the first update after the request (FMODHost's
// fmod_load_updates stretches this), so LOADING lasts exactly one update.
// Every file is read through the setFileSystem callbacks.
//
// One system lives at a time.
#include "Platform/FMOD/FMODTypes.h"

#include <cstdint>

namespace Kiv::Platform::FMOD {

class Channel;
class ChannelGroup;
class Reverb3D;
class Sound;
class SoundGroup;

class System {
public:
    FMOD_RESULT init(int32_t maxchannels, FMOD_INITFLAGS flags, void* extradriverdata);
    FMOD_RESULT close();
    // Closes and frees the system.
    FMOD_RESULT release();

    FMOD_RESULT setDSPBufferSize(uint32_t bufferlength, int32_t numbuffers);
    FMOD_RESULT getDSPBufferSize(uint32_t* bufferlength, int32_t* numbuffers);
    FMOD_RESULT set3DSettings(float dopplerscale, float distancefactor, float rolloffscale);
    FMOD_RESULT get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale);
    // Velocities are kept; Doppler is not modelled.
    FMOD_RESULT set3DListenerAttributes(int32_t listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    FMOD_RESULT get3DListenerAttributes(int32_t listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel, FMOD_VECTOR* forward,
        FMOD_VECTOR* up);
    FMOD_RESULT setFileSystem(FMOD_FILE_OPEN_CALLBACK useropen, FMOD_FILE_CLOSE_CALLBACK userclose,
        FMOD_FILE_READ_CALLBACK userread, FMOD_FILE_SEEK_CALLBACK userseek, FMOD_FILE_ASYNCREAD_CALLBACK userasyncread,
        FMOD_FILE_ASYNCCANCEL_CALLBACK userasynccancel, int32_t blockalign);

    // Streams decode from a file of their own, one per play; compressed
    // samples keep the file's bytes and decode per channel; other sounds
    // decode once. A failed open is an error at once (blocking) or the
    // ERROR state (non-blocking).
    FMOD_RESULT createSound(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** channelgroup);
    FMOD_RESULT createSoundGroup(const char* name, SoundGroup** soundgroup);
    FMOD_RESULT createReverb3D(Reverb3D** reverb);
    // Null group: the master group. The sound must be READY.
    FMOD_RESULT playSound(Sound* sound, ChannelGroup* channelgroup, bool paused, Channel** channel);
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** channelgroup);
    FMOD_RESULT getSoftwareFormat(int32_t* samplerate, FMOD_SPEAKERMODE* speakermode, int32_t* numrawspeakers);
    FMOD_RESULT getChannelsPlaying(int32_t* channels, int32_t* realchannels);
    // Stops the clock and the output until mixerResume.
    FMOD_RESULT mixerSuspend();
    FMOD_RESULT mixerResume();
    FMOD_RESULT update();

    // A sound fed from outside (a video's sound), mixed into the master
    // group: `frames` frames of interleaved stereo at 48 kHz queued for the
    // next blocks. Any thread may queue.
    FMOD_RESULT queueExternalInput(const float* samples, uint32_t frames);

protected:
    System() = default;
    ~System() = default;
};

FMOD_RESULT System_Create(System** system);

} // namespace Kiv::Platform::FMOD
