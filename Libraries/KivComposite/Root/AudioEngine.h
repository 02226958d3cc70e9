#pragma once
// The hook through which the scene graph and the screens play music, sounds
// and events. The game's music engine implements it and registers itself;
// without an engine every caller does nothing.
#include <cstdint>

namespace Kiv::Composite {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    // volume -1.0 keeps the track's own volume.
    virtual void playMusic(const char* name, float volume) = 0;
    virtual void stopMusic(const char* name) = 0;
    // The music's overall volume, set at once or ramped over the seconds
    // (a negative time: the engine's own). Both fade entries do the same.
    virtual void setMusicVolume(float volume) = 0;
    virtual void fadeMusicVolume(float volume, float seconds) = 0;
    virtual void fadeMusicVolume2(float volume, float seconds) = 0;
    virtual void fadeMusicOut(float seconds) = 0;
    // Answers the sound layer's 16-bit sound handle; `streamed` reads the
    // file as it plays.
    virtual uint16_t playSound(const char* name, bool looping, bool streamed, float volume) = 0;
    virtual void stopSound(uint16_t handle, float fadeSeconds) = 0;
    // Answers the sound layer's 16-bit event handle.
    virtual uint16_t playEvent(const char* name, bool looping, float volume) = 0;
    virtual void stopEvent(uint16_t handle) = 0;
    // A track by its music id; volume as for playMusic.
    virtual void switchMusic(uint16_t trackId, float volume) = 0;
    // The music id of the track playing; 0xFFFF without one (an engine that
    // keeps no track answers that).
    virtual uint16_t currentMusicTrack() const { return 0xFFFF; }
};

// The game's engine sets itself when built and null when destroyed.
void setAudioEngine(AudioEngine* engine);
AudioEngine* getAudioEngine();

} // namespace Kiv::Composite
