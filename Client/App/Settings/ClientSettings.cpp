#include "Client/App/Settings/ClientSettings.h"

#include "Client/App/BootConfig.h"
#include "Client/App/HostHooks.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Ini/IniFile.h"
#include "KivBase/Ini/IniSettings.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Log/Log.h"
#include "KivSound/SoundLayer.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace Kiv::Solvane {

namespace {

struct SettingsState {
    std::mutex mMutex;
    std::string mStartupPath;
    bool mbLoaded = false;
    std::string mKioskText;
    std::map<std::string, std::string> mUser;
};

SettingsState& state()
{
    static SettingsState settings;
    return settings;
}

constexpr float kDefaultVolume = 0.75f;

// A start-up value of the file, or the default without one.
std::string startupText(const char* section, const char* key)
{
    const std::string& path = state().mStartupPath;
    if (path.empty())
        return std::string();
    return Kiv::Base::IniSettings::getString(path.c_str(), section, key, "").c_str();
}

bool parseInteger(const std::string& text, int64_t& out)
{
    if (text.empty() || text.size() > 19)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    out = text[0] == '-' ? -value : value;
    return true;
}

float userVolume(const char* section, const char* key)
{
    const std::string text = startupText(section, key);
    if (!text.empty()) {
        const float value = std::strtof(text.c_str(), nullptr);
        if (value >= 0.0f && value < 1.0f)
            return value;
    }
    const std::string saved = ClientSettings::userText(key);
    if (saved.empty())
        return kDefaultVolume;
    const float value = std::strtof(saved.c_str(), nullptr);
    return value >= 0.0f && value <= 1.0f ? value : kDefaultVolume;
}

} // namespace

bool ClientSettings::loadStartupSettings()
{
    SettingsState& settings = state();
    // A named file that is missing gives way to the one under appdata or
    // beside the executable; with neither it is refused below.
    const char* named = Kiv::Base::gDeviceInfo.getArgumentValue("--config");
    settings.mStartupPath = startupIniPath();
    if (settings.mStartupPath.empty() && named)
        settings.mStartupPath = named;
    settings.mbLoaded = true;
    if (settings.mStartupPath.empty()) {
        traceLine("settings startup none");
        return true;
    }
    std::string error;
    if (!Kiv::Base::IniFile::checkFile(settings.mStartupPath.c_str(), error)) {
        KIV_LOG(Kiv::Base::kLogWarning, "ClientSettings: the start-up settings do not read: %s", error.c_str());
        settings.mStartupPath.clear();
        traceLine("settings startup refused");
        return false;
    }
    traceLine("settings startup loaded");
    return true;
}

void ClientSettings::releaseStartupSettings()
{
    releaseBootConfigPaths();
    state().mStartupPath.clear();
    state().mbLoaded = false;
    traceLine("settings startup released");
}

bool ClientSettings::startupSettingsLoaded() { return state().mbLoaded; }

const std::string& ClientSettings::startupPath() { return state().mStartupPath; }

std::string ClientSettings::startupValue(const char* section, const char* key) { return startupText(section, key); }

void ClientSettings::buildKioskText()
{
    const std::string& path = state().mStartupPath;
    const bool kiosk = Kiv::Base::gDeviceInfo.hasArgument("--kiosk")
                       || (!path.empty() && Kiv::Base::IniSettings::getBool(path.c_str(), "Debug", "kiosk", false));
    state().mKioskText = kiosk ? "kiosk" : "";
}

void ClientSettings::releaseKioskText() { state().mKioskText.clear(); }

const std::string& ClientSettings::kioskText() { return state().mKioskText; }

bool ClientSettings::isKioskMode()
{
    buildKioskText();
    return !state().mKioskText.empty();
}

int64_t ClientSettings::userInt(const char* key, int64_t defaultValue)
{
    int64_t value = 0;
    return parseInteger(userText(key), value) ? value : defaultValue;
}

void ClientSettings::setUserInt(const char* key, int64_t value) { setUserText(key, std::to_string(value)); }

std::string ClientSettings::userText(const char* key)
{
    SettingsState& settings = state();
    std::lock_guard<std::mutex> lock(settings.mMutex);
    auto found = settings.mUser.find(key ? key : "");
    return found == settings.mUser.end() ? std::string() : found->second;
}

void ClientSettings::setUserText(const char* key, const std::string& value)
{
    if (!key || !*key)
        return;
    SettingsState& settings = state();
    std::lock_guard<std::mutex> lock(settings.mMutex);
    settings.mUser[key] = value;
}

void ClientSettings::clearUserSettings()
{
    SettingsState& settings = state();
    std::lock_guard<std::mutex> lock(settings.mMutex);
    settings.mUser.clear();
}

void ClientSettings::markFirstRun(int64_t now)
{
    if (userInt("first_run_time", 0) == 0)
        setUserInt("first_run_time", now);
}

void ClientSettings::markLastRun(int64_t now) { setUserInt("last_run_time", now); }

int32_t ClientSettings::graphicsTargetFps()
{
    const int64_t rate = userInt("graphics_target_fps", 0);
    return rate >= 0 && rate <= 1000 ? int32_t(rate) : 0;
}

int32_t ClientSettings::playerLanguage()
{
    const std::string text = userText("player_language");
    if (text.empty())
        return -1;
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return Kiv::Base::languageFromCodes(text.c_str());
    const int64_t index = userInt("player_language", -1);
    return index >= 0 && index < Kiv::Base::kLanguageCount ? int32_t(index) : -1;
}

std::string ClientSettings::startupLanguage(const char* systemLanguage)
{
    std::string language;
    if (const char* argument = Kiv::Base::gDeviceInfo.getArgumentValue("--language"))
        language = argument;
    if (language.empty())
        language = startupText("Settings", "language");
    if (language.empty() && systemLanguage)
        language = systemLanguage;
    if (language.rfind("id", 0) == 0 || language.rfind("vi", 0) == 0)
        language = "en";
    return language;
}

namespace {

// Sets a volume parameter of the sound data when the data declares it.
void setGlobalVolume(const char* name, float volume)
{
    const uint16_t parameter = Kiv::Sound::findGlobalParameter(name);
    if (parameter != Kiv::Sound::kNoParameter)
        Kiv::Sound::setGlobalParameter(parameter, volume, false);
}

} // namespace

float ClientSettings::musicVolume() { return userVolume("Sound", "music_volume"); }

void ClientSettings::setMusicVolume(float volume, float seconds)
{
    setUserText("music_volume", std::to_string(volume));
    Kiv::Sound::fadeMusicMasterVolume(volume, seconds);
    setGlobalVolume("PARAM_GLOBAL_MUSIC", volume);
}

float ClientSettings::soundVolume() { return userVolume("Sound", "sound_volume"); }

void ClientSettings::setSoundVolume(float volume)
{
    setUserText("sound_volume", std::to_string(volume));
    setGlobalVolume("PARAM_GLOBAL_SFX", volume);
}

bool ClientSettings::showHudGlyphs()
{
    const std::string text = userText("show_hud_glyphs");
    return text != "0" && text != "false";
}

int32_t ClientSettings::idiomIndex(int32_t deviceFamily)
{
    switch (deviceFamily) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 5:
        return 3;
    default:
        return 0;
    }
}

void ClientSettings::setPinIp(const char* text, int64_t time)
{
    setUserText("pin_ip", text ? text : "");
    setUserInt("pin_ip_ts", time);
}

} // namespace Kiv::Solvane
