/*
 * Flies a shot along a cubic Bezier curve whose far end is read from the shot again on every
 * update. A start method has to run before the control points are added, because their offsets are
 * measured from the stored start. Offsets are kept relative to the curve's ends, so the second one
 * travels with a moving target point. Each update turns elapsed time into a curve position.
 */
#include "KivGameplay/Common/Shots/ArcShotMotion.h"

#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ShotVectors.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;
namespace Ops = Kiv::Math::VectorOps;

ArcShotMotion& ArcShotMotion::setStart(CShot* shot, float duration)
{
    mStart = shot->getPosition();
    mDuration = duration;
    return *this;
}

ArcShotMotion& ArcShotMotion::setStartBySpeed(CShot* shot, float speed)
{
    mStart = shot->getPosition();
    const Vector3 toTarget = Ops::sub(mStart, *shot->getTargetPosition());
    // With 12 units to cover, speed 4 and launch speed 2 give 2 seconds; the duration stays fixed
    // if the target moves later.
    mDuration = Ops::length(toTarget) / (speed + shot->getLaunchSpeed());
    return *this;
}

ArcShotMotion& ArcShotMotion::addControlPoint(CShot* shot, float factor, float lateral, float elevation)
{
    if (mControlPointCount == 0 || mControlPointCount == 1) {
        const Vector3& target = *shot->getTargetPosition();
        // From the curve's end the point belongs to, towards the other end.
        const float dx = mControlPointCount == 0 ? target.x - mStart.x : mStart.x - target.x;
        const float dz = mControlPointCount == 0 ? target.z - mStart.z : mStart.z - target.z;
        const float lengthSq = dx * dx + dz * dz;
        const float length = std::sqrt(lengthSq);
        const float r = length * factor;
        float ux = 1.0f;
        float uz = 0.0f;
        if (!(lengthSq < 1e-4f || length < ShotVectors::kEpsilon)) {
            ux = dx / length;
            uz = dz / length;
        }
        const float theta = std::atan2(uz, ux);
        const float side = r * std::tan(lateral);
        // Turns the pair (r, side) from +x onto the ground direction. At distance 10, factor 0.5
        // and a lateral angle of pi/4, r and side are both 5, so a target along +x gives x 5 and z
        // 5.
        const Vector3 offset{r * std::cos(theta) - side * std::sin(theta), r * std::tan(elevation),
                             r * std::sin(theta) + side * std::cos(theta)};
        if (mControlPointCount == 0)
            mFirstOffset = offset;
        else
            mSecondOffset = offset;
    }
    ++mControlPointCount;
    return *this;
}

int32_t ArcShotMotion::update(CShot* shot, float dt)
{
    const Vector3 p0 = mStart;
    const Vector3 p3 = *shot->getTargetPosition();
    Vector3 p1;
    Vector3 p2;
    if (mControlPointCount == 0) {
        // No control point was given: a straight flight to the target point.
        p1 = p0;
        p2 = p3;
    } else {
        p1 = Ops::add(p0, mFirstOffset);
        p2 = mControlPointCount == 2 ? Ops::add(p3, mSecondOffset) : p1;
    }

    mElapsed += dt;
    float t = 1.0f;
    if (mDuration != 0.0f) {
        t = std::min(mElapsed / mDuration, 1.0f);
        // The negated test also sends a NaN ratio to the start of the curve.
        if (!(t > 0.0f))
            t = 0.0f;
    }
    const float u = 1.0f - t;
    const float b0 = u * u * u;
    const float b1 = 3.0f * t * u * u;
    const float b2 = 3.0f * t * t * u;
    const float b3 = t * t * t;
    const Vector3 point{b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y,
                        b0 * p0.z + b1 * p1.z + b2 * p2.z + b3 * p3.z};

    const Vector3 previous = shot->getPosition();
    shot->setPosition(point);
    shot->setHeading(normaliseOr(Ops::sub(point, previous), Vector3::kUnitX));
    // A zero duration completes on the first update, at the curve's end.
    return mDuration <= mElapsed ? kShotFlightCompleted : kShotKeepFlying;
}

} // namespace Kiv::Gameplay
