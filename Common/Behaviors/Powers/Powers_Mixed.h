#pragma once
// The mixed powers, each joining two families: the damage modifiers (Dark
// Flame, Light Hammer, Revolution, Hush of the Marrow), the answers to a
// dealt damage (Finisher, Frostfire), the helpers (Bright Spring's heal,
// Slippery's speed at full adrenaline), the metal charge powers (Shocking,
// Critical Flow, Cascade Drive) and the markers other code reads (Tempered
// Shurikens, Spontaneous Combustion, Solution to Pollution, Shatter with its
// payload); linked at start-up.
//
// Every main power holds one stack of each of its families' count trackers
// while the hero carries it.
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Solvane::MixedPowers {

// Finisher's second damage: the rest of the target's health and barrier
// raised by its hidden armour; it never answers itself.
constexpr uint64_t kFinisherFlags = 0x40000000;
// Frostfire's answers to a water hit (flame) and to a flame hit (water);
// bit 28 keeps them from being answered.
constexpr uint64_t kFrostfireFlameFlags = 0x10440000;
constexpr uint64_t kFrostfireWaterFlags = 0x11040000;
// The Shatter payload's hit and the Shocking payload's shock.
constexpr uint64_t kShatterFlags = 0x3040000;
constexpr uint64_t kShockFlags = 0x2040000;

// Finisher's test: word 17 x (maximum health + maximum barrier) is at least
// health + barrier (the fraction itself finishes).
bool finisherDue(float health, float barrier, float maximumHealth, float maximumBarrier);
// Finisher's damage: (health + barrier) x (1 + 0.01 x hidden armour).
float finisherDamage(float health, float barrier, float hiddenArmour);

// The Shocking payload's shock at its level: damage words 9 to 11 and stun
// seconds words 13 to 15; 0 for any other level.
float shockDamage(int32_t level);
float shockStun(int32_t level);

// The modifier a Critical Flow or Cascade Drive stack adds at the main
// power's level: word 19 at 3 or more, word 18 at 2, word 17 otherwise.
float criticalFlowStep(int32_t powerLevel);
float cascadeDriveStep(int32_t powerLevel);

// The design records the definitions read by symbol.
std::span<const char* const> recordNames();

struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
};
UnitLinks links();

} // namespace Kiv::Solvane::MixedPowers
