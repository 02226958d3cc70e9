/*
 * Moves an actor in one step and then tells others about it: the transform and the controllers'
 * sequence are set first, so that message and event listeners find the actor already at its new
 * place. Without an actor neither apply nor replicate does anything.
 */
#include "KivGameplay/Common/Actions/ActionTeleport.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

static_assert(Kiv::Base::hashFnv1a("gameEvent_onActorTeleport") == ActionTeleport::kEventOnActorTeleport);

void ActionTeleport::apply()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    // Read before the transform changes, since the event reports both places.
    const Kiv::Math::Vector3 oldPosition = actor->getPosition();
    actor->setTransformFromFacing(mPosition, mFacing);
    if (mMoveSequence != -1) {
        // Either kind of controller may be present, so both are looked for; replicate does not
        // send the number.
        if (auto* controller = findChild<CMovementControllerAuthoritative>(actor))
            controller->mMoveSequence = mMoveSequence;
        if (auto* controller = findChild<CMovementControllerPredictive>(actor))
            controller->mMoveSequence = mMoveSequence;
    }
    sendToSubtree(actor, false, kMsgTeleport);
    Kiv::Base::gGameEventBus.publish(kEventOnActorTeleport, actor, static_cast<const Kiv::Math::Vector3*>(&mPosition),
                                     static_cast<const Kiv::Math::Vector3*>(&oldPosition),
                                     static_cast<double>(mDuration));
}

void ActionTeleport::replicate()
{
    if (!mpActor.resolve())
        return;
    sendTeleport(-1, getWorldId(mpActor.resolve()), mPosition, mFacing, mDuration);
}

} // namespace Kiv::Gameplay
