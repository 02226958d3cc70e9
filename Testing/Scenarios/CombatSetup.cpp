#include "Testing/Scenarios/CombatSetup.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "Testing/Scenarios/TestAttributeSchema.h"

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

CombatSchema::CombatSchema()
{
    installTestAttributeSchema("Combatant", {
                                                {kAttrHealth, "Health", 100.0f, 0.0f, 1000.0f},
                                                {kAttrMaxHealth, "HealthMax", 100.0f, 0.0f, 1000.0f},
                                                {kAttrRegen, "HealthRegen", 0.0f, 0.0f, 100.0f},
                                                {kAttrOutOfCombatRegen, "HealthRegenOutOfCombat", 0.0f, 0.0f, 100.0f},
                                                {kAttrBarrier, "Barrier", 0.0f, 0.0f, 1000.0f},
                                                {kAttrBarrierMax, "BarrierMax", 1000.0f, 0.0f, 1000.0f},
                                                {kAttrRegenCap, "HealthRegenCap", 1.0f, 0.0f, 1.0f},
                                            });
}

CombatSchema::~CombatSchema() { removeTestAttributeSchema(); }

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
