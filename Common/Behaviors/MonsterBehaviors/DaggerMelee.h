#pragma once
// The dagger fighter's own melee: the variant colours its effects take, the
// glints on its blades, and the stabby pursuit: a wind-up, then up to 20
// re-pathing chase steps that stop and queue the "Stabby" follow-up as soon
// as an enemy comes within reach; the stab lands only on a target still
// within its reach and ends with a hop backwards.
// Builders run while the instance's scratch scope is open.
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
}

namespace Kiv::Solvane::DaggerMelee {

// The effect colour and "Color2" of a variant (0 Ninja, 1 Flame, 2
// Shadow); any other index gives 0xff000000 for both.
struct DaggerVariantColors {
    uint32_t mColour;
    uint32_t mSecondColour;
};
DaggerVariantColors variantColors(uint32_t variantIndex);

// The pursuit's flag: the fighter's int script variable, 0 while it chases,
// 1 once it stopped at an enemy.
constexpr uint32_t kHasReachedTarget = 0xf2211c16;
constexpr float kReach = 2.1f;
constexpr float kStabbyQueueRadius = 3.1f;
constexpr uint32_t kStabbyNinja = 0x579b34e5;  // "Daggers_StabbyPursuit_Stabby_Ninja"
constexpr uint32_t kStabbyShadow = 0xd177581f; // "Daggers_StabbyPursuit_Stabby_Shadow"
constexpr uint32_t kChaseSteps = 20;

// The glint on the right or the left blade.
Kiv::Gameplay::PfxParams glint(uint32_t variantIndex, bool right);

// The pursuit (variant 0 or 2) and its stab.
void buildDaggersStabbyPursuit(Kiv::Gameplay::CAbility* ability, uint32_t variantIndex);
void buildDaggersStabby(Kiv::Gameplay::CAbility* ability, uint32_t variantIndex);

} // namespace Kiv::Solvane::DaggerMelee
