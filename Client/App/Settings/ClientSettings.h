#pragma once
// The client's preference store over "User.ini" (the boot configuration's
// userIniPath). There is no copy in memory: every getter reads the file and
// every setter rewrites it at once. The file holds one environment section,
// "environment: " and the back end's base URL (current player, first-run
// and session bookkeeping, installation id), and one section per player,
// "player: ", the base URL, "_" and the player id. A missing file or key
// reads as the getter's default; a failed write is dropped. With an empty
// path ("--userdata" naming no file) every read gives its default and every
// write does nothing.
//
// Setters of the volumes, the dead zone, the aim-assist level and chain dash
// also reach the sound layer, the input layer and the client event bus. The
// auth token of a signed-in player goes to the keychain, never to the file.
//
// One thread at a time: the client main object's initialisation and
// shutdown, otherwise the frame thread.
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace Kiv::Solvane {
struct DisplayConfig;
}

namespace Kiv::Solvane::ClientSettings {

// The keychain service of the players' auth tokens; the account is the
// player's section name.
inline constexpr char kAuthService[] = "solvane.auth";
// The window title.
inline constexpr char kProductTitle[] = "Ashveil";
// The default player's id.
inline constexpr char kLocalPlayer[] = "local.player";
// Client events published by the setters, with the new value.
inline constexpr char kAimAssistLevelChangedEvent[] = "onAimAssistLevelPreferenceChanged"; // int32_t level
inline constexpr char kChainDashChangedEvent[] = "onChainDashPreferenceChanged";           // bool flag
// The kiosk text's id in the text tables.
inline constexpr uint32_t kKioskTextId = 0xaaf919f9;

// Structure and identity.
std::string userSettingsPath();
std::string playerSectionName(const std::string& id);
// The current player's section, made when none is stored (a fresh UUID
// without a back end, drawn apart from the C library's sequence, else
// "local.player", with "version" 2); false only when no id could be had.
bool currentPlayerSection(std::string& section);
// "current_player" as stored, empty when none; makes nothing.
std::string currentPlayer();
// Makes the id current and answers its section: the player left gets
// "environment"; a player new on this device gets the defaults, a known one
// its saved preferences applied. The current id changes nothing else; an
// empty id changes nothing.
std::string switchPlayer(const std::string& id);
// Nothing for an empty multiplayer id; otherwise switches to that player and
// stores the identity, the token in the keychain.
void setPlayerIdentity(const std::string& multiplayerId, const std::string& platformId, const std::string& authToken,
                       const std::string& linkedPrincipal);
// Empties "platform_id" and "linked_principal" and removes the token.
void clearPlayerIdentity();
// "instalation_id", made (a UUID after a forced reseed) when empty.
std::string installationId();
void setInstallationId(const std::string& id);
// "last_user_id", "local" by default.
std::string lastUserId();
void setLastUserId(const std::string& id);

// Life cycle. start runs once from the client main object's initialisation:
// on the first run or a changed defaults version the defaults are restored
// and the first run cleared, otherwise the saved preferences applied;
// answers the session count.
int32_t start();
void restoreDefaults();
void applySavedPreferences();
// Stores "Defaults.ini" [Common] "restore_defaults" as the player's and
// answers whether it differed.
bool defaultsVersionChanged();
bool isFirstRun();
void clearFirstRun();
void writeFormatVersion();
// "last_run_time" = now; the kept user settings path is resolved again.
void recordLastRunTime();
int64_t firstRunTime();
int64_t lastRunTime();
bool isFirstRunSolvane();
void clearFirstRunSolvane();
// "session_count" + 1, stored and kept on the first call of the process;
// the kept value after.
int32_t sessionCount();
int32_t sessionAskNotification();
void markSessionAskNotification();
// Forgets the kept session count and ability-glyph copy, as a new process
// would (a second run of the game in one process).
void forgetProcessState();

// Audio. The volume getters answer the start-up volume while it is below 1.
float musicVolume();
void setMusicVolume(float volume, float fadeSeconds);
float soundVolume();
void setSoundVolume(float volume);
float voiceOverVolume();
void setVoiceOverVolume(float volume);
bool monoSound();
void setMonoSound(bool on);

// Controls.
float deadZone();
// Stored clamped to 0..1, then applied.
void setDeadZone(float value);
// Every pad slot in turn: both sticks at the stored dead zone, then the
// analog inputs 2, 3, 0 and 1 at 0.95 x it, the setting read afresh for each.
void applyDeadZone();
// {0.95 x deadZone, 0.95}.
std::pair<float, float> triggerThreshold();
int32_t aimAssistLevel();
void setAimAssistLevel(int32_t level);
float aimAssist();
void setAimAssist(float value);
float autoCamera();
void setAutoCamera(float value);
bool chainDash();
void setChainDash(bool on);
bool dashToCursor();
void setDashToCursor(bool on);
bool fireAtCursor();
void setFireAtCursor(bool on);
bool hiVizCursor();
void setHiVizCursor(bool on);
bool mouseLock();
void setMouseLock(bool on);
// The touch sticks' layout ("touchControlLayout"): 1 puts the move stick
// nearer the corner; 0 when absent.
int32_t touchControlLayout();
void setTouchControlLayout(int32_t layout);
// "touchControlPosition_<name>_x" and "_y", 0 each when absent.
std::pair<float, float> touchControlPosition(const char* name);
void setTouchControlPosition(const char* name, std::pair<float, float> position);
// A 32-bit key the caller names (the input map's bindings).
int32_t getInt(const char* key, int32_t defaultValue);
void setInt(const char* key, int32_t value);

// HUD and feedback. showAbilityGlyphs answers its kept copy once set.
bool showAbilityGlyphs();
void setShowAbilityGlyphs(bool on);
bool showHudGlyphs();
void setShowHudGlyphs(bool on);
bool showRunCode();
void setShowRunCode(bool on);
bool showHudTimer();
void setShowHudTimer(bool on);
bool showDamageNumbers();
void setShowDamageNumbers(bool on);
bool screenShake();
void setScreenShake(bool on);
bool hapticsUi();
void setHapticsUi(bool on);
bool hapticsCombat();
void setHapticsCombat(bool on);

// Account, language and bookkeeping.
// The stored code's language index ("pt-BR" gives 10, an unknown code 1);
// a stored number 0..15 is the index itself; -1 when empty or another
// number.
int32_t playerLanguage();
// Stores the index's code, "en" outside 0..15.
void setPlayerLanguage(int32_t index);
bool crossPlatformEnabled();
void setCrossPlatformEnabled(bool on);
int32_t multiplayerMatchesFinished();
void setMultiplayerMatchesFinished(int32_t count);
int32_t activeSlot();
void setActiveSlot(int32_t slot);
// A match join code and the calendar time it was stored; empty text and 0
// clear it.
void storedPin(std::string& text, int64_t& timeSeconds);
void setStoredPin(const char* text, int64_t timeSeconds);
int32_t maxChangeItem();
void setMaxChangeItem(int32_t item);
// "unread_items": comma-separated, blanks trimmed, empty pieces dropped.
std::set<std::string> unreadItems();
void setUnreadItems(const std::set<std::string>& items);
int32_t lastShownLoadingTip();
void setLastShownLoadingTip(int32_t tip);

// Any key of the current player's section as text (empty when absent) or as
// a 64-bit integer.
std::string userText(const char* key);
void setUserText(const char* key, const std::string& value);
int64_t userInt(const char* key, int64_t defaultValue);
void setUserInt(const char* key, int64_t value);

// Graphics and display. Most keys only store; the shader levels also set
// the renderer's forward program and brightness the overlay node.
// "graphics_game_scale": the start-up game scale while it is below 1 (the
// file unread), else the stored one (0.7), held at 0.3..0.8 when asked.
float gameScale(bool clampToRange);
void setGameScale(float scale);
float internalRenderRate();
void setInternalRenderRate(float rate);
// "graphics_target_fps"; 0 (the display's rate) when missing or not
// 0..1000. Taken once at start-up.
int32_t targetFps();
void setTargetFps(int32_t fps);
// The render scale modes, by index: "dynamic" (0, also any unknown text),
// "fixed_320" .. "fixed_4k" (1..8).
constexpr uint32_t kScaleModeCount = 9;
const char* scaleModeName(uint32_t index);
uint32_t scaleMode();
// Stored as given (null as empty text).
void setScaleMode(const char* name);
// Stored between the minimum and 2; 0 then draws with the forward pass's
// high program, 1 with its low one, 2 leaves the pass as it is.
int32_t shaderLevel();
void setShaderLevel(int32_t level);
int32_t minShaderLevel();
// Stored as given; 1 also withdraws the high forward programs for the rest
// of the process (shaders loaded later have none) and selects the low one.
void setMinShaderLevel(int32_t level);
bool fowSmoothing();
void setFowSmoothing(bool on);
bool characterAo();
void setCharacterAo(bool on);
bool ssao();
void setSsao(bool on);
bool screenSpaceReflections();
void setScreenSpaceReflections(bool on);
bool skipHighMipmap();
void setSkipHighMipmap(bool on);
bool shadowing();
void setShadowing(bool on);
void setDynamicShadows(bool on);
void setCinematicMode(bool on);
// "game_resolution" as "WxH"; false (the outputs as far as read) unless both
// numbers read and are above 0.
bool gameResolution(int32_t& width, int32_t& height);
void setGameResolution(int32_t width, int32_t height);
// Default: the start-up setting.
bool fullscreen();
void setFullscreen(bool on);
// Stored held at 0..1; with apply the "brightness-node" overlay, when there
// is one, takes 0.25 + 0.5 x value (the value as given).
float brightness();
void setBrightness(bool apply, float value);
// {overlay level, scale, offset} of the stored brightness.
struct BrightnessLevel {
    float mLevel;
    float mScale;
    float mOffset;
};
BrightnessLevel brightnessNodeLevel();
// The start values, overridden key by key by every section of
// "Defaults.ini" that names this device, in file order, then stored.
void applyDeviceGraphicsDefaults();
void applyDeviceGlyphDefaults();
// The same over a named defaults file and hardware id.
void applyDeviceGraphicsDefaultsFrom(const char* defaultsPath, const char* hardwareId);
void applyDeviceGlyphDefaultsFrom(const char* defaultsPath, const char* hardwareId);
// The record before the start-up settings (1280 x 720, windowed, no design
// size), and as the view opens with them (the start-up resolution and
// application scale, design 2424 x 1200, the stored full screen).
void initDisplayConfig(DisplayConfig& config);
void loadDisplayConfig(DisplayConfig& config);
// "--language", [Settings] "language" of the start-up settings, else the
// system language, as a code; Indonesian and Vietnamese become English.
std::string startupLanguage(const char* systemLanguage);

// The kiosk record, from the client main object's initialisation to its
// shutdown: the flag of the start-up settings' [Debug] "kiosk" (or the
// host's "--kiosk") and the kiosk text, looked up again on every query.
void initKiosk();
void refreshKiosk();
bool isKioskMode();
Kiv::Base::WString kioskText();
void releaseKiosk();

} // namespace Kiv::Solvane::ClientSettings
