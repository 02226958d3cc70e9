// Effect data as the particle system registers it: the parameter list is
// read alone, then registered, and an instance of the effect finds each
// name it lists (and no name when the data was refused).
#include "FuzzSupport.h"

#include "KivParticles/ParticleSystem.h"

#include <string>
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
    std::vector<std::string> names;
    const bool read = Kiv::Particles::readParameterList(data, uint32_t(size), names);
    if (!read && !names.empty())
        __builtin_trap();
    Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance();
    if (system->registerEffectData("fuzz", data, uint32_t(size)) != read)
        __builtin_trap();
    Kiv::Particles::EffectInstance* effect = system->getEffect("fuzz");
    for (const std::string& name : names)
        if (effect->findParameter(name.c_str()) < 0)
            __builtin_trap();
    effect->release();
    system->unregisterEffectData("fuzz");
    system->update(nullptr, 0.0f, 0.0f);
    return 0;
}
