/*
 * Keeps the player's preferences in the user INI file and pushes them on to sound, input,
 * rendering and the event bus. Most getters and setters find the current player's section through
 * currentPlayerSection and then read or write one key there, so a change of player changes what
 * they see. start() either restores defaults or feeds saved values back through their setters,
 * because the setters carry the side effects. The session count, a copy of the ability glyph
 * switch and the kiosk values live in the process instead of the file. Without a file path, reads
 * give defaults and writes do nothing.
 */
#include "Client/App/Settings/ClientSettings.h"

#include "Client/App/BootConfig.h"
#include "Client/App/Settings/DisplayConfig.h"
#include "Client/App/StartupSettings.h"
#include "Client/Helpers/CommaList.h"
#include "KivBase/Codec/Uuid.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Ini/IniSettings.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Random.h"
#include "KivBase/Time/Clock.h"
#include "KivComposite/Nodes/BrightnessNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivSound/SoundLayer.h"
#include "Platform/Security/Keychain.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Kiv::Solvane::ClientSettings {

namespace {

namespace Ini = Kiv::Base::IniSettings;

constexpr float kDefaultVolume = 0.75f;
constexpr int32_t kFormatVersion = 2;
constexpr uint32_t kPadSlots = 8;
// Axis thresholds sit at this share of the dead zone, so a dead zone of 0.1 gives 0.095. The same
// number is also the upper trigger threshold.
constexpr float kAxisShare = 0.95f;
constexpr char kPlayerPrefix[] = "player: ";
constexpr char kDefaultsSection[] = "Common";
// One key name serves two places: the defaults file holds the current version under it, and the
// player's section holds the version last applied to that player.
constexpr char kRestoreDefaults[] = "restore_defaults";

// What the store keeps for the process.
struct ProcessState {
    // -1 means this run has not been counted yet; sessionCount() fills it on first use.
    int32_t mSessionCount = -1;
    // While this is true, showAbilityGlyphs() answers from the copy below and does not read the
    // file.
    bool mbGlyphCopyValid = false;
    bool mbShowAbilityGlyphs = false;
    bool mbKioskRecord = false;
    bool mbKiosk = false;
    Kiv::Base::WString mKioskText;
};

ProcessState& process()
{
    // Built on the first call, so the state is ready even if something asks for it during static
    // initialisation.
    static ProcessState state;
    return state;
}

std::string filePath()
{
    // A null path becomes an empty string, so the helpers below need a single empty() test before
    // they touch the file.
    const char* path = userIniPathC();
    return path ? path : "";
}

// A section name as the INI layer reads it back: its header is matched
// without trailing blanks, so "environment: " of a build without a back end
// would never be found again (and every access would make a new player).
std::string sectionName(std::string name)
{
    // Blanks go from the end one at a time: "environment: " becomes "environment:". Player
    // sections pass through here too, so reads and writes agree on the name.
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    return name;
}

std::string environment() { return sectionName(environmentSection()); }

std::string baseUrl()
{
    std::string url;
    // The port is fetched because the call fills both, then dropped: sections are told apart by
    // URL and player id, not by port.
    int32_t port = 0;
    getBackendAddress(url, port);
    return url;
}

// Reads and writes of one key; nothing without a file path.
std::string readText(const std::string& section, const char* key, const char* defaultValue)
{
    const std::string path = filePath();
    if (path.empty())
        return defaultValue;
    return Ini::getString(path.c_str(), section.c_str(), key, defaultValue).c_str();
}

void writeText(const std::string& section, const char* key, const std::string& value)
{
    const std::string path = filePath();
    if (!path.empty())
        Ini::putString(path.c_str(), section.c_str(), key, value.c_str());
}

bool readBool(const std::string& section, const char* key, bool defaultValue)
{
    const std::string path = filePath();
    return path.empty() ? defaultValue : Ini::getBool(path.c_str(), section.c_str(), key, defaultValue);
}

// Stored as the text "1" or "0" through writeText, which also supplies the rule for a missing
// path.
void writeBool(const std::string& section, const char* key, bool value) { writeText(section, key, value ? "1" : "0"); }

int64_t readLong(const std::string& section, const char* key, int64_t defaultValue)
{
    const std::string path = filePath();
    return path.empty() ? defaultValue : Ini::getLong(path.c_str(), section.c_str(), key, defaultValue);
}

void writeLong(const std::string& section, const char* key, int64_t value)
{
    const std::string path = filePath();
    if (!path.empty())
        Ini::putInt64(path.c_str(), section.c_str(), key, value);
}

int64_t readInt64(const std::string& section, const char* key, int64_t defaultValue)
{
    const std::string path = filePath();
    return path.empty() ? defaultValue : Ini::getInt64(path.c_str(), section.c_str(), key, defaultValue);
}

float readFloat(const std::string& section, const char* key, float defaultValue)
{
    const std::string path = filePath();
    return path.empty() ? defaultValue : Ini::getFloat(path.c_str(), section.c_str(), key, defaultValue);
}

void writeFloat(const std::string& section, const char* key, float value)
{
    const std::string path = filePath();
    if (!path.empty())
        Ini::putFloat(path.c_str(), section.c_str(), key, value);
}

// The same for the current player's section: defaults, and no write, when
// no player can be had.
std::string playerText(const char* key, const char* defaultValue)
{
    // currentPlayerSection may create the player as a side effect, so even a plain read can write
    // to the file the first time.
    std::string section;
    return currentPlayerSection(section) ? readText(section, key, defaultValue) : std::string(defaultValue);
}

void setPlayerText(const char* key, const std::string& value)
{
    std::string section;
    if (currentPlayerSection(section))
        writeText(section, key, value);
}

bool playerBool(const char* key, bool defaultValue)
{
    std::string section;
    return currentPlayerSection(section) ? readBool(section, key, defaultValue) : defaultValue;
}

void setPlayerBool(const char* key, bool value)
{
    std::string section;
    if (currentPlayerSection(section))
        writeBool(section, key, value);
}

// A 32-bit key; a stored value outside the range is held at its end.
int32_t playerInt(const char* key, int32_t defaultValue)
{
    std::string section;
    if (!currentPlayerSection(section))
        return defaultValue;
    // Clamped while still 64 bits wide: a stored 3000000000 reads as 2147483647, where a plain
    // cast would turn it into a negative number.
    return int32_t(std::clamp<int64_t>(readLong(section, key, defaultValue), INT32_MIN, INT32_MAX));
}

// Takes 64 bits so that setUserInt can store wider values through it; playerInt does the narrowing
// on the way back.
void setPlayerInt(const char* key, int64_t value)
{
    std::string section;
    if (currentPlayerSection(section))
        writeLong(section, key, value);
}

float playerFloat(const char* key, float defaultValue)
{
    std::string section;
    return currentPlayerSection(section) ? readFloat(section, key, defaultValue) : defaultValue;
}

void setPlayerFloat(const char* key, float value)
{
    std::string section;
    if (currentPlayerSection(section))
        writeFloat(section, key, value);
}

// A start-up volume below 1 (or not a number) holds for the whole run.
float volume(float startup, const char* key)
{
    // Written as a negated >= so that NaN takes this branch too, which `startup < 1.0f` would not
    // do. A start-up value of 0.4 wins over a saved 0.9, while 1.0 or more means no override and
    // the saved value counts.
    if (!(startup >= 1.0f))
        return startup;
    return playerFloat(key, kDefaultVolume);
}

// The volume parameters, each looked up once and kept by the sound layer.
enum VolumeParameter { kMusicParameter, kSfxParameter, kVoiceParameter, kVolumeParameterCount };
// Indexed by VolumeParameter, so names and enumerators must keep the same order; a new one needs
// its place in both.
constexpr const char* kGlobalNames[kVolumeParameterCount] = {"PARAM_GLOBAL_MUSIC", "PARAM_GLOBAL_SFX",
                                                             "PARAM_GLOBAL_VO"};

uint16_t volumeParameter(VolumeParameter which) { return Kiv::Sound::keptGlobalParameter(kGlobalNames[which]); }

// Sets a volume parameter when the sound data declares it.
void setGlobalVolume(VolumeParameter which, float value, bool ignoreSeekSpeed)
{
    // Sound data without this parameter gives kNoParameter, and then the call does nothing. The
    // stored preference is not affected, since the callers write it themselves.
    const uint16_t parameter = volumeParameter(which);
    if (parameter != Kiv::Sound::kNoParameter)
        Kiv::Sound::setGlobalParameter(parameter, value, ignoreSeekSpeed);
}

int64_t defaultsVersion()
{
    const char* path = defaultsIniPath();
    // A missing defaults file or key counts as version 0, which still differs from the -1 that
    // defaultsVersionChanged assumes for a player with no stored version.
    return path && *path ? Ini::getLong(path, kDefaultsSection, kRestoreDefaults, 0) : 0;
}

// Strict decimal parsing: an optional minus and then digits, with no blanks, plus sign or trailing
// text. On failure `out` keeps its old value, so callers must look at the result first.
bool parseInteger(const std::string& text, int64_t& out)
{
    // Eighteen characters hold at most 999999999999999999, which fits in 64 bits, so the loop
    // below cannot overflow and needs no check of its own.
    if (text.empty() || text.size() > 18)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and is refused.
    if (i == text.size())
        return false;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // For "-12" the loop starts at index 1, builds 1 and then 12, and the sign is put back
        // after it.
        value = value * 10 + (text[i] - '0');
    }
    out = text[0] == '-' ? -value : value;
    return true;
}

} // namespace

// Structure and identity.

std::string userSettingsPath() { return filePath(); }

// The base URL is part of the name, so one player id has separate settings on each back end.
// Changing this format would cut players off from the sections they already have.
std::string playerSectionName(const std::string& id) { return sectionName(kPlayerPrefix + baseUrl() + "_" + id); }

bool currentPlayerSection(std::string& section)
{
    const std::string envSection = environment();
    // The current player is kept per environment section, so each environment remembers its own.
    std::string id = readText(envSection, "current_player", "");
    if (id.empty()) {
        id = isOffline() ? std::string(Kiv::Base::makeUuid().c_str()) : std::string(kLocalPlayer);
        // Stored at once so the next call finds the same id and section. With no file path the
        // write is dropped, and the next call has to choose an id again.
        writeText(envSection, "current_player", id);
        writeLong(envSection, "version", kFormatVersion);
    }
    section = playerSectionName(id);
    return !id.empty();
}

// Unlike currentPlayerSection this never creates a player; an empty result means none has been
// stored for this environment yet.
std::string currentPlayer() { return readText(environment(), "current_player", ""); }

std::string switchPlayer(const std::string& id)
{
    // An empty id is not a switch: the current player stays, or is created if there is none, and
    // that section's name is returned.
    if (id.empty()) {
        std::string section;
        currentPlayerSection(section);
        return section;
    }
    // The player being left gets the base URL noted in its own section. This must come before
    // current_player changes, and it happens even when the id turns out to be the same.
    const std::string current = currentPlayer();
    if (!current.empty())
        writeText(playerSectionName(current), "environment", baseUrl());
    const std::string section = playerSectionName(id);
    // Switching to the same player stops here, so neither defaults nor saved values are applied a
    // second time.
    if (current == id)
        return section;
    // music_volume serves as the mark of a section that has been set up, because restoreDefaults
    // writes it first. A player without it is treated as new.
    const bool isNew = readText(section, "music_volume", "").empty();
    // Must come before the branches below: the setters they call look up the current player again,
    // and would otherwise write into the section of the player just left.
    writeText(environment(), "current_player", id);
    if (isNew) {
        restoreDefaults();
        clearFirstRun();
    } else {
        applySavedPreferences();
    }
    return section;
}

void setPlayerIdentity(const std::string& multiplayerId, const std::string& platformId, const std::string& authToken,
                       const std::string& linkedPrincipal)
{
    if (multiplayerId.empty())
        return;
    // The switch comes first because it may restore defaults or apply preferences; the identity
    // keys then go into the section it returns, which is the current one from here on.
    const std::string section = switchPlayer(multiplayerId);
    writeText(section, "multiplayer_id", multiplayerId);
    writeText(section, "platform_id", platformId);
    writeText(section, "linked_principal", linkedPrincipal);
    // The token is a session secret: the keychain holds it, never the file
    // or the log.
    if (authToken.empty())
        Kiv::Platform::Keychain::remove(kAuthService, section);
    else
        Kiv::Platform::Keychain::store(kAuthService, section, authToken);
}

// Drops the platform id, the linked principal and the token, but keeps multiplayer_id and the
// current player, so the preferences stay in use after signing out.
void clearPlayerIdentity()
{
    std::string section;
    if (!currentPlayerSection(section))
        return;
    writeText(section, "platform_id", "");
    writeText(section, "linked_principal", "");
    Kiv::Platform::Keychain::remove(kAuthService, section);
}

std::string installationId()
{
    // The key must match the one in setInstallationId letter for letter, or each call would miss
    // the stored id and make a new one.
    const std::string stored = readText(environment(), "instalation_id", "");
    if (!stored.empty())
        return stored;
    Kiv::Base::seedRandom(true);
    const std::string id = Kiv::Base::makeUuid().c_str();
    // Stored before it is returned, so later calls give the same id as long as there is a file
    // path to keep it in.
    setInstallationId(id);
    return id;
}

void setInstallationId(const std::string& id) { writeText(environment(), "instalation_id", id); }

std::string lastUserId() { return readText(environment(), "last_user_id", "local"); }

void setLastUserId(const std::string& id) { writeText(environment(), "last_user_id", id); }

// Life cycle.

int32_t start()
{
    // On a first run the version check is skipped by the short circuit; restoreDefaults stores the
    // version in that case. A new defaults version takes the same path, so it also overwrites the
    // player's changed values and renews first_run_time.
    if (isFirstRun() || defaultsVersionChanged()) {
        restoreDefaults();
        clearFirstRun();
        writeLong(environment(), "first_run_time", Kiv::Base::timeNow());
    } else {
        applySavedPreferences();
    }
    // Asked for last, once the player and settings are in place. This call is also what counts the
    // run.
    return sessionCount();
}

// Goes through the public setters, so each default is stored and takes effect in one step.
// Settings not named here or in the two device functions, such as the dead zone and haptics, keep
// their stored values.
void restoreDefaults()
{
    setMusicVolume(kDefaultVolume, 0.0f);
    setSoundVolume(kDefaultVolume);
    setAutoCamera(0.5f);
    setAimAssist(1.0f);
    setChainDash(true);
    setAimAssistLevel(2);
    applyDeviceGraphicsDefaults();
    applyDeviceGlyphDefaults();
    // Records which version was applied, so the next start does not restore the same defaults over
    // the player's changes.
    setPlayerInt(kRestoreDefaults, defaultsVersion());
}

void applySavedPreferences()
{
    // Reading a value and setting it again looks idle but is the point: the setter reaches the
    // sound layer, event bus, renderer or pads, which know nothing of the file. The fade time of 0
    // asks for no gradual change.
    setMusicVolume(musicVolume(), 0.0f);
    setSoundVolume(soundVolume());
    setAutoCamera(autoCamera());
    setAimAssist(aimAssist());
    setChainDash(chainDash());
    setAimAssistLevel(aimAssistLevel());
    setHapticsCombat(hapticsCombat());
    setHapticsUi(hapticsUi());
    // Read without the clamp, so a saved 0.9 is written back as 0.9 and not cut to 0.8.
    setGameScale(gameScale(false));
    setMinShaderLevel(minShaderLevel());
    setShaderLevel(shaderLevel());
    setFowSmoothing(fowSmoothing());
    setCharacterAo(characterAo());
    setSsao(ssao());
    setScreenSpaceReflections(screenSpaceReflections());
    setSkipHighMipmap(skipHighMipmap());
    // This round trip and the next also normalise the file: a saved rate of 5000 comes back as 0,
    // an unknown scale mode as "dynamic", and both are stored that way.
    setTargetFps(targetFps());
    setScaleMode(scaleModeName(scaleMode()));
    setShowAbilityGlyphs(showAbilityGlyphs());
    setShowHudGlyphs(showHudGlyphs());
    setDeadZone(deadZone());
}

bool defaultsVersionChanged()
{
    const int64_t current = defaultsVersion();
    // The fallback of -1 makes a player with no stored version count as changed, even when the
    // defaults file gives 0.
    const int64_t applied = playerInt(kRestoreDefaults, -1);
    // Asking also records the answer: with 3 in the defaults file and 2 stored, the first call
    // returns true and a second returns false. The caller must act on the first result.
    setPlayerInt(kRestoreDefaults, current);
    return current != applied;
}

// A missing key reads as true, so a fresh file counts as a first run until clearFirstRun writes
// the key.
bool isFirstRun() { return readBool(environment(), "first_run", true); }

void clearFirstRun()
{
    writeFormatVersion();
    writeBool(environment(), "first_run", false);
}

void writeFormatVersion() { writeLong(environment(), "version", kFormatVersion); }

void recordLastRunTime()
{
    writeLong(environment(), "last_run_time", Kiv::Base::timeNow());
    // Comes last, because the write above still needs the path.
    releaseUserIniPathC();
}

int64_t firstRunTime() { return readInt64(environment(), "first_run_time", 0); }

int64_t lastRunTime() { return readInt64(environment(), "last_run_time", 0); }

bool isFirstRunSolvane() { return readBool(environment(), "first_run_solvane", true); }

void clearFirstRunSolvane() { writeBool(environment(), "first_run_solvane", false); }

int32_t sessionCount()
{
    ProcessState& state = process();
    // Later calls return the held number, so the count goes up once per process however often it
    // is asked for.
    if (state.mSessionCount != -1)
        return state.mSessionCount;
    // A count at the top of the range stays there rather than wrapping.
    const int32_t stored = std::max(playerInt("session_count", 0), 0);
    // A stored 41 gives 42 for this run. A negative stored value was raised to 0 above and gives
    // 1.
    const int32_t count = stored == INT32_MAX ? stored : stored + 1;
    setPlayerInt("session_count", count);
    state.mSessionCount = count;
    return count;
}

int32_t sessionAskNotification() { return playerInt("session_ask_notification", 0); }

void markSessionAskNotification() { setPlayerInt("session_ask_notification", sessionCount()); }

// Makes the next sessionCount() count again and the next showAbilityGlyphs() read the file. The
// kiosk values stay as they are.
void forgetProcessState()
{
    ProcessState& state = process();
    state.mSessionCount = -1;
    state.mbGlyphCopyValid = false;
}

// Audio.

float musicVolume() { return volume(StartupSettings::volumeMusic(), "music_volume"); }

void setMusicVolume(float value, float fadeSeconds)
{
    // The music volume goes three ways: the file, the music master with a fade, and the sound
    // data's own parameter if it declares one.
    setPlayerFloat("music_volume", value);
    Kiv::Sound::fadeMusicMasterVolume(value, fadeSeconds);
    setGlobalVolume(kMusicParameter, value, false);
}

float soundVolume() { return volume(StartupSettings::volumeSound(), "sound_volume"); }

void setSoundVolume(float value)
{
    setPlayerFloat("sound_volume", value);
    Kiv::Sound::setMasterVolume(value);
    setGlobalVolume(kSfxParameter, value, true);
}

float voiceOverVolume() { return volume(StartupSettings::volumeVoiceOver(), "voice_over_volume"); }

void setVoiceOverVolume(float value)
{
    setPlayerFloat("voice_over_volume", value);
    setGlobalVolume(kVoiceParameter, value, false);
}

bool monoSound() { return playerBool("mono_sound", false); }
void setMonoSound(bool on) { setPlayerBool("mono_sound", on); }

// Controls.

float deadZone() { return playerFloat("dead_zone", 0.1f); }

void setDeadZone(float value)
{
    // Held between 0 and 1 before storing. applyDeadZone reads the stored value back, so the write
    // has to come first.
    setPlayerFloat("dead_zone", std::clamp(value, 0.0f, 1.0f));
    applyDeadZone();
}

void applyDeadZone()
{
    // Sets all eight slots whether or not a pad is connected. Each gets the dead zone for both
    // sticks and 95% of it as the threshold of axes 0 to 3.
    for (uint32_t slot = 0; slot < kPadSlots; ++slot) {
        Kiv::Input::setStickDeadZone(0, slot, deadZone());
        Kiv::Input::setStickDeadZone(1, slot, deadZone());
        for (uint32_t axis : {2u, 3u, 0u, 1u})
            Kiv::Input::setAxisThreshold(axis, slot, kAxisShare * deadZone());
    }
}

// The pair is a low and a high bound. With the default dead zone of 0.1 it is 0.095 and 0.95; only
// the first follows the setting.
std::pair<float, float> triggerThreshold() { return {kAxisShare * deadZone(), kAxisShare}; }

int32_t aimAssistLevel() { return playerInt("_default_aim_assist_level", 2); }

void setAimAssistLevel(int32_t level)
{
    setPlayerInt("_default_aim_assist_level", level);
    // Published after the write, so a listener that reads the setting back finds the new level.
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(kAimAssistLevelChangedEvent), level);
}

float aimAssist() { return playerFloat("aim_assist", 1.0f); }
void setAimAssist(float value) { setPlayerFloat("aim_assist", value); }
float autoCamera() { return playerFloat("auto_camera", 0.5f); }
void setAutoCamera(float value) { setPlayerFloat("auto_camera", value); }

bool chainDash() { return playerBool("chain_dash", true); }

void setChainDash(bool on)
{
    setPlayerBool("chain_dash", on);
    // Same order as for the aim assist level: stored first, then announced.
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(kChainDashChangedEvent), on);
}

bool dashToCursor() { return playerBool("dash_to_cursor", false); }
void setDashToCursor(bool on) { setPlayerBool("dash_to_cursor", on); }
bool fireAtCursor() { return playerBool("fire_at_cursor", true); }
void setFireAtCursor(bool on) { setPlayerBool("fire_at_cursor", on); }
bool hiVizCursor() { return playerBool("hi_viz_cursor", false); }
void setHiVizCursor(bool on) { setPlayerBool("hi_viz_cursor", on); }
bool mouseLock() { return playerBool("mouselock", true); }
void setMouseLock(bool on) { setPlayerBool("mouselock", on); }

int32_t touchControlLayout() { return playerInt("touchControlLayout", 0); }
void setTouchControlLayout(int32_t layout) { setPlayerInt("touchControlLayout", layout); }

std::pair<float, float> touchControlPosition(const char* name)
{
    char x[256];
    char y[256];
    // These key patterns must stay identical to those in setTouchControlPosition. A control named
    // "fire" uses touchControlPosition_fire_x and touchControlPosition_fire_y, and one never moved
    // reads as 0, 0.
    std::snprintf(x, sizeof x, "touchControlPosition_%s_x", name ? name : "");
    std::snprintf(y, sizeof y, "touchControlPosition_%s_y", name ? name : "");
    return {playerFloat(x, 0.0f), playerFloat(y, 0.0f)};
}

void setTouchControlPosition(const char* name, std::pair<float, float> position)
{
    char x[256];
    char y[256];
    std::snprintf(x, sizeof x, "touchControlPosition_%s_x", name ? name : "");
    std::snprintf(y, sizeof y, "touchControlPosition_%s_y", name ? name : "");
    setPlayerFloat(x, position.first);
    setPlayerFloat(y, position.second);
}

// The caller's key goes into the player's section unchanged, beside the named settings, so it must
// not reuse one of their names by accident.
int32_t getInt(const char* key, int32_t defaultValue) { return key ? playerInt(key, defaultValue) : defaultValue; }

void setInt(const char* key, int32_t value)
{
    if (key)
        setPlayerInt(key, value);
}

// HUD and feedback.

bool showAbilityGlyphs()
{
    const ProcessState& state = process();
    return state.mbGlyphCopyValid ? state.mbShowAbilityGlyphs : playerBool("show_ability_glyphs", false);
}

void setShowAbilityGlyphs(bool on)
{
    ProcessState& state = process();
    // The copy is refreshed together with the file, so reads after this call skip the INI lookup
    // and still match what was stored.
    state.mbShowAbilityGlyphs = on;
    state.mbGlyphCopyValid = true;
    setPlayerBool("show_ability_glyphs", on);
}

bool showHudGlyphs() { return playerBool("show_hud_glyphs", true); }
void setShowHudGlyphs(bool on) { setPlayerBool("show_hud_glyphs", on); }
bool showRunCode() { return playerBool("show_run_code", true); }
void setShowRunCode(bool on) { setPlayerBool("show_run_code", on); }
bool showHudTimer() { return playerBool("show_hud_timer", false); }
void setShowHudTimer(bool on) { setPlayerBool("show_hud_timer", on); }
bool showDamageNumbers() { return playerBool("show_damage_numbers", true); }
void setShowDamageNumbers(bool on) { setPlayerBool("show_damage_numbers", on); }
bool screenShake() { return playerBool("screen_shake", false); }
void setScreenShake(bool on) { setPlayerBool("screen_shake", on); }
bool hapticsUi() { return playerBool("haptics_ui", true); }
void setHapticsUi(bool on) { setPlayerBool("haptics_ui", on); }
bool hapticsCombat() { return playerBool("haptics_combat", true); }
void setHapticsCombat(bool on) { setPlayerBool("haptics_combat", on); }

// Account, language and bookkeeping.

int32_t playerLanguage()
{
    const std::string text = playerText("player_language", "");
    if (text.empty())
        return -1;
    // The text may be an index or a language code. A number outside the language table gives -1,
    // the same answer as no choice at all; text that is not a number is looked up as a code.
    int64_t index = 0;
    if (parseInteger(text, index))
        return index >= 0 && index < Kiv::Base::kLanguageCount ? int32_t(index) : -1;
    return Kiv::Base::languageFromCodes(text.c_str());
}

// Stores the code and not the index, so the saved choice does not depend on the order of the
// language table.
void setPlayerLanguage(int32_t index) { setPlayerText("player_language", Kiv::Base::languageCode(index)); }

bool crossPlatformEnabled() { return playerBool("cross_platform_enabled", true); }
void setCrossPlatformEnabled(bool on) { setPlayerBool("cross_platform_enabled", on); }
int32_t multiplayerMatchesFinished() { return playerInt("num_multiplayer_matches_finished", 0); }
void setMultiplayerMatchesFinished(int32_t count) { setPlayerInt("num_multiplayer_matches_finished", count); }
int32_t activeSlot() { return playerInt("active_slot", -1); }
void setActiveSlot(int32_t slot) { setPlayerInt("active_slot", slot); }

void storedPin(std::string& text, int64_t& timeSeconds)
{
    std::string section;
    if (!currentPlayerSection(section)) {
        // Both outputs are overwritten on this path too, so a caller never sees its old values.
        text.clear();
        timeSeconds = 0;
        return;
    }
    text = readText(section, "pin_ip", "");
    timeSeconds = readInt64(section, "pin_ip_ts", 0);
}

void setStoredPin(const char* text, int64_t timeSeconds)
{
    std::string section;
    if (!currentPlayerSection(section))
        return;
    writeText(section, "pin_ip", text ? text : "");
    writeLong(section, "pin_ip_ts", timeSeconds);
}

int32_t maxChangeItem() { return playerInt("max_change_item", 0); }
void setMaxChangeItem(int32_t item) { setPlayerInt("max_change_item", item); }

std::set<std::string> unreadItems()
{
    // Going through a set drops duplicates and sorts the names.
    const std::vector<std::string> items = splitCommaList(playerText("unread_items", ""));
    return std::set<std::string>(items.begin(), items.end());
}

void setUnreadItems(const std::set<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) {
        // A comma goes in front of every item but the first, so {"a", "b"} becomes "a,b" and an
        // empty set an empty text. An item must not contain a comma itself, or it would come back
        // as two.
        if (!text.empty())
            text += ',';
        text += item;
    }
    setPlayerText("unread_items", text);
}

int32_t lastShownLoadingTip() { return playerInt("last_shown_loading_tip", -1); }
void setLastShownLoadingTip(int32_t tip) { setPlayerInt("last_shown_loading_tip", tip); }

std::string userText(const char* key) { return key && *key ? playerText(key, "") : std::string(); }

void setUserText(const char* key, const std::string& value)
{
    if (key && *key)
        setPlayerText(key, value);
}

int64_t userInt(const char* key, int64_t defaultValue)
{
    int64_t value = 0;
    // Reads text and parses it here, so an absent, malformed or longer than 18-character value
    // gives the default instead of a partly read number.
    return parseInteger(userText(key), value) ? value : defaultValue;
}

void setUserInt(const char* key, int64_t value)
{
    if (key && *key)
        setPlayerInt(key, value);
}

// Graphics and display.

namespace {

constexpr float kDefaultGameScale = 0.7f;
constexpr float kMinGameScale = 0.3f;
constexpr float kMaxGameScale = 0.8f;
constexpr int32_t kMaxShaderLevel = 2;
constexpr int32_t kMaxTargetFps = 1000;
// The forward pass's selector values: its primary (high) program or its
// secondary (low) one.
constexpr uint32_t kForwardHigh = 0;
constexpr uint32_t kForwardLow = 1;
constexpr char kForwardHighName[] = "forward_high";
constexpr uint32_t kScaleModeNameSize = 32;
constexpr float kBrightnessScale = 0.5f;
constexpr float kBrightnessOffset = 0.25f;

constexpr const char* kScaleModeNames[kScaleModeCount] = {"dynamic",    "fixed_320",  "fixed_480",
                                                          "fixed_540",  "fixed_720",  "fixed_900",
                                                          "fixed_1080", "fixed_1440", "fixed_4k"};

void selectForwardProgram(uint32_t selector)
{
    // With no forward pass registered there is nothing to select, and the call has no effect.
    if (Kiv::Rasterizer::RenderPass* forward = Kiv::Rasterizer::getRenderPass(Kiv::Rasterizer::kRenderPassForward))
        forward->setSelector(selector);
}

// The values a device section may set, with their start values.
struct GraphicsDefaults {
    // These start values are what gets applied when no section names the device.
    float mGameScale = kDefaultGameScale;
    int32_t mShaderLevel = 0;
    int32_t mMinShaderLevel = 0;
    int32_t mTargetFps = 0;
    bool mbFowSmoothing = true;
    bool mbCharacterAo = true;
    bool mbSsao = true;
    bool mbScreenSpaceReflections = true;
    bool mbSkipHighMipmap = false;
    bool mbShadowing = true;
    bool mbDynamicShadows = true;
    std::string mScaleMode = kScaleModeNames[0];
};

int32_t clampedInt(const char* path, const char* section, const char* key, int32_t value)
{
    // Held at the ends of the 32-bit range, as playerInt does for the player's keys.
    return int32_t(std::clamp<int64_t>(Ini::getLong(path, section, key, value), INT32_MIN, INT32_MAX));
}

// The sections of the defaults file that name the device, in file order.
std::vector<std::string> deviceSections(const char* path, const char* hardwareId)
{
    // File order matters to both callers: they apply the sections one after another, so a later
    // one overrides an earlier one.
    std::vector<std::string> sections;
    findDefaultsSectionsIn(path, hardwareId, sections);
    return sections;
}

} // namespace

float gameScale(bool clampToRange)
{
    const float startup = StartupSettings::gameScale();
    // A start-up scale below 1, or NaN, is returned as it is, even when the caller asked for the
    // clamp. The range of 0.3 to 0.8 applies to the saved scale alone.
    if (!(startup >= 1.0f))
        return startup;
    const float scale = playerFloat("graphics_game_scale", kDefaultGameScale);
    return clampToRange ? std::clamp(scale, kMinGameScale, kMaxGameScale) : scale;
}

void setGameScale(float scale) { setPlayerFloat("graphics_game_scale", scale); }
float internalRenderRate() { return playerFloat("graphics_internal_render_rate", 1.0f); }
void setInternalRenderRate(float rate) { setPlayerFloat("graphics_internal_render_rate", rate); }

int32_t targetFps()
{
    // Read through userInt, so text that is not a number also ends up as 0, like a rate outside 0
    // to 1000.
    const int64_t rate = userInt("graphics_target_fps", 0);
    return rate >= 0 && rate <= kMaxTargetFps ? int32_t(rate) : 0;
}

void setTargetFps(int32_t fps) { setPlayerInt("graphics_target_fps", fps); }

// An index past the end gives the first name, "dynamic", so the result is never null.
const char* scaleModeName(uint32_t index) { return kScaleModeNames[index < kScaleModeCount ? index : 0]; }

uint32_t scaleMode()
{
    // Stored by name, so the file does not depend on the order of the table. A name not in the
    // table falls through to 0, "dynamic".
    const std::string name = playerText("graphics_scale_mode", kScaleModeNames[0]);
    for (uint32_t index = 0; index < kScaleModeCount; ++index) {
        if (name == kScaleModeNames[index])
            return index;
    }
    return 0;
}

void setScaleMode(const char* name) { setPlayerText("graphics_scale_mode", name ? name : ""); }

int32_t shaderLevel() { return playerInt("graphics_shader_lod", 0); }

void setShaderLevel(int32_t level)
{
    // The upper limit is applied first and the stored minimum last, so the minimum wins. Level 5
    // with minimum 0 becomes 2; level 0 with minimum 1 becomes 1.
    level = std::max(minShaderLevel(), std::min(level, kMaxShaderLevel));
    setPlayerInt("graphics_shader_lod", level);
    // Once the high programs are withdrawn, shaders read since have none:
    // selecting them would leave those shaders undrawn.
    const uint32_t highName = Kiv::Base::hashFnv1a(kForwardHighName);
    const bool highKnown = Kiv::Rasterizer::findPassIndex(&highName, 1) != Kiv::Rasterizer::kNoPassIndex;
    // Level 0 wants the high program but settles for the low one when the name is gone, and level
    // 1 takes the low one. Level 2 leaves the selector as it was.
    if (level == 0)
        selectForwardProgram(highKnown ? kForwardHigh : kForwardLow);
    else if (level == 1)
        selectForwardProgram(kForwardLow);
}

int32_t minShaderLevel() { return playerInt("graphics_min_shader_lod", 0); }

void setMinShaderLevel(int32_t level)
{
    // All levels are stored, but only level 1 goes on to withdraw the high program. Nothing here
    // registers the name again, so going back to 0 later does not restore it; setShaderLevel
    // checks for that.
    setPlayerInt("graphics_min_shader_lod", level);
    if (level != 1)
        return;
    // Shaders read from now on carry no high forward program; the pass
    // draws with the low one.
    Kiv::Rasterizer::unregisterPassName(kForwardHighName);
    selectForwardProgram(kForwardLow);
}

bool fowSmoothing() { return playerBool("graphics_fow_smoothing", true); }
void setFowSmoothing(bool on) { setPlayerBool("graphics_fow_smoothing", on); }
bool characterAo() { return playerBool("graphics_character_ao", true); }
void setCharacterAo(bool on) { setPlayerBool("graphics_character_ao", on); }
bool ssao() { return playerBool("graphics_ssao", true); }
void setSsao(bool on) { setPlayerBool("graphics_ssao", on); }
bool screenSpaceReflections() { return playerBool("graphics_ssreflections", true); }
void setScreenSpaceReflections(bool on) { setPlayerBool("graphics_ssreflections", on); }
bool skipHighMipmap() { return playerBool("graphics_skip_high_mipmap", false); }
void setSkipHighMipmap(bool on)
{
    setPlayerBool("graphics_skip_high_mipmap", on);
    // The rasteriser keeps its own switch, so storing the preference alone would not change which
    // mipmaps it loads.
    Kiv::Rasterizer::setSkipHighMipmaps(on ? 1 : 0);
}
bool shadowing() { return playerBool("graphics_shadowing", true); }
void setShadowing(bool on) { setPlayerBool("graphics_shadowing", on); }
void setDynamicShadows(bool on) { setPlayerBool("graphics_dynamic_shadows", on); }
void setCinematicMode(bool on) { setPlayerBool("graphics_cinematic_mode", on); }

bool gameResolution(int32_t& width, int32_t& height)
{
    const std::string text = playerText("game_resolution", "");
    int w = 0, h = 0;
    // "1280x720" reads two numbers. "1280x" reads one, so width changes and height does not, yet
    // the result is false: callers must use the outputs only on true.
    const int read = std::sscanf(text.c_str(), "%dx%d", &w, &h);
    if (read >= 1)
        width = w;
    if (read >= 2)
        height = h;
    // A size of nothing would leave the window unusable.
    return read == 2 && w > 0 && h > 0;
}

void setGameResolution(int32_t width, int32_t height)
{
    // Two 32-bit numbers of up to 11 characters each, the "x" and the terminator need 24, so 32 is
    // enough.
    char text[32];
    std::snprintf(text, sizeof text, "%dx%d", int(width), int(height));
    setPlayerText("game_resolution", text);
}

// The start-up value is only the fallback; once the player has a stored choice, that one wins.
bool fullscreen() { return playerBool("fullscreen", StartupSettings::fullscreen()); }
void setFullscreen(bool on) { setPlayerBool("fullscreen", on); }

float brightness() { return playerFloat("brightness", 0.5f); }

void setBrightness(bool apply, float value)
{
    // NaN is stored as 0.
    setPlayerFloat("brightness", value > 0.0f ? std::min(value, 1.0f) : 0.0f);
    // Without `apply` the value is stored for later and the picture stays as it is.
    if (!apply)
        return;
    auto* overlay =
        dynamic_cast<Kiv::Composite::BrightnessNode*>(Kiv::Composite::findNodeByName(Kiv::Composite::BrightnessNode::kName));
    // The cast gives null both when no node has that name and when the node is of another type;
    // the stored value then stands on its own.
    if (overlay)
        overlay->setBrightness(kBrightnessOffset + kBrightnessScale * value);
}

BrightnessLevel brightnessNodeLevel()
{
    // Maps a setting of 0 to 1 onto 0.25 to 0.75. The default of 0.5 gives 0.25 + 0.5 * 0.5 = 0.5,
    // the middle.
    return {kBrightnessOffset + kBrightnessScale * brightness(), kBrightnessScale, kBrightnessOffset};
}

void applyDeviceGraphicsDefaultsFrom(const char* defaultsPath, const char* hardwareId)
{
    GraphicsDefaults d;
    for (const std::string& name : deviceSections(defaultsPath, hardwareId)) {
        const char* section = name.c_str();
        // Each read passes the value so far as its default, so a section changes only the keys it
        // contains. If the first sets a scale of 0.6 and the second only a target of 60, the
        // result is 0.6 and 60.
        d.mGameScale = Ini::getFloat(defaultsPath, section, "graphics_game_scale", d.mGameScale);
        d.mShaderLevel = clampedInt(defaultsPath, section, "graphics_shader_lod", d.mShaderLevel);
        d.mMinShaderLevel = clampedInt(defaultsPath, section, "graphics_min_shader_lod", d.mMinShaderLevel);
        d.mTargetFps = clampedInt(defaultsPath, section, "graphics_target_fps", d.mTargetFps);
        d.mbFowSmoothing = Ini::getBool(defaultsPath, section, "graphics_fow_smoothing", d.mbFowSmoothing);
        d.mbCharacterAo = Ini::getBool(defaultsPath, section, "graphics_character_ao", d.mbCharacterAo);
        d.mbSsao = Ini::getBool(defaultsPath, section, "graphics_ssao", d.mbSsao);
        d.mbScreenSpaceReflections =
            Ini::getBool(defaultsPath, section, "graphics_ssreflections", d.mbScreenSpaceReflections);
        d.mbSkipHighMipmap = Ini::getBool(defaultsPath, section, "graphics_skip_high_mipmap", d.mbSkipHighMipmap);
        d.mbShadowing = Ini::getBool(defaultsPath, section, "graphics_shadowing", d.mbShadowing);
        d.mbDynamicShadows = Ini::getBool(defaultsPath, section, "graphics_dynamic_shadows", d.mbDynamicShadows);
        char mode[kScaleModeNameSize];
        Ini::getStringInto(defaultsPath, section, "graphics_scale_mode", mode, int32_t(sizeof mode),
                           d.mScaleMode.c_str());
        // Makes sure the buffer ends in a terminator before it is turned into a string, even if
        // the name filled it.
        mode[sizeof mode - 1] = '\0';
        d.mScaleMode = mode;
    }
    setGameScale(d.mGameScale);
    // Before the shader level, because setShaderLevel clamps against the stored minimum. With
    // level 0 and minimum 1 this order stores 1; the other way round the level would be held
    // against the previous minimum.
    setMinShaderLevel(d.mMinShaderLevel);
    setShaderLevel(d.mShaderLevel);
    setFowSmoothing(d.mbFowSmoothing);
    setCharacterAo(d.mbCharacterAo);
    setSsao(d.mbSsao);
    setScreenSpaceReflections(d.mbScreenSpaceReflections);
    setSkipHighMipmap(d.mbSkipHighMipmap);
    setShadowing(d.mbShadowing);
    setDynamicShadows(d.mbDynamicShadows);
    setTargetFps(d.mTargetFps);
    setScaleMode(d.mScaleMode.c_str());
}

void applyDeviceGlyphDefaultsFrom(const char* defaultsPath, const char* hardwareId)
{
    bool ability = false;
    bool hud = true;
    for (const std::string& name : deviceSections(defaultsPath, hardwareId)) {
        // Works like the graphics values: later sections win, and a missing key keeps the result
        // so far.
        ability = Ini::getBool(defaultsPath, name.c_str(), "show_ability_glyphs", ability);
        hud = Ini::getBool(defaultsPath, name.c_str(), "show_hud_glyphs", hud);
    }
    // Through the setter, so the process copy changes along with the file.
    setShowAbilityGlyphs(ability);
    setShowHudGlyphs(hud);
}

void applyDeviceGraphicsDefaults() { applyDeviceGraphicsDefaultsFrom(defaultsIniPath(), hardwareIdName()); }
void applyDeviceGlyphDefaults() { applyDeviceGlyphDefaultsFrom(defaultsIniPath(), hardwareIdName()); }

void initDisplayConfig(DisplayConfig& config)
{
    // Starts from a fresh value, so nothing the caller left in the struct survives.
    // loadDisplayConfig does not do this and leaves the fields it does not name alone.
    config = DisplayConfig();
    config.title = kProductTitle;
    config.windowStyle = 1;
    config.width = 1280;
    config.height = 720;
    config.scale = 1.0f;
}

void loadDisplayConfig(DisplayConfig& config)
{
    const Resolution resolution = StartupSettings::resolution();
    config.title = kProductTitle;
    config.windowStyle = 1;
    // Raised to 0 before the conversion to unsigned, where -1 would become 4294967295.
    config.width = uint32_t(std::max(resolution.mWidth, 0));
    config.height = uint32_t(std::max(resolution.mHeight, 0));
    config.designWidth = 2424;
    config.designHeight = 1200;
    config.displayFlag = 1;
    config.marginLeft = config.marginTop = config.marginRight = config.marginBottom = 0;
    config.scale = StartupSettings::appScale();
    // Comes from the player's section, so the player must already be settled when this is called.
    config.fullscreen = fullscreen();
}

std::string startupLanguage(const char* systemLanguage)
{
    std::string language;
    // The sources are tried in order of rank: the command line, the start-up settings file, then
    // the system language. Each later one is used only while the text is still empty.
    if (const char* argument = Kiv::Base::gDeviceInfo.getArgumentValue("--language"))
        language = argument;
    // Loaded before path() is asked for, and also when the argument has already decided the
    // language.
    StartupSettings::load(false);
    const std::string& path = StartupSettings::path();
    if (language.empty() && !path.empty())
        language = Ini::getString(path.c_str(), "Settings", "language", "").c_str();
    if (language.empty() && systemLanguage)
        language = systemLanguage;
    // rfind with position 0 is a prefix test, so "id-ID" and "vi-VN" turn into "en" as well as the
    // bare codes. It comes after all the sources, so it holds for the argument too. With no source
    // the result is empty.
    if (language.rfind("id", 0) == 0 || language.rfind("vi", 0) == 0)
        language = "en";
    return language;
}

// The kiosk record.

void initKiosk()
{
    process().mbKioskRecord = true;
    refreshKiosk();
}

void refreshKiosk()
{
    ProcessState& state = process();
    state.mKioskText = Kiv::Base::getLocalizedText(kKioskTextId).copy();
    // Either the start-up setting or the argument is enough to turn kiosk mode on.
    state.mbKiosk = StartupSettings::kiosk() || Kiv::Base::gDeviceInfo.hasArgument("--kiosk");
}

bool isKioskMode()
{
    // Both getters refresh before answering, so the flag follows the start-up settings and the
    // text is looked up anew at each call; neither depends on initKiosk having run.
    refreshKiosk();
    return process().mbKiosk;
}

Kiv::Base::WString kioskText()
{
    refreshKiosk();
    return process().mKioskText;
}

void releaseKiosk()
{
    refreshKiosk();
    ProcessState& state = process();
    state.mbKioskRecord = false;
    state.mbKiosk = false;
    state.mKioskText = Kiv::Base::WString();
}

} // namespace Kiv::Solvane::ClientSettings
