/*
 * Looks the shot up by its GUID when applied and does nothing if none is found; sending needs no
 * lookup, so the packet goes out even then.
 */
#include "KivGameplay/Common/Actions/ActionDetonateProjectile.h"

#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"

namespace Kiv::Gameplay {

void ActionDetonateProjectile::apply()
{
    if (CShot* shot = findShotById(mShotGuid))
        shot->detonate(mDetonateFlags, mPosition, mbFinal != 0);
}

void ActionDetonateProjectile::replicate()
{
    sendDetonateProjectile(-1, mShotGuid, mPosition, mDetonateFlags, mSourceActorGuid, mOriginPeer);
}

} // namespace Kiv::Gameplay
