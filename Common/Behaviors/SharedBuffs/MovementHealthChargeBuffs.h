#pragma once
// Buffs that change a number of their bearer: its movement speed (self slow,
// self speed, pacing), its health at once (the health cost, softened by two
// permanent upgrades) or a charge of its special (given back when a special
// is cut short by a dash); a marker and a time-out hook.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
}

namespace Kiv::Solvane::MovementHealthChargeBuffs {

// The health cost as a fraction of maximum health (negative hurts):
// perStackA x a + base, base = -0.67 below one stack b, else
// firstB + perExtraB x (b - 1) - 0.67.
float healthCost(int32_t rejuvenationStacks, int32_t sealStacks, float perStackA, float firstB, float perExtraB);

// Builders.
void buildHealthCost(Kiv::Gameplay::CBuff* buff);
void buildSelfSlow(Kiv::Gameplay::CBuff* buff);
void buildSelfSpeed(Kiv::Gameplay::CBuff* buff);
void buildAssertOnTimeout(Kiv::Gameplay::CBuff* buff);
void buildPacing(Kiv::Gameplay::CBuff* buff);
void buildRefundSpecial(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::MovementHealthChargeBuffs
