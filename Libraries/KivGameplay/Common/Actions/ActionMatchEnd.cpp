#include "KivGameplay/Common/Actions/ActionMatchEnd.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

namespace Kiv::Gameplay {

static_assert(Kiv::Base::hashFnv1a("gameEvent_onMatchEnd") == ActionMatchEnd::kEventOnMatchEnd);
static_assert(Kiv::Base::hashFnv1a("gameEvent_onPostMatchEnd") == ActionMatchEnd::kEventOnPostMatchEnd);

void ActionMatchEnd::apply()
{
    CGameSession* session = CGameSession::findLive();
    if (!session || session->getMatchState() == CGameSession::kMatchStatePost)
        return;
    // Aimed at an actor that exists (or an unresolved one): the match ends on
    // its controller's peer only. A gone target counts as no target.
    if (mpActor.isGuid() ? mpActor.guid() != 0 : mpActor.resolve() != nullptr)
        return;
    session->setMatchState(CGameSession::kMatchStatePost);
    const uint32_t team = static_cast<uint8_t>(mTeam);
    const uint32_t code = static_cast<uint8_t>(mEndCode);
    Kiv::Base::gGameEventBus.publish(kEventOnMatchEnd, team, code);
    Kiv::Base::gGameEventBus.publish(kEventOnPostMatchEnd, team, code);
}

void ActionMatchEnd::replicate()
{
    // Aimed at a live actor: to the peer controlling it only (nobody when no
    // peer does). Otherwise to every peer.
    const bool named = !mpActor.isGuid() || mpActor.guid() != 0;
    if (CActor* actor = named ? mpActor.resolve() : nullptr) {
        if (const PeerInfo* peer = PeerInfoManager::findByActor(getWorldId(actor)))
            sendMatchEnd(peer->mPeerId, mTeam, mEndCode);
        return;
    }
    sendMatchEnd(-1, mTeam, mEndCode);
}

} // namespace Kiv::Gameplay
