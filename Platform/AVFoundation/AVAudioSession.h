#pragma once
// The audio session stand-in: the shared session's category, mode, options
// and activity, recorded for traces, and the output latency the host
// setting audio_latency_ms gives (10 ms by default). The notifications go
// over the default NSNotificationCenter under the names below.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Platform {

extern const char AVAudioSessionCategoryAmbient[];
extern const char AVAudioSessionCategoryPlayAndRecord[];
extern const char AVAudioSessionCategoryPlayback[];
extern const char AVAudioSessionModeDefault[];
extern const char AVAudioSessionModeVoiceChat[];
extern const char AVAudioSessionModeMoviePlayback[];
extern const char AVAudioSessionModeVideoRecording[];

extern const char AVAudioSessionInterruptionNotification[];
extern const char AVAudioSessionSilenceSecondaryAudioHintNotification[];
// User-info keys; their values point at a uint32_t.
extern const char AVAudioSessionInterruptionTypeKey[];
extern const char AVAudioSessionSilenceSecondaryAudioHintTypeKey[];

constexpr uint32_t AVAudioSessionCategoryOptionMixWithOthers = 0x1;
constexpr uint32_t AVAudioSessionCategoryOptionAllowBluetoothA2DP = 0x20;
constexpr uint32_t AVAudioSessionSetActiveOptionNotifyOthersOnDeactivation = 0x1;

class AVAudioSession {
public:
    static AVAudioSession& sharedInstance();

    bool setCategory(const char* category, const char* mode, uint32_t options, std::string* error);
    bool setActive(bool active, uint32_t options, std::string* error);
    bool setActive(bool active, std::string* error);
    // Seconds.
    double outputLatency();

    std::string category();
    std::string mode();
    uint32_t options();
    bool isActive();
    // "setCategory CATEGORY MODE OPTIONS" and "setActive 0|1 [OPTIONS]" lines.
    std::vector<std::string> calls();
    void clearCalls();

    // audio_latency_ms: 0 to 1000. False for another key or a bad value.
    static bool setValue(const std::string& key, const std::string& value);
    // Back to the start (tests).
    void reset();

private:
    std::mutex mMutex;
    std::string mCategory;
    std::string mMode;
    uint32_t mOptions = 0;
    bool mbActive = false;
    double mLatencyMs = 10.0;
    std::vector<std::string> mCalls;
};

} // namespace Kiv::Platform
