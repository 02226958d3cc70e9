#pragma once
// The client's music engine: the composite layer's audio engine. It
// registers the game's 27 music tracks with the sound layer's music player,
// keeps at most one of them playing (a new track crossfades over 0.5 s),
// follows "gameEvent_onControlMusic" while it lives (1 sets the music
// volume, 2 fades it, 3 plays a track, 4 stops one, 5 switches the track to
// an intensity group and pushes the intensity, 6 switches and pops; an
// intensity without a group name pushes and pops all the same), and
// plays user-interface sounds and Studio events, keeping their handles until
// they end. One engine at a time, made by create. Frame thread only.
#include "KivComposite/Root/AudioEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class SolvaneCompositeAudioEngine : public Kiv::Composite::AudioEngine {
public:
    static constexpr float kTrackFadeSeconds = 0.5f;
    static constexpr int8_t kIntensityCount = 6;
    static constexpr size_t kTrackSlots = 28;

    struct Track {
        std::string mName;
        // Paths of the parts, each beginning "build://Music/".
        std::vector<std::string> mParts;
        // The intensity groups it has (names), in any order; none: one
        // group "default".
        std::vector<std::string> mSections;
    };

    // The client game's engine, one per process between create and destroy;
    // a second create keeps the first.
    static SolvaneCompositeAudioEngine* create();
    static void destroy();
    static SolvaneCompositeAudioEngine* get();
    // Bookkeeping of the engine's sounds and events (nothing without an
    // engine); counts the frames it ran.
    static void update(float rawDeltaSeconds);
    uint64_t updates() const { return mUpdates; }
    // Slot 2 and slot 12 of the engine, and its current track; nothing (or
    // the invalid id) without an engine.
    static void playMusicByName(const char* trackName, float volume);
    static void switchMusicById(uint16_t trackId, float volume);
    static uint16_t currentTrack();
    uint16_t currentMusicTrack() const override { return mCurrentTrack; }

    ~SolvaneCompositeAudioEngine() override;
    SolvaneCompositeAudioEngine(const SolvaneCompositeAudioEngine&) = delete;
    SolvaneCompositeAudioEngine& operator=(const SolvaneCompositeAudioEngine&) = delete;

    // The group name of an intensity (0 to 5); null outside.
    static const char* intensitySection(int32_t intensity);
    // The ids of the table's tracks, in table order; the last slot stays
    // the invalid id.
    static const uint16_t* trackIds();

    // A track from loaded data; false (nothing changed) for a known name.
    bool addTrack(const Track& track);
    bool knowsTrack(const std::string& name) const;

    void control(uint8_t command, float first, float second, const char* name, int8_t intensity);

    void playMusic(const char* trackName, float volume) override;
    void stopMusic(const char* trackName) override;
    void setMusicVolume(float volume) override;
    void fadeMusicVolume(float volume, float seconds) override;
    void fadeMusicVolume2(float volume, float seconds) override;
    void fadeMusicOut(float seconds) override;
    uint16_t playSound(const char* url, bool looping, bool streamed, float volume) override;
    void stopSound(uint16_t handle, float fadeSeconds) override;
    uint16_t playEvent(const char* path, bool looping, float volume) override;
    void stopEvent(uint16_t handle) override;
    void switchMusic(uint16_t trackId, float volume) override;

    // The current track's name; empty when none.
    std::string playingTrack() const;
    // The current track's part group; empty when none plays.
    std::string section() const;
    // The music player's overall volume.
    float volume() const;
    const std::vector<int8_t>& intensityStack() const { return mIntensityStack; }
    const std::vector<uint16_t>& sounds() const { return mSounds; }
    const std::vector<uint32_t>& events() const { return mEvents; }

private:
    SolvaneCompositeAudioEngine();
    static void onControlMusic(void* self, uint8_t command, float first, float second, const char* name,
                               int8_t intensity);
    void registerTracks();
    void switchGroup(int8_t intensity);
    // The table's tracks and those added from data.
    std::vector<uint16_t> allTracks() const;

    std::vector<int8_t> mIntensityStack;
    std::vector<uint16_t> mSounds;
    // Event id in the low 16 bits, instance handle in the high 16 bits.
    std::vector<uint32_t> mEvents;
    uint16_t mCurrentTrack;
    std::vector<uint16_t> mAddedTracks;
    uint64_t mUpdates = 0;
};

} // namespace Kiv::Solvane
