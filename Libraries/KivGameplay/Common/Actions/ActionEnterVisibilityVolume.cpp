/*
 * Resolves the actor reference separately in apply and in replicate, so an actor that is gone by
 * either step is skipped there without an error.
 */
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionEnterVisibilityVolume::apply()
{
    if (CActor* actor = mActor.resolve())
        sendToSubtree(actor, false, kMessage); // the components below the actor
}

void ActionEnterVisibilityVolume::replicate()
{
    // The packet names the actor by world id, which needs the live actor.
    if (CActor* actor = mActor.resolve())
        sendEnterVisibilityVolume(-1, getWorldId(actor));
}

} // namespace Kiv::Gameplay
