#pragma once
// Stands in for the in-game HUD ("InGameHUDMC") where sound responses are
// concerned: a line that arrives ("gameEvent_onPlaySoundResponse") is marked
// playing; when its sound stops, or when a new line arrives while one is
// still marked, the HUD executes the sound-response-finished action, which
// raises "gameEvent_onSoundResponseFinished". Test support only.
#include <cstdint>
#include <string>

namespace Kiv::Testing {

class HudSoundDriver {
public:
    HudSoundDriver();
    ~HudSoundDriver();
    HudSoundDriver(const HudSoundDriver&) = delete;
    HudSoundDriver& operator=(const HudSoundDriver&) = delete;

    // The marked line's sound has stopped.
    void soundStopped();

    bool isPlaying() const { return mbPlaying; }
    const std::string& line() const { return mLine; }
    uint32_t finishedCount() const { return mFinished; }

private:
    static void onLine(void* self, const char* text, uint32_t speaker, double a, double b);
    void finish();

    bool mbPlaying = false;
    std::string mLine;
    uint32_t mFinished = 0;
};

} // namespace Kiv::Testing
