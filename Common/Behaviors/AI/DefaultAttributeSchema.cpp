#include "Common/Behaviors/AI/DefaultAttributeSchema.h"

#include "Common/Components/GameComponentHooks.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"

#include <cfloat>
#include <iterator>
#include <map>

namespace Kiv::Solvane {

namespace {

struct Entry {
    uint8_t mId;
    const char* mpName;
};

constexpr Entry kEntries[] = {
    {kAttributeHealth, "DEFAULT_ATTR_HEALTH"},
    {kAttributeHealthMax, "DEFAULT_ATTR_HEALTH_MAX"},
    {kAttributeMoveSpeed, "DEFAULT_ATTR_MOVE_SPEED"},
    {kAttributeDamageReductionAdditive, "DEFAULT_ATTR_DAMAGE_REDUCTION_ADDITIVE"},
    {kAttributeDamageReductionMultiplicative, "DEFAULT_ATTR_DAMAGE_REDUCTION_MULTIPLICATIVE"},
    {kAttributeDamageBonusAdditive, "DEFAULT_ATTR_DAMAGE_BONUS_ADDITIVE"},
    {kAttributeDamageBonusMultiplicative, "DEFAULT_ATTR_DAMAGE_BONUS_MULTIPLICATIVE"},
    {kAttributeArmorAdditive, "DEFAULT_ATTR_ARMOR_ADDITIVE"},
    {kAttributeHiddenArmorAdditive, "DEFAULT_ATTR_HIDDEN_ARMOR_ADDITIVE"},
    {kAttributeHiddenDamageReductionMultiplicative, "DEFAULT_ATTR_HIDDEN_DAMAGE_REDUCTION_MULTIPLICATIVE"},
    {kAttributeHiddenDamageBonusMultiplicative, "DEFAULT_ATTR_HIDDEN_DAMAGE_BONUS_MULTIPLICATIVE"},
    {kAttributeBarrier, "Barrier"},
    {kAttributeBarrierMax, "BarrierMax"},
    {kAttributeAttackPrimary, "AttackPrimary"},
    {kAttributeAttackChainEnd, "AttackChainEnd"},
    {kAttributeAttackSpecial, "AttackSpecial"},
    {kAttributeAreaPrimary, "AreaPrimary"},
    {kAttributeAreaSpecial, "AreaSpecial"},
    {kAttributeStaggerResistance, "StaggerResistance"},
    {kAttributeStance, "Stance"},
};
constexpr uint32_t kEntryCount = uint32_t(std::size(kEntries));

std::map<uint32_t, AIBehaviors::Factory>& behaviors()
{
    static std::map<uint32_t, AIBehaviors::Factory> registry;
    return registry;
}

} // namespace

Kiv::Gameplay::AttributeSchema* registerDefaultAttributeSchema()
{
    using namespace Kiv::Gameplay;
    AttributeSchema* schema = AttributeSchema::create();
    if (!schema)
        return nullptr;
    const uint32_t copy = schema->addAggregator(new CopyAggregator());
    const uint32_t moveSpeed = schema->addAggregator(new MoveSpeedAggregator());
    AttributeDefinition definitions[kEntryCount];
    uint8_t ids[kEntryCount];
    for (uint32_t i = 0; i < kEntryCount; ++i) {
        const uint32_t aggregator = kEntries[i].mId == kAttributeMoveSpeed ? moveSpeed : copy;
        AttributeDefinition::init(definitions[i], kEntries[i].mId, aggregator, 0, kEntries[i].mpName, 0.0f, -FLT_MAX,
                                  FLT_MAX);
        ids[i] = kEntries[i].mId;
    }
    schema->addDefinitions(definitions, kEntryCount);
    schema->defineLayout(kDefaultAttributeSchemaName, ids, kEntryCount);
    return schema;
}

namespace AIBehaviors {

bool add(uint32_t nameHash, Factory factory)
{
    return factory && behaviors().emplace(nameHash, factory).second;
}

Factory find(uint32_t nameHash)
{
    const auto found = behaviors().find(nameHash);
    return found == behaviors().end() ? nullptr : found->second;
}

uint32_t count() { return uint32_t(behaviors().size()); }

void clear() { behaviors().clear(); }

void registerAll() { clear(); }

} // namespace AIBehaviors

} // namespace Kiv::Solvane
