/*
 * Suspends, locks, enables and queries actor movement through its controllers. The step functions
 * act on both the authoritative and the predictive controller, so the two stay paired, while the
 * queries and single-value setters use just the one findMovementController returns. With a null
 * actor or no controller, the setters do nothing and the queries answer false.
 */
#include "KivGameplay/Common/Session/ActorMovement.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"

namespace Kiv::Gameplay {

namespace {

// Looks each controller type up separately, so the operation runs twice, once or not at all, with
// the authoritative controller first.
template <class Operation>
void forEachController(Component* actor, Operation operation)
{
    if (!actor)
        return;
    if (auto* authoritative = findChild<CMovementControllerAuthoritative>(actor))
        operation(*authoritative);
    if (auto* predictive = findChild<CMovementControllerPredictive>(actor))
        operation(*predictive);
}

} // namespace

void suspendActorMovement(Component* actor)
{
    forEachController(actor, [](MovementController& controller) { controller.suspend(); });
}

void resumeActorMovement(Component* actor, int32_t steps)
{
    forEachController(actor, [steps](MovementController& controller) {
        // The count is read again before each release and per controller: with steps 3, a
        // controller suspended once is released once while one suspended four times is released
        // three times.
        for (int32_t i = 0; i < steps && controller.mSuspendCount > 0; ++i)
            controller.resume();
    });
}

void lockActorNavigation(Component* actor)
{
    forEachController(actor, [](MovementController& controller) { controller.lockNavigation(); });
}

void unlockActorNavigation(Component* actor, int32_t steps)
{
    forEachController(actor, [steps](MovementController& controller) {
        for (int32_t i = 0; i < steps && controller.mNavLockCount > 0; ++i)
            controller.unlockNavigation();
    });
}

bool isMovingUnlocked(Component* actor)
{
    const MovementController* controller = actor ? findMovementController(actor) : nullptr;
    return controller && controller->mbMoving && controller->mSuspendCount <= 0;
}

void setMovementEnabled(Component* actor, bool enabled)
{
    MovementController* controller = actor ? findMovementController(actor) : nullptr;
    if (!controller)
        return;
    controller->mbEnabled = enabled ? 1 : 0;
    // Just the disabling path touches mbMoving, so enabling again does not revive a stopped move.
    if (!enabled)
        controller->mbMoving = 0;
}

void setNavMeshIndexOfActor(Component* actor, int32_t index)
{
    if (MovementController* controller = actor ? findMovementController(actor) : nullptr)
        controller->setNavMeshSlot(index);
}

bool isNavigationLockHeld(Component* actor)
{
    const MovementController* controller = actor ? findMovementController(actor) : nullptr;
    return controller && controller->isNavigationLocked();
}

} // namespace Kiv::Gameplay
