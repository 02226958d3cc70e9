/*
 * Passes a stored jump to the actor's direct children when applied and sends the same start,
 * destination and height to the peers; either step is skipped without a live actor.
 */
#include "KivGameplay/Common/Actions/ActionJump.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

void ActionJump::apply()
{
    // The vectors go as pointers into this action, valid only while it exists.
    if (CActor* actor = mActor.resolve())
        sendToChildren(actor, kMsgJump, static_cast<const Vector3*>(&mJumpStart),
                       static_cast<const Vector3*>(&mJumpDestination), static_cast<double>(mJumpHeight));
}

void ActionJump::replicate()
{
    if (mActor.resolve())
        sendJump(-1, getWorldId(mActor.resolve()), mJumpStart, mJumpDestination, mJumpHeight);
}

} // namespace Kiv::Gameplay
