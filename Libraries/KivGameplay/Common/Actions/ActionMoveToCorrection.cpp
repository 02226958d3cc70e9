/*
 * Sets an actor's transform outright from a position and a facing direction, then sends the same
 * two vectors to the peers.
 */
#include "KivGameplay/Common/Actions/ActionMoveToCorrection.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionMoveToCorrection::apply()
{
    if (CActor* actor = mpActor.resolve())
        actor->setTransformFromFacing(mStart, mDestination);
}

void ActionMoveToCorrection::replicate()
{
    // Sending depends only on the actor resolving now, not on apply having run.
    if (!mpActor.resolve())
        return;
    sendMoveToCorrection(-1, getWorldId(mpActor.resolve()), mStart, mDestination);
}

} // namespace Kiv::Gameplay
