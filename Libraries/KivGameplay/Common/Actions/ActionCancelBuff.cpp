/*
 * Cancels buffs by world id or by tag, with the id taking precedence in both apply and replicate.
 */
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"

#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionCancelBuff::apply()
{
    if (mBuffGuid != 0) {
        if (CBuff* buff = findByWorldId<CBuff>(mBuffGuid))
            buff->cancel();
        // Returns even when no buff has this id, so a failed lookup does not fall back to the tag.
        return;
    }
    if (mTag == 0)
        return;
    CActor* actor = mActor.resolve();
    if (CBuffSet* set = actor ? findChild<CBuffSet>(actor) : nullptr)
        set->cancelByTag(mTag);
}

void ActionCancelBuff::replicate()
{
    // Any negative origin is sent as -1: -3 becomes -1, while peer 2 stays 2.
    const int32_t originator = mOriginPeer < 0 ? -1 : mOriginPeer;
    if (mBuffGuid != 0)
        sendCancelBuff(-1, mBuffGuid, actorGuidOf(mActor), mSourceActorGuid, originator);
    else if (mTag != 0)
        sendCancelBuffByName(-1, mTag, actorGuidOf(mActor), mSourceActorGuid, originator);
}

} // namespace Kiv::Gameplay
