#include "KivGameplay/Common/Actions/ActionLockNavigation.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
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
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    // A client sends the locks it decides itself only: one its world made
    // under the server's authority (a buff the server applied, an enemy's
    // ability) the server made and sent already, and it would come back.
    if (!ActorHelpers::maySendForAuthority(mSourceActorGuid, getWorldId(actor)))
        return;
    // The count travels as its low 16 bits; the receiver sign-extends them.
    const auto count = int16_t(uint16_t(uint32_t(mUnlockCount) & 0xffffu));
    sendLockNavigation(-1, getWorldId(actor), count, mSourceActorGuid, flags(), mOriginPeer < 0 ? -1 : mOriginPeer);
}

} // namespace Kiv::Gameplay
