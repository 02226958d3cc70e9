#include "KivGameplay/Common/Actions/AbilityModifier.h"

#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cmath>

namespace Kiv::Gameplay::AbilityModifier {

float round(float amount, uint8_t rounding)
{
    if (rounding == kCeiling)
        return std::ceil(amount);
    if (rounding == kFloor)
        return std::floor(amount);
    return amount;
}

CActor* findTarget(ActorReference& reference, uint32_t abilityId)
{
    CActor* actor = reference.resolve();
    if (!actor || abilityId == kAllAbilities)
        return actor;
    CAbilitySet* set = findChild<CAbilitySet>(actor);
    if (!set || !set->findAbility(abilityId))
        return nullptr;
    return actor;
}

} // namespace Kiv::Gameplay::AbilityModifier
