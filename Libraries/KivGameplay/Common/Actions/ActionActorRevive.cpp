/*
 * Clears an actor's dead flag, tells the actor and its children to reset, and announces the
 * revival on the event bus. The flag goes first, so handlers of the messages and the event see a
 * living actor.
 */
#include "KivGameplay/Common/Actions/ActionActorRevive.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionActorRevive::apply()
{
    CActor* actor = mActor.resolve();
    if (!actor || actor->isPendingDestroy())
        return;
    changeWorldFlags(actor, kActorFlagDead, false);
    const uint32_t mode = mReviveMode;
    // sendToChildren does not reach the actor itself, so it gets its own send.
    sendMessage(actor, ActorLifecycle::kMsgResetCombat, actor, mode);
    sendToChildren(actor, ActorLifecycle::kMsgResetCombat, actor, mode);
    Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnActorRevive, actor, mode);
}

void ActionActorRevive::replicate()
{
    CActor* actor = mActor.resolve();
    // Checked again because handlers run by apply may have marked the actor for destroy.
    if (!actor || actor->isPendingDestroy())
        return;
    sendActorRevive(-1, getWorldId(actor), mReviveMode);
}

} // namespace Kiv::Gameplay
