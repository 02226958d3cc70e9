/*
 * Delivers a heal to the healed actor and its direct children, then sends it with world ids in
 * place of references. The healed actor is required in both halves; the healer is optional.
 */
#include "KivGameplay/Common/Actions/ActionPostReceiveHeal.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionPostReceiveHeal::apply()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    CActor* healer = mpHealer.resolve();
    // The amount is widened to double for the message, whereas the packet takes the stored float.
    const double amount = mAmount;
    // The actor hears of the heal before its children do.
    sendMessage(actor, kMsgOnReceivedHeal, healer, amount);
    sendToChildren(actor, kMsgOnReceivedHeal, healer, amount);
}

void ActionPostReceiveHeal::replicate()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    // A healer that is gone travels as 0.
    CActor* healer = mpHealer.resolve();
    sendPostReceiveHeal(-1, healer ? getWorldId(healer) : 0, getWorldId(actor), mAmount);
}

} // namespace Kiv::Gameplay
