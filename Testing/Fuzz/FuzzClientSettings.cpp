// The preference store over outside files: the input split at NUL bytes
// into "User.ini", "Defaults.ini" and "Startup.ini", then the start-up
// settings, the store's start and every getter, with a few setters whose
// results are checked; then the input map's action table over the same
// "User.ini", with every key, name and keyboard intent asked.
#include "FuzzSupport.h"

#include "Client/App/BootConfig.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/Settings/DisplayConfig.h"
#include "Client/App/StartupSettings.h"
#include "Client/Modules/Controls/InputActions.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/SolvaneKeyboardIntentProvider.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/Security/Keychain.h"
#include "Testing/ProgramArguments.h"
#include "Testing/TempDir.h"

#include <string>

namespace ClientSettings = Kiv::Solvane::ClientSettings;

namespace {

// A distinctive text, so that finding it in "User.ini" means the store wrote it, unless the input
// already held it.
constexpr char kToken[] = "fuzz-secret-token";

// Traps rather than asserts, so a broken rule stops the process in every build and the fuzzer
// keeps the input.
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Runs twice per input: on the store as the files left it, then after the setters. Getters called
// without a check only have to survive whatever text the files hold; the checked ones must stay in
// range for any input.
void readEverything()
{
    using namespace Kiv::Solvane;
    StartupSettings::resolution();
    StartupSettings::fullscreen();
    StartupSettings::volumeSound();
    StartupSettings::volumeMusic();
    StartupSettings::volumeVoiceOver();
    const int32_t language = StartupSettings::languageIndex();
    // Of the sixteen indices 0 to 15, 5 and 13 must never come out: 6 passes, 5 traps.
    check(language >= 0 && language < 16 && language != 5 && language != 13);
    // Both comparisons are false for NaN, so a scale that is not a number traps as well as a zero
    // or negative one.
    check(StartupSettings::appScale() > 0.0f && StartupSettings::gameScale() > 0.0f);
    const Resolution size = StartupSettings::resolution();
    check(size.mWidth > 0 && size.mHeight > 0);
    check(StartupSettings::uiIdiom() >= 0 && StartupSettings::uiIdiom() <= 3);
    ClientSettings::isKioskMode();
    ClientSettings::kioskText();

    ClientSettings::currentPlayer();
    ClientSettings::installationId();
    ClientSettings::lastUserId();
    ClientSettings::isFirstRun();
    ClientSettings::firstRunTime();
    ClientSettings::lastRunTime();
    ClientSettings::isFirstRunSolvane();
    check(ClientSettings::sessionCount() >= 1);
    ClientSettings::sessionAskNotification();
    ClientSettings::musicVolume();
    ClientSettings::soundVolume();
    ClientSettings::voiceOverVolume();
    ClientSettings::monoSound();
    ClientSettings::deadZone();
    ClientSettings::triggerThreshold();
    ClientSettings::aimAssistLevel();
    ClientSettings::aimAssist();
    ClientSettings::autoCamera();
    ClientSettings::chainDash();
    ClientSettings::dashToCursor();
    ClientSettings::fireAtCursor();
    ClientSettings::hiVizCursor();
    ClientSettings::mouseLock();
    ClientSettings::touchControlPosition("dash");
    ClientSettings::getInt("bind_dash", 3);
    ClientSettings::showAbilityGlyphs();
    ClientSettings::showHudGlyphs();
    ClientSettings::showRunCode();
    ClientSettings::showHudTimer();
    ClientSettings::showDamageNumbers();
    ClientSettings::screenShake();
    ClientSettings::hapticsUi();
    ClientSettings::hapticsCombat();
    const int32_t player = ClientSettings::playerLanguage();
    // Unlike the start-up language, -1 is allowed here, and 5 and 13 are not ruled out.
    check(player >= -1 && player < 16);
    ClientSettings::crossPlatformEnabled();
    ClientSettings::multiplayerMatchesFinished();
    ClientSettings::activeSlot();
    std::string pin;
    int64_t time = 0;
    ClientSettings::storedPin(pin, time);
    ClientSettings::maxChangeItem();
    // Items come back split and trimmed: none is empty, starts or ends with a space, or holds a
    // comma. The empty test comes first because front() and back() need at least one character.
    for (const std::string& item : ClientSettings::unreadItems())
        check(!item.empty() && item.front() != ' ' && item.back() != ' ' && item.find(',') == std::string::npos);
    ClientSettings::lastShownLoadingTip();
    const int32_t fps = ClientSettings::targetFps();
    check(fps >= 0 && fps <= 1000);
    ClientSettings::startupLanguage("en-US");

    const float clamped = ClientSettings::gameScale(true);
    check(!(clamped >= 1.0f) || (clamped >= 0.3f && clamped <= 0.8f));
    ClientSettings::gameScale(false);
    ClientSettings::internalRenderRate();
    check(ClientSettings::scaleMode() < ClientSettings::kScaleModeCount);
    ClientSettings::shaderLevel();
    ClientSettings::minShaderLevel();
    ClientSettings::fowSmoothing();
    ClientSettings::characterAo();
    ClientSettings::ssao();
    ClientSettings::screenSpaceReflections();
    ClientSettings::skipHighMipmap();
    ClientSettings::shadowing();
    int32_t width = 0, height = 0;
    // The size is judged only when the getter reports one; otherwise both values may still be
    // zero.
    if (ClientSettings::gameResolution(width, height))
        check(width > 0 && height > 0);
    ClientSettings::fullscreen();
    const float brightness = ClientSettings::brightness();
    (void)brightness;
    ClientSettings::brightnessNodeLevel();
    DisplayConfig config;
    ClientSettings::initDisplayConfig(config);
    ClientSettings::loadDisplayConfig(config);
    // The title must still be the product's own after both calls, whatever the files say.
    check(config.title == ClientSettings::kProductTitle);
}

// Stored keys are returned as stored; only the fixed intents are fixed.
void askTheActionTable()
{
    using namespace Kiv::Solvane;
    // Needs a started store, since the map's keys are compared with the store's. The map is
    // destroyed at the end, so each input gets its own.
    InputMap* map = InputMap::create();
    check(map != nullptr);
    SolvaneKeyboardIntentProvider keyboard;
    for (const InputActions::Row& row : InputActions::kRows) {
        const int32_t key = map->getActionKey(row.mId);
        // A row's key is stored under its name with "_key" added, and the row's default answers
        // when nothing usable is stored. The map and the store must agree on it.
        check(key == ClientSettings::getInt((std::string(row.mpName) + "_key").c_str(), row.mDefaultKey));
        map->getActionName(row.mId);
        check(keyboard.keyForIntent(row.mId) == key);
    }
    // Move has no key of its own here: it follows the one for navigating right, so a rebinding of
    // that moves both.
    check(keyboard.keyForIntent(InputActions::kMove) == map->getActionKey(InputActions::kNavigateRight));
    check(keyboard.keyForIntent(InputActions::kBack) == 61 && keyboard.keyForIntent(InputActions::kPause) == 61);
    check(keyboard.keyForIntent(InputActions::kSelect) == 74 && keyboard.keyForIntent(InputActions::kNews) == 13);
    // Id 0 stands for no action: key -1 and an empty name.
    check(map->getActionKey(0) == -1 && map->getActionName(0).isEmpty());
    map->allActionsBound();
    InputMap::destroy();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Kiv::Testing::TempDir folder;
    static Kiv::Testing::ProgramArguments arguments;
    static bool ready = false;
    // The folder lasts as long as the process, so the paths are set once; later inputs only
    // replace the contents of the files they lead to.
    if (!ready) {
        arguments.set({"--config", folder.file("Startup.ini"), "--userdata", folder.file("User.ini")});
        Kiv::Platform::HostProfile::current().setDeviceRoot(folder.file("device"));
        Kiv::Platform::HostProfile::current().setExecutableFolder(folder.path());
        ready = true;
    }
    const std::string input = Kiv::Fuzz::asString(data, size);
    const char* names[] = {"User.ini", "Defaults.ini", "Startup.ini"};
    size_t begin = 0;
    // For the bytes "a", NUL, "b", "User.ini" gets "a", "Defaults.ini" gets "b" and "Startup.ini"
    // is empty. Anything after a third NUL is ignored.
    for (const char* name : names) {
        size_t end = input.find('\0', begin);
        if (end == std::string::npos)
            end = input.size();
        // A file with no part left is written empty, not skipped, or the previous input's text
        // would remain in it.
        if (!folder.write(name, begin < input.size() ? input.substr(begin, end - begin) : std::string()))
            return 0;
        begin = end < input.size() ? end + 1 : input.size();
    }
    // One process runs many inputs, so what the last one left is dropped and the settings are
    // loaded again before the store starts. Otherwise a result could depend on earlier inputs and
    // not be repeatable from its own.
    Kiv::Solvane::releaseBootConfigPaths();
    Kiv::Solvane::StartupSettings::resetAndLoad();
    ClientSettings::initKiosk();
    ClientSettings::forgetProcessState();
    ClientSettings::start();
    readEverything();

    ClientSettings::setDeadZone(7.0f);
    // A dead zone above the range is held at its top: 7 reads back as 1.
    check(ClientSettings::deadZone() == 1.0f);
    // Writes the list back as it was read; the second round of getters then checks the items
    // again.
    ClientSettings::setUnreadItems(ClientSettings::unreadItems());
    ClientSettings::setPlayerIdentity("fuzz.player", "platform", kToken, "principal");
    // The store never writes the token; an input may hold its text itself.
    check(input.find(kToken) != std::string::npos || folder.read("User.ini").find(kToken) == std::string::npos);
    ClientSettings::clearPlayerIdentity();
    std::string secret;
    // Clearing the identity must also remove the keychain entry filed under this player's section
    // name, which also keeps it from reaching the next input.
    check(!Kiv::Platform::Keychain::find(ClientSettings::kAuthService, ClientSettings::playerSectionName("fuzz.player"),
                                         secret));
    readEverything();
    askTheActionTable();
    // Every device section of the defaults file, as a device of that name.
    ClientSettings::applyDeviceGraphicsDefaultsFrom(folder.file("Defaults.ini").c_str(), "HW_ID_IPHONE_1");
    ClientSettings::applyDeviceGlyphDefaultsFrom(folder.file("Defaults.ini").c_str(), "HW_ID_IPHONE_1");
    // However long the value in the defaults file is, at most 31 characters of it may reach the
    // user's settings.
    check(ClientSettings::userText("graphics_scale_mode").size() <= 31);
    check(ClientSettings::targetFps() >= 0);
    ClientSettings::setBrightness(false, 3.0f);
    // Brightness is held to its top in the same way: 3 reads back as 1.
    check(ClientSettings::brightness() == 1.0f);
    ClientSettings::recordLastRunTime();
    // Pairs with initKiosk above, which runs again for the next input.
    ClientSettings::releaseKiosk();
    return 0;
}
