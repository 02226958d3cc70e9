#pragma once
// The mentor's buff and the hero combat perks of the hero core file: the
// builders the file's table links and the callbacks they bind (criticals,
// multi-hits, the mastery bonus, the lethal-hit test and the amounts of a
// death interception).
//
// Rolls draw once from the game's random source (GameRandom::unit) and
// succeed when the chance is at least the draw. Attributes of an actor
// without an attribute set read 0; a missing design record reads 0 with one
// Error line naming it.
#include "KivGameplay/Common/World/TypedValue.h"

#include <span>
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CBuff;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::HeroCore {

// The hero attributes the perks read.
namespace PerkAttribute {
constexpr uint32_t kHealth = 0;
constexpr uint32_t kHealthMax = 1;
constexpr uint32_t kBarrier = 18;
constexpr uint32_t kCritDamageModifier = 36;
constexpr uint32_t kCritChanceDefense = 37;
constexpr uint32_t kMultiHitChance = 38;
constexpr uint32_t kPrimaryCritChance = 39;
constexpr uint32_t kFinalStrikeCritChance = 40;
constexpr uint32_t kSpecialCritChance = 41;
constexpr uint32_t kToolCritChance = 42;
constexpr uint32_t kDashCritChance = 43;
} // namespace PerkAttribute

// The level event a death interception raises (its name is not kept).
constexpr uint32_t kDeathInterceptedLevelEvent = 0xadca905c;

// The chance of a hit from the bearer with its chance attribute against
// the victim (the context's first actor): attribute - victim's defence.
float critChance(Kiv::Gameplay::EvalContext& context, uint32_t chanceAttribute);
bool rollMultiHit(Kiv::Gameplay::EvalContext& context);
// The amount of the damage that fired the handler; 0 without one.
Kiv::Gameplay::ValueWord currentHitAmount(Kiv::Gameplay::EvalContext& context);
template <uint32_t ChanceAttribute>
bool rollCrit(Kiv::Gameplay::EvalContext& context);
bool rollShurikenCrit(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord critDamageBonus(Kiv::Gameplay::EvalContext& context);
bool rollMasteryBonus(Kiv::Gameplay::EvalContext& context);
// Set bit 0x100 (0x400) on the damage being modified.
void markCritical(Kiv::Gameplay::EvalContext& context);
void markMasteryCritical(Kiv::Gameplay::EvalContext& context);
// The damage's amount reaches the bearer's health plus barrier.
bool isLethalHit(Kiv::Gameplay::EvalContext& context);
// 2 s, lengthened by the astral charm's levels.
float interceptInvulnerabilityDuration(Kiv::Gameplay::CActor* hero);
Kiv::Gameplay::ValueWord interceptInvulnerabilityDuration(Kiv::Gameplay::EvalContext& context);
// F x max - health + E: added to the health, it sets the health to F x max
// + E (the base fraction 0.25 raised by the seal and the rejuvenation, E
// the spare bot's extra scaled by savour the flavour).
float interceptHealAmount(Kiv::Gameplay::CActor* hero);
Kiv::Gameplay::ValueWord interceptHealAmount(Kiv::Gameplay::EvalContext& context);

void buildOstravel(Kiv::Gameplay::CBuff* buff);
void buildCriticalHitter(Kiv::Gameplay::CBuff* buff);
void buildCooldownOnAttack(Kiv::Gameplay::CBuff* buff);
void buildInterceptDeathEffect(Kiv::Gameplay::CBuff* buff);
void buildInterceptDeath(Kiv::Gameplay::CBuff* buff);
void buildPowerUpGainedEffect(Kiv::Gameplay::CBuff* buff);
void buildRecentlyTakenDamage(Kiv::Gameplay::CBuff* buff);

// The design records whose values the perks read by symbol.
std::span<const char* const> perkRecordNames();

} // namespace Kiv::Solvane::HeroCore
