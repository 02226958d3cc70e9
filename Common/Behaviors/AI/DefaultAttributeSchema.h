#pragma once
// The game's attribute schema as far as the actor archetypes write it, and
// the registry of the AI behaviours that bots and monsters are driven by
// (empty until the game's behaviours register themselves).
#include <cstdint>

namespace Kiv::Gameplay {
class AttributeSchema;
}

namespace Kiv::Solvane {

constexpr const char* kDefaultAttributeSchemaName = "Solvane::DefaultAttributeSchema";

// The attribute ids of the default schema.
enum DefaultAttribute : uint8_t {
    kAttributeHealth = 0,
    kAttributeHealthMax = 1,
    kAttributeMoveSpeed = 2,
    // What a hit's damage record is filled from (the target's reductions
    // and armour, the attacker's bonuses).
    kAttributeDamageReductionAdditive = 9,
    kAttributeDamageReductionMultiplicative = 10,
    kAttributeDamageBonusAdditive = 11,
    kAttributeDamageBonusMultiplicative = 12,
    kAttributeArmorAdditive = 13,
    kAttributeHiddenArmorAdditive = 14,
    kAttributeHiddenDamageReductionMultiplicative = 15,
    kAttributeHiddenDamageBonusMultiplicative = 16,
    kAttributeBarrier = 18,
    kAttributeBarrierMax = 19,
    kAttributeAttackPrimary = 24,
    kAttributeAttackChainEnd = 25,
    kAttributeAttackSpecial = 26,
    kAttributeAreaPrimary = 28,
    kAttributeAreaSpecial = 29,
    kAttributeStaggerResistance = 30,
    kAttributeStance = 32,
};

// Makes a new process-wide schema current with the ids above (move speed
// through the game's move-speed curve, the others copied as they are set)
// and the layout "Solvane::DefaultAttributeSchema" over them.
// Null when the schema cannot be made.
Kiv::Gameplay::AttributeSchema* registerDefaultAttributeSchema();

// The AI behaviours by name hash: a factory per behaviour.
namespace AIBehaviors {
using Factory = void* (*)();
// False for a null factory or a hash registered before.
bool add(uint32_t nameHash, Factory factory);
// Null for a hash never registered.
Factory find(uint32_t nameHash);
uint32_t count();
void clear();
// Registers the game's behaviours (none yet): the registry starts empty.
void registerAll();
} // namespace AIBehaviors

} // namespace Kiv::Solvane
