#include "KivGameplay/Common/Actions/ActionSetTeam.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CActor.h"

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
    if (!mpActor.resolve())
        return;
    sendPacket("PktSetTeam", -1);
}

} // namespace Kiv::Gameplay
