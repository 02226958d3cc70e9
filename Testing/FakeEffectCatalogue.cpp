/*
 * Turns a list of parameter names into JSON effect source, compiles it with compileEffectBytes and
 * gives the bytes to the running particle system. Both register functions end in registerBytes,
 * where an empty compile result and a missing system give the same false.
 */
#include "Testing/FakeEffectCatalogue.h"

#include "KivParticles/ParticleSystem.h"
#include "Testing/EffectWriter.h"

#include <cstdio>

namespace Kiv::Testing {

const std::vector<std::string>& standardEffectParameters()
{
    static const std::vector<std::string> names = {"Ally_Enemy", "Color", "Radius", "Alpha", "SizeXY", "Duration"};
    return names;
}

namespace {

// The name as a JSON string literal.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (uint8_t(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(uint8_t(c)));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

bool registerBytes(const char* name, const std::vector<uint8_t>& bytes)
{
    Kiv::Particles::ParticleSystem* system = Kiv::Particles::ParticleSystem::getInstance();
    if (!system || bytes.empty())
        return false;
    return system->registerEffectData(name, bytes.data(), uint32_t(bytes.size()));
}

} // namespace

std::vector<uint8_t> writeEffectParameters(const std::vector<std::string>& names)
{
    std::string source = "{\"parameters\": [";
    // The comma goes before each entry but the first, so an empty list still gives a valid empty
    // array.
    for (size_t i = 0; i < names.size(); ++i)
        source += (i ? ", {\"name\": " : "{\"name\": ") + quoted(names[i]) + "}";
    return compileEffectBytes(source + "]}");
}

bool registerFakeEffect(const char* name, const std::vector<std::string>& parameters)
{
    return registerBytes(name, writeEffectParameters(parameters));
}

bool registerFakeEffectSource(const char* name, const std::string& source)
{
    return registerBytes(name, compileEffectBytes(source));
}

} // namespace Kiv::Testing
