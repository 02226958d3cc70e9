/*
 * Sets the remaining time of a buff found directly by world id, without going through its bearer,
 * and then announces it.
 */
#include "KivGameplay/Common/Actions/ActionModifyBuffDuration.h"

#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Gameplay {

void ActionModifyBuffDuration::apply()
{
    if (CBuff* buff = findByWorldId<CBuff>(mBuffGuid))
        buff->setRemaining(mSeconds);
}

void ActionModifyBuffDuration::replicate()
{
    // Asked with the buff and bearer ids alone, so the answer does not depend on a result stored
    // by apply.
    if (!ActorHelpers::maySendForBuff(mBuffGuid, actorGuidOf(mpActor)))
        return;
    sendModifyBuffDuration(-1, mBuffGuid, actorGuidOf(mpActor), mSeconds, mSourceActorGuid,
                           mOriginPeer < 0 ? -1 : mOriginPeer);
}

} // namespace Kiv::Gameplay
