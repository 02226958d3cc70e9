// Compiled effect data as the particle system registers it: the bounded
// walk alone, then registration (which must agree with the walk), an
// instance of the effect and three updates.
#include "FuzzSupport.h"

#include "KivParticles/EffectFormat.h"
#include "KivParticles/ParticleSystem.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
        return 0;
    // The bytes in a block of their own size, so a read past them is caught.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* at = bytes.empty() ? nullptr : bytes.data();
    std::vector<uint32_t> hashes;
    const bool whole = Kiv::Particles::readEffectParameters(at, uint32_t(size), true, hashes);
    if (whole != Kiv::Particles::EffectFormat::isCompleteEffect(at, uint32_t(size)) || (!whole && !hashes.empty()))
        __builtin_trap();
    Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance();
    if (system->registerEffectData("fuzz", at, uint32_t(size)) != whole)
        __builtin_trap();
    Kiv::Particles::EffectInstance* effect = system->getEffect("fuzz");
    if (effect)
        effect->start();
    for (int frame = 0; frame < 3; ++frame)
        system->update(nullptr, 1.0f / 30.0f, 1.0f / 30.0f);
    if (effect)
        effect->release();
    system->unregisterEffectData("fuzz");
    system->update(nullptr, 0.0f, 0.0f);
    return 0;
}
