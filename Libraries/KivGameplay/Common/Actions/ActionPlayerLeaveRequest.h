#pragma once
// A client asks to leave an online session. On the server it becomes an
// ActionPlayerLeave for everyone; on a client whose own connection is still
// open it does nothing locally, otherwise the local player leaves locally.
// Replicated as the empty packet 5.
#include "KivBase/Strings/String.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionPlayerLeaveRequest : public GameplayAction {
public:
    ActionPlayerLeaveRequest(const char* peerUuid, uint64_t actorGuid)
        : mPeerUuid(peerUuid ? peerUuid : ""), mActorGuid(actorGuid)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    Kiv::Base::String mPeerUuid;
    uint64_t mActorGuid;
};

} // namespace Kiv::Gameplay
