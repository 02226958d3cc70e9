/*
 * Moves a shot in a straight line to an aim point that is fixed once, either at a speed or by
 * sharing out the remaining flight time. The setters may be chained in the set-up; update aims by
 * itself if nothing has aimed yet, then steps and reports arrival, time up or still running.
 */
#include "KivGameplay/Common/Shots/LobShotMotion.h"

#include "KivGameplay/Common/Components/CActor.h"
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
    // The offset is read here, so it must be set before aiming. With target height 3 and offset 2
    // the aim height is 5 with useTargetHeight and 2 without it.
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

LobShotMotion& LobShotMotion::setStartHeight(const CShot* shot, float value)
{
    mStartHeight = value + (shot ? shot->getLaunchSpeed() : 0.0f);
    if (shot)
        mHeightTotal += shot->getFlightTime();
    return *this;
}

LobShotMotion& LobShotMotion::setWander(const CShot* shot, bool randomSign, bool randomStart, float minInterval,
                                        float maxInterval, float minValue, float maxValue, float now)
{
    if (shot)
        mWander.setUp(shot->getSeed(), kWanderDraws, randomSign, randomStart, minInterval, maxInterval, minValue,
                      maxValue, now);
    return *this;
}

LobShotMotion& LobShotMotion::aimWithRange(CShot* shot, float range, float turnDegrees)
{
    mRange = range;
    if (!shot)
        return *this;
    const CActor* target = shot->getTarget();
    const Vector3 toward = target ? target->getPosition() : *shot->getTargetPosition();
    Vector3 heading = Ops::sub(toward, shot->getPosition());
    heading.y = 0.0f;
    heading = ShotVectors::normaliseBelow(heading, 0.001f, shot->getDirection());
    shot->setHeading(ShotVectors::rotateAboutVertical(heading, shot->getLaunchAngle() + turnDegrees));
    return *this;
}

int32_t LobShotMotion::update(CShot* shot, float dt)
{
    if (!shot)
        return kRunning;
    mElapsed += dt;
    // Aiming happens once; later moves of the target position do not change mAimPoint.
    if (!mbAimed)
        aimAtTarget(shot, false);
    const Vector3 position = shot->getPosition();
    const Vector3 toAim = Ops::sub(mAimPoint, position);
    const float distance = Ops::length(toAim);
    float step = 0.0f;
    if (mSpeed > 0.0f) {
        step = mSpeed * dt;
    } else if (mFlightTime > 0.0f) {
        // mElapsed already includes this step, so dt is taken off again. With 12 to go, a flight
        // time of 1 and dt 0.25, the first step is 12 * 0.25 / 1 = 3 and the next 9 * 0.25 / 0.75
        // = 3, an even speed.
        const float left = mFlightTime - (mElapsed - dt);
        step = left > dt ? distance * (dt / left) : distance;
    }
    // The distance test also keeps the division below away from zero. Arrival is checked before
    // the time limit, so a shot doing both in one step answers kArrived.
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
