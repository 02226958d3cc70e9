/*
 * Publishes the flyout as a local event and sends it to the peers, with the owner-only flag
 * narrowing both: apply then needs a local player's actor, and replicate swaps the target -1 for
 * one peer's id.
 */
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

namespace Kiv::Gameplay {

void ActionShowFlyoutText::apply()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    if (mbOwnerOnly && !ActorHelpers::isLocalPlayerActor(actor))
        return;
    Kiv::Base::gGameEventBus.publish(kEventOnShowFlyoutText, actor, int32_t(mFlyoutKind), mFlyoutValue);
}

void ActionShowFlyoutText::replicate()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    const uint64_t guid = getWorldId(actor);
    int32_t target = -1;
    if (mbOwnerOnly) {
        // Only the peer that controls the actor; this process's own player
        // has seen it already.
        const PeerInfo* peer = PeerInfoManager::findByActor(guid);
        // A negative peer id must not get through: -1 is the target of the unrestricted send, so
        // an owner-only text would no longer be limited to its owner.
        if (!peer || peer->mbIsLocal || peer->mPeerId < 0)
            return;
        target = peer->mPeerId;
    }
    sendShowFlyoutText(target, guid, mSourceActorGuid, mFlyoutValue, int8_t(mFlyoutKind));
}

} // namespace Kiv::Gameplay
