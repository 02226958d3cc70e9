#include "KivGameplay/Common/Actions/ActionModifyAbilityRange.h"

#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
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
        sendToChildren(actor, CAbilitySet::kMsgModifyAllAbilitiesRange, uint32_t(mKind), amount);
    else
        sendToChildren(actor, CAbilitySet::kMsgModifyAbilityRange, uint32_t(mKind), mAbilityId, amount);
    mbApplied = 1;
}

void ActionModifyAbilityRange::replicate()
{
    if (!mbApplied)
        return;
    sendModifyAbilityRange(-1, actorGuidOf(mpActor), mKind, mAbilityId, mAmount, mSourceActorGuid,
                        mOriginPeer);
}

} // namespace Kiv::Gameplay
