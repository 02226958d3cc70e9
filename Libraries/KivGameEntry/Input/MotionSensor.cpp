/*
 * Implements the per-frame motion step that is common to sensors: update keeps the old values,
 * lets the derived class read new ones through readSensors, then compares the two.
 */
#include "KivGameEntry/Input/MotionSensor.h"

namespace Kiv::Input {

namespace {

float clampSigned(float value) {
    return value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
}

MotionVector clampVector(const MotionVector& v) {
    return MotionVector{clampSigned(v.mX), clampSigned(v.mY), clampSigned(v.mZ)};
}

} // namespace

bool MotionSensor::update() {
    // Must precede readSensors, which overwrites the current values in place.
    mPreviousAcceleration = mAcceleration;
    mPreviousAttitude = mAttitude;
    readSensors();
    const bool accelerationLive = isAccelerationAvailable() && isAccelerationActive();
    const bool attitudeLive = isAttitudeAvailable() && isAttitudeActive();
    if (accelerationLive || attitudeLive) {
        // The comparison is exact, with no tolerance, so the smallest difference counts as a
        // change.
        mbChanged = !(mAcceleration == mPreviousAcceleration) || !(mAttitude == mPreviousAttitude);
    } else {
        mbChanged = false;
    }
    return mbChanged;
}

void MotionSensor::reset() {
    mAcceleration = MotionVector{};
    mAttitude = MotionVector{};
}

MotionVector MotionSensor::getAccelerationClamped() const {
    return clampVector(mAcceleration);
}

MotionVector MotionSensor::getAttitudeClamped() const {
    return clampVector(mAttitude);
}

void MotionSensor::selectUpdateRate(uint32_t preset) {
    // An index of 4 or more keeps the present interval.
    if (preset < kUpdateRateCount) {
        mUpdateInterval = mUpdateRates[preset];
    }
}

} // namespace Kiv::Input
