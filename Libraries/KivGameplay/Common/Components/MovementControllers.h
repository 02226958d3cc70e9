#pragma once
// The two movement controllers of an actor: the authoritative one where the
// actor is simulated, the predictive one on peers that only show it. Both
// answer whether the actor has an active move, count the suspensions that
// stop it and the navigation locks other components ask about, and keep the
// slot of the actor's navigation mesh.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class MovementController : public Component {
public:
    // An active move that no suspension holds.
    bool isMoving() const { return mbMoving && mSuspendCount <= 0; }
    // The first suspension stops the current move; each adds one.
    void suspend();
    // One less, not below 0.
    void resume();
    void lockNavigation() { ++mNavLockCount; }
    void unlockNavigation();
    bool isNavigationLocked() const { return mNavLockCount > 0; }
    int32_t getNavMeshSlot() const { return mNavMeshSlot; }
    void setNavMeshSlot(int32_t slot) { mNavMeshSlot = slot; }

    int32_t mNavMeshSlot = -1;
    int32_t mSuspendCount = 0;
    int32_t mNavLockCount = 0;
    uint8_t mbEnabled = 1;
    uint8_t mbMoving = 0; // a move order is running
};

class CMovementControllerAuthoritative : public MovementController {
public:
    static uint32_t sTypeIndex;
};

class CMovementControllerPredictive : public MovementController {
public:
    static uint32_t sTypeIndex;
};

// The actor's first direct child of either kind (authoritative first), or
// null.
MovementController* findMovementController(Component* actor);

} // namespace Kiv::Gameplay
