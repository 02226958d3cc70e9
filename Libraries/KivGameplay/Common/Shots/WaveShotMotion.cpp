/*
 * Flies a shot straight along its direction until a set distance is covered. The distance from
 * place feeds both the target point that configure sets for a turned launch and the end test in
 * update, so place has to run before configure.
 */
#include "KivGameplay/Common/Shots/WaveShotMotion.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ShotVectors.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;
using namespace ShotVectors;
namespace Ops = Kiv::Math::VectorOps;

namespace {

Vector3 originOf(CShot* shot)
{
    const CActor* launcher = shot->getLauncher();
    return launcher ? launcher->getPosition() : shot->getPosition();
}

} // namespace

WaveShotMotion& WaveShotMotion::place(CShot* shot, float distance)
{
    mDistance = distance;
    if (!shot)
        return *this;
    const Vector3 origin = originOf(shot);
    // The direction is flattened to the ground, so the new target point lies at the origin's
    // height. A target straight above or below the origin falls back to +x.
    const Vector3 along = groundDirection(Ops::sub(*shot->getTargetPosition(), origin));
    shot->setTargetPosition(Ops::addScaled(origin, along, distance));
    return *this;
}

WaveShotMotion& WaveShotMotion::configure(CShot* shot, bool flag, float first, float second, float angle)
{
    if (!shot)
        return *this;
    mSpeed = first + shot->getLaunchSpeed();
    mTime = first != 0.0f ? second / first : 0.0f;
    const float turn = angle + shot->getLaunchAngle();
    if (turn != 0.0f) {
        const Vector3 heading = rotateAboutVertical(normaliseBelow(shot->getDirection(), 0.001f, Vector3::kUnitX), turn);
        shot->setHeading(heading);
        shot->setTargetPosition(Ops::addScaled(originOf(shot), heading, mDistance));
    } else if (flag) {
        // Without a launcher there is no facing to copy, and the shot keeps its heading.
        if (const CActor* launcher = shot->getLauncher())
            shot->setHeading(groundDirection(launcher->getForward()));
    }
    return *this;
}

WaveShotMotion& WaveShotMotion::setMode(uint32_t mode, float value)
{
    mMode = std::min<uint32_t>(mode, 2);
    mPhase = value;
    return *this;
}

int32_t WaveShotMotion::update(CShot* shot, float dt)
{
    if (!shot)
        return kShotFlightOver;
    const Vector3 heading = normaliseBelow(shot->getDirection(), 0.001f, Vector3::kUnitX);
    // Held at 0 so that a distance already exceeded cannot move the shot backwards.
    const float remaining = std::max(mDistance - mTravelled, 0.0f);
    // The last stride is cut to end on the distance: with 10 to cover, 9.8 done, speed 20 and dt
    // 0.05, the stride of 1 becomes 0.2.
    const float stride = std::min(std::max(mSpeed, 0.0f) * dt, remaining);
    shot->setPosition(Ops::addScaled(shot->getPosition(), heading, stride));
    mTravelled += stride;
    // The slack absorbs rounding in the summed strides, which might otherwise stop just short of
    // the distance. A distance of 0 completes at the first update.
    return mTravelled >= mDistance - 1e-4f ? kShotFlightCompleted : kShotKeepFlying;
}

} // namespace Kiv::Gameplay
