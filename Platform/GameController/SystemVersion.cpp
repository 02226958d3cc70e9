/*
 * Reads the major system version from the device profile on each call, so a changed profile takes
 * effect at once.
 */
#include "Platform/GameController/SystemVersion.h"

#include "Platform/UIKit/DeviceProfile.h"

namespace Kiv::Platform {

int systemMajorVersion()
{
    int major = 0;
    for (char c : DeviceProfile::current().mSystemVersion) {
        if (c < '0' || c > '9')
            break;
        major = major * 10 + (c - '0');
        // Bounds the value before int can overflow.
        if (major > 9999)
            break;
    }
    return major;
}

bool isSystemVersionAtLeast(int major) { return systemMajorVersion() >= major; }

} // namespace Kiv::Platform
