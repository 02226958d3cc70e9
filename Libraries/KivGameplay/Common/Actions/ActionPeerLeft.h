#pragma once
// A peer left the session: the session hears of it, "gameEvent_onPeerLeft"
// and "gameEvent_onPlayerDisconnect" are raised, the peer leaves the peer
// table (its connection is not closed here) and "gameEvent_onPostPeerLeft"
// follows. Replicated as "PktPeerLeft"; received local-only.
#include "KivBase/Strings/String.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

namespace Kiv::Gameplay {

class ActionPeerLeft : public GameplayAction {
public:
    explicit ActionPeerLeft(const char* peerUuid) : mPeerUuid(peerUuid ? peerUuid : "") {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    // Nothing for a UUID the peer table does not hold.
    void apply() override;
    // Nothing for an empty UUID.
    void replicate() override;

    Kiv::Base::String mPeerUuid;
};

} // namespace Kiv::Gameplay
