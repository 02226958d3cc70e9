/*
 * Keeps one process-wide record of start-up values, filled from the ini file, the command line and
 * the device. The getters call load(false), which reads on the first call and returns at once
 * afterwards; reset empties the record so that the next getter reads again. Inside load an empty
 * path stands for "no file", and each value then takes its fallback. There is no lock, so the
 * callers must share one thread.
 */
#include "Client/App/StartupSettings.h"

#include "Client/App/BootConfig.h"
#include "Client/App/HostHooks.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Ini/IniFile.h"
#include "KivBase/Ini/IniSettings.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Log/Log.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Kiv::Solvane {

int32_t idiomIndexOfFamily(uint32_t family)
{
    switch (family) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 0;
    case 5:
        return 3;
    default:
        return 0;
    }
}

namespace {

constexpr char kSettings[] = "Settings";
constexpr char kDebug[] = "Debug";
constexpr char kSmallTabletId[] = "HW_ID_IPAD_3";
constexpr float kSmallTabletScale = 0.625f;

// The initial values here are the defaults that reset restores by assigning a fresh Record.
struct Record {
    bool mbLoaded = false;
    bool mbKiosk = false;
    Resolution mResolution;
    bool mbFullscreen = false;
    float mVolumeSound = 1.0f;
    float mVolumeMusic = 1.0f;
    float mVolumeVoiceOver = 1.0f;
    int32_t mLanguage = Kiv::Base::kLanguageEnglish;
    float mAppScale = 1.0f;
    float mGameScale = 1.0f;
    int32_t mIdiom = 0;
    std::string mPath;
};

Record& record()
{
    static Record settings;
    return settings;
}

// "WIDTHxHEIGHT" (what follows the height is ignored); anything else, a
// side of 0 or less or one beyond 32 bits, is 1280 x 720.
Resolution parseResolution(const char* text)
{
    Resolution parsed;
    char* end = nullptr;
    errno = 0;
    // "1920x1080" stops the first number at the 'x' and reads the second from the character after
    // it. Parsing in 64 bits lets a side such as 3000000000 be seen as too large before the cast.
    // The result is written only once both sides have passed, so a bad height also discards a good
    // width.
    const long long width = std::strtoll(text, &end, 10);
    if (end == text || *end != 'x' || errno != 0)
        return parsed;
    const char* second = end + 1;
    const long long height = std::strtoll(second, &end, 10);
    if (end == second || errno != 0 || width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return parsed;
    parsed.mWidth = int32_t(width);
    parsed.mHeight = int32_t(height);
    return parsed;
}

// The first source that yields a non-empty code wins: command line, file, device. "--language"
// without a value leaves the code empty and falls through to the file.
int32_t languageOf(const char* path)
{
    std::string code;
    const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    if (device.hasArgument("--language"))
        if (const char* argument = device.getArgumentValue("--language"))
            code = argument;
    if (code.empty() && *path)
        code = Kiv::Base::IniSettings::getString(path, kSettings, "language", "").c_str();
    if (code.empty() && device.getPreferredLanguages())
        code = device.getPreferredLanguages();
    int32_t index = Kiv::Base::languageFromCodes(code.c_str());
    if (index == 5 || index == 13)
        index = Kiv::Base::kLanguageEnglish;
    return index;
}

} // namespace

void StartupSettings::reset()
{
    record() = Record();
    // The path is resolved again at the next load.
    releaseBootConfigPaths();
}

bool StartupSettings::load(bool force)
{
    Record& r = record();
    if (r.mbLoaded && !force)
        return true;
    // Set before the file is read, so the getters do not retry a file that failed; only a forced
    // load or a reset reads again.
    r.mbLoaded = true;
    char path[kBootPathSize];
    std::snprintf(path, sizeof path, "%s", startupIniPathC());
    r.mPath = path;
    bool read = true;
    if (*path) {
        std::string error;
        if (!Kiv::Base::IniFile::checkFile(path, error)) {
            KIV_LOG(Kiv::Base::kLogWarning, "StartupSettings: the start-up settings do not read: %s", error.c_str());
            // Emptying both copies of the path makes the rest of this load, and later calls of
            // value(), behave as if there were no file.
            path[0] = '\0';
            r.mPath.clear();
            read = false;
        }
    } else if (Kiv::Base::gDeviceInfo.hasArgument("--config")) {
        // No path is a normal start, unless "--config" was given: then the load counts as failed
        // although no file was opened.
        read = false;
    }
    using Kiv::Base::IniSettings::getBool;
    using Kiv::Base::IniSettings::getFloat;
    r.mbKiosk = *path && getBool(path, kDebug, "kiosk", false);
    r.mResolution = *path ? parseResolution(Kiv::Base::IniSettings::getString(path, kSettings, "resolution", "1280x720").c_str())
                          : Resolution();
    r.mbFullscreen = *path && getBool(path, kSettings, "fullscreen", false);
    if (*path) {
        // The record's own value is the fallback, so a forced load without a reset keeps the
        // earlier volume where the key is missing.
        r.mVolumeSound = getFloat(path, kSettings, "volume_sound", r.mVolumeSound);
        r.mVolumeMusic = getFloat(path, kSettings, "volume_music", r.mVolumeMusic);
        r.mVolumeVoiceOver = getFloat(path, kSettings, "volume_voice_over", r.mVolumeVoiceOver);
    }
    r.mLanguage = languageOf(path);
    // 0 marks a missing scale, which sends the choice on to the hardware: 0.625 on the small
    // tablet, 1 elsewhere. A scale in the file wins on every device. NaN fails the comparison with
    // 0, and infinity passes it but fails isfinite.
    const float appScale = *path ? getFloat(path, kSettings, "graphics_app_scale", 0.0f) : 0.0f;
    // A scale out of range or not finite (a damaged file) counts as none.
    if (appScale > 0.0f && std::isfinite(appScale))
        r.mAppScale = appScale;
    else
        r.mAppScale = std::strcmp(hardwareIdName(), kSmallTabletId) == 0 ? kSmallTabletScale : 1.0f;
    const float gameScale = *path ? getFloat(path, kSettings, "graphics_game_scale", 1.0f) : 1.0f;
    r.mGameScale = gameScale > 0.0f && std::isfinite(gameScale) ? gameScale : 1.0f;
    r.mIdiom = idiomIndexOfFamily(Kiv::Base::gDeviceInfo.getDeviceFamily());
    // "refused" covers both a file that failed its check and a "--config" without a path; "none"
    // is a start without a file.
    traceLine("settings startup %s", *path ? "loaded" : read ? "none" : "refused");
    return read;
}

bool StartupSettings::resetAndLoad()
{
    // Resetting first brings the volumes back to 1; load(true) alone would use their current
    // values as fallbacks.
    reset();
    return load(true);
}

Resolution StartupSettings::resolution()
{
    load(false);
    return record().mResolution;
}

bool StartupSettings::fullscreen()
{
    load(false);
    return record().mbFullscreen;
}

float StartupSettings::volumeSound()
{
    load(false);
    return record().mVolumeSound;
}

float StartupSettings::volumeMusic()
{
    load(false);
    return record().mVolumeMusic;
}

float StartupSettings::volumeVoiceOver()
{
    load(false);
    return record().mVolumeVoiceOver;
}

int32_t StartupSettings::languageIndex()
{
    load(false);
    return record().mLanguage;
}

float StartupSettings::appScale()
{
    load(false);
    return record().mAppScale;
}

float StartupSettings::gameScale()
{
    load(false);
    return record().mGameScale;
}

int32_t StartupSettings::uiIdiom()
{
    load(false);
    return record().mIdiom;
}

bool StartupSettings::kiosk()
{
    load(false);
    return record().mbKiosk;
}

// Does not load by itself: empty until a load has run. The reference is to the record's own
// string, so a later reset or load changes what it shows.
const std::string& StartupSettings::path() { return record().mPath; }

std::string StartupSettings::value(const char* section, const char* key)
{
    load(false);
    const std::string& file = record().mPath;
    // The path is empty after a failed check too. An empty result does not tell a missing key from
    // an empty value.
    if (file.empty() || !section || !key)
        return std::string();
    return Kiv::Base::IniSettings::getString(file.c_str(), section, key, "");
}

} // namespace Kiv::Solvane
