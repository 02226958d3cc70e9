#include "KivGameplay/Common/Actions/ActionMatchEnd.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CActor.h"

namespace Kiv::Gameplay {

static_assert(Kiv::Base::hashFnv1a("gameEvent_onMatchEnd") == ActionMatchEnd::kEventOnMatchEnd);
static_assert(Kiv::Base::hashFnv1a("gameEvent_onPostMatchEnd") == ActionMatchEnd::kEventOnPostMatchEnd);

bool ActionMatchEnd::isTargeted() const
{
    ActorReference reference = mpActor;
    if (reference.isGuid())
        return reference.guid() != 0;
    return reference.resolve() != nullptr;
}

void ActionMatchEnd::apply()
{
    if (mpActor.isGuid() ? mpActor.guid() != 0 : mpActor.resolve() != nullptr)
        return;
    const uint32_t team = static_cast<uint8_t>(mTeam);
    const uint32_t code = static_cast<uint8_t>(mEndCode);
    Kiv::Base::gGameEventBus.publish(kEventOnMatchEnd, team, code);
    Kiv::Base::gGameEventBus.publish(kEventOnPostMatchEnd, team, code);
}

void ActionMatchEnd::replicate() { sendPacket("PktMatchEnd", -1); }

} // namespace Kiv::Gameplay
