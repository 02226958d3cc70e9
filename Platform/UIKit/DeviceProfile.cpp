#include "Platform/UIKit/DeviceProfile.h"

#include <sys/utsname.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Kiv::Platform {

namespace {

bool parseNumber(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool parseInteger(const std::string& text, long& out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    out = value;
    return true;
}

// "en_US.UTF-8@euro" -> language "en-US", country "US". False for an empty,
// "C" or "POSIX" locale.
bool splitLocale(const std::string& locale, std::string& language, std::string& country)
{
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return false;
    size_t underscore = name.find('_');
    country = underscore == std::string::npos ? std::string() : name.substr(underscore + 1);
    language = underscore == std::string::npos ? name : name.substr(0, underscore) + "-" + country;
    return true;
}

std::vector<std::string> splitList(const std::string& text, char separator)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

} // namespace

DeviceProfile& DeviceProfile::current()
{
    static DeviceProfile sProfile;
    return sProfile;
}

void DeviceProfile::reset()
{
    mScreenWidth = 844.0;
    mScreenHeight = 390.0;
    mScale = 3.0;
    mNativeScale = 3.0;
    mIdiom = kIdiomPhone;
    utsname names{};
    if (uname(&names) == 0) {
        mSystemName = names.sysname;
        mMachine = names.machine;
    } else {
        mSystemName = "Linux";
        mMachine.clear();
    }
    mSystemVersion = "17.0";
    localeFromEnvironment(std::getenv("LANG"), std::getenv("LANGUAGE"), mCountry, mLanguages);
    mSafeArea = UIEdgeInsets{0.0, 47.0, 21.0, 47.0};
    mOrientation = kOrientationLandscapeRight;
    mBatteryState = kBatteryUnplugged;
    mBatteryLevel = 0.75f;
    mbAdvertisingTrackingEnabled = false;
    mAdvertisingId.clear();
    mSuspendDelaySeconds = 30.0;
    mNotificationPermission = kUNAuthorizationNotDetermined;
    mbNotificationAnswerAllows = true;
}

void DeviceProfile::localeFromEnvironment(const char* lang, const char* language, std::string& country,
                                          std::vector<std::string>& languages)
{
    country.clear();
    languages.clear();
    std::string langLanguage;
    std::string langCountry;
    bool hasLang = lang && splitLocale(lang, langLanguage, langCountry);
    if (hasLang)
        country = langCountry;
    if (language) {
        for (const std::string& item : splitList(language, ':')) {
            std::string itemLanguage;
            std::string itemCountry;
            if (splitLocale(item, itemLanguage, itemCountry))
                languages.push_back(itemLanguage);
        }
    }
    if (languages.empty() && hasLang)
        languages.push_back(langLanguage);
}

bool DeviceProfile::setValue(const std::string& key, const std::string& value)
{
    double number = 0.0;
    long integer = 0;
    auto positive = [&](double& field) {
        if (!parseNumber(value, number) || number <= 0.0)
            return false;
        field = number;
        return true;
    };
    auto inset = [&](double& field) {
        if (!parseNumber(value, number) || number < 0.0)
            return false;
        field = number;
        return true;
    };

    if (key == "screen_width")
        return positive(mScreenWidth);
    if (key == "screen_height")
        return positive(mScreenHeight);
    if (key == "scale")
        return positive(mScale);
    if (key == "native_scale")
        return positive(mNativeScale);
    if (key == "idiom") {
        if (value == "phone")
            mIdiom = kIdiomPhone;
        else if (value == "pad")
            mIdiom = kIdiomPad;
        else if (value == "desktop")
            mIdiom = kIdiomDesktop;
        else
            return false;
        return true;
    }
    if (key == "system_name") {
        mSystemName = value;
        return true;
    }
    if (key == "version") {
        mSystemVersion = value;
        return true;
    }
    if (key == "machine") {
        mMachine = value;
        return true;
    }
    if (key == "country") {
        mCountry = value;
        return true;
    }
    if (key == "advertising_id") {
        mAdvertisingId = value;
        return true;
    }
    if (key == "languages") {
        mLanguages = splitList(value, ',');
        return true;
    }
    if (key == "safe_top")
        return inset(mSafeArea.mTop);
    if (key == "safe_left")
        return inset(mSafeArea.mLeft);
    if (key == "safe_bottom")
        return inset(mSafeArea.mBottom);
    if (key == "safe_right")
        return inset(mSafeArea.mRight);
    if (key == "orientation") {
        if (!parseInteger(value, integer) || integer < 1 || integer > 4)
            return false;
        mOrientation = static_cast<UIInterfaceOrientation>(integer);
        return true;
    }
    if (key == "battery_state") {
        if (!parseInteger(value, integer) || integer < 0 || integer > 3)
            return false;
        mBatteryState = static_cast<UIDeviceBatteryState>(integer);
        return true;
    }
    if (key == "battery_level") {
        if (!parseNumber(value, number) || !((number >= 0.0 && number <= 1.0) || number == -1.0))
            return false;
        mBatteryLevel = static_cast<float>(number);
        return true;
    }
    if (key == "tracking") {
        if (value != "0" && value != "1")
            return false;
        mbAdvertisingTrackingEnabled = value == "1";
        return true;
    }
    if (key == "suspend_delay") {
        if (!parseNumber(value, number) || number < 0.0)
            return false;
        mSuspendDelaySeconds = number;
        return true;
    }
    if (key == "notify_answer") {
        if (value != "allow" && value != "deny")
            return false;
        mbNotificationAnswerAllows = value == "allow";
        return true;
    }
    if (key == "notify_auth") {
        static const struct {
            const char* mpName;
            UNAuthorizationStatus mStatus;
        } kPermissions[] = {
            {"not-determined", kUNAuthorizationNotDetermined}, {"denied", kUNAuthorizationDenied},
            {"authorized", kUNAuthorizationAuthorized},        {"provisional", kUNAuthorizationProvisional},
            {"ephemeral", kUNAuthorizationEphemeral},
        };
        for (const auto& permission : kPermissions) {
            if (value == permission.mpName) {
                mNotificationPermission = permission.mStatus;
                return true;
            }
        }
        return false;
    }
    return false;
}

} // namespace Kiv::Platform
