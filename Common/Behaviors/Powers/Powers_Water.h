#pragma once
// The water family: the water hit effect every water power plays on the
// actors it strikes, the eleven water powers with their companions (the
// torrential boost and its strike gate, the splash, the freeze aura), and
// the frost duration the frost powers hand the frost status; linked at
// start-up.
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::WaterPowers {

// The water bit: every water damage carries it.
constexpr uint64_t kWaterBit = 0x1000000;
// The powers' own water damage (no power bit, so it may freeze and splash).
constexpr uint64_t kPowerFlags = 0x1040000;
// A splash: its bit 28 keeps it from splashing again.
constexpr uint64_t kSplashFlags = 0x11000800;

// The frost status's seconds for the hero applying it: Frost's word 12 x
// (1 + Sticky Substances' word 18 x its stacks + Eternal Darkness' word 17
// to 19 by its level).
float frostDuration(Kiv::Gameplay::CActor* hero);

// The share of a hit splashed at the Splash damage level: word 17 to 19 for
// levels 1 to 3, the whole hit at any other level.
float splashShare(int32_t level);

// The elite test of Pressure nozzle: the actor's definition lists an entry
// of kind 2, or lists any entry and the actor carries "Buff_Miniboss".
bool isElite(Kiv::Gameplay::CActor* actor);

// The design records the definitions read by symbol.
std::span<const char* const> recordNames();

struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
};
UnitLinks links();

} // namespace Kiv::Solvane::WaterPowers
