#pragma once
// Names the actor a peer controls: "onPeerInfoChanged" with the peer's
// record, and "gameEvent_onPlayerConnect" when the peer had no actor before.
// Replicated as "PktPeerSetActor".
#include "KivBase/Strings/String.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionPeerSetActor : public GameplayAction {
public:
    ActionPeerSetActor(uint64_t actorGuid, const char* peerUuid, bool connectFlag)
        : mActorGuid(actorGuid), mPeerUuid(peerUuid ? peerUuid : ""), mbConnectFlag(connectFlag ? 1 : 0)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    // Nothing for a UUID the peer table does not hold.
    void apply() override;
    void replicate() override;

    uint64_t mActorGuid;
    Kiv::Base::String mPeerUuid;
    uint8_t mbConnectFlag; // first connect (not a reconnect)
};

} // namespace Kiv::Gameplay
