#pragma once
// Our stand-in for the device-motion half of the phone's motion framework.
// A headless host has no motion hardware: device motion is unavailable until
// the host (or a test) says otherwise through MotionHardware.h.
namespace Kiv::Platform {

struct CMAcceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct CMAttitude {
    double pitch = 0.0;
    double roll = 0.0;
    double yaw = 0.0;
};

struct CMDeviceMotion {
    CMAcceleration userAcceleration;
    CMAttitude attitude;
};

class CMMotionManager {
public:
    CMMotionManager() = default;
    ~CMMotionManager();
    CMMotionManager(const CMMotionManager&) = delete;
    CMMotionManager& operator=(const CMMotionManager&) = delete;

    bool isDeviceMotionAvailable() const;
    bool isDeviceMotionActive() const { return mbActive; }

    // Seconds between readings; takes effect at the next start.
    double getDeviceMotionUpdateInterval() const { return mUpdateInterval; }
    void setDeviceMotionUpdateInterval(double seconds) { mUpdateInterval = seconds; }

    // Starting does nothing while device motion is unavailable.
    void startDeviceMotionUpdates();
    void stopDeviceMotionUpdates();

    // The latest reading; false (and out untouched) while updates are not active.
    bool getDeviceMotion(CMDeviceMotion& out) const;

private:
    double mUpdateInterval = 0.0;
    bool mbActive = false;
};

} // namespace Kiv::Platform
