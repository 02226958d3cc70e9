#pragma once
// The dagger fighter of ThornKeep: 11 shots and 36 abilities, linked at
// start-up in the unit's table order (the last of each kind heads its
// list). The ranged half (bombs, kunai fans and lanes, the blink-to
// abilities) builds in DaggerBombs.cpp and DaggerKunai.cpp, the stabby
// pursuit and its stab in DaggerMelee.cpp, the tiered stabs in
// DaggerStabs.cpp.
#include "Common/Behaviors/MonsterBehaviors/DaggerKunai.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Solvane::Daggers {

// The element variants, in the order of their definitions.
enum Variant : uint32_t { kNinja, kFlame, kShadow, kVariantCount };

// The colour of the variant's kunai and their warnings (0xAABBGGRR).
uint32_t kunaiColour(Variant variant);

// The fan of a variant's KunaiSpread in a tier (0 plain, 1 and 2 the elite
// tiers), and the volley of its KunaiForward (or FastWave).
const DaggerKunai::Fan& spreadFan(Variant variant, uint32_t tier);
DaggerKunai::ForwardSpec forwardSpec(Variant variant, bool fastWave);

// The unit's records by kind, in link order.
struct UnitLinks {
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
};
UnitLinks links();

} // namespace Kiv::Solvane::Daggers
