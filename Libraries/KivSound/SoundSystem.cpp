#include "KivSound/SoundSystem.h"

#include "KivBase/Log/Log.h"
#include "KivSound/AudioSession.h"
#include "KivSound/FMOD/FMODKivLowLevelIOHook.h"
#include "Platform/FMOD/ChannelControl.h"
#include "Platform/FMOD/FMODMemory.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/Sound.h"
#include "Platform/FMOD/Studio/Studio.h"
#include "Platform/FMOD/System.h"

namespace Kiv::Sound {

namespace FMOD = Kiv::Platform::FMOD;

void startMixer(SoundSystem& system)
{
    FMOD::Debug_Initialize(FMOD::FMOD_DEBUG_LEVEL_NONE, FMOD::FMOD_DEBUG_MODE_TTY, nullptr, nullptr);
    if (system.mpMemory) {
        FMOD::Memory_Initialize(system.mpMemory, int32_t(system.mMemorySize), nullptr, nullptr, nullptr,
            FMOD::FMOD_MEMORY_ALL);
        system.mPoolLength = int32_t(system.mMemorySize);
    }
    AudioSession::instance().bind(&system);
    if (FMOD::Studio::System::create(&system.mpStudio, FMOD::Studio::FMOD_VERSION) != FMOD::FMOD_OK)
        return;
    system.mpStudio->getCoreSystem(&system.mpCore);
    system.mpCore->setDSPBufferSize(isHighLatencyOutput() ? kHighLatencyDspBufferFrames : kDspBufferFrames,
        kDspBufferCount);
    system.mpStudio->initialize(int32_t(kMixerChannels), FMOD::Studio::FMOD_STUDIO_INIT_NORMAL,
        FMOD::FMOD_INIT_3D_RIGHTHANDED | FMOD::FMOD_INIT_VOL0_BECOMES_VIRTUAL, nullptr);
    system.mpCore->set3DSettings(1.0f, 1.0f, 1.0f);
    system.mpCore->setFileSystem(
        FMODHook::open, FMODHook::close, FMODHook::read, FMODHook::seek, nullptr, nullptr, -1);
    system.mpCore->createChannelGroup(nullptr, &system.mpEffectsGroup);
    system.mpCore->createSoundGroup(nullptr, &system.mpSoundGroup);
}

void stopMixer(SoundSystem& system)
{
    if (system.mpSoundGroup) {
        int32_t count = 0;
        system.mpSoundGroup->getNumSounds(&count);
        for (int32_t i = count - 1; i >= 0; --i) {
            FMOD::Sound* sound = nullptr;
            if (system.mpSoundGroup->getSound(i, &sound) != FMOD::FMOD_OK || !sound)
                Kiv::Base::setErrorText("Inconsistency");
            else
                sound->release();
        }
    }
    if (system.mpStudio)
        system.mpStudio->unloadAll();
    if (!system.mpSoundGroup || !system.mpEffectsGroup)
        Kiv::Base::setErrorText("Inconsistency");
    if (system.mpEffectsGroup)
        system.mpEffectsGroup->release();
    if (system.mpSoundGroup)
        system.mpSoundGroup->release();
    if (system.mpStudio)
        system.mpStudio->release();
    system.mpStudio = nullptr;
    system.mpCore = nullptr;
    system.mpEffectsGroup = nullptr;
    system.mpSoundGroup = nullptr;
    // The pool goes with the system.
    if (system.mPoolLength > 0)
        FMOD::Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD::FMOD_MEMORY_ALL);
    system.mPoolLength = 0;
    AudioSession::instance().unbind();
}

} // namespace Kiv::Sound
