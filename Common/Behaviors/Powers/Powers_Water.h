#pragma once
// The water family: the water hit effect every water power plays on the
// actors it strikes, the eleven water powers with their companions (the
// torrential boost and its strike gate, the splash, the freeze aura), the
// frost duration the frost powers hand the frost status, the still waters
// charge and the rain powers, and the two tool powers (the sweep and the
// ride on a wave); linked at start-up.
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

// Whether a room of the weather state is rainy (2 and 3).
bool isRainy(int32_t weatherState);
// Heavy rain's damage bonus on water damage at its level: word 9 to 11
// (0 outside 1 to 3), twice that in a rainy room.
float heavyRainShare(int32_t level, int32_t weatherState);
// The move-speed modifier of a still-waters charge held with High tide: 1 +
// High tide's word 17 to 19 by the charge's stacks (1 at 4 and more).
float highTideSpeed(int32_t chargeStacks);

// The sweep's radius (and its explosion's size) at the sweep tool's level:
// word 5 to 7 for levels 1 to 3, 0 at any other level.
float sweepRadius(int32_t level);
// The ride's seconds: word 13 (level 1 and any level outside 2 and 3), 14
// or 15, times 1 + Eternal light's word 17 to 19 by its level (0 outside 1
// to 3).
float rideSeconds(int32_t rideLevel, int32_t eternalLightLevel);
// The ride's move-speed modifier (word 17, 18 or 19) and damage per second
// (word 9, 10 or 11): level 1's words outside 2 and 3.
float rideSpeed(int32_t level);
float ridePerSecond(int32_t level);

// The design records the definitions read by symbol.
std::span<const char* const> recordNames();

struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
};
UnitLinks links();

} // namespace Kiv::Solvane::WaterPowers
