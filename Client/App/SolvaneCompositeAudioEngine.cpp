#include "Client/App/SolvaneCompositeAudioEngine.h"

#include "Common/Actions/PingPetActions.h"

#include "KivBase/Events/EventBus.h"

namespace Kiv::Solvane {

namespace {

const char* const kSections[] = {"music_intensity_low",      "music_intensity_mid",   "music_intensity_high",
                                 "music_intensity_ultimate", "music_intensity_death", "music_intensity_special"};

const char* const kBuiltInTracks[] = {
    "track_credits",          "track_menu_main",        "track_menu_main_full",   "track_homelair_main",
    "track_docks_main",       "track_docks_boss",       "track_rooftops_main",    "track_rooftops_boss",
    "track_streets_main",     "track_streets_boss",     "track_junkyard_main",    "track_junkyard_boss",
    "track_sewers_main",      "track_sewers_dialog",    "track_sewers_boss",      "track_stinger_win",
    "track_stinger_loss",     "track_thin_sewers_shop", "track_thin_sewers_var1", "track_thin_sewers_var2",
    "track_thin_docks_shop",  "track_thin_docks_var1",  "track_thin_docks_var2",  "track_thin_city_shop",
    "track_thin_city_var1",   "track_thin_city_var2",   "track_thin_sublair",
};

} // namespace

namespace {

SolvaneCompositeAudioEngine* gpEngine = nullptr;

} // namespace

SolvaneCompositeAudioEngine* SolvaneCompositeAudioEngine::create()
{
    if (!gpEngine)
        gpEngine = new SolvaneCompositeAudioEngine();
    return gpEngine;
}

void SolvaneCompositeAudioEngine::destroy()
{
    delete gpEngine;
    gpEngine = nullptr;
}

SolvaneCompositeAudioEngine* SolvaneCompositeAudioEngine::get() { return gpEngine; }

void SolvaneCompositeAudioEngine::update(float)
{
    if (gpEngine)
        ++gpEngine->mUpdates;
}

SolvaneCompositeAudioEngine::SolvaneCompositeAudioEngine()
{
    for (const char* name : kBuiltInTracks) {
        Track track;
        track.mName = name;
        track.mParts.push_back(std::string("build://Music/") + name);
        if (track.mName == "track_sewers_main")
            track.mSections.assign(kSections, kSections + 4);
        mTracks.push_back(track);
    }
    Kiv::Base::gGameEventBus.subscribe(this, kOnControlMusic, &onControlMusic);
}

SolvaneCompositeAudioEngine::~SolvaneCompositeAudioEngine() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

const char* SolvaneCompositeAudioEngine::intensitySection(int32_t intensity)
{
    return intensity >= 0 && intensity < kIntensityCount ? kSections[intensity] : nullptr;
}

bool SolvaneCompositeAudioEngine::addTrack(const Track& track)
{
    if (track.mName.empty() || findTrack(track.mName))
        return false;
    mTracks.push_back(track);
    return true;
}

const SolvaneCompositeAudioEngine::Track* SolvaneCompositeAudioEngine::findTrack(const std::string& name) const
{
    for (const Track& track : mTracks)
        if (track.mName == name)
            return &track;
    return nullptr;
}

void SolvaneCompositeAudioEngine::switchToIntensity(int8_t intensity)
{
    const Track* track = findTrack(mPlaying);
    const char* wanted = intensitySection(intensity);
    if (!track || !wanted)
        return;
    for (const std::string& section : track->mSections)
        if (section == wanted) {
            mSection = section;
            return;
        }
}

void SolvaneCompositeAudioEngine::control(uint8_t command, float first, float second, const char* name,
                                          int8_t intensity)
{
    const std::string text = name ? name : "";
    switch (command) {
    case 1:
        mVolume = first;
        mFadeTarget = first;
        mFadeSeconds = 0.0f;
        break;
    case 2:
        mFadeTarget = first;
        mFadeSeconds = second < 0.0f ? 0.5f : second;
        break;
    case 3:
        if (!findTrack(text) || text == mPlaying)
            break;
        mFading = mPlaying;
        mPlaying = text;
        mSection.clear();
        mStack.clear();
        if (first > -1.0f) {
            mVolume = first;
            mFadeTarget = first;
            mFadeSeconds = 0.0f;
        }
        break;
    case 4:
        if (!text.empty() && text == mPlaying) {
            mFading = mPlaying;
            mPlaying.clear();
            mSection.clear();
        }
        break;
    case 5:
        if (intensity < 0 || intensity >= kIntensityCount)
            break;
        switchToIntensity(intensity);
        mStack.push_back(intensity);
        break;
    case 6:
        if (mStack.empty())
            break;
        mStack.pop_back();
        mSection.clear();
        if (!mStack.empty())
            switchToIntensity(mStack.back());
        break;
    default:
        break;
    }
}

void SolvaneCompositeAudioEngine::onControlMusic(void* self, uint8_t command, float first, float second,
                                                 const char* name, int8_t intensity)
{
    static_cast<SolvaneCompositeAudioEngine*>(self)->control(command, first, second, name, intensity);
}

} // namespace Kiv::Solvane
