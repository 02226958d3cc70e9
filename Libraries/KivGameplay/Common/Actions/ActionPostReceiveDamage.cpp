/*
 * Tells both sides of a hit about it, victim first, then sends a short summary to the peers.
 * Receivers share one mutable record inside the action, so a change made by a victim's handler is
 * seen by the attacker's handlers and by replicate.
 */
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/COwner.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Gameplay {

namespace {

CActor* actorOf(WeakHandle& handle) { return componentAs<CActor>(handle.resolve()); }

} // namespace

void ActionPostReceiveDamage::apply()
{
    if (CActor* victim = actorOf(mDamage.mTarget)) {
        DamageRecord* record = &mDamage;
        sendToSubtree(victim, false, kMsgOnReceivedDamage, record);
        // With two local players the event is not raised, even if one of them is the victim.
        if (ActorHelpers::isLocalPlayerActor(victim) && ActorHelpers::localPlayerCount() == 1)
            Kiv::Base::gGameEventBus.publish(kEventReceiveDamage, record);
    }
    // The attacker is handled apart from the victim, so either may be gone without silencing the
    // other's messages.
    if (CActor* attacker = actorOf(mDamage.mSource)) {
        DamageRecord* record = &mDamage;
        sendMessage(attacker, kMsgOnDealtDamage, record);
        sendToChildren(attacker, kMsgOnDealtDamage, record);
    }
}

void ActionPostReceiveDamage::replicate()
{
    CActor* victim = actorOf(mDamage.mTarget);
    if (!victim)
        return;
    Component* reporter = actorOf(mDamage.mSource);
    if (reporter) {
        // Only one step is climbed: the owner's own owner is not looked up.
        if (auto* owner = findChild<COwner>(reporter)) {
            if (Component* ownerObject = owner->getOwner())
                reporter = ownerObject;
        }
    }
    // Of the record only the second result value and the flags travel; a missing attacker is sent
    // as 0.
    sendPostReceiveDamage(-1, reporter ? getWorldId(reporter) : 0, getWorldId(victim), mDamage.mResult[1],
                          mDamage.mFlags, mOriginPeer < 0 ? -1 : mOriginPeer);
}

} // namespace Kiv::Gameplay
