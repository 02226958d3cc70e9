#pragma once
// The flame family's tools, marks and first powers: the burn mark of fire
// hits and its control, the fireball tool (its marker, volley and two
// fireballs), the meteor storm (its marker, pulse, meteors, falling
// fireball, impact and struck-lately mark), and the
// thirteen flame powers with their companions; linked at start-up.
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <array>
#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CActor;
class CShot;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::FlamePowers {

constexpr uint64_t kFireBit = 0x400000;
constexpr uint64_t kFireballFlags = 0x444008;
constexpr uint64_t kMeteorFlags = 0x440008;

// The untargeted fireballs' angle offsets, throw by throw: 10 i - 10.
std::array<float, 4> fireballFanAngles();
// A fireball's lifetime: its range over its speed (words 4 and 16 of
// "*Ability_Flame_001_Fireball*"); 0 with one Error line for a speed of 0
// or less.
float fireballLifetime();

// The meteor storm's duration for the hero: word 13, 14 or 15 of
// "*Ability_Flame_002_MeteorStorm*" for a storm marker of 1, 2 or 3 stacks,
// 0 for any other level or no hero.
float meteorStormDuration(Kiv::Gameplay::CActor* hero);

// The burn's duration for its bestower (null: gone, the plain word 12 of
// "*Buff_Flame_006_Inferno*"): (word 12 + Blazing Inferno's words 13 to
// 15 by level) x (1 + sticky stacks x its word 18 + Eternal Darkness's
// words 17 to 19 by level).
float burnDuration(Kiv::Gameplay::CActor* bestower);

// The focus-fire test of a damage's target: its definition's tag list
// holds an entry of kind 2, or holds any entry while the target carries
// "Buff_Miniboss"; false for an empty list or no target.
bool focusFireApplies(Kiv::Gameplay::CActor* target);

// The design records the definitions read by symbol.
std::span<const char* const> recordNames();

struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
};
UnitLinks links();

} // namespace Kiv::Solvane::FlamePowers
