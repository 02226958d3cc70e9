#include "Testing/FakeEffectCatalogue.h"

#include "KivParticles/ParticleSystem.h"

namespace Kiv::Testing {

const std::vector<std::string>& standardEffectParameters()
{
    static const std::vector<std::string> names = {"Ally_Enemy", "Color", "Radius", "Alpha", "SizeXY", "Duration"};
    return names;
}

std::vector<uint8_t> writeEffectParameters(const std::vector<std::string>& names)
{
    std::vector<uint8_t> bytes;
    for (const std::string& name : names) {
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }
    return bytes;
}

bool registerFakeEffect(const char* name, const std::vector<std::string>& parameters)
{
    Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance();
    if (!system)
        return false;
    const std::vector<uint8_t> bytes = writeEffectParameters(parameters);
    return system->registerEffectData(name, bytes.data(), uint32_t(bytes.size()));
}

} // namespace Kiv::Testing
