#pragma once
// The sound system as the presentation start-up sees it: made over a memory
// block that the caller owns (and frees after shutdown) with flags. So far
// it only keeps what it was made with and counts the calls; playback
// arrives with the sound engine.
#include <cstdint>

namespace Kiv::Sound {

struct SoundSystem {
    void* mpMemory = nullptr;
    uint32_t mMemorySize = 0;
    uint32_t mFlags = 0;
};

// Makes the sound system over the block (null and 0 when none); a second
// call replaces the first.
void init(void* memory, uint32_t size, uint32_t flags);
// Destroys it; nothing happens when none exists. The block is not touched.
void shutdown();
// The sound system, or null outside init .. shutdown.
SoundSystem* getSoundSystem();

struct SoundCalls {
    uint32_t mInits = 0;
    uint32_t mShutdowns = 0;
};
const SoundCalls& soundCalls();

} // namespace Kiv::Sound
