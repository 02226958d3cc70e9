#pragma once
// The host's command line. Flags it reads itself:
//   --frames N         display refreshes to run, then terminate (0: until a
//                      terminate event or signal); 180 by default, 0 with
//                      --server
//   --fps R            display refresh rate, 60 by default; 0 for no sleeping
//                      (refreshes timed 1/60 s apart, see HeadlessHost)
//   --events FILE      event script ("frame N: event args" per line)
//   --trace FILE       writes a line per lifecycle call, tick, drain and input frame
//   --audio-out FILE   writes the sound mix to FILE, a float32 stereo 48 kHz WAV
//                      (the same as --set audio_out=wav:FILE)
//                      (the input as the host saw it at each present: InputTrace.h)
//   --set key=value    device profile value (may repeat; "processors=N" is
//                      the processor count the device record reports)
//   --launch-url URL   the URL the application is launched with
//   --kiosk            the start-up setting "kiosk"
//   --server PORT      runs a game server on PORT (0: a free one)
//   --connect HOST:PORT plays online against that server
//   --session TEXT     the online session's text
//   --player-name TEXT, --player-uuid UUID
//                      who plays online (a fresh UUID by default)
//   --help             prints the usage
// "--config FILE" and "--userdata FILE" are the game's own arguments: they
// are passed over with their value and read from the device record; the
// host only checks that the --config file reads and parses.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::GameEntry {

struct HostOptions {
    static constexpr uint32_t kDefaultFrames = 180;
    static constexpr uint32_t kDefaultFps = 60;
    static constexpr uint32_t kMaxFps = 1000;

    uint32_t mFrames = kDefaultFrames;
    bool mbFramesGiven = false;
    uint32_t mFps = kDefaultFps;
    std::string mEventsPath;
    std::string mTracePath;
    std::string mAudioOutPath;
    std::string mLaunchUrl;
    bool mbHasLaunchUrl = false;
    bool mbKiosk = false;
    bool mbHelp = false;
    // Online play; the game reads these from the device record.
    bool mbServer = false;
    uint16_t mServerPort = 0;
    std::string mConnectHost;
    uint16_t mConnectPort = 0;
    std::string mSession;
    std::string mPlayerName;
    std::string mPlayerUuid;
    std::string mConfigPath;
    std::vector<std::pair<std::string, std::string>> mSettings;
};

// Reads the arguments after the program path. False, with the reason in
// error, for an unknown flag, a missing or malformed value, a value that is
// itself a flag, or a second one of the flags whose value the game reads.
bool parseHostOptions(int argc, char** argv, HostOptions& out, std::string& error);

// The usage text.
const char* hostUsage();

} // namespace Kiv::GameEntry
