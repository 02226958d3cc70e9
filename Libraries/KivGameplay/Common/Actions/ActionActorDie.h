#pragma once
// Kills an actor, in this order: "gameEvent_onPreActorDeath", the dead flag,
// MsgForceDeath to its subtree, "gameEvent_onActorDeath", MsgActorDied to its
// subtree, "gameEvent_onPostActorDeath" (argument lists in
// ActorLifecycleEvents.h). Each step resolves victim and killer afresh.
// Replicated as "PktActorDie" in every case (0 for an actor that is gone).
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionActorDie : public GameplayAction {
public:
    ActionActorDie(ActorReference victim, ActorReference killer, int32_t hitKind,
                   const Kiv::Math::Vector3& hitDirection, float hitWeight)
        : mVictim(victim), mKiller(killer), mHitDirection(hitDirection), mHitKind(hitKind), mHitWeight(hitWeight)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mVictim;
    ActorReference mKiller; // may be empty
    Kiv::Math::Vector3 mHitDirection;
    int32_t mHitKind;
    float mHitWeight;
};

} // namespace Kiv::Gameplay
