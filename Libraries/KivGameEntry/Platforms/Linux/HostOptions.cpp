/*
 * Turns the program's arguments into a HostOptions in one left-to-right pass, and holds the usage
 * text that describes them. Each argument is first matched against two flag tables: one says which
 * flags take a value, the other which ones may be given only once. The value is then fetched and
 * handed to the branch for its flag, which checks and stores it. The first problem ends the pass
 * with a message in error. Rules that span several flags are settled after the loop, so the order
 * of the flags does not matter to them.
 */
#include "KivGameEntry/Platforms/Linux/HostOptions.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace Kiv::GameEntry {

namespace {

// Plain decimal digits only, no sign, no blanks, at most `limit`.
bool parseCount(const char* text, uint32_t limit, uint32_t& out)
{
    // Null and empty text are refused here, since the loop below would otherwise accept them as 0.
    if (!text || !*text)
        return false;
    // The sum is 64 bits wide and is compared with the limit after each digit. It therefore never
    // exceeds a 32-bit limit before the next multiplication, and even a very long run of digits
    // cannot wrap round to a small number.
    uint64_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        // With a limit of 65535, "70000" grows 7, 70, 700, 7000, 70000 and is refused at the last
        // digit. Leading zeros do no harm: "007" gives 7.
        value = value * 10 + uint64_t(*p - '0');
        if (value > limit)
            return false;
    }
    // Written only on success, so a refused text leaves the caller's number as it was.
    out = uint32_t(value);
    return true;
}

// 36 characters: hex digits in 8-4-4-4-12 groups.
bool isUuid(const char* text)
{
    // The length is settled first, so the loop can index all 36 characters without looking for the
    // end.
    if (std::strlen(text) != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const char c = text[i];
        // The groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 8+1+4 = 13, 18 and 23. A
        // dash anywhere else fails the hex digit test, and a digit at one of these places fails
        // here.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
            // The cast above matters because isxdigit is undefined for negative values, which a
            // plain char can hold for non-ASCII bytes. Both letter cases pass.
            return false;
        }
    }
    return true;
}

// Decides which arguments swallow the one after them. A flag that is missing here is reported as
// unknown even if parseHostOptions has a branch for it, while one listed without a branch is
// accepted and its value stored nowhere, as happens with --userdata and --language.
constexpr const char* kValueFlags[] = {
    "--frames",  "--fps",     "--events",  "--trace",       "--set",         "--launch-url",  "--config",
    "--userdata", "--server", "--connect", "--session",     "--player-name", "--player-uuid", "--language",
    "--audio-out",
};

// The flags whose value the game reads itself from the whole argument list
// (the argument after the first one that matches).
constexpr const char* kGameReadFlags[] = {
    "--config", "--userdata", "--language", "--server", "--connect", "--session", "--player-name", "--player-uuid",
};

// Compares whole strings and case: "--Fps" and "--fps=30" do not match "--fps".
bool isOneOf(const char* text, const char* const* names, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(text, names[i]) == 0)
            return true;
    return false;
}

bool takesValue(const char* flag) { return isOneOf(flag, kValueFlags, std::size(kValueFlags)); }

// Covers the value flags and the three that stand alone. Only exact names count, so a value such
// as "-5" or "--other" is not taken for a flag. A new flag without a value has to be added here as
// well as in parseHostOptions, or it could be swallowed as another flag's value.
bool isFlag(const char* text)
{
    return takesValue(text) || std::strcmp(text, "--kiosk") == 0 || std::strcmp(text, "--help") == 0
        || std::strcmp(text, "-h") == 0;
}

bool isGameRead(const char* flag) { return isOneOf(flag, kGameReadFlags, std::size(kGameReadFlags)); }

} // namespace

// One string literal joined from its lines, so it lives as long as the program and must not be
// freed. The defaults and ranges in it are plain text: a change to kDefaultFrames, kDefaultFps or
// kMaxFps in HostOptions does not reach it and has to be repeated by hand.
const char* hostUsage()
{
    return "usage: solvane [options]\n"
           "  --frames N         display refreshes to run, then terminate; 0 runs until\n"
           "                     terminated (SIGTERM, SIGINT or a terminate event);\n"
           "                     default 180, and 0 with --server\n"
           "  --fps R            display refresh rate in Hz; default 60. 0: no sleeping, the\n"
           "                     refreshes (and the game's clock) timed 1/60 s apart, so\n"
           "                     two such runs play and draw the same frames\n"
           "  --events FILE      event script, lines \"frame N: event args\"\n"
           "  --trace FILE       write a line per lifecycle call, tick, drain and input frame\n"
           "  --audio-out FILE   write the sound mix to FILE (float32 stereo 48 kHz WAV)\n"
           "  --set key=value    device profile value (repeatable; keys below)\n"
           "  --launch-url URL   launch the application with this URL\n"
           "  --kiosk            kiosk mode: every suspend is a hard suspend\n"
           "  --server PORT      run a game server on PORT (0: any free port) until SIGTERM\n"
           "                     or SIGINT (or for --frames N refreshes when given)\n"
           "  --connect HOST:PORT\n"
           "                     play online against the server at HOST:PORT; retried\n"
           "                     every 2 s, given up after 6 failed connects\n"
           "  --session TEXT     the online session's text\n"
           "  --player-name TEXT the online player's name\n"
           "  --player-uuid UUID the online player's UUID (default: a fresh one)\n"
           "  --config FILE      start-up settings ([Network], [Server]) for the game; a\n"
           "                     file that cannot be read or does not parse is refused\n"
           "  --userdata FILE    the game's user settings file (it must exist), passed on\n"
           "  --language NAME    the game's start-up language (e.g. de, pt-BR), passed on\n"
           "  --help             this text\n"
           "exit codes: 0 an orderly end (also after SIGTERM or SIGINT); 1 the run failed\n"
           "  (the host could not be set up, the server or online play did not start, or\n"
           "  the client gave up connecting); 2 a bad command line, event script, trace\n"
           "  file or --config file (nothing has run then)\n"
           "--set keys, each with its default:\n"
           "  screen_width 844              points, > 0\n"
           "  screen_height 390             points, > 0\n"
           "  scale 3                       > 0\n"
           "  native_scale 3                > 0\n"
           "  idiom phone                   phone, pad or desktop\n"
           "  orientation 3                 1 to 4 (3: landscape right)\n"
           "  system_name (uname)           text\n"
           "  machine (uname)               text, e.g. iPhone11,8\n"
           "  version 17.0                  text: the system version\n"
           "  country (LANG)                text\n"
           "  languages (LANGUAGE, LANG)    comma-separated, e.g. en-US,fr-FR\n"
           "  advertising_id (empty)        text\n"
           "  tracking 0                    0 or 1: advertising tracking\n"
           "  safe_top 0                    points, >= 0\n"
           "  safe_left 47                  points, >= 0\n"
           "  safe_bottom 21                points, >= 0\n"
           "  safe_right 47                 points, >= 0\n"
           "  battery_state 1               0 to 3 (1: unplugged)\n"
           "  battery_level 0.75            0 to 1, or -1 (unknown)\n"
           "  suspend_delay 30              seconds a background task runs, >= 0\n"
           "  notify_auth not-determined    denied, authorized, provisional or\n"
           "                                ephemeral: what notifications may do\n"
           "  notify_answer allow           deny: the user's answer when asked\n"
           "  metal_capture_frames (none)   presented frames saved as PNG, e.g. 1,3\n"
           "  metal_capture_dir .           where the PNG files go\n"
           "  metal_drawable_wait 1         seconds a present waits, 0 to 60\n"
           "  cloud_root (XDG_DATA_HOME/kiv-cloud)   the cloud the player's devices share\n"
           "  cloud_account local           the iCloud account: its folder in the cloud\n"
           "  cloud_device (device name)    this device in the account's change feed\n"
           "  cloud_fault none              network, quota or no-account\n"
           "  cloud_poll_ms 100             how often other devices' changes are looked for\n"
           "  icloud_container 1            0: no iCloud documents container\n"
           "  audio_out null                where the sound mix goes: null or wav:PATH\n"
           "  audio_latency_ms 10           the audio output's latency; above 60: long buffers\n"
           "  fmod_load_updates 1           mixer updates a non-blocking load takes, >= 1\n"
           "  gc_state signed-out           signed-in, signed-out, offline, underage or\n"
           "                                restricted: the Game Center player's sign-in\n"
           "  gc_player local-player        text, not empty: the player's team-scoped id\n"
           "  gc_alias Player               text: the player's alias\n"
           "  storekit 1                    0 or 1: the system has a review prompt\n"
           "  gc_friends (none)             ID:NAME[:transient] items joined by ','\n"
           "  gc_friends_auth 0             0 to 3: the friends authorization status\n"
           "  gc_login none                 screen: a sign-in waits for gamecenter-login\n"
           "  gc_key (none)                 PEM file of the RSA key signing the identity\n"
           "  gc_public_key_url (none)      the signing key's URL in the identity token\n"
           "  gc_signature ok               fail: identity-verification requests fail\n"
           "  device_root (state folder)    absolute: where the device's stores live\n"
           "  cloud_root (state folder)     absolute: where the account's cloud records live\n"
           "signals: SIGTERM/SIGINT terminate, SIGUSR1 background, SIGUSR2 foreground\n"
           "event script lines (\"frame 0\" runs during launch, \"frame N\" before tick N):\n"
           "  frame N: background | foreground | expire | terminate\n"
           "  frame N: memory-warning [COUNT]\n"
           "  frame N: open-url URL | activity [URL]\n"
           "  frame N: call [incoming|outgoing] [connected] [ended]\n"
           "  frame N: battery unknown|unplugged|charging|full LEVEL\n"
           "  frame N: push-token TEXT | push-failed TEXT | local-notification ID\n"
           "  frame N: remote-notification [alert=TEXT|alert-body=TEXT] [m=TEXT] [u=TEXT]\n"
           "  frame N: touch began|moved|stationary|ended|cancelled ID X Y [TAPS]\n"
           "  frame N: layout WIDTH HEIGHT\n"
           "  frame N: key down|up USAGE [began|changed|stationary|ended|cancelled]\n"
           "                     USAGE: USB HID keyboard usage (40 return, 225 left shift, ...)\n"
           "  frame N: text begin | text type TEXT | text return | text end\n"
           "  frame N: keyboard-will-show X Y WIDTH HEIGHT\n"
           "  frame N: pad connect ID CATEGORY VENDOR | pad disconnect ID\n"
           "  frame N: pad press ID ELEMENT 0|1   (buttonA, leftShoulder, dpadUp, ...)\n"
           "  frame N: pad stick ID left|right X Y | pad trigger ID left|right VALUE\n"
           "  frame N: share-done   the user is done with the oldest share sheet\n"
           "  frame N: gamecenter-login ok|cancel|offline   (the Game Center sign-in screen)\n"
           "  a double-quoted argument may hold blanks (\\\" and \\\\ inside)\n";
}

bool parseHostOptions(int argc, char** argv, HostOptions& out, std::string& error)
{
    // Starts from the defaults, so nothing from an earlier parse into the same object remains.
    // After a failure the object holds whatever was read before the bad argument and should not be
    // used.
    out = HostOptions();
    error.clear();
    std::vector<std::string> gameFlagsSeen;
    for (int i = 1; i < argc; ++i) {
        const char* flag = argv[i];
        if (!flag) {
            error = "missing argument";
            return false;
        }
        // The game finds its flags anywhere in the list and takes the first
        // of each: a second one would go unchecked here and unread there.
        if (isGameRead(flag)) {
            // Compares text, not pointers, because the list holds std::string. Flags outside the
            // game's table skip this test and may be repeated: for --fps the last one wins, and
            // each --set adds a pair.
            if (std::find(gameFlagsSeen.begin(), gameFlagsSeen.end(), flag) != gameFlagsSeen.end()) {
                error = std::string(flag) + " is given twice";
                return false;
            }
            gameFlagsSeen.emplace_back(flag);
        }
        if (std::strcmp(flag, "--kiosk") == 0) {
            out.mbKiosk = true;
            continue;
        }
        if (std::strcmp(flag, "--help") == 0 || std::strcmp(flag, "-h") == 0) {
            // Parsing goes on after the help flag, so "--help --bogus" still fails with an unknown
            // argument.
            out.mbHelp = true;
            continue;
        }
        if (!takesValue(flag)) {
            error = std::string("unknown argument \"") + flag + "\"";
            return false;
        }
        // Tests the count before reading the next argument, so a flag at the end of the line, as
        // in "--fps" alone, gets this message.
        if (i + 1 >= argc || !argv[i + 1]) {
            error = std::string(flag) + " needs a value";
            return false;
        }
        // Advancing i here consumes the value, so the loop's own step lands on the next flag and
        // the value is never examined as one.
        const char* value = argv[++i];
        // The game would read such a value as its own flag ("--session
        // --server" would start a server).
        if (isFlag(value)) {
            // Applies to free text too: a session or player name cannot be spelled exactly like
            // one of the flags. An empty value passes this point, and each branch below decides
            // whether it accepts one.
            error = std::string(flag) + " needs a value, not the flag \"" + value + "\"";
            return false;
        }
        if (std::strcmp(flag, "--frames") == 0) {
            if (!parseCount(value, UINT32_MAX, out.mFrames)) {
                error = std::string("--frames: \"") + value + "\" is not a count";
                return false;
            }
            // Remembers that the count was typed. Otherwise "--server 0 --frames 180" would look
            // the same as the default 180, and the end of the function would turn it into an
            // endless run.
            out.mbFramesGiven = true;
        } else if (std::strcmp(flag, "--fps") == 0) {
            // 0 is a valid rate and means a run without sleeping. The upper bound is also spelled
            // out in the message below and has to change with kMaxFps.
            if (!parseCount(value, HostOptions::kMaxFps, out.mFps)) {
                error = std::string("--fps: \"") + value + "\" is not a rate from 0 to 1000";
                return false;
            }
        } else if (std::strcmp(flag, "--events") == 0 || std::strcmp(flag, "--trace") == 0
                   || std::strcmp(flag, "--config") == 0) {
            // The three file flags share this check and differ in their third character: 'e' for
            // --events, 't' for --trace, otherwise --config. Another flag added to this branch
            // needs its own case in the choice below, or its value would land in mConfigPath.
            if (!*value) {
                error = std::string(flag) + " needs a file name";
                return false;
            }
            (flag[2] == 'e' ? out.mEventsPath : flag[2] == 't' ? out.mTracePath : out.mConfigPath) = value;
        } else if (std::strcmp(flag, "--audio-out") == 0) {
            if (!*value) {
                error = "--audio-out needs a file name";
                return false;
            }
            out.mAudioOutPath = value;
        } else if (std::strcmp(flag, "--launch-url") == 0) {
            out.mLaunchUrl = value;
            // Kept apart from the text because an empty URL is accepted, and the string alone
            // could not tell that from no flag at all.
            out.mbHasLaunchUrl = true;
        } else if (std::strcmp(flag, "--set") == 0) {
            // Splits at the first equals sign, so the value may hold more of them:
            // "audio_out=wav:a=b.wav" gives the key "audio_out" and the value "wav:a=b.wav".
            // "key=" is accepted with an empty value, "=value" is refused.
            const char* equals = std::strchr(value, '=');
            if (!equals || equals == value) {
                error = std::string("--set: \"") + value + "\" is not key=value";
                return false;
            }
            // The key's name is not checked here. Pairs keep the order of the command line, and a
            // repeated key stays in the list twice.
            out.mSettings.emplace_back(std::string(value, size_t(equals - value)), std::string(equals + 1));
        } else if (std::strcmp(flag, "--server") == 0) {
            uint32_t port = 0;
            if (!parseCount(value, 65535, port)) {
                error = std::string("--server: \"") + value + "\" is not a port from 0 to 65535";
                return false;
            }
            // A flag of its own, because port 0 is a valid request for any free port and cannot
            // also mean "no server".
            out.mbServer = true;
            out.mServerPort = uint16_t(port);
        } else if (std::strcmp(flag, "--connect") == 0) {
            // Searches from the right, so a host that holds colons itself stays whole: "::1:7777"
            // gives the host "::1" and port 7777.
            const char* colon = std::strrchr(value, ':');
            uint32_t port = 0;
            // Port 0 is refused here, unlike for --server. That keeps mConnectPort == 0 free to
            // mean that no --connect was given, which the check after the loop relies on.
            if (!colon || colon == value || !parseCount(colon + 1, 65535, port) || port == 0) {
                error = std::string("--connect: \"") + value + "\" is not HOST:PORT";
                return false;
            }
            out.mConnectHost.assign(value, size_t(colon - value));
            out.mConnectPort = uint16_t(port);
        } else if (std::strcmp(flag, "--session") == 0) {
            out.mSession = value;
        } else if (std::strcmp(flag, "--player-name") == 0) {
            out.mPlayerName = value;
        } else if (std::strcmp(flag, "--player-uuid") == 0) {
            if (!isUuid(value)) {
                error = std::string("--player-uuid: \"") + value + "\" is not a UUID";
                return false;
            }
            out.mPlayerUuid = value;
        }
        // --config, --userdata and --language: the game reads them from the
        // device record (the host checks the --config file before the run).
    }
    // Tested once all arguments are read, so either order of the two flags is caught.
    if (out.mbServer && out.mConnectPort) {
        error = "--server and --connect exclude each other";
        return false;
    }
    // A server serves until it is told to stop.
    if (out.mbServer && !out.mbFramesGiven)
        out.mFrames = 0;
    // error is still empty here, since every place that fills it returns false at once.
    return true;
}

} // namespace Kiv::GameEntry
