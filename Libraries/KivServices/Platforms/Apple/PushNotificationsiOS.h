#pragma once
// Permission and remote registration on the user-notification centre.
#include "Platform/UIKit/DeviceProfile.h"

#include <cstdint>
#include <string>

namespace Kiv::Services {

// Not determined 1, denied 3, authorised 2, any other 0.
int32_t notificationPermissionState(Kiv::Platform::UNAuthorizationStatus status);
// True when a system version text ("15.4", "17") is major.minor or later;
// false for text that does not start with a number.
bool systemVersionAtLeast(const std::string& version, int32_t major, int32_t minor);

} // namespace Kiv::Services
