/*
 * Feeds the motion sensor from a CMMotionManager, whose single device-motion stream supplies both
 * acceleration and attitude; the two therefore become available and active together. start and
 * stop switch that stream, and readSensors copies its latest sample into the base class's values
 * when update calls it.
 */
#include "KivGameEntry/Input/MotionSensorApple.h"

#include "Platform/CoreMotion/CMMotionManager.h"

namespace Kiv::Input {

MotionSensorApple::MotionSensorApple() : mpManager(new Kiv::Platform::CMMotionManager()) {
    mpManager->setDeviceMotionUpdateInterval(mUpdateInterval);
}

MotionSensorApple::~MotionSensorApple() {
    delete mpManager;
}

void MotionSensorApple::start() {
    if (mpManager->isDeviceMotionAvailable() && !mpManager->isDeviceMotionActive()) {
        // selectUpdateRate just stores the interval, so it is handed over here, before updates
        // begin; a running stream keeps its old rate until stopped and started again.
        mpManager->setDeviceMotionUpdateInterval(mUpdateInterval);
        mpManager->startDeviceMotionUpdates();
    }
}

void MotionSensorApple::stop() {
    if (mpManager->isDeviceMotionAvailable() && mpManager->isDeviceMotionActive()) {
        mpManager->stopDeviceMotionUpdates();
    }
    // Runs even if the stream was already off, so no stale reading outlives a stop.
    mAcceleration = MotionVector{};
    mAttitude = MotionVector{};
}

bool MotionSensorApple::isAccelerationAvailable() {
    return mpManager->isDeviceMotionAvailable();
}

bool MotionSensorApple::isAttitudeAvailable() {
    return mpManager->isDeviceMotionAvailable();
}

bool MotionSensorApple::isAccelerationActive() {
    return mpManager->isDeviceMotionActive();
}

bool MotionSensorApple::isAttitudeActive() {
    return mpManager->isDeviceMotionActive();
}

void MotionSensorApple::readSensors() {
    if (!mpManager->isDeviceMotionActive()) {
        return;
    }
    Kiv::Platform::CMDeviceMotion motion;
    // Without a sample the last values stay, and update then sees no change.
    if (!mpManager->getDeviceMotion(motion)) {
        return;
    }
    mAcceleration = MotionVector{static_cast<float>(motion.userAcceleration.x),
                                 static_cast<float>(motion.userAcceleration.y),
                                 static_cast<float>(motion.userAcceleration.z)};
    mAttitude = MotionVector{static_cast<float>(motion.attitude.pitch),
                             static_cast<float>(motion.attitude.roll),
                             static_cast<float>(motion.attitude.yaw)};
}

} // namespace Kiv::Input
