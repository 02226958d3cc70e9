#pragma once
// The metal family: the charge reset every charge power spends a full meter
// with, the charge powers (Blade Matrix, Laser Strike with its chain of up
// to three lasers, Overdrive, Photon Lance) with their payloads, and the
// powers that feed the meter, spend its charge effects or stand alone;
// linked at start-up.
//
// The charge meter is the hero's attribute 3 with its maximum in attribute
// 4: the first charge power held sets the maximum to 1.0, each charge power
// adds its rate every 0.1 s while the meter is below 1.0, and a primary
// attack on a full meter fires every charge power's effect, each taking 1.0.
//
// The two drone tools: each marker deploys its drone as the hero's pet for as
// long as it is held, and the hero's strikes hand the drone passive volleys;
// the tool puts the drone into its timed active fire.
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <initializer_list>
#include <span>

namespace Kiv::Gameplay {
class CBuff;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::MetalPowers {

// The blade burst and the lance beam: power damage of the metal family.
constexpr uint64_t kChargeBurstFlags = 0x10000001;
// A laser of Laser Strike's chain.
constexpr uint64_t kLaserFlags = 0x10000000;
// Overdrive's extra hit: it carries no attack bit, so it never answers itself.
constexpr uint64_t kOverdriveHitFlags = 0x2040000;
// The hits Overdrive answers: primary, strike, dash and special.
constexpr uint64_t kOverdriveAnsweredFlags = 0xF;

// Overdrive's extra damage at the level of "Buff_Metal_003_Overdrive": word
// 11 at 3, word 10 at 2, word 9 otherwise (also without the power).
float overdriveDamage(int32_t level);

// Wireless Charging's special refill per step: word 17 ÷ (5 × word 13) at
// level 1, word 18 ÷ (5 × word 14 or 15) at levels 2 and 3; 0 for any other
// level (the power removed while its refill runs) and, with one Error line,
// for a divisor word of at most 0.
float wirelessRefillStep(int32_t level);
// Survival Matrix's test: health not above word 12 of maximum health (the
// threshold itself refills).
bool survivalHealthLow(float health, float maximumHealth);
// Synthetic Rush's adrenaline stacks: integer word 21 to 23 by level; any
// other level gives 1.
int32_t syntheticRushStacks(int32_t level);
// Empowerment's damage factor: words 9 to 11 by level times the charge
// effects of the room.
float empowermentFactor(int32_t level, int32_t chargeStacks);
// Compound Interest's payout on room entry: words 17 to 19 by level times
// the balance, truncated (0 at a balance of 0).
int32_t compoundInterest(int32_t level, int32_t balance);
// Aggressive Savings' damage factor: words 9 to 11 by level times the
// balance's share of word 16, held to 0..1 (0 when word 16 is at most 0,
// and a negative balance gives no negative bonus).
float aggressiveSavings(int32_t level, int32_t balance);

// The attack drone's shell.
constexpr uint64_t kAttackDroneShotFlags = 0x404008;
// The Zhelk drone's bolt: a chain hit, electric and metal.
constexpr uint64_t kZhelkDroneShotFlags = 0x2004008;

// A drone's active fire period: word 12 ÷ the divisor − 0.002 s, the
// divisor word 1 to 3 by the fire-rate buff's stacks and 1.0 for any other
// count; a divisor word of at most 0 counts as 1.0 with one Error line.
float droneFirePeriod(bool zhelk, int32_t fireRateStacks);

// The shape every charge power shares, for the metal family's own and for
// the charge powers of other families (while the buff builds): the prologue
// of the metal category; while held, the trackers in order and, unless the
// hero already has a meter ("Buff_Power_Metal_FirstCharge"), that marker with
// the meter's maximum overridden to 1.0; every 0.1 s below a full meter the
// rate added to it; on a primary attack with a full meter the discharge
// blocks, with the charge reset (0.1 s) behind them when asked.
void buildChargePowerShape(Kiv::Gameplay::CBuff* buff, std::initializer_list<const char*> trackers,
                           Kiv::Gameplay::ValueWord (*rate)(Kiv::Gameplay::EvalContext&),
                           Kiv::Gameplay::BuildingBlockList discharge, bool withReset);

// The design records the definitions read by symbol.
std::span<const char* const> recordNames();

struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
};
UnitLinks links();

} // namespace Kiv::Solvane::MetalPowers
