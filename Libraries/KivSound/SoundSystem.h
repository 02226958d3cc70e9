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
// FMOD/FMODKivLowLevelIOHook.h, the effects group and the sound group. The
// results are not checked: a mixer that did not start leaves every later
// call failing inside it, and the layer above goes on keeping its state.
#include <cstdint>

namespace Kiv::Platform::FMOD {
class ChannelGroup;
class SoundGroup;
class System;
namespace Studio {
class System;
}
} // namespace Kiv::Platform::FMOD

namespace Kiv::Sound {

constexpr uint32_t kMixerChannels = 512;
constexpr uint32_t kDspBufferFrames = 512;
constexpr uint32_t kHighLatencyDspBufferFrames = 1024;
constexpr int32_t kDspBufferCount = 4;

struct SoundSystem {
    void* mpMemory = nullptr;
    uint32_t mMemorySize = 0;
    uint32_t mFlags = 0;
    // The mixer behind the layer; null when it could not be made.
    Kiv::Platform::FMOD::Studio::System* mpStudio = nullptr;
    Kiv::Platform::FMOD::System* mpCore = nullptr;
    Kiv::Platform::FMOD::ChannelGroup* mpEffectsGroup = nullptr;
    Kiv::Platform::FMOD::SoundGroup* mpSoundGroup = nullptr;
    // The pool length handed to the mixer, 0 when no block was given.
    int32_t mPoolLength = 0;
    bool mbMusicSilenced = false;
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

// A fixed pool of N records addressed by 16-bit slots: a free record's
// link names the next free one, and a returned slot is taken again only
// after every other free slot.
template <typename Record, uint16_t N> class FreeListPool {
public:
    static constexpr uint16_t kNone = 0xFFFF;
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
    uint32_t count() const { return mCount; }

private:
    Record mRecords[N];
    uint16_t mLinks[N];
    uint16_t mHead = 0;
    uint16_t mTail = 0;
    uint32_t mCount = 0;
};

} // namespace Kiv::Sound
