#pragma once
// The combat attributes of test worlds and the hand-made set-up of a
// combatant: its attribute set over the "Combatant" layout and a linked
// CCombatable.
#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CCombatable;
}

namespace Kiv::Testing {

// The attribute ids the combat component reads by default.
enum CombatAttribute : uint8_t {
    kAttrHealth = 0,         // default 100, 0..1000
    kAttrMaxHealth = 1,      // default 100, 0..1000
    kAttrRegen = 5,          // default 0 per second
    kAttrOutOfCombatRegen = 6, // default 0 per second
    kAttrBarrier = 18,       // default 0, 0..1000
    kAttrBarrierMax = 19,    // default 1000
    kAttrRegenCap = 22,      // default 1 (a fraction of the maximum health)
};

// While alive: the default attribute schema holds the combat attributes
// and the "Combatant" layout.
class CombatSchema {
public:
    CombatSchema();
    ~CombatSchema();
    CombatSchema(const CombatSchema&) = delete;
    CombatSchema& operator=(const CombatSchema&) = delete;
};

// Inits the actor's CAttributeSet from "Combatant" (adding one when it has
// none), then adds a CCombatable and links it; null when a pool is full.
Kiv::Gameplay::CCombatable* equipCombatant(Kiv::Gameplay::CActor* actor);

} // namespace Kiv::Testing
