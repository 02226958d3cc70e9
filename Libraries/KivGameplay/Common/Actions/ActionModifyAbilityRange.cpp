/*
 * Hands a range change to AbilityModifier::sendRoundedChange, whose result decides whether a
 * packet follows. replicate reads both the flag and the amount that apply leaves behind, so apply
 * has to run first.
 */
#include "KivGameplay/Common/Actions/ActionModifyAbilityRange.h"

#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

ActionModifyAbilityRange::ActionModifyAbilityRange(ActorReference actor, uint8_t kind, uint32_t abilityId,
                                                         uint8_t rounding, float amount)
    : mpActor(actor), mKind(kind), mRounding(rounding), mAbilityId(abilityId), mAmount(amount)
{
}

ActionModifyAbilityRange::ActionModifyAbilityRange(ActorReference actor, uint8_t kind, uint8_t rounding, float amount)
    : ActionModifyAbilityRange(actor, kind, kAllAbilities, rounding, amount)
{
}

void ActionModifyAbilityRange::apply()
{
    // Overwritten on each call, so the flag reflects the latest apply. Both message ids are passed
    // and the helper picks between them.
    mbApplied = AbilityModifier::sendRoundedChange(mpActor, mKind, mAbilityId, mRounding, mAmount,
                                                   CAbilitySet::kMsgModifyAllAbilitiesRange,
                                                   CAbilitySet::kMsgModifyAbilityRange)
                    ? 1
                    : 0;
}

void ActionModifyAbilityRange::replicate()
{
    if (!mbApplied)
        return;
    // mRounding is left out of the packet: mAmount has already been rounded by the time it is
    // sent.
    sendModifyAbilityRange(-1, actorGuidOf(mpActor), mKind, mAbilityId, mAmount, mSourceActorGuid,
                        mOriginPeer);
}

} // namespace Kiv::Gameplay
