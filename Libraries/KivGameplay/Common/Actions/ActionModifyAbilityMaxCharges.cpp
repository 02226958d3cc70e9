#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCharges.h"

#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

ActionModifyAbilityMaxCharges::ActionModifyAbilityMaxCharges(ActorReference actor, uint8_t kind, uint32_t abilityId,
                                                         uint8_t rounding, float amount)
    : mpActor(actor), mKind(kind), mRounding(rounding), mAbilityId(abilityId), mAmount(amount)
{
}

ActionModifyAbilityMaxCharges::ActionModifyAbilityMaxCharges(ActorReference actor, uint8_t kind, uint8_t rounding, float amount)
    : ActionModifyAbilityMaxCharges(actor, kind, kAllAbilities, rounding, amount)
{
}

void ActionModifyAbilityMaxCharges::apply()
{
    if (mKind == AbilityModifier::kNothing)
        return;
    mAmount = AbilityModifier::round(mAmount, mRounding);
    if ((mKind == AbilityModifier::kAddTerm || mKind == AbilityModifier::kAddMultiplier) && mAmount == 0.0f)
        return;
    CActor* actor = AbilityModifier::findTarget(mpActor, mAbilityId);
    if (!actor)
        return;
    const auto amount = static_cast<double>(mAmount);
    if (mAbilityId == kAllAbilities)
        sendToChildren(actor, CAbilitySet::kMsgModifyAllAbilitiesMaxCharges, uint32_t(mKind), amount);
    else
        sendToChildren(actor, CAbilitySet::kMsgModifyAbilityMaxCharges, uint32_t(mKind), mAbilityId, amount);
    mbApplied = 1;
}

void ActionModifyAbilityMaxCharges::replicate()
{
    if (!mbApplied)
        return;
    sendModifyAbilityMaxCharges(-1, actorGuidOf(mpActor), mKind, mAbilityId, mAmount, mSourceActorGuid,
                        mOriginPeer);
}

} // namespace Kiv::Gameplay
