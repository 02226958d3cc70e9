#pragma once
// The hit-reaction buffs every enemy, miniboss and boss carries: impact
// feedback on qualifying hits and, for standard enemies, the flinch.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
class EvalContext;
}

namespace Kiv::Solvane::HitReactions {

constexpr uint32_t kBlockerEjectionEvent = 0xde76a1d3;
constexpr uint32_t kQualifyingMask = 0xD;
constexpr uint64_t kSilentFlag = 0x80000000ull;
constexpr const char* kImpactEffect = "build://Effects/CombatCommon/Impacts/Impact_Hit_Generic/Impact_Hit_Generic.pfx";

// The damage that raised the event has a bit of the mask and not bit 31.
bool isQualifyingHit(Kiv::Gameplay::EvalContext& context);
// The two tests below count the hit's damage as taken: a hit's report comes
// before the combat component writes the frame's hits into barrier and
// health, so they read what it will write (the attributes as they stand
// for a bearer whose health no combat component keeps).
// The bearer's health is above 0.
bool isAliveAfterHit(Kiv::Gameplay::EvalContext& context);
// The bearer's barrier, truncated, is above 0.
bool hasBarrier(Kiv::Gameplay::EvalContext& context);

// The two families.
void buildStandard(Kiv::Gameplay::CBuff* buff, const char* sound, const char* effect);
void buildHeavy(Kiv::Gameplay::CBuff* buff, const char* sound, const char* effect);

// The members, by impact sound: the generic enemy hit, the Nibbot's, the
// super soldier's, and the bosses' own.
void buildStandardOnHit(Kiv::Gameplay::CBuff* buff);
void buildStandardNibbot(Kiv::Gameplay::CBuff* buff);
void buildStandardSoldier(Kiv::Gameplay::CBuff* buff);
void buildHeavyOnHit(Kiv::Gameplay::CBuff* buff);
void buildHeavyNibbot(Kiv::Gameplay::CBuff* buff);
void buildHeavySoldier(Kiv::Gameplay::CBuff* buff);
void buildMirefang(Kiv::Gameplay::CBuff* buff);
void buildZorva(Kiv::Gameplay::CBuff* buff);
void buildTazlo(Kiv::Gameplay::CBuff* buff);
void buildWendolvast(Kiv::Gameplay::CBuff* buff);
void buildMorthane(Kiv::Gameplay::CBuff* buff);
void buildGrimVelkMech(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::HitReactions
