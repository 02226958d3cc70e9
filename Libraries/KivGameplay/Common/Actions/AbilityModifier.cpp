/*
 * Rounds and delivers the change of one ability quantity for the modifier actions.
 * sendRoundedChange drops changes without effect, has findTarget resolve the receiver, and picks
 * the message by whether the id is kAllAbilities.
 */
#include "KivGameplay/Common/Actions/AbilityModifier.h"

#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

#include <cmath>

namespace Kiv::Gameplay::AbilityModifier {

// The sign matters: -2.5 becomes -2 with kCeiling and -3 with kFloor. An unlisted rounding value
// leaves the amount unchanged.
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

bool sendRoundedChange(ActorReference& reference, uint8_t kind, uint32_t abilityId, uint8_t rounding, float& amount,
                       uint32_t allMessage, uint32_t oneMessage)
{
    if (kind == kNothing)
        return false;
    amount = round(amount, rounding);
    // Tested after rounding, so adding 0.4 with kFloor sends nothing. An override of 0 is a real
    // value and still goes out.
    if ((kind == kAddTerm || kind == kAddMultiplier) && amount == 0.0f)
        return false;
    CActor* actor = findTarget(reference, abilityId);
    if (!actor)
        return false;
    const auto value = static_cast<double>(amount);
    if (abilityId == kAllAbilities)
        sendToChildren(actor, allMessage, uint32_t(kind), value);
    else
        sendToChildren(actor, oneMessage, uint32_t(kind), abilityId, value);
    return true;
}

} // namespace Kiv::Gameplay::AbilityModifier
