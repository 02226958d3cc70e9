#pragma once
// The electric family ("Zhelk"): the electric hit mark and its control, the
// tether bolt, the two tool powers (the electric star fan and the lightning
// rod with its charges and strikes), and the electric powers with their
// payloads: the chain, the storm, the relay, the Shocking charge and its
// aftershock aura; linked at start-up.
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CBuff;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::ZhelkPowers {

// The electric bit: damage carrying it marks its victim.
constexpr uint64_t kElectricBit = 0x2000000;
// Lightning Attack, the strike bolts and Lightning Abilities.
constexpr uint64_t kLightningFlags = 0x2040000;
constexpr uint64_t kDashTetherFlags = 0x2040010;
// Chain links and aftershock zaps: their own bit keeps them from starting
// a new chain.
constexpr uint64_t kChainFlags = 0x12040000;
// The Electrifying tick carries the power bit: it starts no power itself.
constexpr uint64_t kElectrifyingTickFlags = 0x72040000;
// A lightning rod strike is plain ability damage.
constexpr uint64_t kRodStrikeFlags = 0x8;

// The tool charge one recharge step adds: Battery level 1 word 17, levels 2
// and 3 word 18; without Battery, Charged Up's level in the same table;
// with neither (or levels outside 1 to 3) nothing.
float rechargeStep(int32_t batteryLevel, int32_t chargedUpLevel);

// The charges one lightning rod use gives at the marker level: word 23 at 3,
// word 22 at 2, word 21 below (also at 0).
int32_t rodCharges(int32_t markerLevel);

// Shocking's charge as its buff keeps it (0 when the variable is absent or
// the buff is gone).
float shockingCharge(const Kiv::Gameplay::CBuff* buff);
// One electric hit's gain at the charge: (1 + Quick Study's word 17 to 19)
// x word 16 x the scroll's factor, cut to what the charge lacks of 1.0.
float shockingGain(float charge, int32_t quickStudyLevel, float scroll);

// The design records the definitions read by symbol.
std::span<const char* const> recordNames();

struct UnitLinks {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
};
UnitLinks links();

} // namespace Kiv::Solvane::ZhelkPowers
