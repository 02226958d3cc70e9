/*
 * Passes a destination and its sequence number to the actor's direct children, then sends the same
 * move out unless this process is a server. Both halves resolve the actor anew, so an actor that
 * has gone in between just ends the replication.
 */
#include "KivGameplay/Common/Actions/ActionMoveToRequest.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

void ActionMoveToRequest::apply()
{
    if (CActor* actor = mpActor.resolve())
        sendToChildren(actor, kMsgMoveToRequest, static_cast<const Kiv::Math::Vector3*>(&mDestination),
                       mMoveSequence);
}

void ActionMoveToRequest::replicate()
{
    CActor* actor = mpActor.resolve();
    if (!actor || isServer())
        return;
    // The start position is read at send time, after any movement that apply caused.
    sendMoveTo(-1, getWorldId(actor), actor->getPosition(), mDestination, static_cast<uint32_t>(mMoveSequence));
}

} // namespace Kiv::Gameplay
