#pragma once
// The arc motion: a cubic Bezier curve from the start to the shot's target
// point, flown in a given time. The end of the curve follows the target
// point as it moves; the control points hang off the start and the end,
// swung sideways and raised by angles in radians. Completes (2) when the
// time has passed.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"

#include <cfloat>

namespace Kiv::Gameplay {

class ArcShotMotion : public ShotMotion {
public:
    // Starts from the shot's position; the flight takes the duration.
    ArcShotMotion& setStart(CShot* shot, float duration);
    // Starts from the shot's position; the flight takes the straight
    // distance to the target point over (speed + the shot's launch speed).
    ArcShotMotion& setStartBySpeed(CShot* shot, float speed);
    // The first call sets the control point of the start, the second the
    // one of the end: at factor x the ground distance from its end of the
    // curve towards the other, swung by the lateral angle and raised by the
    // elevation angle (radians). Later calls only count.
    ArcShotMotion& addControlPoint(CShot* shot, float factor, float lateral, float elevation);

    int32_t update(CShot* shot, float dt) override;

    Kiv::Math::Vector3 mStart{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mFirstOffset{FLT_MAX, FLT_MAX, FLT_MAX};
    Kiv::Math::Vector3 mSecondOffset{FLT_MAX, FLT_MAX, FLT_MAX};
    int32_t mControlPointCount = 0;
    float mDuration = 0.0f; // seconds
    float mElapsed = 0.0f;  // seconds
};

} // namespace Kiv::Gameplay
