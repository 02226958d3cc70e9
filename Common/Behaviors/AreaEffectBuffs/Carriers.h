#pragma once
// The carrier buffs that put an element's area buff on the floor: on the
// bearer itself when the carrier times out, or on a fresh effect actor
// spawned beneath the bearer at once, on time-out or after a random delay.
// Every area buff carries its numbers in the seven buff arguments (strike
// delay, damage, status value, radius x 10, lifetime x 10, area record key,
// buff to place); a carrier hands them on unchanged.
//
// Builders only create triggers, blocks and records in the open scratch
// scope; frame thread only.
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class BuffScript;
class CBuff;
class DelayedFireTrigger;
struct ApplyBuffParams;
}

namespace Kiv::Solvane::AreaEffectBuffs {

// The area-effect unit's records, in the order they are linked.
std::span<const Kiv::Gameplay::BuffDefinitionRecord> links();

// The key of the ability a bearer holds as its death ability.
constexpr uint32_t kDeathAbility = 0x8a0b3549;
// Team values of the carriers: the bearer's own (read at build), or none.
constexpr int32_t kBearerTeam = -1;

// The place block of a buff with the carrier's seven arguments handed on:
// buff = argInt4, duration argInt2 x 0.1 s, on the given target.
Kiv::Gameplay::ApplyBuffParams passOn(Kiv::Gameplay::CBuff* carrier, uint8_t target);

// Appends to the operation the effect actor beneath the bearer (team as
// given; with distance above 0 at a random navigable point within it) and
// the placed buff on it. Adds neither block, with one Warning, when argInt4
// names no registered buff.
void spawnAreaEffectLocator(Kiv::Gameplay::CBuff* carrier, Kiv::Gameplay::BuffScript* operation, int32_t team,
                            float distance = 0.0f);

// Attaches a copy of the one-shot timer and an end trigger to the
// operation: its blocks run at whichever comes first. The operation, or
// null for a null operation.
Kiv::Gameplay::BuffScript* appendTimeOrEndTriggers(Kiv::Gameplay::BuffScript* operation,
                                                   const Kiv::Gameplay::DelayedFireTrigger& timer);

void buildPreSpawn(Kiv::Gameplay::CBuff* buff);
void buildSpawnOnApply(Kiv::Gameplay::CBuff* buff, int32_t team);
void buildSpawnOnTimeout(Kiv::Gameplay::CBuff* buff, int32_t team);
// The delay maxJitter x r, r = rand() / 2^31, is drawn once per build.
void buildJitterSpawn(Kiv::Gameplay::CBuff* buff, float maxJitter, int32_t team);
void buildJitterSpawnInRange(Kiv::Gameplay::CBuff* buff, float maxJitter, float distance);

} // namespace Kiv::Solvane::AreaEffectBuffs
