#pragma once
// The dagger fighter's three close strikes, for each variant (0 Ninja, 1
// Flame, 2 Shadow): the quick stab, the two-handed stab and the three-hit
// combo, each in a 60-degree cone. The fighter's rank tier, read at each
// branch, sets the tracking, the reach, the damage and the size of the
// strike effect; the variant only colours the effects and the warnings.
// Builders run while the instance's scratch scope is open.
#include "Common/Blocks/WarningIndicators.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
}

namespace Kiv::Solvane::DaggerStabs {

enum class Strike : uint32_t { kFast, kDual, kCombo, kCount };

// The per-attack and per-tier values (tier 0 plain, 1 and 2 the elite
// tiers): the tracking value, the reach, the damage, the strike effect's
// size (0: no effect), and for the combo the third hit's damage.
struct TierValues {
    float mTracking;
    float mReach;
    float mDamage;
    float mEffectSize;
    float mThirdDamage;
};
const TierValues& tierValues(Strike strike, uint32_t tier);

// The attack record of a strike in a tier for the variant (the third
// combo hit with `thirdHit`).
WarningIndicatorDef strikeRecord(Strike strike, uint32_t tier, uint32_t variantIndex, bool thirdHit = false);

void buildDaggersStabFast(Kiv::Gameplay::CAbility* ability, uint32_t variantIndex);
void buildDaggersDualStab(Kiv::Gameplay::CAbility* ability, uint32_t variantIndex);
void buildDaggersStabCombo(Kiv::Gameplay::CAbility* ability, uint32_t variantIndex);

} // namespace Kiv::Solvane::DaggerStabs
