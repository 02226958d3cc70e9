/*
 * Construction loads the bank, starts call recording and publishes the instance through a static
 * pointer; destruction undoes this. The static updates need no instance passed in: they check that
 * pointer, advance the sound layer, then print and empty the record.
 */
#include "Testing/Scenarios/StageSounds.h"

#include "KivSound/SoundLayer.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ShippedData.h"

#include <string>

namespace Kiv::Testing {

StageSounds::StageSounds(const Kiv::Math::Vector3& below) : mBank(Kiv::Sound::kNoBank)
{
    if (Kiv::Sound::getSoundSystem() && mountShippedData())
        mBank = Kiv::Sound::loadBank("build://Audio/Master.bank", Kiv::Sound::kBankLoadNormal);
    Kiv::Sound::setCallRecording(true);
    Kiv::Sound::clearCallRecord();
    Kiv::Sound::setListener({below.x, below.y + 10.0f, below.z}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    spCurrent = this;
}

StageSounds::~StageSounds()
{
    spCurrent = nullptr;
    Kiv::Sound::setCallRecording(false);
    Kiv::Sound::clearCallRecord();
    // The bank stays kNoBank without a sound system or when mounting failed, so there may be
    // nothing to unload.
    if (mBank != Kiv::Sound::kNoBank)
        Kiv::Sound::unloadBank(mBank);
    unmountShippedData();
}

void StageSounds::update(ScenarioTrace& trace, float seconds) { updateAndPrint(trace, seconds, ""); }

void StageSounds::update(ScenarioTrace& trace, float seconds, uint32_t frame)
{
    // The temporary string lives until the call returns, so the pointer stays valid throughout.
    updateAndPrint(trace, seconds, ("frame " + std::to_string(frame) + " ").c_str());
}

void StageSounds::updateAndPrint(ScenarioTrace& trace, float seconds, const char* lead)
{
    if (!spCurrent || !Kiv::Sound::getSoundSystem())
        return;
    Kiv::Sound::update(seconds);
    // Searching backwards from position 0 makes each test a prefix match.
    for (const std::string& call : Kiv::Sound::callRecord())
        if (call.rfind("setEventVolume", 0) != 0 && call.rfind("setSoundVolume", 0) != 0 &&
            call.rfind("setEvent3DAttributes", 0) != 0)
            trace.line("  %ssound: %s", lead, call.c_str());
    Kiv::Sound::clearCallRecord();
}

} // namespace Kiv::Testing
