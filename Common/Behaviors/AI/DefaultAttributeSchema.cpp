/*
 * Builds the attribute schema from two constant tables, one with a declaration per attribute and
 * one with the order of the layout's slots. Registration first makes sure no attribute set is
 * alive, then creates the schema, adds one aggregator per value kind, turns the declarations into
 * definitions that refer to those aggregators, and finally defines the named layout. The steps
 * depend on each other in that order. Both tables must list the same ids, and their shared length
 * is kDefaultAttributeCount.
 */
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"

#include "Common/Components/GameComponentHooks.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"

#include <iterator>

namespace Kiv::Solvane {

namespace {

// Short names that keep the rows of the table below readable. Each row gives id, kind, flag,
// default, minimum, maximum and label.
constexpr AttributeKind kPlain = AttributeKind::Plain;
constexpr AttributeKind kModifiable = AttributeKind::Modifiable;
constexpr AttributeKind kMoveSpeed = AttributeKind::MoveSpeed;

// Declared in this order: 28 and 29 follow 35.
constexpr AttributeDeclaration kDeclarations[] = {
    {kAttributeHealth, kPlain, 1, 800.0f, 0.0f, 100000.0f, "DEFAULT_ATTR_HEALTH"},
    {kAttributeHealthMax, kModifiable, 1, 800.0f, 0.0f, 100000.0f, "DEFAULT_ATTR_HEALTH_MAX"},
    {kAttributeMoveSpeed, kMoveSpeed, 1, 1.0f, 1.0f, 1000.0f, "DEFAULT_ATTR_MOVE_SPEED"},
    {kAttributeSecondaryResource, kPlain, 0, 0.0f, 0.0f, 1.0f, "DEFAULT_ATTR_SECONDARY_RESOURCE"},
    {kAttributeSecondaryResourceMax, kModifiable, 0, 0.0f, 0.0f, 1.0f, "DEFAULT_ATTR_SECONDARY_RESOURCE_MAX"},
    {kAttributeHealthRegen, kModifiable, 0, 0.0f, -10000.0f, 10000.0f, "DEFAULT_ATTR_HEALTH_REGEN"},
    {kAttributeHealthRegenOutOfCombat, kModifiable, 0, 0.0f, -10000.0f, 10000.0f, "DEFAULT_ATTR_HEALTH_REGEN_OUT_OF_COMBAT"},
    {kAttributeEnergyRegenInCombat, kModifiable, 0, 1.0f, 0.0f, 10000.0f, "DEFAULT_ATTR_ENERGY_REGEN_IN_COMBAT"},
    {kAttributeEnergyRegenOutOfCombat, kModifiable, 0, 10.0f, 0.0f, 10000.0f, "DEFAULT_ATTR_ENERGY_REGEN_OUT_OF_COMBAT"},
    {kAttributeDamageReductionAdditive, kModifiable, 0, 0.0f, -1000.0f, 1000.0f, "DEFAULT_ATTR_DAMAGE_REDUCTION_ADDITIVE"},
    {kAttributeDamageReductionMultiplicative, kModifiable, 0, 0.0f, -1000.0f, 1000.0f, "DEFAULT_ATTR_DAMAGE_REDUCTION_MULTIPLICATIVE"},
    {kAttributeDamageBonusAdditive, kModifiable, 0, 0.0f, -0.95f, 1000.0f, "DEFAULT_ATTR_DAMAGE_BONUS_ADDITIVE"},
    {kAttributeDamageBonusMultiplicative, kModifiable, 0, 0.0f, -0.95f, 1000.0f, "DEFAULT_ATTR_DAMAGE_BONUS_MULTIPLICATIVE"},
    {kAttributeArmorAdditive, kModifiable, 0, 0.0f, -1000.0f, 1000.0f, "DEFAULT_ATTR_ARMOR_ADDITIVE"},
    {kAttributeHiddenArmorAdditive, kModifiable, 0, 0.0f, -1000.0f, 1000.0f, "DEFAULT_ATTR_HIDDEN_ARMOR_ADDITIVE"},
    {kAttributeHiddenDamageReductionMultiplicative, kModifiable, 0, 0.0f, 0.0f, 1000.0f, "DEFAULT_ATTR_HIDDEN_DAMAGE_REDUCTION_MULTIPLICATIVE"},
    {kAttributeHiddenDamageBonusMultiplicative, kModifiable, 0, 0.0f, 0.0f, 1000.0f, "DEFAULT_ATTR_HIDDEN_DAMAGE_BONUS_MULTIPLICATIVE"},
    {kAttributeVisionRange, kModifiable, 0, 25.0f, 0.0f, 1000.0f, "DEFAULT_ATTR_VISION_RANGE"},
    {kAttributeBarrier, kPlain, 1, 0.0f, 0.0f, 100000.0f, "DEFAULT_ATTR_BARRIER"},
    {kAttributeBarrierMax, kModifiable, 1, 0.0f, 0.0f, 100000.0f, "DEFAULT_ATTR_BARRIER_MAX"},
    {kAttributeHealthRegenOutOfCombatMaxPct, kModifiable, 1, 1.0f, 0.0f, 1.0f, "DEFAULT_ATTR_HEALTH_REGEN_OUT_OF_COMBAT_MAX_PCT"},
    {kAttributeAttackPrimary, kModifiable, 0, 10.0f, 0.0f, 100000.0f, "ATTR_ATTACK_PRIMARY"},
    {kAttributeAttackChainEnd, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_ATTACK_CHAINEND"},
    {kAttributeAttackSpecial, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_ATTACK_SPECIAL"},
    {kAttributeAttackTool, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_ATTACK_TOOL"},
    {kAttributeStaggerResistance, kModifiable, 0, 0.0f, 0.0f, 100.0f, "ATTR_STAGGER_RESISTANCE"},
    {kAttributeStaggerBonus, kModifiable, 0, 0.0f, 0.0f, 100.0f, "ATTR_STAGGER_BONUS"},
    {kAttributeStance, kModifiable, 0, 1.0f, 1.0f, 5.0f, "ATTR_STANCE"},
    {kAttributePositiveBuffDurBoost, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_POSITIVE_BUFF_DUR_BOOST"},
    {kAttributeNegativeBuffDurBoost, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_NEGATIVE_BUFF_DUR_BOOST"},
    {kAttributeNegativeBuffApplyDurBoost, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_NEGATIVE_BUFF_APPLY_DUR_BOOST"},
    {kAttributeAreaPrimary, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_AREA_PRIMARY"},
    {kAttributeAreaSpecial, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_AREA_SPECIAL"},
    {kAttributeCritDamageModifier, kModifiable, 0, 1.0f, 0.0f, 100000.0f, "ATTR_CRIT_DAMAGE_MODIFIER"},
    {kAttributeCritChanceDefense, kModifiable, 0, 0.0f, -10000.0f, 100000.0f, "ATTR_CRIT_CHANCE_DEFENSE"},
    {kAttributeMultiHitChance, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_MULTI_HIT_CHANCE"},
    {kAttributePrimaryNonChainEndCritChance, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_PRIMARY_NON_CHAIN_END_CRIT_CHANCE"},
    {kAttributePrimaryChainEndCritChance, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_PRIMARY_CHAIN_END_CRIT_CHANCE"},
    {kAttributeSpecialCritChance, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_SPECIAL_CRIT_CHANCE"},
    {kAttributeToolCritChance, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_TOOL_CRIT_CHANCE"},
    {kAttributeDashCritChance, kModifiable, 0, 0.0f, 0.0f, 100000.0f, "ATTR_DASH_CRIT_CHANCE"},
    {kAttributePlayerDataLoad, kModifiable, 1, 0.0f, 0.0f, 1.0f, "ATTR_PLAYER_DATA_LOAD"},
};
// The array takes its length from its rows, so a row added or dropped without changing the count
// stops the build. A repeated id or a default outside its limits is not caught.
static_assert(std::size(kDeclarations) == kDefaultAttributeCount);

// Slot numbers and ids agree only up to 19. Slot 20 holds id 22, slots 21 and 22 hold 28 and 29,
// and slot 23 holds 24; from id 30 on the slot is the id minus 3, so 44 sits in slot 41. This
// order also differs from that of the declarations.
constexpr uint8_t kSlotOrder[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22,
    28, 29, 24, 25, 26, 27, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
};
// Checks the length only. An id that is listed twice here while another is left out would still
// compile.
static_assert(std::size(kSlotOrder) == kDefaultAttributeCount);

// Tells whether at least one attribute set component is alive. Room for a single result is enough,
// because only zero or nonzero matters.
bool anyAttributeSetExists()
{
    const uint32_t type = Kiv::Gameplay::CAttributeSet::sTypeIndex;
    // A type that has no index yet cannot have components, so the enumeration is skipped.
    if (type == Kiv::Gameplay::kNoTypeIndex)
        return false;
    Kiv::Gameplay::Component* first = nullptr;
    return Kiv::Gameplay::enumerateComponents(&first, 1, type, true) != 0;
}

} // namespace

// Points to constant data that lives as long as the program. The pointer carries no length, so
// readers must stop at kDefaultAttributeCount.
const AttributeDeclaration* defaultAttributeDeclarations() { return kDeclarations; }

// Has the same length and lifetime as the declarations, but an index into one table does not fit
// the other.
const uint8_t* defaultAttributeSlotOrder() { return kSlotOrder; }

// Returns null both when attribute sets exist and when no schema could be created; only the first
// case writes a log line.
Kiv::Gameplay::AttributeSchema* registerDefaultAttributeSchema()
{
    using namespace Kiv::Gameplay;
    // Must come before create, so that a refusal leaves the current schema untouched.
    if (anyAttributeSetExists()) {
        KIV_LOG(Kiv::Base::kLogError,
                "registerDefaultAttributeSchema: attribute sets still exist; the schema is kept as it is");
        return nullptr;
    }
    AttributeSchema* schema = AttributeSchema::create();
    if (!schema)
        return nullptr;
    // Indexed by AttributeKind and filled with what addAggregator returns, so the rows need not
    // assume that the schema numbers its aggregators like the enum. A fourth kind needs a larger
    // array and its own line here.
    uint32_t kinds[3];
    kinds[uint32_t(AttributeKind::Plain)] = schema->addAggregator(new CopyAggregator());
    kinds[uint32_t(AttributeKind::Modifiable)] = schema->addAggregator(new FormulaAggregator());
    kinds[uint32_t(AttributeKind::MoveSpeed)] = schema->addAggregator(new MoveSpeedAggregator());
    AttributeDefinition definitions[kDefaultAttributeCount];
    for (uint32_t i = 0; i < kDefaultAttributeCount; ++i) {
        const AttributeDeclaration& row = kDeclarations[i];
        // The argument order differs from the row's: the label comes before the three numbers. For
        // move speed, the row at index 2, this passes kinds[2], flag 1, the label, default 1,
        // minimum 1 and maximum 1000.
        AttributeDefinition::init(definitions[i], row.mId, kinds[uint32_t(row.mKind)], row.mFlag, row.mpName,
                                  row.mDefault, row.mMinimum, row.mMaximum);
    }
    schema->addDefinitions(definitions, kDefaultAttributeCount);
    // Comes last because the layout refers by id to the attributes just defined.
    schema->defineLayout(kDefaultAttributeSchemaName, kSlotOrder, kDefaultAttributeCount);
    return schema;
}

} // namespace Kiv::Solvane
