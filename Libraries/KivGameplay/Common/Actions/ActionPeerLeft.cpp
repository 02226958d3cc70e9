/*
 * Takes a departed peer out of the session in a fixed order: session, two events, table removal,
 * final event. The table lookup guards apply, while replicate depends only on the UUID.
 */
#include "KivGameplay/Common/Actions/ActionPeerLeft.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

namespace Kiv::Gameplay {

void ActionPeerLeft::apply()
{
    const PeerInfo* peer = PeerInfoManager::findByUuid(mPeerUuid);
    if (!peer)
        return;
    // The id is copied here, so nothing below needs the record once handlers run and the entry is
    // removed.
    const int32_t peerId = peer->mPeerId;
    if (CGameSession* session = CGameSession::findLive())
        session->onPlayerLeft(static_cast<uint32_t>(peerId));
    auto& bus = Kiv::Base::gGameEventBus;
    bus.publish(SessionEvents::kOnPeerLeft, mPeerUuid.c_str());
    bus.publish(SessionEvents::kOnPlayerDisconnect, static_cast<const Kiv::Base::String*>(&mPeerUuid));
    // Handlers of the two earlier events run before this removal; those of the last run after it.
    PeerInfoManager::removePeer(peerId, false);
    bus.publish(SessionEvents::kOnPostPeerLeft, static_cast<const Kiv::Base::String*>(&mPeerUuid));
}

void ActionPeerLeft::replicate()
{
    if (!mPeerUuid.empty())
        sendPeerLeft(-1, mPeerUuid.c_str());
}

} // namespace Kiv::Gameplay
