#pragma once
// Removes the actor with a world id: with the notify flag, MsgActorDestroying
// (the actor) first goes to its parent's whole subtree (the actor and its
// siblings, not the parent); then the actor is marked for the world's
// deferred destroy. An id that names no actor, or an actor already marked
// for destroy, changes nothing and sends nothing. Replicated as
// "PktActorDestroy" once applied.
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionActorDestroy : public GameplayAction {
public:
    ActionActorDestroy(uint64_t guid, bool notifySiblings) : mGuid(guid), mbNotifySiblings(notifySiblings ? 1 : 0) {}

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    uint64_t mGuid;
    uint8_t mbApplied = 0;
    uint8_t mbNotifySiblings;
};

} // namespace Kiv::Gameplay
