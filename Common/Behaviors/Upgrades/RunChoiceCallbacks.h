#pragma once
// The callbacks, conditions and trigger helper the run choices plug into
// their blocks, shared with the hero powers, the boosts and the arena
// logic. Everything runs on the simulation thread while a buff builds or
// while its blocks run.
#include "Common/Behaviors/Powers/ChanceCondition.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class BuffScript;
class AbilityActivateTrigger;
class ActorQuery;
class BlockContextRef;
class EvalContext;
}

namespace Kiv::Solvane::RunChoices {

// Damage record flag bits written by the marks.
constexpr uint64_t kDamageChainEnd = 0x80;
constexpr uint64_t kDamageElemental = 0x40000;
constexpr uint64_t kDamageFlame = 0x400000;
constexpr uint64_t kDamageWater = 0x1000000;
constexpr uint64_t kDamageElectric = 0x2000000;

// A chance condition: the draw first, then the chance.
using RandomChance = Kiv::Gameplay::ChanceCondition;

// "BB_Callback" marks: OR their bits into the running damage record's flag
// word (the element marks with the elemental bit); nothing without a
// record. Bits already set stay set.
void markChainEnd(Kiv::Gameplay::EvalContext& context);
void markFlameDamage(Kiv::Gameplay::EvalContext& context);
void markWaterDamage(Kiv::Gameplay::EvalContext& context);
void markElectricDamage(Kiv::Gameplay::EvalContext& context);

// "BB_Callback": the bearer's position written into the first level's
// arena ally (enemy) spawn location; nothing without a level or a bearer.
void storeAllySpawnLocation(Kiv::Gameplay::EvalContext& context);
void storeEnemySpawnLocation(Kiv::Gameplay::EvalContext& context);

// The flame strike's query: the bearer's team mates (not the bearer) within
// the strike radius (slot 4 of the flame strike's stats row; a missing row
// reads radius 0) around the bearer.
void flameStrikeQuery(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// The hex strike's query: every actor (any team, not the bearer) within
// 4.0 around the bearer.
void hexStrikeQuery(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// The photon lance value (slots 9, 10, 11 of its stats row) for 1, 2 or 3
// stacks of the evaluating buff; 0 for any other count.
Kiv::Gameplay::ValueWord photonLanceValue(Kiv::Gameplay::EvalContext& context);

// Copies both ability triggers into the open scratch arena and attaches
// them, in order, to the operation (each bound to the operation's buff), so
// either ability's activation fires the one operation. The operation; null
// for a null operation.
Kiv::Gameplay::BuffScript* addAbilityTriggerPair(Kiv::Gameplay::BuffScript* operation,
                                                 const Kiv::Gameplay::AbilityActivateTrigger& first,
                                                 const Kiv::Gameplay::AbilityActivateTrigger& second);

} // namespace Kiv::Solvane::RunChoices
