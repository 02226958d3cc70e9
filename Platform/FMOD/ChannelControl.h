#pragma once
// Channels (plays of a sound) and channel groups (the mixing tree) and what
// both of them offer. Their pointers are handles: after a channel ends
// every call on it answers FMOD_ERR_INVALID_HANDLE (isPlaying answers false),
// however long the caller keeps it.
//
// Gain is volume x fade x mute, multiplied down the tree; pause acts on
// everything below. Clocks count the frames the master group has mixed
// (child groups read the master's clock). Delays and fade points are exact
// to the frame; a fade point ramps linearly to the next one and the last
// one holds. With setVolumeRamp on, a volume change moves linearly over the
// next 64 frames; off, it takes effect at the next frame.
#include "Platform/FMOD/FMODTypes.h"

namespace Kiv::Platform::FMOD {

class ChannelGroup;
class DSPConnection;
class Sound;
class System;

inline constexpr uint32_t kVolumeRampFrames = 64;

class ChannelControl {
public:
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setVolumeRamp(bool ramp);
    FMOD_RESULT getVolumeRamp(bool* ramp);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    // Only channels of FMOD_3D sounds use them.
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel);
    FMOD_RESULT set3DMinMaxDistance(float mindistance, float maxdistance);
    FMOD_RESULT get3DMinMaxDistance(float* mindistance, float* maxdistance);
    FMOD_RESULT getDSPClock(uint64_t* dspclock, uint64_t* parentclock);
    FMOD_RESULT addFadePoint(uint64_t dspclock, float volume);
    // From the level at the current clock to `volume` at `dspclock`; a
    // clock at or before now sets the level at once.
    FMOD_RESULT setFadePointRamp(uint64_t dspclock, float volume);
    FMOD_RESULT removeFadePoints(uint64_t dspclock_start, uint64_t dspclock_end);
    FMOD_RESULT getFadePoints(uint32_t* numpoints, uint64_t* point_dspclock, float* point_volume);
    // Sound between the start and end clocks (0: none); at the end the
    // channels stop, or fall silent without stopchannels.
    FMOD_RESULT setDelay(uint64_t dspclock_start, uint64_t dspclock_end, bool stopchannels = true);
    FMOD_RESULT getDelay(uint64_t* dspclock_start, uint64_t* dspclock_end, bool* stopchannels);
    // The END callback runs inside System::update, after the block that
    // mixed the channel's last frame (or in the update after a stop).
    FMOD_RESULT setCallback(FMOD_CHANNELCONTROL_CALLBACK callback);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);
    FMOD_RESULT stop();
    FMOD_RESULT isPlaying(bool* isplaying);

protected:
    ChannelControl() = default;
    ~ChannelControl() = default;
};

class Channel : public ChannelControl {
public:
    FMOD_RESULT getCurrentSound(Sound** sound);
    FMOD_RESULT getChannelGroup(ChannelGroup** channelgroup);
    FMOD_RESULT setChannelGroup(ChannelGroup* channelgroup);
    // Output frames played so far (PCM at 48 kHz) or milliseconds.
    FMOD_RESULT getPosition(uint32_t* position, FMOD_TIMEUNIT postype);
    // True while the channel's whole gain is 0 (it advances, mixing nothing).
    FMOD_RESULT isVirtual(bool* isvirtual);

protected:
    Channel() = default;
    ~Channel() = default;
};

class ChannelGroup : public ChannelControl {
public:
    // Moves `group` under this one. Clocks are the master's either way.
    FMOD_RESULT addGroup(ChannelGroup* group, bool propagatedspclock = true, DSPConnection** connection = nullptr);
    FMOD_RESULT getParentGroup(ChannelGroup** group);
    FMOD_RESULT getNumChannels(int32_t* numchannels);
    FMOD_RESULT getNumGroups(int32_t* numgroups);
    // Its channels and groups move to the master group. The master group
    // cannot be released.
    FMOD_RESULT release();

protected:
    ChannelGroup() = default;
    ~ChannelGroup() = default;
};

} // namespace Kiv::Platform::FMOD
