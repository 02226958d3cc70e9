#pragma once
// Codes to names: hardware ids and platforms.
#include <cstdint>

namespace Kiv::Base {

// "HW_ID_IPHONE_X" for 8 and so on; "HW_ID_UNKNOWN" outside 1..53 and for
// the codes the table leaves unnamed.
const char* hardwareIdName(int32_t code);

constexpr int32_t kPlatformCount = 11;
// Short names ("iOS") and operating-system names ("Windows" for Win32) by
// platform code.
extern const char* const gPlatformNames[kPlatformCount];
extern const char* const gPlatformOsNames[kPlatformCount];

// The entries of the running platform (the host profile's platform code;
// "INVALID" for a code outside the tables).
const char* runningPlatformName();
const char* runningPlatformOsName();

} // namespace Kiv::Base
