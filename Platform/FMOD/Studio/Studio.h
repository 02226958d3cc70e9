#pragma once
// The event layer above the mixer: banks (the format of BankFile.h) declare
// buses, snapshots, parameters and events. An event plays one of its bank
// sounds (single, random or sequence, by weight) in its bus's group.
// Instances go STARTING -> PLAYING (SUSTAINING at a sustain point) ->
// STOPPING through their fade-out -> STOPPED. A description's sample state
// is LOADING until the update after its samples were asked for (its first
// instance; FMODHost's fmod_load_updates stretches this), then LOADED, or ERROR when a sound file does not open.
// Snapshot instances apply their bus volume offsets while they play. Global
// parameters with a volume curve scale their bus; event parameters scale
// the instance. update() runs this layer's step, then the mixer's.
#include "Platform/FMOD/Studio/StudioTypes.h"

namespace Kiv::Platform::FMOD {
class ChannelGroup;
class System;
} // namespace Kiv::Platform::FMOD

namespace Kiv::Platform::FMOD::Studio {

class Bank;
class Bus;
class EventDescription;
class EventInstance;

class System {
public:
    // A version other than FMOD_VERSION is refused (FMOD_ERR_HEADER_MISMATCH).
    static FMOD_RESULT create(System** system, uint32_t headerversion = FMOD_VERSION);
    FMOD_RESULT getCoreSystem(FMOD::System** coresystem);
    FMOD_RESULT initialize(int32_t maxchannels, FMOD_STUDIO_INITFLAGS studioflags, FMOD_INITFLAGS flags,
        void* extradriverdata);
    FMOD_RESULT update();
    // Blocking: a bad bank fails here with FMOD_ERR_FILE_BAD. Non-blocking:
    // the bank is LOADING and the update publishes LOADED or ERROR.
    FMOD_RESULT loadBankFile(const char* filename, FMOD_STUDIO_LOAD_BANK_FLAGS flags, Bank** bank);
    FMOD_RESULT getBus(const char* path, Bus** bus);
    // Events and snapshots.
    FMOD_RESULT getEvent(const char* path, EventDescription** event);
    FMOD_RESULT getParameterDescriptionByName(const char* name, FMOD_STUDIO_PARAMETER_DESCRIPTION* parameter);
    FMOD_RESULT setParameterByID(FMOD_STUDIO_PARAMETER_ID id, float value, bool ignoreseekspeed = false);
    FMOD_RESULT getParameterByID(FMOD_STUDIO_PARAMETER_ID id, float* value, float* finalvalue = nullptr);
    FMOD_RESULT setListenerAttributes(int32_t listener, const FMOD_3D_ATTRIBUTES* attributes,
        const FMOD_VECTOR* attenuationposition = nullptr);
    FMOD_RESULT getListenerAttributes(int32_t listener, FMOD_3D_ATTRIBUTES* attributes,
        FMOD_VECTOR* attenuationposition = nullptr);
    FMOD_RESULT getBankCount(int32_t* count);
    FMOD_RESULT unloadAll();
    // Unloads everything and ends the mixer too.
    FMOD_RESULT release();

protected:
    System() = default;
    ~System() = default;
};

class Bank {
public:
    FMOD_RESULT getLoadingState(FMOD_STUDIO_LOADING_STATE* state);
    FMOD_RESULT getEventCount(int32_t* count);
    // Up to `capacity` of its events and snapshots.
    FMOD_RESULT getEventList(EventDescription** array, int32_t capacity, int32_t* count);
    // Stops and frees its instances; its buses' groups are released (what
    // hangs below them moves to the master group).
    FMOD_RESULT unload();

protected:
    Bank() = default;
    ~Bank() = default;
};

class EventDescription {
public:
    FMOD_RESULT createInstance(EventInstance** instance);
    FMOD_RESULT getSampleLoadingState(FMOD_STUDIO_LOADING_STATE* state);
    FMOD_RESULT loadSampleData();
    FMOD_RESULT getParameterDescriptionByName(const char* name, FMOD_STUDIO_PARAMETER_DESCRIPTION* parameter);
    FMOD_RESULT is3D(bool* is3d);
    FMOD_RESULT isSnapshot(bool* snapshot);
    FMOD_RESULT getPath(char* path, int32_t size, int32_t* retrieved);

protected:
    EventDescription() = default;
    ~EventDescription() = default;
};

class EventInstance {
public:
    FMOD_RESULT start();
    FMOD_RESULT stop(FMOD_STUDIO_STOP_MODE mode);
    // Frees the instance once it has stopped.
    FMOD_RESULT release();
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume, float* finalvolume = nullptr);
    FMOD_RESULT set3DAttributes(const FMOD_3D_ATTRIBUTES* attributes);
    FMOD_RESULT get3DAttributes(FMOD_3D_ATTRIBUTES* attributes);
    FMOD_RESULT getPlaybackState(FMOD_STUDIO_PLAYBACK_STATE* state);
    FMOD_RESULT setParameterByID(FMOD_STUDIO_PARAMETER_ID id, float value, bool ignoreseekspeed = false);
    FMOD_RESULT getDescription(EventDescription** description);
    // Leaves the sustain point: the sound plays out and the instance stops.
    FMOD_RESULT keyOff();

protected:
    EventInstance() = default;
    ~EventInstance() = default;
};

class Bus {
public:
    // FMOD_ERR_STUDIO_NOT_LOADED until the group exists: after
    // lockChannelGroup and the next update, or once an event on the bus plays.
    FMOD_RESULT getChannelGroup(FMOD::ChannelGroup** group);
    FMOD_RESULT lockChannelGroup();
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume, float* finalvolume = nullptr);

protected:
    Bus() = default;
    ~Bus() = default;
};

} // namespace Kiv::Platform::FMOD::Studio
