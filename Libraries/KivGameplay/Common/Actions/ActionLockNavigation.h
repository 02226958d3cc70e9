#pragma once
// Suspends an actor's movement controllers one step (optionally taking one
// navigation lock too), or releases a number of such steps. Abilities, their
// timeline elements and buff blocks take these steps and give them back.
// Replicated as "PktLockNavigation" while the actor exists.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionLockNavigation : public GameplayAction {
public:
    // lock: take one step; otherwise release `unlockCount` steps. With
    // navigationLock the navigation lock is taken or released as well.
    ActionLockNavigation(ActorReference actor, bool lock, bool navigationLock, int32_t unlockCount)
        : mpActor(actor), mUnlockCount(unlockCount), mbLock(lock ? 1 : 0), mbNavigationLock(navigationLock ? 1 : 0)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    // The packet's flag byte: bit 0 lock, bit 1 navigation lock.
    uint8_t flags() const { return uint8_t((mbLock ? 1 : 0) | (mbNavigationLock ? 2 : 0)); }

    ActorReference mpActor;
    int32_t mUnlockCount;
    uint8_t mbLock;
    uint8_t mbNavigationLock;
};

} // namespace Kiv::Gameplay
