#pragma once
// The combat attributes of test worlds and the hand-made set-up of a
// combatant: the game's attribute layout with a fixture's starting values
// and a linked CCombatable.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CCombatable;
}

namespace Kiv::Testing {

// The attribute ids the combat component reads by default (the game's).
enum CombatAttribute : uint8_t {
    kAttrHealth = 0,
    kAttrMaxHealth = 1,
    kAttrRegen = 5,
    kAttrOutOfCombatRegen = 6,
    kAttrBarrier = 18,
    kAttrBarrierMax = 19,
    kAttrRegenCap = 22, // a fraction of the maximum health
};

// Gives the actor the game's attributes (adding a set when it has none)
// with health and maximum health 100 and room for a barrier of 1000, then
// adds a CCombatable and links it; null when a pool is full.
Kiv::Gameplay::CCombatable* equipCombatant(Kiv::Gameplay::CActor* actor);

} // namespace Kiv::Testing
