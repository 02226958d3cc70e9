#pragma once
// The device the headless host pretends to be: screen, system, locale, safe
// area, orientation, battery and advertising facts that the phone's UIKit
// layer would answer. Values start at host defaults (reset) and are changed
// by setValue (the host's "--set key=value") or directly by tests. Set values
// on the main thread before other threads read them.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Platform {

enum UIUserInterfaceIdiom : int32_t {
    kIdiomPhone = 0,
    kIdiomPad = 1,
    // The host's stand-in for a desktop machine: no phone answers it.
    kIdiomDesktop = 5,
};

// UIKit's interface orientations.
enum UIInterfaceOrientation : int32_t {
    kOrientationPortrait = 1,
    kOrientationPortraitUpsideDown = 2,
    kOrientationLandscapeRight = 3,
    kOrientationLandscapeLeft = 4,
};

enum UIDeviceBatteryState : int32_t {
    kBatteryUnknown = 0,
    kBatteryUnplugged = 1,
    kBatteryCharging = 2,
    kBatteryFull = 3,
};

// What the user allowed the application's notifications to do.
enum UNAuthorizationStatus : int32_t {
    kUNAuthorizationNotDetermined = 0,
    kUNAuthorizationDenied = 1,
    kUNAuthorizationAuthorized = 2,
    kUNAuthorizationProvisional = 3,
    kUNAuthorizationEphemeral = 4,
};

// Insets in points.
struct UIEdgeInsets {
    double mTop = 0.0;
    double mLeft = 0.0;
    double mBottom = 0.0;
    double mRight = 0.0;
};

struct DeviceProfile {
    // The process's profile.
    static DeviceProfile& current();

    DeviceProfile() { reset(); }

    // Host defaults: a landscape phone of 844 x 390 points at scale 3 (native
    // scale 3), safe area {top 0, left 47, bottom 21, right 47}, landscape
    // right; system name and machine from uname, system version "17.0";
    // country and preferred languages from LANGUAGE and LANG (below);
    // battery unplugged at 0.75; advertising tracking off (empty identifier);
    // background tasks expire 30 seconds after they begin; notifications not
    // determined yet, and the user allows them when asked.
    void reset();

    // Sets one value from text; false (and nothing changed) for an unknown
    // key or a value that does not parse. Keys:
    //   screen_width, screen_height, scale, native_scale   numbers > 0
    //   idiom            "phone", "pad" or "desktop"
    //   system_name, version, machine, country, advertising_id   texts
    //   languages        comma-separated list, e.g. "en-US,fr-FR" (may be empty)
    //   safe_top, safe_left, safe_bottom, safe_right   numbers >= 0 (points)
    //   orientation      1 to 4
    //   battery_state    0 to 3;   battery_level   0 to 1, or -1 (unknown)
    //   tracking         0 or 1
    //   suspend_delay    seconds >= 0
    //   notify_auth      "not-determined", "denied", "authorized",
    //                    "provisional" or "ephemeral"
    //   notify_answer    "allow" or "deny": the user's answer to the prompt
    bool setValue(const std::string& key, const std::string& value);

    // Country and preferred languages from the locale variables: LANGUAGE
    // (colon-separated, e.g. "fr:en_GB") gives the languages, else LANG's
    // language; LANG ("en_US.UTF-8") gives the country. "_" becomes "-",
    // encodings and modifiers are dropped; "C", "POSIX" and empty values give
    // nothing.
    static void localeFromEnvironment(const char* lang, const char* language, std::string& country,
                                      std::vector<std::string>& languages);

    double mScreenWidth;
    double mScreenHeight;
    double mScale;
    double mNativeScale;
    UIUserInterfaceIdiom mIdiom;
    std::string mSystemName;
    std::string mSystemVersion;
    std::string mMachine;
    std::string mCountry;
    std::vector<std::string> mLanguages;
    UIEdgeInsets mSafeArea;
    UIInterfaceOrientation mOrientation;
    UIDeviceBatteryState mBatteryState;
    float mBatteryLevel;
    bool mbAdvertisingTrackingEnabled;
    std::string mAdvertisingId;
    double mSuspendDelaySeconds;
    UNAuthorizationStatus mNotificationPermission;
    bool mbNotificationAnswerAllows;
};

} // namespace Kiv::Platform
