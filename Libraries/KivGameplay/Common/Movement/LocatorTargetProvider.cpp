#include "KivGameplay/Common/Movement/LocatorTargetProvider.h"

#include "KivBase/Math/Matrix4.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"

namespace Kiv::Gameplay {

LocatorTargetProvider::LocatorTargetProvider(CActor* actor, uint32_t locatorHash, float timeLimit)
    : mActor(actor), mLocatorHash(locatorHash), mLimit(timeLimit)
{
}

uint32_t LocatorTargetProvider::getTarget(TargetInfo& target)
{
    CActor* actor = componentAs<CActor>(mActor.resolve());
    if (!actor)
        return kProviderInvalid;
    target.mKind = kTargetLocator;
    target.mActorId = getWorldId(actor);
    return advance(target);
}

uint32_t LocatorTargetProvider::advance(TargetInfo& target)
{
    CActor* actor = componentAs<CActor>(mActor.resolve());
    if (!actor)
        return kProviderInvalid;
    if (mLimit.countDown(getFrameDelta()))
        return kProviderFinished;
    const CLocatorSet* locators = mLocatorHash ? findChild<CLocatorSet>(actor) : nullptr;
    if (locators) {
        // A missing locator gives the identity, so the origin.
        Kiv::Math::Matrix4 transform;
        locators->getTransform(mLocatorHash, transform, false);
        target.mPosition = {transform.m[12], transform.m[13], transform.m[14]};
    } else {
        target.mPosition = actor->getPosition();
    }
    mGoal = target.mPosition;
    return kProviderValid;
}

float LocatorTargetProvider::getSpeed(const Kiv::Math::Vector3&)
{
    // The followed actor's speed, as its movement controller reports it.
    CActor* actor = componentAs<CActor>(mActor.resolve());
    MovementController* controller = actor ? findMovementController(actor) : nullptr;
    return controller ? controller->getSpeed() : 0.0f;
}

} // namespace Kiv::Gameplay
