#pragma once
// Puts an actor at a position with a facing at once. Apply sets the actor's
// transform, hands the move sequence (-1 for none: a received teleport
// keeps the controllers' own) to its movement controllers, tells every component
// below the actor (MsgTeleport) and raises "gameEvent_onActorTeleport".
// Replicated as "PktTeleport" to every peer while the actor exists.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionTeleport : public GameplayAction {
public:
    // Sent to the whole subtree below the actor, without arguments.
    static constexpr uint32_t kMsgTeleport = 0x1ab4042d;
    // "gameEvent_onActorTeleport": (CActor* actor, const Vector3* new position,
    // const Vector3* old position, double duration).
    static constexpr uint32_t kEventOnActorTeleport = 0x456a690f;

    // The facing is a direction. `duration` is passed through to the event
    // and the packet.
    ActionTeleport(ActorReference actor, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing,
                   int32_t moveSequence, float duration)
        : mpActor(actor), mPosition(position), mFacing(facing), mDuration(duration), mMoveSequence(moveSequence)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    Kiv::Math::Vector3 mPosition;
    Kiv::Math::Vector3 mFacing;
    float mDuration;
    int32_t mMoveSequence; // -1: none
};

} // namespace Kiv::Gameplay
