#include "KivGameplay/Common/Shots/LobShotMotion.h"

#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ShotVectors.h"

#include <cmath>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;
namespace Ops = Kiv::Math::VectorOps;

LobShotMotion& LobShotMotion::aimAtTarget(CShot* shot, bool useTargetHeight)
{
    if (!shot)
        return *this;
    const Vector3& target = *shot->getTargetPosition();
    const float base = useTargetHeight ? target.y : 0.0f;
    mAimPoint = {target.x, base + mAimHeightOffset, target.z + 1.0f};
    mbAimed = true;
    return *this;
}

LobShotMotion& LobShotMotion::setFlightTime(float seconds, float extraElapsed)
{
    mFlightTime = seconds;
    mElapsed += extraElapsed;
    return *this;
}

LobShotMotion& LobShotMotion::setTimeLimit(float seconds)
{
    mTimeLimit = seconds;
    mbTimeLimited = true;
    return *this;
}

int32_t LobShotMotion::update(CShot* shot, float dt)
{
    if (!shot)
        return kRunning;
    mElapsed += dt;
    if (!mbAimed)
        aimAtTarget(shot, false);
    const Vector3 position = shot->getPosition();
    const Vector3 toAim = Ops::sub(mAimPoint, position);
    const float distance = Ops::length(toAim);
    float step = 0.0f;
    if (mSpeed > 0.0f) {
        step = mSpeed * dt;
    } else if (mFlightTime > 0.0f) {
        const float left = mFlightTime - (mElapsed - dt);
        step = left > dt ? distance * (dt / left) : distance;
    }
    if (distance <= 1.0e-6f || step >= distance) {
        shot->setPosition(mAimPoint);
        return kArrived;
    }
    if (step > 0.0f)
        shot->setPosition(Ops::add(position, Ops::scale(toAim, step / distance)));
    if (mbTimeLimited && mElapsed >= mTimeLimit)
        return kTimeUp;
    return kRunning;
}

} // namespace Kiv::Gameplay
