// Arbitrary bytes served as a sound file to the mixer: opened blocking and
// not, as a stream, a compressed sample and a sample, played when they
// open, and one block mixed. No crash, leak or read past the data.
#include "FuzzSupport.h"

#include "Platform/FMOD/ChannelControl.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODMemory.h"
#include "Platform/FMOD/Sound.h"
#include "Platform/FMOD/System.h"
#include "Testing/MemorySoundFiles.h"

#include <cstdlib>

namespace {

namespace FMOD = Kiv::Platform::FMOD;
namespace FMODHost = Kiv::Platform::FMODHost;
namespace Files = Kiv::Testing::MemorySoundFiles;

FMOD::System* sSystem = nullptr;
uint64_t sFrames = 0;

void mixBlock()
{
    sFrames += 512;
    sSystem->update();
}

} // namespace

// libvorbis, under libsndfile, keeps the stream information of an Ogg file
// whose open fails: not ours to mend, and it would end every run.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:vorbis_info_init\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    FMODHost::setHostClock([] { return double(sFrames) / 48000.0; });
    // A budget, so a short file that decodes to hours fails instead of
    // taking the machine's memory.
    static char pool[256];
    FMOD::Memory_Initialize(pool, 64 * 1024 * 1024, nullptr, nullptr, nullptr, FMOD::FMOD_MEMORY_ALL);
    FMOD::System_Create(&sSystem);
    sSystem->setDSPBufferSize(512, 4);
    sSystem->init(64, FMOD::FMOD_INIT_3D_RIGHTHANDED | FMOD::FMOD_INIT_VOL0_BECOMES_VIRTUAL, nullptr);
    sSystem->setFileSystem(Files::open, Files::close, Files::read, Files::seek, nullptr, nullptr, -1);
    std::atexit([] { sSystem->release(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    Files::files()["fuzz.snd"] = std::vector<uint8_t>(data, data + size);
    FMOD::FMOD_CREATESOUNDEXINFO info;
    info.cbsize = sizeof(info);
    const FMOD::FMOD_MODE kinds[] = {FMOD::FMOD_CREATESTREAM, FMOD::FMOD_CREATECOMPRESSEDSAMPLE, FMOD::FMOD_DEFAULT};
    for (FMOD::FMOD_MODE kind : kinds) {
        for (FMOD::FMOD_MODE blocking : {FMOD::FMOD_DEFAULT, FMOD::FMOD_NONBLOCKING}) {
            FMOD::Sound* sound = nullptr;
            const FMOD::FMOD_MODE mode = kind | blocking | FMOD::FMOD_2D | FMOD::FMOD_LOOP_NORMAL;
            if (sSystem->createSound("fuzz.snd", mode, &info, &sound) != FMOD::FMOD_OK)
                continue;
            FMOD::FMOD_OPENSTATE state = FMOD::FMOD_OPENSTATE_LOADING;
            sound->getOpenState(&state);
            if (state == FMOD::FMOD_OPENSTATE_LOADING) {
                mixBlock();
                sound->getOpenState(&state);
            }
            FMOD::Channel* channel = nullptr;
            if (state == FMOD::FMOD_OPENSTATE_READY
                && sSystem->playSound(sound, nullptr, false, &channel) == FMOD::FMOD_OK)
                mixBlock();
            sound->release();
        }
    }
    mixBlock();
    return 0;
}
