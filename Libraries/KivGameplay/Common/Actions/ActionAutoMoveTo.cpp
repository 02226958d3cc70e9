/*
 * Passes an automatic move to the actor's children, whose controllers carry it out, and replicates
 * it with the actor's current position.
 */
#include "KivGameplay/Common/Actions/ActionAutoMoveTo.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

void ActionAutoMoveTo::apply()
{
    CActor* actor = mActor.resolve();
    if (!actor)
        return;
    // An empty or vanished target gives null, and the move is still handed on.
    CActor* target = mTargetActor.resolve();
    sendToChildren(actor, kMsgAutoMoveTo, target, static_cast<const Vector3*>(&mDestination),
                   static_cast<const Vector3*>(&mEndVector), static_cast<double>(mMoveValue), mMoveKind);
}

void ActionAutoMoveTo::replicate()
{
    CActor* actor = mActor.resolve();
    if (!actor)
        return;
    const CActor* target = mTargetActor.resolve();
    // Flags and kind are narrowed to 8 bits here: flags 0x101 would arrive as 0x01, so higher bits
    // stay local.
    sendAutoMoveTo(-1, getWorldId(mActor.resolve()), actor->getPosition(), mDestination, mEndVector, mMoveValue,
                   static_cast<uint8_t>(mMoveFlags), static_cast<int8_t>(mMoveKind),
                   getWorldId(target));
}

} // namespace Kiv::Gameplay
