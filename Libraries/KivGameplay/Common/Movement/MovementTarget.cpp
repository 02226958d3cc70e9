#include "KivGameplay/Common/Movement/MovementTarget.h"

#include "KivGameplay/Common/World/NavigationManager.h"

namespace Kiv::Gameplay {

MovementTarget::~MovementTarget() { destroyProvider(); }

void MovementTarget::destroyProvider()
{
    if (mpProvider)
        mpProvider->~TargetProvider();
    mpProvider = nullptr;
}

void MovementTarget::init()
{
    destroyProvider();
    mTarget = TargetInfo{Kiv::Math::Vector3::kZero, Kiv::Math::Vector3::kZero, 0, 0};
}

void MovementTarget::setFixedTarget(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing)
{
    mTarget.mPosition = position;
    mTarget.mFacing = facing;
    destroyProvider();
}

bool MovementTarget::refresh()
{
    if (!mpProvider)
        return false;
    if (mpProvider->getTarget(mTarget) != kProviderValid) {
        destroyProvider();
        return false;
    }
    return true;
}

void MovementTarget::advance(int32_t navMeshSlot)
{
    if (!mpProvider)
        return;
    if (mpProvider->advance(mTarget) == kProviderValid)
        return;
    if (NavigationManager* navigation = NavigationManager::current()) {
        Kiv::Math::Vector3 projected;
        if (navigation->mesh(navMeshSlot) &&
            navigation->projectToNavMesh(navMeshSlot, mTarget.mPosition, &projected, 0.25f))
            mTarget.mPosition = projected;
    }
    destroyProvider();
}

float MovementTarget::getProviderSpeed() { return mpProvider ? mpProvider->getSpeed(mTarget.mPosition) : 0.0f; }

} // namespace Kiv::Gameplay
