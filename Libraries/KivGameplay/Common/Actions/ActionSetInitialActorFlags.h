#pragma once
// Adds bits to an actor's world flag word (bits are never cleared here).
// Replicated as "PktSetInitialActorFlags" while the actor exists, flags 0
// included.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionSetInitialActorFlags : public GameplayAction {
public:
    ActionSetInitialActorFlags(ActorReference actor, uint64_t flags) : mpActor(actor), mFlags(flags) {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint64_t mFlags;
};

} // namespace Kiv::Gameplay
