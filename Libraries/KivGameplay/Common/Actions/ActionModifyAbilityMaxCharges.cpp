/*
 * Hands a change of maximum charges to the shared ability modifier helper, for one ability or for
 * all of them, and sends it to the peers only if the helper reports success.
 */
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCharges.h"

#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

ActionModifyAbilityMaxCharges::ActionModifyAbilityMaxCharges(ActorReference actor, uint8_t kind, uint32_t abilityId,
                                                         uint8_t rounding, float amount)
    : mpActor(actor), mKind(kind), mRounding(rounding), mAbilityId(abilityId), mAmount(amount)
{
}

// Uses the all-abilities id in place of a single one.
ActionModifyAbilityMaxCharges::ActionModifyAbilityMaxCharges(ActorReference actor, uint8_t kind, uint8_t rounding, float amount)
    : ActionModifyAbilityMaxCharges(actor, kind, kAllAbilities, rounding, amount)
{
}

void ActionModifyAbilityMaxCharges::apply()
{
    // Both messages are passed, one for all abilities and one for a single ability; the result is
    // kept for replicate.
    mbApplied = AbilityModifier::sendRoundedChange(mpActor, mKind, mAbilityId, mRounding, mAmount,
                                                   CAbilitySet::kMsgModifyAllAbilitiesMaxCharges,
                                                   CAbilitySet::kMsgModifyAbilityMaxCharges)
                    ? 1
                    : 0;
}

void ActionModifyAbilityMaxCharges::replicate()
{
    // Without a successful apply first, nothing is sent.
    if (!mbApplied)
        return;
    sendModifyAbilityMaxCharges(-1, actorGuidOf(mpActor), mKind, mAbilityId, mAmount, mSourceActorGuid,
                        mOriginPeer);
}

} // namespace Kiv::Gameplay
