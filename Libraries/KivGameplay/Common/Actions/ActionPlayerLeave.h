#pragma once
// A player leaves the game: "gameEvent_onPrePlayerLeave" and then
// "gameEvent_onPlayerLeave". Replicated as "PktPlayerLeave"; after the packet
// the leaving peer is removed from the peer table and its connection closed.
#include "KivBase/Strings/String.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionPlayerLeave : public GameplayAction {
public:
    ActionPlayerLeave(const char* peerUuid, uint64_t actorGuid, uint8_t leaveFlags)
        : mPeerUuid(peerUuid ? peerUuid : ""), mActorGuid(actorGuid), mLeaveFlags(leaveFlags)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    Kiv::Base::String mPeerUuid;
    uint64_t mActorGuid;
    uint8_t mLeaveFlags;
};

} // namespace Kiv::Gameplay
