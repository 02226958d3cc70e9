#pragma once
// The game's one attribute schema, "Solvane::DefaultAttributeSchema": three
// value kinds (plain, modifiable and the game's move-speed kind), the 42
// attribute declarations with their defaults and limits, and the layout
// attribute sets are made from.
#include <cstdint>

namespace Kiv::Gameplay {
class AttributeSchema;
}

namespace Kiv::Solvane {

constexpr const char* kDefaultAttributeSchemaName = "Solvane::DefaultAttributeSchema";

// The attribute ids of the default schema (20, 21 and 23 are not declared).
enum DefaultAttribute : uint8_t {
    kAttributeHealth = 0,
    kAttributeHealthMax = 1,
    kAttributeMoveSpeed = 2,
    kAttributeSecondaryResource = 3,
    kAttributeSecondaryResourceMax = 4,
    kAttributeHealthRegen = 5,
    kAttributeHealthRegenOutOfCombat = 6,
    kAttributeEnergyRegenInCombat = 7,
    kAttributeEnergyRegenOutOfCombat = 8,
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
    kAttributeVisionRange = 17,
    kAttributeBarrier = 18,
    kAttributeBarrierMax = 19,
    kAttributeHealthRegenOutOfCombatMaxPct = 22,
    kAttributeAttackPrimary = 24,
    kAttributeAttackChainEnd = 25,
    kAttributeAttackSpecial = 26,
    kAttributeAttackTool = 27,
    kAttributeAreaPrimary = 28,
    kAttributeAreaSpecial = 29,
    kAttributeStaggerResistance = 30,
    kAttributeStaggerBonus = 31,
    kAttributeStance = 32,
    kAttributePositiveBuffDurBoost = 33,
    kAttributeNegativeBuffDurBoost = 34,
    kAttributeNegativeBuffApplyDurBoost = 35,
    kAttributeCritDamageModifier = 36,
    kAttributeCritChanceDefense = 37,
    kAttributeMultiHitChance = 38,
    kAttributePrimaryNonChainEndCritChance = 39,
    kAttributePrimaryChainEndCritChance = 40,
    kAttributeSpecialCritChance = 41,
    kAttributeToolCritChance = 42,
    kAttributeDashCritChance = 43,
    kAttributePlayerDataLoad = 44,
};

// The value kinds, in the order they are added to a fresh schema.
enum class AttributeKind : uint8_t {
    Plain = 0,      // the base as it is
    Modifiable = 1, // the engine's four-modifier formula
    MoveSpeed = 2,  // the game's move-speed curve
};

// One declaration of the schema.
struct AttributeDeclaration {
    uint8_t mId;
    AttributeKind mKind;
    uint8_t mFlag;
    float mDefault;
    float mMinimum;
    float mMaximum;
    const char* mpName; // a label of this table only
};

constexpr uint32_t kDefaultAttributeCount = 42;

// The declarations in the order they are handed to the schema.
const AttributeDeclaration* defaultAttributeDeclarations();
// The ids in the order of the layout's slots.
const uint8_t* defaultAttributeSlotOrder();

// Makes a new process-wide schema current with the kinds, the declarations
// and the layout above. Refused (null, one error line) while any attribute
// set component exists, since it would still point into the old schema.
Kiv::Gameplay::AttributeSchema* registerDefaultAttributeSchema();

} // namespace Kiv::Solvane
