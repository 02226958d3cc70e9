/*
 * Builds a combatant in a fixed order: attributes go onto the actor first, then the combat
 * component is created and linked to them.
 */
#include "Testing/Scenarios/CombatSetup.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/FixtureAttributes.h"

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

CCombatable* equipCombatant(CActor* actor)
{
    if (!giveAttributes(actor, {{kAttrMaxHealth, 100.0f}, {kAttrHealth, 100.0f}, {kAttrBarrierMax, 1000.0f}}))
        return nullptr;
    auto* combat = componentAs<CCombatable>(createComponent(actor, CCombatable::sTypeIndex));
    // A failed creation skips the link; the attributes given above stay on the actor.
    if (combat)
        combat->linkAttributeSet();
    return combat;
}

} // namespace Kiv::Testing
