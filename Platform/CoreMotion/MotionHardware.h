#pragma once
// The simulated motion hardware behind CMMotionManager: whether the device
// has device motion and what it currently reads. Any thread may inject.
namespace Kiv::Platform {

void setDeviceMotionAvailable(bool available);
void injectUserAcceleration(double x, double y, double z);
void injectAttitude(double pitch, double roll, double yaw);
// Unavailable, zero readings, no updates running.
void resetMotionHardware();

// The interval of the running device-motion updates; 0 when none run.
double getRunningUpdateInterval();

} // namespace Kiv::Platform
