/*
 * Announces a leaving player through two events, then sends the packet and drops the peer. The
 * removal is part of replicate, so an action that is only applied leaves the peer table as it is.
 */
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

namespace Kiv::Gameplay {

void ActionPlayerLeave::apply()
{
    auto& bus = Kiv::Base::gGameEventBus;
    const uint64_t* actor = &mActorGuid;
    bus.publish(SessionEvents::kOnPrePlayerLeave, mPeerUuid.c_str(), actor, mLeaveFlags);
    bus.publish(SessionEvents::kOnPlayerLeave, mPeerUuid.c_str(), actor, mLeaveFlags);
}

void ActionPlayerLeave::replicate()
{
    sendPlayerLeave(-1, mPeerUuid.c_str(), mActorGuid, mLeaveFlags);
    // This comes after the send because the removal also closes the connection; a peer no longer
    // in the table is skipped.
    if (const PeerInfo* peer = PeerInfoManager::findByUuid(mPeerUuid))
        PeerInfoManager::removePeer(peer->mPeerId, true);
}

} // namespace Kiv::Gameplay
