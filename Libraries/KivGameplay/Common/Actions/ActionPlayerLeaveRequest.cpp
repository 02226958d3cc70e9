/*
 * Turns a wish to leave into an ActionPlayerLeave, chosen by role and connection state. The stored
 * UUID and actor are used only on a server; a client reads its own peer record instead.
 */
#include "KivGameplay/Common/Actions/ActionPlayerLeaveRequest.h"

#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

namespace {

constexpr uint8_t kLeaveRequested = 1;

} // namespace

void ActionPlayerLeaveRequest::apply()
{
    if (isServer()) {
        ActionPlayerLeave leave(mPeerUuid.c_str(), mActorGuid, kLeaveRequested);
        leave.execute(false);
        return;
    }
    const PeerInfo* local = PeerInfoManager::localPeer();
    // With the connection open, the client leaves the matter to the server.
    if (local && PeerInfo::connectionOpen(local))
        return;
    // With no local peer record the leave still runs, with an empty UUID and actor 0.
    ActionPlayerLeave leave(local ? local->mUuid.c_str() : "", local ? local->mActor : 0, kLeaveRequested);
    leave.execute(true);
}

void ActionPlayerLeaveRequest::replicate() { sendEmptyPacket5(-1); }

} // namespace Kiv::Gameplay
