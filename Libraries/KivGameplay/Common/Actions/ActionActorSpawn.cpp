/*
 * Places an actor, marks it spawned and then tells its subtree and the event bus. Transform and
 * flag are set before anything is sent, so receivers can read the final position and the spawned
 * state.
 */
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionActorSpawn::apply()
{
    CActor* actor = mActor.resolve();
    if (!actor || actor->isPendingDestroy())
        return;
    actor->setTransformFromFacing(mPosition, mFacing);
    changeWorldFlags(actor, kActorFlagSpawned, true);
    const uint32_t flags = mSpawnFlags;
    sendToSubtree(actor, false, ActorLifecycle::kMsgReviveFull, flags);
    // Tests one bit: flags 3 send both messages, flags 1 just MsgReviveFull, which goes out
    // whatever the flags are.
    if (mSpawnFlags & kSpawnFlagNotify)
        sendToSubtree(actor, false, ActorLifecycle::kMsgActorSpawnFlagged);
    // The local player's event comes before the general one, and such an actor raises both.
    if (getWorldFlags(actor) & kActorFlagLocalPlayer)
        Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnLocalPlayerActorSpawn, actor);
    Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnActorSpawn, actor, flags);
}

void ActionActorSpawn::replicate()
{
    CActor* actor = mActor.resolve();
    if (!actor || actor->isPendingDestroy())
        return;
    sendActorSpawn(-1, getWorldId(actor), mPosition, mFacing, mSpawnFlags);
}

} // namespace Kiv::Gameplay
