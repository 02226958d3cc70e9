#include "KivGameEntry/Platforms/Linux/DeviceProbe.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "Platform/UIKit/DeviceProfile.h"

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace Kiv::GameEntry {

namespace {

struct HardwarePrefix {
    const char* mpPrefix;
    int32_t mId;
};

// Tested in this order; the first match wins.
constexpr HardwarePrefix kHardwarePrefixes[] = {
    {"iPhone1,1", 1},
    {"iPhone1,2", 2}, {"iPhone2,", 2},
    {"iPhone3,", 3}, {"iPhone4,", 3},
    {"iPhone5,", 4}, {"iPhone6,", 4},
    {"iPhone7,", 5}, {"iPhone8,", 5},
    {"iPhone9,", 6},
    {"iPhone10,1", 7}, {"iPhone10,4", 7}, {"iPhone10,2", 7}, {"iPhone10,5", 7},
    {"iPhone10,3", 8}, {"iPhone10,6", 8}, {"iPhone11,", 8},
    {"iPhone12,", 9},
    {"iPhone13,", 10},
    {"iPhone14,", 11},
    {"iPad1,", 21},
    {"iPad2,", 22},
    {"iPad3,1", 23}, {"iPad3,2", 23}, {"iPad3,3", 23},
    {"iPad3,4", 24}, {"iPad3,5", 24}, {"iPad3,6", 24},
    {"iPad4,", 25},
    {"iPad5,", 26},
    {"iPad6,", 27},
    {"iPad11,", 28},
    {"iPad14,", 29},
    {"iPad7,", 30},
    {"iPad8,", 31},
    {"iPad13,", 32},
    {"iPod1,", 13},
    {"iPod2,", 14},
    {"iPod3,", 15},
    {"iPod4,", 16},
    {"iPod5,", 17},
    {"iPod7,", 18},
    {"iPod9,", 19},
};

constexpr uint64_t kWantedOpenFiles = 512;

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// A decimal part as a number formatter reads it: digits with an optional
// sign, anything else is no number (0).
uint8_t versionPart(const std::string& part)
{
    size_t i = 0;
    bool negative = false;
    if (i < part.size() && (part[i] == '-' || part[i] == '+'))
        negative = part[i++] == '-';
    if (i >= part.size())
        return 0;
    uint32_t value = 0;
    for (; i < part.size(); ++i) {
        if (part[i] < '0' || part[i] > '9')
            return 0;
        value = value * 10 + uint32_t(part[i] - '0');
        if (value > 255)
            value = 256;
    }
    if (negative)
        return 0;
    return uint8_t(value > 255 ? 255 : value);
}

void raiseOpenFileLimit()
{
    rlimit limits{};
    if (getrlimit(RLIMIT_NOFILE, &limits) != 0)
        return;
    uint64_t hard = limits.rlim_max == RLIM_INFINITY ? UINT64_MAX : uint64_t(limits.rlim_max);
    uint64_t soft = limits.rlim_cur == RLIM_INFINITY ? UINT64_MAX : uint64_t(limits.rlim_cur);
    uint64_t wanted = raisedOpenFileLimit(soft, hard);
    if (wanted == soft)
        return;
    limits.rlim_cur = rlim_t(wanted);
    // A refusal leaves the limit as it was; nothing depends on it.
    setrlimit(RLIMIT_NOFILE, &limits);
}

} // namespace

int32_t hardwareIdForMachine(const char* machine)
{
    if (!machine)
        return 0;
    for (const HardwarePrefix& entry : kHardwarePrefixes) {
        if (startsWith(machine, entry.mpPrefix))
            return entry.mId;
    }
    return 0;
}

bool parseSystemVersion(const char* version, uint8_t out[3])
{
    std::vector<std::string> parts;
    std::string text = version ? version : "";
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() > 3)
        return false;
    for (size_t i = 0; i < 3; ++i)
        out[i] = i < parts.size() ? versionPart(parts[i]) : 0;
    return true;
}

std::string joinPreferredLanguages(const std::vector<std::string>& languages)
{
    if (languages.empty())
        return "en";
    std::string joined;
    for (const std::string& language : languages) {
        joined += language;
        joined += ' ';
    }
    return joined;
}

uint64_t raisedOpenFileLimit(uint64_t soft, uint64_t hard)
{
    if (soft >= kWantedOpenFiles)
        return soft;
    return hard < kWantedOpenFiles ? (hard > soft ? hard : soft) : kWantedOpenFiles;
}

void probeDevice()
{
    using Kiv::Base::gDeviceInfo;
    using Kiv::Base::strCopy;
    const Kiv::Platform::DeviceProfile& profile = Kiv::Platform::DeviceProfile::current();

    double scale = profile.mScale;
    const char* machine = profile.mMachine.c_str();
    // The phone logged the machine on every start; here it is a detail for
    // whoever turns the Info lines on.
    KIV_LOG(Kiv::Base::kLogInfo, "Device: machine \"%s\"", machine);

    // Family and the high-resolution bit; this host's screens always answer
    // their scale.
    if (scale > 1.0)
        gDeviceInfo.mFlags |= Kiv::Base::DeviceInfo::kFlagHighResolution;
    else
        gDeviceInfo.mFlags &= uint8_t(~Kiv::Base::DeviceInfo::kFlagHighResolution);
    if (profile.mIdiom == Kiv::Platform::kIdiomPad)
        gDeviceInfo.mDeviceFamily = 2;
    else if (profile.mIdiom == Kiv::Platform::kIdiomDesktop)
        gDeviceInfo.mDeviceFamily = 3;
    else
        gDeviceInfo.mDeviceFamily = startsWith(machine, "iPod") ? 4 : 1;

    gDeviceInfo.mHardwareId = hardwareIdForMachine(machine);

    char osText[sizeof(gDeviceInfo.mOsText)];
    std::snprintf(osText, sizeof(osText), "%s (%s)", profile.mSystemName.c_str(), profile.mSystemVersion.c_str());
    strCopy(gDeviceInfo.mOsText, sizeof(gDeviceInfo.mOsText), osText);
    std::printf("%s\n", gDeviceInfo.mOsText);
    std::fflush(stdout);
    parseSystemVersion(profile.mSystemVersion.c_str(), gDeviceInfo.mOsVersion);

    strCopy(gDeviceInfo.mAdvertisingId, sizeof(gDeviceInfo.mAdvertisingId),
            profile.mbAdvertisingTrackingEnabled ? profile.mAdvertisingId.c_str() : "");
    strCopy(gDeviceInfo.mCountry, sizeof(gDeviceInfo.mCountry), profile.mCountry.c_str());
    strCopy(gDeviceInfo.mPreferredLanguages, sizeof(gDeviceInfo.mPreferredLanguages),
            joinPreferredLanguages(profile.mLanguages).c_str());

    raiseOpenFileLimit();
}

} // namespace Kiv::GameEntry
