/*
 * Stores the team on the actor before telling anyone, so children and event handlers that read the
 * actor see the new value. The old team is not compared, so setting the same team again repeats
 * the message and the events.
 */
#include "KivGameplay/Common/Actions/ActionSetTeam.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Gameplay {

void ActionSetTeam::apply()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    actor->mTeam = mTeam;
    const uint32_t team = mTeam;
    sendToChildren(actor, kMsgTeamSet, team);
    Kiv::Base::gGameEventBus.publish(kEventOnTeamSet, actor, static_cast<int32_t>(mTeam));
    if (ActorHelpers::isLocallyControlled(static_cast<const Component*>(actor)))
        Kiv::Base::gGameEventBus.publish(kEventOnLocalPlayerTeamSet, actor, static_cast<int32_t>(mTeam));
}

void ActionSetTeam::replicate()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    // The signed byte keeps the same eight bits: team 255 travels as -1.
    sendSetTeam(-1, getWorldId(actor), static_cast<int8_t>(mTeam));
}

} // namespace Kiv::Gameplay
