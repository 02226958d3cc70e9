#pragma once
// The one object through which the process uses the sound mixer: the block
// it was given, the event-layer and mixer systems made over it, the group
// plain sounds play in (the effects group) and the group every loaded sound
// joins. Made by init, destroyed by shutdown; frame thread only.
//
// Set-up, in this order: the mixer's debug output and memory pool (the
// block's length, a multiple of 256), the audio session
// (KivSound/AudioSession.h), the event-layer system of interface
// version 0x00020220 and its mixer, DSP buffers of 512 frames (1024 on a
// high-latency output) x 4, 512 channels with right-handed 3D and silent
// channels going virtual, 3D settings (1, 1, 1), the file callbacks of
// FMOD/FMODKivLowLevelIOHook.h, the effects group and the sound group;
// then a video's sound (Platform/AVFoundation/AVPlayer.h) feeds the master
// group while nothing else listens to it. The
// results are not checked: a mixer that did not start leaves every later
// call failing inside it, and the layer above goes on keeping its state.
#include "Platform/FMOD/FMODTypes.h"
#include "Platform/FMOD/Studio/StudioTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Kiv::Platform::FMOD {
class Channel;
class ChannelGroup;
class Reverb3D;
class Sound;
class SoundGroup;
class System;
namespace Studio {
class Bank;
class EventDescription;
class EventInstance;
class System;
} // namespace Studio
} // namespace Kiv::Platform::FMOD

namespace Kiv::Sound {

constexpr uint32_t kMixerChannels = 512;
constexpr uint32_t kDspBufferFrames = 512;
constexpr uint32_t kHighLatencyDspBufferFrames = 1024;
constexpr int32_t kDspBufferCount = 4;

// The invalid value of every kind of id and handle (each is a slot of its
// pool, or a 16-bit counter).
constexpr uint16_t kInvalidId = 0xFFFF;

// A fixed pool of N records addressed by 16-bit slots: a free record's
// link names the next free one, and a returned slot is taken again only
// after every other free slot, so a stale handle does not meet a new owner
// soon.
template <typename Record, uint16_t N> class FreeListPool {
public:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr uint16_t kSize = N;
    FreeListPool() { reset(); }
    void reset()
    {
        for (uint16_t i = 0; i < N; ++i) {
            mRecords[i] = Record();
            mLinks[i] = uint16_t(i + 1 < N ? i + 1 : kNone);
        }
        mHead = 0;
        mTail = uint16_t(N - 1);
        mCount = 0;
    }
    // kNone when every slot is taken; the record comes cleared.
    uint16_t take()
    {
        if (mHead == kNone)
            return kNone;
        const uint16_t slot = mHead;
        mHead = mHead == mTail ? kNone : mLinks[slot];
        ++mCount;
        mRecords[slot] = Record();
        mLinks[slot] = kNone;
        return slot;
    }
    void give(uint16_t slot)
    {
        if (slot >= N)
            return;
        if (mHead == kNone) {
            mHead = mTail = slot;
        } else {
            mLinks[mTail] = slot;
            mTail = slot;
        }
        mLinks[slot] = kNone;
        --mCount;
    }
    // Null for a slot at or beyond the pool's size.
    Record* at(uint16_t slot) { return slot < N ? &mRecords[slot] : nullptr; }
    const Record* at(uint16_t slot) const { return slot < N ? &mRecords[slot] : nullptr; }
    // The slot of a record of this pool.
    uint16_t slotOf(const Record* record) const { return uint16_t(record - mRecords); }
    uint32_t count() const { return mCount; }

private:
    Record mRecords[N];
    uint16_t mLinks[N];
    uint16_t mHead = 0;
    uint16_t mTail = 0;
    uint32_t mCount = 0;
};

// The mode bits a sound kind adds.
enum class SoundKind : int32_t {
    k3DOneShot = 1, // 3D, linear roll-off, no loop
    k3DLooping = 2, // 3D, linear roll-off, loop
    k2DOneShot = 3,
    k2DLooping = 4,
};
// Kind 1 to 4; 0 for another.
Kiv::Platform::FMOD::FMOD_MODE soundKindMode(int32_t kind);

// The longest file URL a sound keeps, with its terminating zero.
constexpr size_t kSoundFileNameSize = 260;

// One loaded mixer sound.
struct SoundEntry {
    Kiv::Platform::FMOD::Sound* mpSound = nullptr; // null while not loaded
    uint32_t mNameHash = 0;                        // lookup2 of the URL, 0x12345678
    int32_t mKind = 0;                             // a SoundKind
    bool mbStream = false;
    int32_t mUseCount = 0;   // the channels that play it
    float mLastUse = -1.0f;  // the clock at the last play, -1 when never played
    char mFileName[kSoundFileNameSize] = {};
};

// One play of a sound.
struct ChannelEntry {
    Kiv::Platform::FMOD::FMOD_VECTOR mPosition;
    Kiv::Platform::FMOD::FMOD_VECTOR mVelocity;
    float mVolume = 0.0f;
    bool mbActive = false;
    bool mb3D = false;
    float mMinDistance = 0.0f;
    float mMaxDistance = 0.0f;
    SoundEntry* mpSound = nullptr;                     // null once its sound was dropped
    Kiv::Platform::FMOD::Channel* mpChannel = nullptr; // null until started
};

struct EventDescriptionEntry {
    uint32_t mNameHash = 0;
    int32_t mReferences = 0;
    Kiv::Platform::FMOD::Studio::EventDescription* mpDescription = nullptr;
};

struct EventInstanceEntry {
    Kiv::Platform::FMOD::FMOD_3D_ATTRIBUTES mAttributes;
    float mVolume = 0.0f;
    bool mbValid = false;
    bool mb3D = false;
    EventDescriptionEntry* mpDescription = nullptr;
    Kiv::Platform::FMOD::Studio::EventInstance* mpInstance = nullptr;
};

struct BankEntry {
    uint32_t mNameHash = 0;
    bool mbLoaded = false; // the bank reported loaded
    int32_t mReferences = 0;
    Kiv::Platform::FMOD::Studio::Bank* mpBank = nullptr;
};

// The pools' sizes.
constexpr uint16_t kSoundSlots = 256;
constexpr uint16_t kChannelSlots = 512;
constexpr uint16_t kBankSlots = 64;
constexpr uint16_t kReverbSlots = 8;
constexpr uint16_t kEventDescriptionSlots = 512;
constexpr uint16_t kEventInstanceSlots = 512;
constexpr uint16_t kParameterSlots = 512;

// A load needs this much of the pool free; a start is refused once the
// pool is this full (a share of its length).
constexpr int32_t kLoadReserveBytes = 1572864;
constexpr float kStartLimitShare = 0.82f;
// A played sample unloads once idle this long.
constexpr float kIdleUnloadSeconds = 4.0f;

struct SoundSystem {
    SoundSystem(void* memory, uint32_t size, uint32_t flags) : mpMemory(memory), mMemorySize(size), mFlags(flags) {}
    virtual ~SoundSystem() = default;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Holds or lets go the mixer.
    virtual void setMixerSuspended(bool suspended);
    // The music player pauses its group while this is set.
    virtual void setMusicSilenced(bool silenced) { mbMusicSilenced = silenced; }
    virtual void onReserved0() {}
    virtual void onReserved1() {}
    bool isMusicSilenced() const { return mbMusicSilenced; }

    // The guards, only while a pool length is set: a load needs
    // kLoadReserveBytes free, a start is refused from kStartLimitShare of
    // the length on.
    bool loadGuardAllows() const;
    bool startGuardAllows() const;

    // Sounds. loadSound: an existing record of the URL unless a stream;
    // otherwise a new one whose sound opens without blocking. kInvalidId for a
    // kind outside 1 to 4, a URL longer than the record keeps, a refused
    // guard, a full pool or a failed open.
    uint16_t loadSound(const char* fileName, int32_t kind, bool stream);
    // A channel of the sound, started now when the sound is open and by the
    // update that finds it open otherwise; kInvalidId when the sound is not
    // loaded, cannot be opened again or failed, or no channel is free.
    uint16_t playSound(uint16_t sound, bool is3D, const Kiv::Platform::FMOD::FMOD_VECTOR& position,
        const Kiv::Platform::FMOD::FMOD_VECTOR& velocity, float minDistance, float maxDistance, float volume);
    void stopSound(uint16_t channel);
    // The sound goes at once: its channels keep their slots and fall
    // silent, and a later play of the id finds nothing.
    void releaseSound(uint16_t sound);
    // While it waits for its sound or its mixer channel plays.
    bool isSoundPlaying(uint16_t channel);
    // The sound record of a loaded slot, or null.
    SoundEntry* sound(uint16_t slot);
    // The channel record of a handed-out slot, or null.
    ChannelEntry* channel(uint16_t slot);
    bool isWaiting(uint16_t channel) const;

    // Events. loadEvent: a loaded record of the path gains a reference;
    // else a new one, kInvalidId when no loaded bank defines the path.
    uint16_t loadEvent(const char* path);
    void unloadEvent(uint16_t event);
    EventDescriptionEntry* eventDescription(uint16_t slot);
    uint16_t playEvent(uint16_t event, bool is3D, const Kiv::Platform::FMOD::FMOD_3D_ATTRIBUTES& attributes, float volume);
    void stopEvent(uint16_t instance);
    EventInstanceEntry* eventInstance(uint16_t slot);

    // Banks: a loaded record of the URL gains a reference.
    uint16_t loadBank(const char* fileName, uint32_t flags);
    void unloadBank(uint16_t bank);
    BankEntry* bank(uint16_t slot);
    // Before a bank unloads: its events leave the mixer with it and their
    // instances are freed, so the records that point at them let go (the
    // handles callers hold then answer as unloaded, and a later load of a
    // path looks it up again).
    void forgetBankEvents(Kiv::Platform::FMOD::Studio::Bank& bank);
    uint32_t loadedBankCount() const { return uint32_t(mLoadedBanks.size()); }

    // One frame: the clock, idle sounds, the event layer and the mix, the
    // sounds and channels that waited, the banks still loading.
    void update(float seconds);
    // The pools and their lists empty, before the mixer ends.
    void resetPools();

    // Starts a handed-out channel whose sound is open (the start guard may
    // leave it silent).
    void startChannel(uint16_t channel);

    // 1.
    Kiv::Platform::FMOD::System* mpCore = nullptr;
    Kiv::Platform::FMOD::Studio::System* mpStudio = nullptr;
    // 2, 3.
    Kiv::Platform::FMOD::ChannelGroup* mpEffectsGroup = nullptr;
    Kiv::Platform::FMOD::SoundGroup* mpSoundGroup = nullptr;
    // 4: the sounds, and their loaded slots in order.
    FreeListPool<SoundEntry, kSoundSlots> mSounds;
    std::map<uint16_t, SoundEntry*> mSoundIndex;
    // 5.
    float mClock = 0.0f;
    // 6: the pool length handed to the mixer, 0 when no block was given.
    int32_t mPoolLength = 0;
    // 7 to 9.
    FreeListPool<ChannelEntry, kChannelSlots> mChannels;
    std::vector<Kiv::Platform::FMOD::Sound*> mOpeningSounds;
    std::vector<uint16_t> mWaitingChannels;
    // 10.
    FreeListPool<BankEntry, kBankSlots> mBanks;
    std::vector<BankEntry*> mLoadedBanks;
    // 11.
    FreeListPool<Kiv::Platform::FMOD::Reverb3D*, kReverbSlots> mReverbs;
    // 12, 13.
    FreeListPool<EventDescriptionEntry, kEventDescriptionSlots> mEventDescriptions;
    std::vector<EventDescriptionEntry*> mLoadedEvents;
    FreeListPool<EventInstanceEntry, kEventInstanceSlots> mEventInstances;
    // 14, 15.
    FreeListPool<Kiv::Platform::FMOD::Studio::FMOD_STUDIO_PARAMETER_DESCRIPTION, kParameterSlots> mGlobalParameters;
    FreeListPool<Kiv::Platform::FMOD::Studio::FMOD_STUDIO_PARAMETER_DESCRIPTION, kParameterSlots> mEventParameters;
    // 16.
    bool mbMusicSilenced = false;
    // 17.
    bool mChannelInUse[kChannelSlots] = {};
    bool mInstanceInUse[kEventInstanceSlots] = {};

    // What init was given.
    void* mpMemory = nullptr;
    uint32_t mMemorySize = 0;
    uint32_t mFlags = 0;

private:
    Kiv::Platform::FMOD::Sound* createMixerSound(const SoundEntry& entry);
    void dropSoundIndex(uint16_t slot);
    bool startInstance(EventInstanceEntry& entry);
};

// Makes the sound system over the block (null and 0 when none); a second
// call replaces the first.
void init(void* memory, uint32_t size, uint32_t flags);
// Destroys it with what it held, so that the next init starts as the first
// did: the banks, zones, sounds, events and what plays go (the counters start
// again from 0), the global parameters and their records, and the music
// player's tracks, clock and lengths (resetMusicPlayer); the suspend, the
// quiet mode, the volumes and the listener return to their start values.
// The block is not touched; the call record, the recording switch, the event
// hook and the started events stay.
void shutdown();
// The sound system, or null outside init .. shutdown.
SoundSystem* getSoundSystem();

// The mixer's set-up and shutdown for a system (the steps above); the
// shutdown releases every sound of the sound group, unloads the banks,
// releases both groups and ends the mixer.
void startMixer(SoundSystem& system);
void stopMixer(SoundSystem& system);

} // namespace Kiv::Sound
