#pragma once
// The health, shield and damage of a spawning enemy, from its kind (0 to
// 78), its elite grade (0 plain, 1 and 2 the elite grades), the kind of the
// running game mode (the chapters scale enemies up), an optional averaging
// of health and shield, and the "Protection" run modifier, which moves all
// but one point of health into the shield.
//
// Pure computation over tables; the only state read is the game mode and
// one level variable. Without a game mode both mode multipliers are 1.0.
// Frame thread only.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Solvane::EnemyScaling {

// The kind's fixed health (shield 0), or its category's split of its base
// health; kinds without an entry give health 0 and shield 0.
void healthAndShield(int32_t kind, int32_t grade, float& health, float& shield, bool average);
// Scales a base health by category, grade and mode into health and shield.
// Categories below 2 keep the base as health.
void splitHealth(uint32_t category, bool average, int32_t grade, float& health, float& shield, float base);

// The damage multiplier of the kind's damage category; 1.0 for kinds below
// 2 or above 78 and for the unscaled kinds.
float damageMultiplier(uint32_t kind, int32_t grade);
float categoryDamageMultiplier(uint32_t category, int32_t grade);

// The mode multipliers for a game-mode kind: 1.0 outside kinds 2 to 5.
float healthMultiplierOfMode(int32_t modeKind);
float damageMultiplierOfMode(int32_t modeKind);

// The enemies' hit radii and effect sizes: 1.3 under the "Projection" run
// modifier, else 1.0; as a timeline value for the strikes' radius scale.
float projectionFactor();
Kiv::Gameplay::ValueWord projectionScale(Kiv::Gameplay::TimelineContext& context);
// The reach of the feral rat's bite: 1.1 under the "Projection" run
// modifier (the one that enlarges enemy reach), else 1.0; as a timeline
// value for the bite's radius scale.
float rangeMultiplier();
Kiv::Gameplay::ValueWord rangeFactor(Kiv::Gameplay::TimelineContext& context);

} // namespace Kiv::Solvane::EnemyScaling
