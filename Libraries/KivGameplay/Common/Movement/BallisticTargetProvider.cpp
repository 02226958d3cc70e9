#include "KivGameplay/Common/Movement/BallisticTargetProvider.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Behavior/BehaviorMath.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <cmath>

namespace Kiv::Gameplay {

namespace Ops = BehaviorMath;
using Kiv::Math::Vector3;

namespace {

constexpr float kTwoOverGravity = 0.20387359f; // 2 / 9.81

bool project(int32_t slot, const Vector3& point, float halfExtent, Vector3* out)
{
    NavigationManager* navigation = NavigationManager::current();
    return navigation && navigation->mesh(slot) && navigation->projectToNavMesh(slot, point, out, halfExtent);
}

} // namespace

BallisticTargetProvider::BallisticTargetProvider(const Vector3& position, const Vector3& velocity,
                                                 int32_t navMeshSlot)
    : mPosition(position), mVelocity(velocity), mSlot(navMeshSlot),
      mHorizontalSpeed(std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z))
{
}

uint32_t BallisticTargetProvider::getTarget(TargetInfo& target)
{
    Vector3 projected = mPosition;
    if (!project(mSlot, mPosition, 0.01f, &projected))
        projected = mPosition;
    target.mPosition = projected;
    if (std::fabs(mVelocity.x) >= Ops::kEpsilon || std::fabs(mVelocity.z) >= Ops::kEpsilon)
        target.mFacing = {mVelocity.x / mHorizontalSpeed, 0.0f, mVelocity.z / mHorizontalSpeed};
    target.mKind = kTargetBallistic;
    target.mActorId = 0;

    // Flight time on level ground: 2 |v| sin(elevation) / g.
    float flightTime = 0.0f;
    const float speed = Ops::length(mVelocity);
    if (mHorizontalSpeed > 0.0f)
        flightTime = kTwoOverGravity * speed * std::sin(std::atan(mVelocity.y / mHorizontalSpeed));
    else if (mVelocity.y > 0.0f)
        flightTime = kTwoOverGravity * speed;
    mLanding = {projected.x + mVelocity.x * flightTime, projected.y, projected.z + mVelocity.z * flightTime};
    return kProviderValid;
}

uint32_t BallisticTargetProvider::advance(TargetInfo& target)
{
    const float delta = getFrameDelta();
    mVelocity.y += -kGravity * delta;
    Vector3 next = Ops::add(target.mPosition, Ops::scale(mVelocity, delta));
    Vector3 ground;
    if (!project(mSlot, next, 0.25f, &ground)) {
        // Straight below the record, from its height plus the vertical step.
        const Vector3 below{target.mPosition.x, target.mPosition.y + mVelocity.y * delta, target.mPosition.z};
        if (!project(mSlot, below, 0.25f, &ground))
            return kProviderInvalid;
    }
    uint32_t status = kProviderValid;
    if (ground.y >= next.y) {
        next.y = ground.y;
        status = kProviderFinished;
    }
    target.mPosition = next;
    return status;
}

} // namespace Kiv::Gameplay
