#include "KivGameplay/Common/Actions/ActionLockNavigation.h"

#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorMovement.h"

namespace Kiv::Gameplay {

void ActionLockNavigation::apply()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    if (mbLock) {
        suspendActorMovement(actor);
        if (mbNavigationLock)
            lockActorNavigation(actor);
        return;
    }
    if (mbNavigationLock)
        unlockActorNavigation(actor, mUnlockCount);
    resumeActorMovement(actor, mUnlockCount);
}

void ActionLockNavigation::replicate()
{
    if (!mpActor.resolve())
        return;
    sendPacket("PktLockNavigation", mOriginPeer < 0 ? -1 : mOriginPeer);
}

} // namespace Kiv::Gameplay
