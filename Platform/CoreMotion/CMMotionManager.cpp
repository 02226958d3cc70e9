#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/CoreMotion/MotionHardware.h"

#include <mutex>

namespace Kiv::Platform {

namespace {

struct Hardware {
    std::mutex mMutex;
    bool mbAvailable = false;
    CMDeviceMotion mReading;
    double mRunningInterval = 0.0;
};

Hardware& hardware() {
    static Hardware sHardware;
    return sHardware;
}

} // namespace

void setDeviceMotionAvailable(bool available) {
    Hardware& hw = hardware();
    std::lock_guard<std::mutex> lock(hw.mMutex);
    hw.mbAvailable = available;
}

void injectUserAcceleration(double x, double y, double z) {
    Hardware& hw = hardware();
    std::lock_guard<std::mutex> lock(hw.mMutex);
    hw.mReading.userAcceleration = CMAcceleration{x, y, z};
}

void injectAttitude(double pitch, double roll, double yaw) {
    Hardware& hw = hardware();
    std::lock_guard<std::mutex> lock(hw.mMutex);
    hw.mReading.attitude = CMAttitude{pitch, roll, yaw};
}

void resetMotionHardware() {
    Hardware& hw = hardware();
    std::lock_guard<std::mutex> lock(hw.mMutex);
    hw.mbAvailable = false;
    hw.mReading = CMDeviceMotion{};
    hw.mRunningInterval = 0.0;
}

double getRunningUpdateInterval() {
    Hardware& hw = hardware();
    std::lock_guard<std::mutex> lock(hw.mMutex);
    return hw.mRunningInterval;
}

CMMotionManager::~CMMotionManager() {
    stopDeviceMotionUpdates();
}

bool CMMotionManager::isDeviceMotionAvailable() const {
    Hardware& hw = hardware();
    std::lock_guard<std::mutex> lock(hw.mMutex);
    return hw.mbAvailable;
}

void CMMotionManager::startDeviceMotionUpdates() {
    Hardware& hw = hardware();
    std::lock_guard<std::mutex> lock(hw.mMutex);
    if (!hw.mbAvailable) {
        return;
    }
    mbActive = true;
    hw.mRunningInterval = mUpdateInterval;
}

void CMMotionManager::stopDeviceMotionUpdates() {
    if (!mbActive) {
        return;
    }
    Hardware& hw = hardware();
    std::lock_guard<std::mutex> lock(hw.mMutex);
    mbActive = false;
    hw.mRunningInterval = 0.0;
}

bool CMMotionManager::getDeviceMotion(CMDeviceMotion& out) const {
    if (!mbActive) {
        return false;
    }
    Hardware& hw = hardware();
    std::lock_guard<std::mutex> lock(hw.mMutex);
    out = hw.mReading;
    return true;
}

} // namespace Kiv::Platform
