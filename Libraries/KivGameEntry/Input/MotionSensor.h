#pragma once
// The device-motion sensor: user acceleration and attitude, read once per
// frame on the frame thread, with a changed flag against the previous frame.
#include <cstdint>

namespace Kiv::Input {

// Three components: x, y, z for acceleration; pitch, roll, yaw for attitude.
struct MotionVector {
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;

    bool operator==(const MotionVector&) const = default;
};

class MotionSensor {
public:
    static constexpr uint32_t kUpdateRateCount = 4;

    MotionSensor() = default;
    virtual ~MotionSensor() = default;
    MotionSensor(const MotionSensor&) = delete;
    MotionSensor& operator=(const MotionSensor&) = delete;

    // Keeps the last values, reads new ones and answers whether an active
    // sensor's reading changed.
    virtual bool update();
    // Acceleration and attitude to zero.
    virtual void reset();
    virtual void start() {}
    virtual void stop() {}
    virtual bool isAccelerationAvailable() { return false; }
    virtual bool isAttitudeAvailable() { return false; }
    virtual bool isAccelerationActive() { return false; }
    virtual bool isAttitudeActive() { return false; }
    virtual MotionVector getAcceleration() const { return mAcceleration; }
    virtual MotionVector getAttitude() const { return mAttitude; }
    // Each component clamped to -1..1.
    virtual MotionVector getAccelerationClamped() const;
    virtual MotionVector getAttitudeClamped() const;
    // Copies preset 0..3 (0.1, 1/30, 1/60, 0.01 s) into the update interval,
    // used from the next start; other indices change nothing.
    virtual void selectUpdateRate(uint32_t preset);
    virtual bool hasChanged() const { return mbChanged; }
    virtual void readSensors() = 0;

    float getUpdateInterval() const { return mUpdateInterval; }

protected:
    float mUpdateRates[kUpdateRateCount] = {0.1f, 1.0f / 30.0f, 1.0f / 60.0f, 0.01f};
    MotionVector mAcceleration;
    MotionVector mAttitude;
    float mUpdateInterval = 1.0f / 60.0f;
    MotionVector mPreviousAcceleration;
    MotionVector mPreviousAttitude;
    bool mbChanged = false;
};

} // namespace Kiv::Input
