#include "Testing/Scenarios/MatchSetup.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "Testing/Scenarios/TestAttributeSchema.h"

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

MatchSchema::MatchSchema()
{
    installTestAttributeSchema("Fighter", {
                                              {0, "Health", 100.0f, 0.0f, 1000.0f},
                                              {1, "HealthMax", 100.0f, 0.0f, 1000.0f},
                                              {5, "HealthRegen", 0.0f, 0.0f, 100.0f},
                                              {6, "HealthRegenOutOfCombat", 0.0f, 0.0f, 100.0f},
                                              {9, "FlatReduction", 0.0f, -1000.0f, 1000.0f},
                                              {10, "Reduction", 0.0f, -10.0f, 10.0f},
                                              {11, "Bonus", 0.0f, -1000.0f, 1000.0f},
                                              {12, "Power", 0.0f, -10.0f, 10.0f},
                                              {13, "Armor", 0.0f, -1000.0f, 1000.0f},
                                              {14, "ArmorA", 0.0f, -1000.0f, 1000.0f},
                                              {15, "ReductionA", 0.0f, -10.0f, 10.0f},
                                              {16, "PowerA", 0.0f, -10.0f, 10.0f},
                                              {17, "VisionRange", 12.0f, 0.0f, 100.0f},
                                              {18, "Barrier", 0.0f, 0.0f, 1000.0f},
                                              {19, "BarrierMax", 1000.0f, 0.0f, 1000.0f},
                                              {22, "HealthRegenCap", 1.0f, 0.0f, 1.0f},
                                          });
}

MatchSchema::~MatchSchema() { removeTestAttributeSchema(); }

CAttributeSet* equipFighter(CActor* actor)
{
    if (!actor)
        return nullptr;
    auto* attributes = findChild<CAttributeSet>(actor);
    if (!attributes)
        attributes = componentAs<CAttributeSet>(createComponent(actor, CAttributeSet::sTypeIndex));
    if (attributes)
        attributes->initFromSchema("Fighter");
    return attributes;
}

} // namespace Kiv::Testing
