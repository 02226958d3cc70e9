#pragma once
// Ignition: flame areas raise an ignition event on the actors within reach
// of their radius, once at the strike (pulse) or every 0.1 s from then on
// (stream); an oil zone that hears one for the first time places the
// matching flame wall where it lies and ends.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CBuff;
}

namespace Kiv::Solvane::AreaEffectBuffs {

struct AreaEffectParams;

// The oil zone's state variable: 0 until it ignites, then 1.
constexpr uint32_t kIgnitedVariable = 0x117bc603;

void emitIgnitionPulse(Kiv::Gameplay::CBuff* buff, const AreaEffectParams& params, const char* event);
void emitIgnitionStream(Kiv::Gameplay::CBuff* buff, const AreaEffectParams& params, const char* event);

// The oil zone's effects.
constexpr const char* kOilSuite = "*VFXSuite_Oil*";

// "Buff_AOE_Oil_Zone_Default".
void buildOilZone(Kiv::Gameplay::CBuff* buff);

// The "AOE" records of the flame walls an ignited oil zone places, one per
// ignition event.
std::vector<const char*> flameWallRecords();

} // namespace Kiv::Solvane::AreaEffectBuffs
