#include "KivGameplay/Common/Actions/ActionLockNavigation.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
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
    const uint8_t flags = uint8_t((mbLock ? 1 : 0) | (mbNavigationLock ? 2 : 0));
    sendLockNavigation(-1, mpActor.guid(), int16_t(mUnlockCount), mSourceActorGuid, flags,
                       mOriginPeer < 0 ? -1 : mOriginPeer);
}

} // namespace Kiv::Gameplay
