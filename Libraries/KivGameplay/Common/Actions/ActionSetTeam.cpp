#include "KivGameplay/Common/Actions/ActionSetTeam.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionSetTeam::apply()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    actor->mTeam = mTeam;
    Kiv::Base::gGameEventBus.publish(kEventOnTeamSet, actor, static_cast<uint32_t>(mTeam));
}

void ActionSetTeam::replicate()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    sendSetTeam(-1, getWorldId(actor), static_cast<int8_t>(mTeam));
}

} // namespace Kiv::Gameplay
