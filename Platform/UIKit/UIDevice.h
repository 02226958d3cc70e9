#pragma once
// The current device's battery as UIKit reports it, and battery changes
// injected by the host. Readings come from the device profile.
#include "Platform/UIKit/DeviceProfile.h"

namespace Kiv::Platform {

extern const char kUIDeviceBatteryLevelDidChangeNotification[];
extern const char kUIDeviceBatteryStateDidChangeNotification[];

class UIDevice {
public:
    static UIDevice& currentDevice();

    void setBatteryMonitoringEnabled(bool enabled) { mbBatteryMonitoring = enabled; }
    bool isBatteryMonitoringEnabled() const { return mbBatteryMonitoring; }
    // Unknown (state 0, level -1) while monitoring is off.
    UIDeviceBatteryState batteryState() const;
    float batteryLevel() const;

    // Stores the reading in the profile; while monitoring is on, posts the
    // level notification when the level changed and the state notification
    // when the state changed (object: this device).
    void injectBattery(UIDeviceBatteryState state, float level);

    void reset() { mbBatteryMonitoring = false; }

private:
    bool mbBatteryMonitoring = false;
};

} // namespace Kiv::Platform
