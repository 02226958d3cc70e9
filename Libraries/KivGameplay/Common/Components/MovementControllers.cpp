#include "KivGameplay/Common/Components/MovementControllers.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CMovementControllerAuthoritative::sTypeIndex = kNoTypeIndex;
uint32_t CMovementControllerPredictive::sTypeIndex = kNoTypeIndex;

void MovementController::suspend()
{
    if (mbEnabled && mSuspendCount < 1)
        mbMoving = 0;
    ++mSuspendCount;
}

void MovementController::resume()
{
    if (mSuspendCount > 0)
        --mSuspendCount;
}

void MovementController::unlockNavigation()
{
    if (mNavLockCount > 0)
        --mNavLockCount;
}

MovementController* findMovementController(Component* actor)
{
    if (auto* authoritative = findChild<CMovementControllerAuthoritative>(actor))
        return authoritative;
    return findChild<CMovementControllerPredictive>(actor);
}

} // namespace Kiv::Gameplay
