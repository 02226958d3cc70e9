#pragma once
// The operations the bosses' state buffs share: a maximum-health share
// (the multiplicative slot 2, while the buff lasts), the health refill at
// application, a damage share added to term 2 of every hit the bearer
// deals, the post-boss boosts made of the three, and the persistent boss
// set (seven buffs on the bearer and the hidden plaque while it lasts); the
// impacts a boss's hit reaction shows.
#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class BuildingBlockList;
class CBuff;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::BossBuffs {

void appendMaximumHealth(Kiv::Gameplay::CBuff* buff, float share);
void appendRefill(Kiv::Gameplay::CBuff* buff);
void appendDamageShare(Kiv::Gameplay::CBuff* buff, float term);

// +10 % (strong: +30 %) maximum health, refilled, and +10 % damage.
void buildPostBoss(Kiv::Gameplay::CBuff* buff);
void buildPostBossStrong(Kiv::Gameplay::CBuff* buff);

// "Buff_ActorScaling_HealthCalculator" with the health row, the other six
// buffs in order, then the whole plaque hidden; all for the buff's life.
void appendPersistentSet(Kiv::Gameplay::CBuff* buff, int32_t healthRow, std::span<const char* const, 6> others);

// A hit on a boss that lives: the generic impact on the chest in the boss's
// colour (red, green, blue 0..1) and the red text impact over the plaque.
void appendHitImpacts(Kiv::Gameplay::BuildingBlockList& list, float red, float green, float blue);

} // namespace Kiv::Solvane::BossBuffs
