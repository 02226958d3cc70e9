// Arbitrary bytes served as a sound bank to the event layer: loaded
// blocking and not, two updates, then every event of the bank played once.
// No crash or leak, and a bad bank is always refused or ERROR.
#include "FuzzSupport.h"

#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/Studio/BankFile.h"
#include "Platform/FMOD/Studio/Studio.h"
#include "Platform/FMOD/System.h"
#include "Testing/MemorySoundFiles.h"
#include "Testing/WavWriter.h"

#include <cstdio>
#include <cstdlib>

namespace {

namespace FMOD = Kiv::Platform::FMOD;
namespace Studio = Kiv::Platform::FMOD::Studio;
namespace FMODHost = Kiv::Platform::FMODHost;
namespace Files = Kiv::Testing::MemorySoundFiles;

// One system serves every input, so whatever an input loads must be unloaded before the next.
Studio::System* sStudio = nullptr;
// Simulated time in sample frames, carried on from one input to the next.
uint64_t sFrames = 0;

// Moves the clock before updating: 512 frames at 48000 Hz is about 10.7 ms per call.
void update()
{
    sFrames += 512;
    sStudio->update();
}

void playAll(Studio::Bank* bank)
{
    Studio::EventDescription* events[64];
    int32_t count = 0;
    bank->getEventList(events, 64, &count);
    for (int32_t i = 0; i < count; ++i) {
        Studio::EventInstance* instance = nullptr;
        // An event that yields no instance is passed over, not counted as a failure.
        if (events[i]->createInstance(&instance) != FMOD::FMOD_OK)
            continue;
        instance->start();
        // Runs between start and stop so the event gets one step of playback.
        update();
        instance->stop(Studio::FMOD_STUDIO_STOP_IMMEDIATE);
        instance->release();
    }
    update();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    // Time comes from sFrames alone, so it advances only through update(), however long an input
    // takes to run.
    FMODHost::setHostClock([] { return double(sFrames) / 48000.0; });
    Studio::System::create(&sStudio);
    FMOD::System* core = nullptr;
    sStudio->getCoreSystem(&core);
    // Must come before initialize(); 512 matches the step in update().
    core->setDSPBufferSize(512, 4);
    sStudio->initialize(64, Studio::FMOD_STUDIO_INIT_NORMAL, FMOD::FMOD_INIT_3D_RIGHTHANDED, nullptr);
    core->setFileSystem(Files::open, Files::close, Files::read, Files::seek, nullptr, nullptr, -1);
    // The sound a bank's events may name.
    Files::files()["build://a.ogg"] = Kiv::Testing::encodeSound(
        Kiv::Testing::sineSamples(440.0, 0.5f, 8000, 1, 800), 8000, 1, Kiv::Testing::SoundFileFormat::WavPcm16);
    std::atexit([] { sStudio->release(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    Files::files()["fuzz.bank"] = std::vector<uint8_t>(data, data + size);
    Studio::BankContent content;
    std::string error;
    // This direct read sets the verdict that both loads below must agree with.
    const bool valid = Studio::readBankFile(data, size, content, error);

    Studio::Bank* bank = nullptr;
    const FMOD::FMOD_RESULT result = sStudio->loadBankFile("fuzz.bank", Studio::FMOD_STUDIO_LOAD_BANK_NORMAL, &bank);
    if ((result == FMOD::FMOD_OK) != valid)
        std::abort();
    if (bank) {
        playAll(bank);
        bank->unload();
    }
    // A non-blocking load has to be accepted even for bad bytes; their failure shows up later, in
    // the loading state.
    if (sStudio->loadBankFile("fuzz.bank", Studio::FMOD_STUDIO_LOAD_BANK_NONBLOCKING, &bank) != FMOD::FMOD_OK)
        std::abort();
    update();
    update();
    // LOADING is neither accepted outcome, so a load unfinished after two updates aborts, as does
    // a state left unwritten.
    Studio::FMOD_STUDIO_LOADING_STATE state = Studio::FMOD_STUDIO_LOADING_STATE_LOADING;
    bank->getLoadingState(&state);
    if (state != (valid ? Studio::FMOD_STUDIO_LOADING_STATE_LOADED : Studio::FMOD_STUDIO_LOADING_STATE_ERROR))
        std::abort();
    if (valid)
        playAll(bank);
    // A bank in the ERROR state still has a handle and is unloaded too.
    bank->unload();
    return 0;
}
