/*
 * Delivers the ready notice in two stages, first to the actor's own components and then on the
 * global event bus.
 */
#include "KivGameplay/Common/Actions/ActionHeroReady.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionHeroReady::apply()
{
    CActor* actor = mActor.resolve();
    if (!actor)
        return;
    // True includes the actor itself in the delivery. Bus listeners run after this, so they find
    // the components already told.
    sendToSubtree(actor, true, ActorLifecycle::kMsgHeroReady);
    Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnHeroReady, actor);
}

void ActionHeroReady::replicate()
{
    if (CActor* actor = mActor.resolve())
        sendHeroReady(-1, getWorldId(actor));
}

} // namespace Kiv::Gameplay
