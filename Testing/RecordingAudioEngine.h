#pragma once
// An audio engine that only notes what it is asked to play, one line per
// request ("sound NAME looping=L streamed=S"; music in a list of its own),
// and registers itself while it lives. Nothing is played; the handles it answers are counters.
#include "KivComposite/Root/AudioEngine.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

class RecordingAudioEngine : public Kiv::Composite::AudioEngine {
public:
    RecordingAudioEngine() { Kiv::Composite::setAudioEngine(this); }
    ~RecordingAudioEngine() override { Kiv::Composite::setAudioEngine(nullptr); }
    RecordingAudioEngine(const RecordingAudioEngine&) = delete;
    RecordingAudioEngine& operator=(const RecordingAudioEngine&) = delete;

    void playMusic(const char* name, float volume) override
    {
        char line[64];
        std::snprintf(line, sizeof(line), " %.2f", double(volume));
        mMusic.push_back(std::string("play ") + (name ? name : "(null)") + line);
    }
    void stopMusic(const char* name) override { mMusic.push_back(std::string("stop ") + (name ? name : "(null)")); }
    void setMusicVolume(float) override {}
    void fadeMusicVolume(float, float) override {}
    void fadeMusicVolume2(float, float) override {}
    void fadeMusicOut(float) override {}
    void switchMusic(uint16_t, float) override {}
    uint16_t playSound(const char* name, bool looping, bool streamed, float) override
    {
        mRequests.push_back(std::string("sound ") + (name ? name : "(null)") + " looping=" +
                            (looping ? "1" : "0") + " streamed=" + (streamed ? "1" : "0"));
        return ++mHandles;
    }
    void stopSound(uint16_t, float) override { mRequests.push_back("stop sound"); }
    uint16_t playEvent(const char* name, bool looping, float) override
    {
        mRequests.push_back(std::string("event ") + (name ? name : "(null)") + " looping=" + (looping ? "1" : "0"));
        return ++mHandles;
    }
    void stopEvent(uint16_t) override { mRequests.push_back("stop event"); }

    std::vector<std::string> mRequests;
    // The music requests, one line each: "play NAME VOLUME" (two decimals)
    // or "stop NAME".
    std::vector<std::string> mMusic;

private:
    uint16_t mHandles = 0;
};

} // namespace Kiv::Testing
