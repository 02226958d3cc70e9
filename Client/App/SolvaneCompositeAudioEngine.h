#pragma once
// The client's music engine as state: the known tracks (built-in, and more
// from loaded data, which never replace a known name), the track playing
// and its section, the music volume and its fade, and the stack of pushed
// intensities. It hears "gameEvent_onControlMusic" while it lives: 1 sets
// the volume, 2 fades it, 3 plays a track, 4 stops one, 5 switches to an
// intensity section and pushes the intensity, 6 pops it. Frame thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class SolvaneCompositeAudioEngine {
public:
    static constexpr float kTrackFadeSeconds = 0.5f;
    static constexpr int8_t kIntensityCount = 6;

    struct Track {
        std::string mName;
        // Paths of the parts, each beginning "build://Music/".
        std::vector<std::string> mParts;
        // The intensity sections it has (names), in any order.
        std::vector<std::string> mSections;
    };

    // The client game's engine, one per process between create and destroy;
    // a second create keeps the first.
    static SolvaneCompositeAudioEngine* create();
    static void destroy();
    static SolvaneCompositeAudioEngine* get();
    // The engine's frame step (nothing without an engine): counts the
    // frames it ran.
    static void update(float rawDeltaSeconds);
    uint64_t updates() const { return mUpdates; }

    SolvaneCompositeAudioEngine();
    ~SolvaneCompositeAudioEngine();
    SolvaneCompositeAudioEngine(const SolvaneCompositeAudioEngine&) = delete;
    SolvaneCompositeAudioEngine& operator=(const SolvaneCompositeAudioEngine&) = delete;

    // The section name of an intensity (0 to 5); null outside.
    static const char* intensitySection(int32_t intensity);

    // A track from loaded data; false (nothing changed) for a known name.
    bool addTrack(const Track& track);
    bool knowsTrack(const std::string& name) const { return findTrack(name) != nullptr; }

    void control(uint8_t command, float first, float second, const char* name, int8_t intensity);

    const std::string& playingTrack() const { return mPlaying; }
    // "" while the track plays from its first part.
    const std::string& section() const { return mSection; }
    float volume() const { return mVolume; }
    float fadeTarget() const { return mFadeTarget; }
    float fadeSeconds() const { return mFadeSeconds; }
    // The track faded out by the last play (empty when none played).
    const std::string& fadingTrack() const { return mFading; }
    const std::vector<int8_t>& intensityStack() const { return mStack; }

private:
    static void onControlMusic(void* self, uint8_t command, float first, float second, const char* name,
                               int8_t intensity);
    const Track* findTrack(const std::string& name) const;
    // The playing track's section of the intensity, or "" without one.
    void switchToIntensity(int8_t intensity);

    std::vector<Track> mTracks;
    std::string mPlaying;
    std::string mSection;
    std::string mFading;
    float mVolume = 1.0f;
    float mFadeTarget = 1.0f;
    float mFadeSeconds = 0.0f;
    std::vector<int8_t> mStack;
    uint64_t mUpdates = 0;
};

} // namespace Kiv::Solvane
