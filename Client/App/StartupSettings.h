#pragma once
// The values the client reads once from the start-up settings file
// ("Startup.ini", the boot configuration's startupIniPath): resolution,
// full screen, the three volumes, the language, the application and game
// scales, with the user-interface idiom of the device family and the kiosk
// flag of [Debug]. Every getter loads the record first when it is not
// loaded. Frame thread (main thread during initialisation); no lock.
#include <cstdint>
#include <string>

namespace Kiv::Solvane {

// The idiom index of the markup from the device family: 2 -> 1, 3 -> 2,
// 4 -> 0, 5 -> 3, others 0.
int32_t idiomIndexOfFamily(uint32_t family);

struct Resolution {
    int32_t mWidth = 1280;
    int32_t mHeight = 720;
};

class StartupSettings {
public:
    // Every value back to its default (1280 x 720, volumes and scales 1,
    // English, phone idiom, no kiosk), not loaded; the boot configuration's
    // kept paths go too.
    static void reset();
    // Reads the file unless already loaded (force: always; the volumes then
    // keep their current values as defaults). False when "--config" names a
    // file and none is read; every value then stays at its default.
    static bool load(bool force);
    static bool resetAndLoad();

    static Resolution resolution();
    static bool fullscreen();
    static float volumeSound();
    static float volumeMusic();
    static float volumeVoiceOver();
    // "--language", else [Settings] "language", else the device's preferred
    // languages; Indonesian and Vietnamese are English.
    static int32_t languageIndex();
    static float appScale();
    static float gameScale();
    // The device family's markup idiom (idiomIndexOfFamily): 2 gives 1
    // (tablet), 3 gives 2 (desktop), 5 gives 3 (console), any other 0.
    static int32_t uiIdiom();
    static bool kiosk();

    // The file read, empty without one.
    static const std::string& path();
    // Any other value of the file (loaded first); empty without the file or
    // the key.
    static std::string value(const char* section, const char* key);
};

} // namespace Kiv::Solvane
