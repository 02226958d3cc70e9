#include "KivSound/SoundSystem.h"

namespace Kiv::Sound {

namespace {

SoundSystem* gSoundSystem = nullptr;
SoundCalls gCalls;

} // namespace

void init(void* memory, uint32_t size, uint32_t flags)
{
    ++gCalls.mInits;
    delete gSoundSystem;
    gSoundSystem = new SoundSystem{memory, memory ? size : 0, flags};
}

void shutdown()
{
    ++gCalls.mShutdowns;
    delete gSoundSystem;
    gSoundSystem = nullptr;
}

SoundSystem* getSoundSystem() { return gSoundSystem; }

const SoundCalls& soundCalls() { return gCalls; }

} // namespace Kiv::Sound
