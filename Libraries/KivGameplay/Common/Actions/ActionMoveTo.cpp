/*
 * Hands a move order to the actor's children and sends it on only if it was accepted, so apply has
 * to run before replicate.
 */
#include "KivGameplay/Common/Actions/ActionMoveTo.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/MoveRequests.h"

namespace Kiv::Gameplay {

namespace {

constexpr uint64_t kActorDead = 0x800;
constexpr uint64_t kActorDisabled = 0x400000;

} // namespace

void ActionMoveTo::apply()
{
    CActor* actor = mpActor.resolve();
    // Either bit is enough to refuse the order: flags of 0x800, 0x400000 or both make the test
    // nonzero, and mbAccepted stays 0.
    if (!actor || (getWorldFlags(actor) & (kActorDead | kActorDisabled)))
        return;
    mbAccepted = 1;
    sendToChildren(actor, kMsgMoveTo, static_cast<const Kiv::Math::Vector3*>(&mStart),
                   static_cast<const Kiv::Math::Vector3*>(&mDestination), mMoveSequence);
}

void ActionMoveTo::replicate()
{
    // The actor may have gone since apply accepted the order, so it is resolved again before its
    // id is read.
    if (!mpActor.resolve() || !mbAccepted)
        return;
    sendMoveTo(-1, getWorldId(mpActor.resolve()), mStart, mDestination, static_cast<uint32_t>(mMoveSequence));
}

} // namespace Kiv::Gameplay
