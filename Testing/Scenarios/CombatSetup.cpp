#include "Testing/Scenarios/CombatSetup.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

CombatSchema::CombatSchema()
{
    AttributeSchema* schema = AttributeSchema::create();
    const uint32_t formula = schema->addAggregator(new FormulaAggregator());
    struct Row {
        uint8_t id;
        const char* name;
        float value;
        float minimum;
        float maximum;
    };
    const Row rows[] = {
        {kAttrHealth, "Health", 100.0f, 0.0f, 1000.0f},
        {kAttrMaxHealth, "HealthMax", 100.0f, 0.0f, 1000.0f},
        {kAttrRegen, "HealthRegen", 0.0f, 0.0f, 100.0f},
        {kAttrOutOfCombatRegen, "HealthRegenOutOfCombat", 0.0f, 0.0f, 100.0f},
        {kAttrBarrier, "Barrier", 0.0f, 0.0f, 1000.0f},
        {kAttrBarrierMax, "BarrierMax", 1000.0f, 0.0f, 1000.0f},
        {kAttrRegenCap, "HealthRegenCap", 1.0f, 0.0f, 1.0f},
    };
    AttributeDefinition definitions[sizeof(rows) / sizeof(rows[0])];
    uint8_t ids[sizeof(rows) / sizeof(rows[0])];
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        AttributeDefinition::init(definitions[i], rows[i].id, formula, 0, rows[i].name, rows[i].value,
                                  rows[i].minimum, rows[i].maximum);
        ids[i] = rows[i].id;
    }
    schema->addDefinitions(definitions, sizeof(rows) / sizeof(rows[0]));
    schema->defineLayout("Combatant", ids, sizeof(ids));
    CAttributeSet::setDefaultSchema(schema);
}

CombatSchema::~CombatSchema()
{
    CAttributeSet::setDefaultSchema(nullptr);
    AttributeSchema::destroy();
}

CCombatable* equipCombatant(CActor* actor)
{
    if (!actor)
        return nullptr;
    auto* attributes = findChild<CAttributeSet>(actor);
    if (!attributes)
        attributes = componentAs<CAttributeSet>(createComponent(actor, CAttributeSet::sTypeIndex));
    if (!attributes)
        return nullptr;
    attributes->initFromSchema("Combatant");
    auto* combat = componentAs<CCombatable>(createComponent(actor, CCombatable::sTypeIndex));
    if (combat)
        combat->linkAttributeSet();
    return combat;
}

} // namespace Kiv::Testing
