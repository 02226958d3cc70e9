/*
 * Passes a stop position, facing and move sequence to the actor's children and to the peers,
 * writing nothing on the actor itself; both steps are skipped when it no longer resolves.
 */
#include "KivGameplay/Common/Actions/ActionStopAt.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

void ActionStopAt::apply()
{
    // The children get pointers to this action's own vectors, so a receiver must copy them to keep
    // them.
    if (CActor* actor = mpActor.resolve())
        sendToChildren(actor, kMsgStopAt, static_cast<const Vector3*>(&mStart), static_cast<const Vector3*>(&mFacing),
                       mMoveSequence);
}

void ActionStopAt::replicate()
{
    if (mpActor.resolve())
        sendStopAt(-1, getWorldId(mpActor.resolve()), mStart, mFacing, static_cast<uint32_t>(mMoveSequence));
}

} // namespace Kiv::Gameplay
