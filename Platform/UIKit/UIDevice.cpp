/*
 * Reads the battery from the shared device profile, but only while monitoring is on. An injected
 * reading goes into that same profile first, so observers told of a change already read the new
 * values.
 */
#include "Platform/UIKit/UIDevice.h"

#include "Platform/UIKit/NotificationCenter.h"

namespace Kiv::Platform {

const char kUIDeviceBatteryLevelDidChangeNotification[] = "UIDeviceBatteryLevelDidChangeNotification";
const char kUIDeviceBatteryStateDidChangeNotification[] = "UIDeviceBatteryStateDidChangeNotification";

UIDevice& UIDevice::currentDevice()
{
    static UIDevice sDevice;
    return sDevice;
}

UIDeviceBatteryState UIDevice::batteryState() const
{
    return mbBatteryMonitoring ? DeviceProfile::current().mBatteryState : kBatteryUnknown;
}

float UIDevice::batteryLevel() const { return mbBatteryMonitoring ? DeviceProfile::current().mBatteryLevel : -1.0f; }

void UIDevice::injectBattery(UIDeviceBatteryState state, float level)
{
    DeviceProfile& profile = DeviceProfile::current();
    // Both comparisons must come before the stores below, which overwrite the old reading.
    bool levelChanged = profile.mBatteryLevel != level;
    bool stateChanged = profile.mBatteryState != state;
    profile.mBatteryLevel = level;
    profile.mBatteryState = state;
    // With monitoring off the reading is kept but not announced, and turning monitoring on later
    // posts nothing for it.
    if (!mbBatteryMonitoring)
        return;
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    if (levelChanged)
        center.postNotificationName(kUIDeviceBatteryLevelDidChangeNotification, this);
    if (stateChanged)
        center.postNotificationName(kUIDeviceBatteryStateDidChangeNotification, this);
}

} // namespace Kiv::Platform
