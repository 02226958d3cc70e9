/*
 * Resolves the actor separately in apply and in replicate, so each step is skipped if the actor is
 * gone by then; the packet carries the action's bits, not the actor's resulting word.
 */
#include "KivGameplay/Common/Actions/ActionSetInitialActorFlags.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionSetInitialActorFlags::apply()
{
    if (CActor* actor = mpActor.resolve())
        changeWorldFlags(actor, mFlags, true);
}

void ActionSetInitialActorFlags::replicate()
{
    if (CActor* actor = mpActor.resolve())
        sendSetInitialActorFlags(-1, getWorldId(actor), mFlags);
}

} // namespace Kiv::Gameplay
