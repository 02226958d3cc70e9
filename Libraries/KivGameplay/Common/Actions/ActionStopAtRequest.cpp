/*
 * Hands a stop request to the actor's direct children and, on a process that is not a server,
 * sends it out as well; without a live actor both steps do nothing.
 */
#include "KivGameplay/Common/Actions/ActionStopAtRequest.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

void ActionStopAtRequest::apply()
{
    // The vectors go out as pointers into this action, so they are valid only while it lives.
    if (CActor* actor = mpActor.resolve())
        sendToChildren(actor, kMsgStopAtRequest, static_cast<const Vector3*>(&mStart),
                       static_cast<const Vector3*>(&mFacing), mMoveSequence);
}

void ActionStopAtRequest::replicate()
{
    if (mpActor.resolve() && !isServer())
        sendStopAt(-1, getWorldId(mpActor.resolve()), mStart, mFacing, static_cast<uint32_t>(mMoveSequence));
}

} // namespace Kiv::Gameplay
