/*
 * Mirrors the entering action with its own message and packet, and each step does nothing when the
 * actor reference no longer resolves.
 */
#include "KivGameplay/Common/Actions/ActionLeaveVisibilityVolume.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionLeaveVisibilityVolume::apply()
{
    if (CActor* actor = mActor.resolve())
        sendToSubtree(actor, false, kMessage); // the components below the actor
}

void ActionLeaveVisibilityVolume::replicate()
{
    // Resolved again here, since the actor may have gone since apply ran.
    if (CActor* actor = mActor.resolve())
        sendLeaveVisibilityVolume(-1, getWorldId(actor));
}

} // namespace Kiv::Gameplay
