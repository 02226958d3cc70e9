#pragma once
// Ignition: flame areas raise an ignition event on the actors within reach
// of their radius, once at the strike (pulse) or every 0.1 s from then on
// (stream); an oil zone that hears one for the first time places the
// matching flame wall where it lies and ends.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
}

namespace Kiv::Solvane::AreaEffectBuffs {

struct AreaEffectParams;

// The oil zone's state variable: 0 until it ignites, then 1.
constexpr uint32_t kIgnitedVariable = 0x117bc603;

void emitIgnitionPulse(Kiv::Gameplay::CBuff* buff, const AreaEffectParams& params, const char* event);
void emitIgnitionStream(Kiv::Gameplay::CBuff* buff, const AreaEffectParams& params, const char* event);

// "Buff_AOE_Oil_Zone_Default".
void buildOilZone(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::AreaEffectBuffs
