#pragma once
// The client's settings. This is their least form: the start-up settings
// file ("--config FILE", the game's "Startup.ini"), the kiosk text and the
// current player's user settings, kept in memory for the run. Main thread,
// except the readers the frame calls while no setter runs.
#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class ClientSettings {
public:
    // Reads the start-up settings file (the boot configuration's: "--config"
    // when it names a file, else "Startup.ini" under appdata or beside the
    // executable; none: every value at its default); false when the file
    // does not read, or was named, is missing and has no stand-in.
    // Releasing also drops the boot configuration's kept paths.
    static bool loadStartupSettings();
    static void releaseStartupSettings();
    static bool startupSettingsLoaded();
    // The start-up settings file, empty without one.
    static const std::string& startupPath();
    // A value of the start-up settings file; empty without the file or the
    // key.
    static std::string startupValue(const char* section, const char* key);

    // The kiosk text: "kiosk" when kiosk mode is on, else empty.
    static void buildKioskText();
    static void releaseKioskText();
    static const std::string& kioskText();
    // Refreshes the kiosk text and answers [Debug] "kiosk" (or the host's
    // "--kiosk").
    static bool isKioskMode();

    // The current player's user settings (0, empty or the default when not
    // stored).
    static int64_t userInt(const char* key, int64_t defaultValue);
    static void setUserInt(const char* key, int64_t value);
    static std::string userText(const char* key);
    static void setUserText(const char* key, const std::string& value);
    static void clearUserSettings();

    // "first_run_time" is stored once, on the first run; "last_run_time" at
    // every shutdown. Seconds since 1970.
    static void markFirstRun(int64_t now);
    static void markLastRun(int64_t now);
    // "graphics_target_fps"; 0 (the display's rate) when missing or not
    // 0..1000.
    static int32_t graphicsTargetFps();
    // "player_language" as a language index: a language name ("pt-BR") maps
    // as the system's codes do (English when nothing matches), a number
    // 0..15 is the index itself; -1 when empty or a number outside.
    static int32_t playerLanguage();
    // "--language", [Settings] "language", else the system language;
    // Indonesian and Vietnamese become English.
    static std::string startupLanguage(const char* systemLanguage);

    // [Sound] "music_volume" of the start-up file when below 1, else the
    // saved "music_volume" (0.75 by default); the same for sound.
    static float musicVolume();
    static void setMusicVolume(float volume, float seconds);
    static float soundVolume();
    static void setSoundVolume(float volume);
    // "show_hud_glyphs", true when unset.
    static bool showHudGlyphs();
    // The markup idiom index of a device family: 2 gives 1, 3 gives 2, 4
    // gives 0, 5 gives 3, any other 0.
    static int32_t idiomIndex(int32_t deviceFamily);
    // "pin_ip" and "pin_ip_ts".
    static void setPinIp(const char* text, int64_t time);
};

} // namespace Kiv::Solvane
