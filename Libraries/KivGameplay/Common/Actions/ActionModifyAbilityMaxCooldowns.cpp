/*
 * Turns one cooldown request into a message for the actor's children and, afterwards, into a
 * packet. The order matters: apply sets mbApplied once the message has gone out, and replicate
 * sends nothing while that flag is 0. The three cooldown choices travel as separate ints in the
 * message but as one packed byte in the packet.
 */
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCooldowns.h"

#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

ActionModifyAbilityMaxCooldowns::ActionModifyAbilityMaxCooldowns(ActorReference actor, uint8_t kind,
                                                                 uint32_t abilityId, bool rechargeDuration,
                                                                 bool useCooldown, bool refillCooldown, float amount)
    : mpActor(actor), mKind(kind), mAbilityId(abilityId), mAmount(amount), mbRechargeDuration(rechargeDuration),
      mbUseCooldown(useCooldown), mbRefillCooldown(refillCooldown)
{
}

ActionModifyAbilityMaxCooldowns::ActionModifyAbilityMaxCooldowns(ActorReference actor, uint8_t kind,
                                                                 bool rechargeDuration, bool useCooldown,
                                                                 bool refillCooldown, float amount)
    : ActionModifyAbilityMaxCooldowns(actor, kind, kAllAbilities, rechargeDuration, useCooldown, refillCooldown,
                                      amount)
{
}

// Packs the choices for the packet: recharge and refill without use give 1 | 4 = 5.
uint8_t ActionModifyAbilityMaxCooldowns::flags() const
{
    return uint8_t((mbRechargeDuration ? kRechargeDurationBit : 0) | (mbUseCooldown ? kUseCooldownBit : 0) |
                   (mbRefillCooldown ? kRefillCooldownBit : 0));
}

void ActionModifyAbilityMaxCooldowns::apply()
{
    if (mKind == AbilityModifier::kNothing)
        return;
    // A zero amount stops just the two adding kinds; the kinds that get past both tests go on with
    // 0 as an ordinary amount.
    if ((mKind == AbilityModifier::kAddTerm || mKind == AbilityModifier::kAddMultiplier) && mAmount == 0.0f)
        return;
    // A null target leaves mbApplied untouched, so on a fresh action replicate stays silent too.
    CActor* actor = AbilityModifier::findTarget(mpActor, mAbilityId);
    if (!actor)
        return;
    const auto amount = static_cast<double>(mAmount);
    const int recharge = mbRechargeDuration ? 1 : 0;
    const int use = mbUseCooldown ? 1 : 0;
    const int refill = mbRefillCooldown ? 1 : 0;
    // The argument lists differ: the single-ability message carries the id between kind and
    // amount, so a handler of one cannot read the other.
    if (mAbilityId == kAllAbilities)
        sendToChildren(actor, CAbilitySet::kMsgModifyAllAbilitiesMaxCooldowns, uint32_t(mKind), amount, recharge, use,
                       refill);
    else
        sendToChildren(actor, CAbilitySet::kMsgModifyAbilityMaxCooldowns, uint32_t(mKind), mAbilityId, amount,
                       recharge, use, refill);
    // Records that a message was sent, not that an ability changed.
    mbApplied = 1;
}

void ActionModifyAbilityMaxCooldowns::replicate()
{
    if (!mbApplied)
        return;
    sendModifyAbilityMaxCooldowns(-1, actorGuidOf(mpActor), mKind, mAbilityId, mAmount,
                                  mSourceActorGuid, flags(), mOriginPeer);
}

} // namespace Kiv::Gameplay
