/*
 * Writes an actor GUID into a peer's table record and announces the change. Apply needs the peer
 * to be in the table, but replicate sends whatever the action holds.
 */
#include "KivGameplay/Common/Actions/ActionPeerSetActor.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

namespace Kiv::Gameplay {

void ActionPeerSetActor::apply()
{
    PeerInfo* peer = PeerInfoManager::findByUuid(mPeerUuid);
    if (!peer)
        return;
    // The old value must be read before it is overwritten: going from 0 to 42 raises both events,
    // going from 42 to 43 only the first.
    const uint64_t previous = peer->mActor;
    peer->mActor = mActorGuid;
    auto& bus = Kiv::Base::gGameEventBus;
    bus.publish(SessionEvents::kOnPeerInfoChanged, peer);
    if (previous == 0)
        bus.publish(SessionEvents::kOnPlayerConnect, mPeerUuid.c_str(), static_cast<const uint64_t*>(&mActorGuid),
                    mbConnectFlag);
}

void ActionPeerSetActor::replicate()
{
    sendPeerSetActor(-1, mPeerUuid.c_str(), mActorGuid, static_cast<uint8_t>(mbConnectFlag & 1));
}

} // namespace Kiv::Gameplay
