#pragma once
// Hands an actor's movement controllers an automatic move (MsgAutoMoveTo):
// kind 0 hold, 3 timed path, 4 follow, 6 steer, 7 chase, 8 locator, with a
// destination, an end vector, a value and an optional target actor.
// Replicated as "PktAutoMoveTo" with the actor's position at sending; the
// move flags travel as a byte and are not handed to the controllers.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionAutoMoveTo : public GameplayAction {
public:
    ActionAutoMoveTo(ActorReference actor, const Kiv::Math::Vector3& destination, const Kiv::Math::Vector3& endVector,
                     uint32_t moveFlags, uint32_t moveKind, ActorReference target, float moveValue)
        : mActor(actor), mDestination(destination), mEndVector(endVector), mMoveValue(moveValue),
          mMoveFlags(moveFlags), mMoveKind(moveKind), mTargetActor(target)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    Kiv::Math::Vector3 mDestination;
    Kiv::Math::Vector3 mEndVector;
    float mMoveValue;
    uint32_t mMoveFlags;
    uint32_t mMoveKind;
    ActorReference mTargetActor; // may be empty
};

} // namespace Kiv::Gameplay
