/*
 * Turns numeric hardware and platform codes into fixed names by table lookup. hardwareIdName()
 * checks the code it is given, while the two running functions share runningEntry(), which asks
 * the host profile for the code. The results point to string literals, so they stay valid for the
 * whole run and must not be freed.
 */
#include "KivBase/Device/DeviceNames.h"

#include "Platform/Foundation/HostProfile.h"

namespace Kiv::Base {

namespace {

constexpr const char* kUnknown = "HW_ID_UNKNOWN";

// Index = hardware id code; code 0 and the gaps are unknown.
const char* const kHardwareIdNames[54] = {
    kUnknown,
    "HW_ID_IPHONE_1", "HW_ID_IPHONE_3", "HW_ID_IPHONE_4", "HW_ID_IPHONE_5", "HW_ID_IPHONE_6",
    "HW_ID_IPHONE_7", "HW_ID_IPHONE_8", "HW_ID_IPHONE_X", "HW_ID_IPHONE_11", "HW_ID_IPHONE_12",
    "HW_ID_IPHONE_13",
    kUnknown,
    "HW_ID_IPOD_1", "HW_ID_IPOD_2", "HW_ID_IPOD_3", "HW_ID_IPOD_4", "HW_ID_IPOD_5", "HW_ID_IPOD_6",
    "HW_ID_IPOD_7",
    kUnknown,
    "HW_ID_IPAD_1", "HW_ID_IPAD_2", "HW_ID_IPAD_3", "HW_ID_IPAD_3L", "HW_ID_IPAD_4", "HW_ID_IPAD_5",
    "HW_ID_IPAD_6", "HW_ID_IPAD_11", "HW_ID_IPAD_14", "HW_ID_IPAD_7", "HW_ID_IPAD_8", "HW_ID_IPAD_13",
    kUnknown,
    "HW_ID_APPLETV_1", "HW_ID_APPLETV_2", "HW_ID_APPLETV_3", "HW_ID_APPLETV_4", "HW_ID_APPLETV_4K_1",
    "HW_ID_APPLETV_4K_2",
    kUnknown,
    "HW_ID_I386", "HW_ID_X86_64", "HW_ID_ANDROID",
    kUnknown, kUnknown,
    "HW_ID_XBOX_ONE", "HW_ID_XBOX_ONE_S", "HW_ID_XBOX_ONE_X", "HW_ID_XBOX_SERIES_S", "HW_ID_XBOX_SERIES_X",
    "HW_ID_PS4", "HW_ID_PS5", "HW_ID_PS4_PRO",
};

// Entry 0 of the given table doubles as the fallback, so each table passed in must keep INVALID
// first.
const char* runningEntry(const char* const* table)
{
    int32_t code = Kiv::Platform::HostProfile::current().platformCode();
    return (code < 0 || code >= kPlatformCount) ? table[0] : table[code];
}

} // namespace

// Both tables are indexed by the same code and differ only at 2, Win32 against Windows. A new
// platform needs an entry at the same place in each and a larger kPlatformCount. The extern
// declarations in the header give these const arrays external linkage.
const char* const gPlatformNames[kPlatformCount] = {
    "INVALID", "MacOSX", "Win32", "Linux", "iOS", "Android",
    "tvOS", "XBox", "Switch", "PlayStation4", "PlayStation5",
};

const char* const gPlatformOsNames[kPlatformCount] = {
    "INVALID", "MacOSX", "Windows", "Linux", "iOS", "Android",
    "tvOS", "XBox", "Switch", "PlayStation4", "PlayStation5",
};

const char* hardwareIdName(int32_t code)
{
    // 53 is the last index of the 54-entry table, so this bound must change with the table. Code
    // 53 gives HW_ID_PS4_PRO, while 12 passes the test and finds an unnamed gap.
    if (code < 1 || code > 53)
        return kUnknown;
    return kHardwareIdNames[code];
}

const char* runningPlatformName() { return runningEntry(gPlatformNames); }

const char* runningPlatformOsName() { return runningEntry(gPlatformOsNames); }

} // namespace Kiv::Base
