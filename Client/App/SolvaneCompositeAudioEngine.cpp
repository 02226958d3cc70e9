/*
 * Registers a fixed table of music tracks with the sound layer, keeps track of the one now
 * playing, and starts and releases sounds and events. One engine exists at a time: create builds
 * it, installs it as the composite audio engine and registers the tracks, and destroy undoes this.
 * Music commands arrive from the game event bus or by direct calls, and name and id requests both
 * end in one switch that fades every known track before starting the new one. Handles of started
 * sounds and events are kept in lists, which update must poll regularly to release what has
 * finished.
 */
#include "Client/App/SolvaneCompositeAudioEngine.h"

#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Common/Actions/PingPetActions.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/String.h"
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "KivVFS/UrlText.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace Kiv::Solvane {

namespace {

// Indexed by intensity: 0 is "music_intensity_low", 2 "music_intensity_high", 5
// "music_intensity_special". The order is therefore part of the meaning of the event's intensity
// value, and the length has to agree with kIntensityCount, which bounds the lookup.
const char* const kSections[] = {"music_intensity_low",      "music_intensity_mid",   "music_intensity_high",
                                 "music_intensity_ultimate", "music_intensity_death", "music_intensity_special"};

constexpr const char* kMusicRoot = "build://Music/";
constexpr const char* kSewersMain = "track_sewers_main";
// Sound kinds of the sound layer: 2D once and 2D looping.
constexpr int32_t kSound2D = 3;
constexpr int32_t kSound2DLooping = 4;
// Load states of an event.
constexpr int32_t kEventLoaded = 1;
constexpr int32_t kEventFailed = 3;

// One track of one group: an optional intro and a loop part added twice.
// Files lie under kMusicRoot; each has a "-tail" companion unless `mbTails`
// is off, and the intro may name another file's tail.
struct TrackRow {
    const char* mpName;
    // Null marks the one row whose groups come from kSewersGroups; registerRow then reads none of
    // the fields below.
    const char* mpGroup;
    const char* mpIntro;     // null: none
    const char* mpIntroTail; // null: the intro's own tail
    const char* mpLoop;
    // Off means that the parts are added without a tail, and a tail named in mpIntroTail would be
    // ignored as well.
    bool mbTails;
};

// In registration order; "track_sewers_main" (13th) is built from its own
// group table.
constexpr TrackRow kTracks[] = {
    {"track_credits", "intro", nullptr, nullptr, "Credits/credits_loop.ogg", true},
    {"track_menu_main", "intro", "Menu_Main/menu_intro.ogg", nullptr, "Menu_Main/menu_loop.ogg", true},
    {"track_menu_main_full", "intro", "Menu_Main_Full/new_title_plus_menu_intro.ogg", nullptr,
     "Menu_Main_Full/menu_loop.ogg", true},
    {"track_homelair_main", "intro", "HomeLair_Main/lair_intro.ogg", nullptr, "HomeLair_Main/lair_loop.ogg", true},
    {"track_docks_main", "default", "Docks_Main/docks_new_intro.ogg", nullptr, "Docks_Main/docks_new_loop.ogg",
     true},
    {"track_docks_boss", "default", "Docks_Boss/docks_boss_intro.ogg", nullptr, "Docks_Boss/docks_boss_loop.ogg",
     true},
    {"track_rooftops_main", "default", "Rooftops_Main/rooftops_new_ingame_intro.ogg", nullptr,
     "Rooftops_Main/rooftops_new_ingame_loop.ogg", true},
    {"track_rooftops_boss", "default", "Rooftops_Boss/rooftops_boss_intro.ogg", nullptr,
     "Rooftops_Boss/rooftops_boss.ogg", true},
    {"track_streets_main", "default", "Streets_Main/street_new_intro.ogg", nullptr,
     "Streets_Main/street_new_loop.ogg", true},
    {"track_streets_boss", "default", "Streets_Boss/street_boss_intro.ogg", nullptr, "Streets_Boss/street_boss.ogg",
     true},
    {"track_junkyard_main", "default", "Junkyard_Main/junkyard_level_intro.ogg", nullptr,
     "Junkyard_Main/junkyard_level_loop.ogg", true},
    {"track_junkyard_boss", "default", "Junkyard_Boss/junkyard_boss_intro.ogg", nullptr,
     "Junkyard_Boss/junkyard_boss_loop.ogg", true},
    {kSewersMain, nullptr, nullptr, nullptr, nullptr, true},
    {"track_sewers_dialog", "default", "Sewers_Tense/boss_approaching_intro.ogg", nullptr,
     "Sewers_Tense/boss_approaching_loop.ogg", true},
    {"track_sewers_boss", "default", "Sewers_Boss/sewer_boss_intro.ogg", nullptr, "Sewers_Boss/sewer_boss_loop.ogg",
     true},
    {"track_stinger_win", "default", "Stingers/stinger_success.ogg", nullptr, "Stingers/success_loop.ogg", true},
    // The loss stinger's intro ends on the win stinger's tail.
    {"track_stinger_loss", "default", "Stingers/stinger_failure.ogg", "Stingers/stinger_success-tail.ogg",
     "Stingers/failure_loop.ogg", true},
    {"track_thin_sewers_shop", "default", nullptr, nullptr, "ThinSewers/mus_arena_sewer_174bpm44_intensity0_loop.ogg",
     false},
    {"track_thin_sewers_var1", "default", "ThinSewers/mus_arena_sewer_174bpm44_intensity1_intro.ogg", nullptr,
     "ThinSewers/mus_arena_sewer_174bpm44_intensity1_loop.ogg", false},
    {"track_thin_sewers_var2", "default", "ThinSewers/mus_arena_sewer_174bpm44_intensity2_intro.ogg", nullptr,
     "ThinSewers/mus_arena_sewer_174bpm44_intensity2_loop.ogg", false},
    {"track_thin_docks_shop", "default", nullptr, nullptr, "ThinDocks/mus_arena_docks_158bpm44_intensity0_loop.ogg",
     false},
    {"track_thin_docks_var1", "default", "ThinDocks/mus_arena_docks_158bpm44_intensity1_intro.ogg", nullptr,
     "ThinDocks/mus_arena_docks_158bpm44_intensity1_loop.ogg", false},
    {"track_thin_docks_var2", "default", "ThinDocks/mus_arena_docks_158bpm44_intensity2_intro.ogg", nullptr,
     "ThinDocks/mus_arena_docks_158bpm44_intensity2_loop.ogg", false},
    {"track_thin_city_shop", "default", nullptr, nullptr, "ThinCity/mus_arena_city_170bpm44_intensity0_loop.ogg",
     false},
    {"track_thin_city_var1", "default", "ThinCity/mus_arena_city_170bpm44_intensity1_intro.ogg", nullptr,
     "ThinCity/mus_arena_city_170bpm44_intensity1_loop.ogg", false},
    {"track_thin_city_var2", "default", "ThinCity/mus_arena_city_170bpm44_intensity2_intro.ogg", nullptr,
     "ThinCity/mus_arena_city_170bpm44_intensity2_loop.ogg", false},
    {"track_thin_sublair", "default", nullptr, nullptr, "ThinSublair/mus_sublair_kettlejawslab_93bpm44_lp.ogg", false},
};
// Row i of this table gets its id stored in gTrackIds[i], and trackIds hands that array out, so
// inserting or moving a row shifts the position of every later id. The assertion makes a changed
// row count noticeable at compile time.
static_assert(sizeof kTracks / sizeof kTracks[0] == 27);

// The groups of "track_sewers_main", in list order, all under this folder.
constexpr const char* kSewersFolder = "Sewers_Main/";
// The first four intensity names are used as group names here, which is what lets switchGroup pick
// a group of this track by intensity. "Death" and "special" have no group in this table.
struct SewersGroup {
    const char* mpName;
    const char* mpStem; // parts are mpStem01.ogg .. mpStemNN.ogg
    int mParts;
};
constexpr SewersGroup kSewersGroups[] = {
    {"music_intensity_low", "sewer_level_medium_part_", 8},
    {"music_intensity_mid", "sewer_level_high_part_", 4},
    {"music_intensity_high", "sewer_level_extreme_part_", 4},
    {"music_intensity_ultimate", "sewer_level_extreme_part_", 4},
};

// The table's ids, invalid until the tracks are registered; the last slot
// is never assigned.
std::array<uint16_t, SolvaneCompositeAudioEngine::kTrackSlots> gTrackIds = [] {
    std::array<uint16_t, SolvaneCompositeAudioEngine::kTrackSlots> ids;
    ids.fill(Kiv::Sound::kNoMusic);
    return ids;
}();

// Owned by create and destroy. The static entry points test it, so calling them without an engine
// does nothing.
SolvaneCompositeAudioEngine* gpEngine = nullptr;

std::string musicPath(const char* relative) { return std::string(kMusicRoot) + relative; }

// "x.ogg" gives "x-tail.ogg".
std::string tailOf(const std::string& path)
{
    // Searches from the end, so only the last ".ogg" is replaced. A path without one gets "-tail"
    // appended.
    const size_t dot = path.rfind(".ogg");
    return dot == std::string::npos ? path + "-tail" : path.substr(0, dot) + "-tail.ogg";
}

// An empty tail stands for "no tail" and is passed on as null.
void addPart(const std::string& file, const std::string& tail, const char* name)
{
    Kiv::Sound::addMusicPart(file.c_str(), tail.empty() ? nullptr : tail.c_str(), name, 1.0f);
}

// Registration is a bracketed sequence: begin the track, begin a group, add its parts, then end
// the track. Parts have no group argument, so each one must be added after the group it belongs to
// has begun.
uint16_t registerRow(const TrackRow& row)
{
    const uint16_t id = Kiv::Sound::beginMusicTrack(row.mpName);
    if (!row.mpGroup) {
        for (const SewersGroup& group : kSewersGroups) {
            Kiv::Sound::beginMusicGroup(group.mpName, 0);
            // The intro goes into the first group only. Its tail is spelled out because the file
            // ends in "_tail.ogg", while tailOf would produce "-tail.ogg".
            if (&group == &kSewersGroups[0])
                addPart(musicPath("Sewers_Main/sewer_level_intro.ogg"),
                        musicPath("Sewers_Main/sewer_level_intro_tail.ogg"), "intro");
            for (int part = 1; part <= group.mParts; ++part) {
                char file[64];
                // Part 3 of the first group becomes "Sewers_Main/sewer_level_medium_part_03.ogg".
                // The longest name the table yields has 43 characters and fits the 64-byte buffer;
                // a longer stem or folder needs that checked again, because snprintf would cut the
                // name silently.
                std::snprintf(file, sizeof file, "%s%s%02d.ogg", kSewersFolder, group.mpStem, part);
                const std::string path = musicPath(file);
                addPart(path, tailOf(path), nullptr);
            }
        }
    } else {
        Kiv::Sound::beginMusicGroup(row.mpGroup, 1);
        if (row.mpIntro) {
            const std::string intro = musicPath(row.mpIntro);
            // The loss stinger is the row that names another file's tail here; for the others the
            // tail is derived from the intro's own path.
            const std::string tail = row.mpIntroTail ? musicPath(row.mpIntroTail) : tailOf(intro);
            addPart(intro, row.mbTails ? tail : std::string(), "intro");
        }
        const std::string loop = musicPath(row.mpLoop);
        for (int copy = 0; copy < 2; ++copy)
            addPart(loop, row.mbTails ? tailOf(loop) : std::string(), nullptr);
    }
    Kiv::Sound::endMusicTrack();
    return id;
}

} // namespace

SolvaneCompositeAudioEngine::SolvaneCompositeAudioEngine() : mCurrentTrack(Kiv::Sound::kNoMusic)
{
    // The bus is given `this` as the callback's self pointer, which is why the destructor has to
    // unsubscribe before the object is gone.
    Kiv::Base::gGameEventBus.subscribe(this, kOnControlMusic, &onControlMusic, 0, "SolvaneCompositeAudioEngine",
                                       "gameEvent_onControlMusic");
}

SolvaneCompositeAudioEngine::~SolvaneCompositeAudioEngine() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

// Calling it again returns the existing engine and repeats none of the setup.
SolvaneCompositeAudioEngine* SolvaneCompositeAudioEngine::create()
{
    if (gpEngine)
        return gpEngine;
    gpEngine = new SolvaneCompositeAudioEngine();
    Kiv::Composite::setAudioEngine(gpEngine);
    gpEngine->registerTracks();
    // Fades every freshly registered track to silence in zero seconds, so the engine starts with
    // nothing audible until a switch asks for a track.
    for (uint16_t id : gpEngine->allTracks())
        Kiv::Sound::fadeOutMusicTrack(id, 0.0f);
    // Writes the stored volumes back through their own setters, so that they are applied now that
    // the engine is installed.
    ClientSettings::setMusicVolume(ClientSettings::musicVolume(), 0.0f);
    ClientSettings::setSoundVolume(ClientSettings::soundVolume());
    return gpEngine;
}

void SolvaneCompositeAudioEngine::destroy()
{
    if (!gpEngine)
        return;
    // Another engine may have been installed since; in that case it is left in place.
    if (Kiv::Composite::getAudioEngine() == gpEngine)
        Kiv::Composite::setAudioEngine(nullptr);
    // allTracks returns a separate vector, so removing tracks inside the loop doesn't disturb the
    // iteration. It has to run before the delete, because it reads the engine's own mAddedTracks.
    for (uint16_t id : gpEngine->allTracks()) {
        Kiv::Sound::fadeOutMusicTrack(id, 0.0f);
        Kiv::Sound::removeMusicTrack(id);
    }
    delete gpEngine;
    gpEngine = nullptr;
}

SolvaneCompositeAudioEngine* SolvaneCompositeAudioEngine::get() { return gpEngine; }

void SolvaneCompositeAudioEngine::registerTracks()
{
    for (size_t i = 0; i < sizeof kTracks / sizeof kTracks[0]; ++i)
        gTrackIds[i] = registerRow(kTracks[i]);
}

const uint16_t* SolvaneCompositeAudioEngine::trackIds() { return gTrackIds.data(); }

std::vector<uint16_t> SolvaneCompositeAudioEngine::allTracks() const
{
    std::vector<uint16_t> ids;
    // Slots still holding kNoMusic are skipped: all of them before registration, and the
    // unassigned last one afterwards.
    for (uint16_t id : gTrackIds)
        if (id != Kiv::Sound::kNoMusic)
            ids.push_back(id);
    ids.insert(ids.end(), mAddedTracks.begin(), mAddedTracks.end());
    return ids;
}

// Releases finished sounds first, then events that failed to load, then events that have played
// out. The float argument is unused, so how soon something is released depends only on how often
// this is called.
void SolvaneCompositeAudioEngine::update(float)
{
    SolvaneCompositeAudioEngine* engine = gpEngine;
    if (!engine)
        return;
    ++engine->mUpdates;
    std::vector<uint16_t>& sounds = engine->mSounds;
    // Walks from the back so that removal by swapping stays correct: the element moved into slot i
    // comes from the end and has already been checked. With {7, 8, 9} and 8 finished, 9 moves to
    // index 1 and the walk goes on at index 0.
    for (size_t i = sounds.size(); i-- > 0;)
        if (!Kiv::Sound::isSoundPlaying(sounds[i])) {
            Kiv::Sound::stopSound(sounds[i]);
            sounds[i] = sounds.back();
            sounds.pop_back();
        }
    std::vector<uint32_t>& events = engine->mEvents;
    for (size_t i = events.size(); i-- > 0;)
        if (Kiv::Sound::isEventLoaded(uint16_t(events[i] >> 16)) == kEventFailed) {
            // An entry packs two ids, with the playing handle in the upper 16 bits and the loaded
            // event in the lower 16. The instance is stopped by the first and the event unloaded
            // by the second.
            Kiv::Sound::stopEvent(uint16_t(events[i] >> 16));
            Kiv::Sound::unloadEvent(uint16_t(events[i] & 0xFFFF));
            events[i] = events.back();
            events.pop_back();
        }
    for (size_t i = events.size(); i-- > 0;) {
        const uint16_t event = uint16_t(events[i] & 0xFFFF);
        const uint16_t handle = uint16_t(events[i] >> 16);
        // Not playing isn't enough to release an event: one that is still loading may not play
        // yet, so it stays in the list until it reports loaded or failed.
        if (Kiv::Sound::isEventLoaded(handle) == kEventLoaded && !Kiv::Sound::isEventPlaying(handle)) {
            Kiv::Sound::stopEvent(handle);
            Kiv::Sound::unloadEvent(event);
            events[i] = events.back();
            events.pop_back();
        }
    }
}

void SolvaneCompositeAudioEngine::playMusicByName(const char* trackName, float volume)
{
    if (gpEngine)
        gpEngine->playMusic(trackName, volume);
}

void SolvaneCompositeAudioEngine::switchMusicById(uint16_t trackId, float volume)
{
    if (gpEngine)
        gpEngine->switchMusic(trackId, volume);
}

uint16_t SolvaneCompositeAudioEngine::currentTrack()
{
    return gpEngine ? gpEngine->mCurrentTrack : Kiv::Sound::kNoMusic;
}

const char* SolvaneCompositeAudioEngine::intensitySection(int32_t intensity)
{
    // Any value outside the range, such as -1, gives null, which switchGroup takes as "leave the
    // group alone".
    return intensity >= 0 && intensity < kIntensityCount ? kSections[intensity] : nullptr;
}

bool SolvaneCompositeAudioEngine::knowsTrack(const std::string& name) const
{
    return Kiv::Sound::musicTrackIdFromName(name.c_str()) != Kiv::Sound::kNoMusic;
}

// Refuses an empty name and one the sound layer already knows, so a built-in track can't be
// replaced this way. Part paths are used as given, without kMusicRoot and without tails.
bool SolvaneCompositeAudioEngine::addTrack(const Track& track)
{
    if (track.mName.empty() || knowsTrack(track.mName))
        return false;
    const uint16_t id = Kiv::Sound::beginMusicTrack(track.mName.c_str());
    // Without sections, one "default" group holds the parts. With sections, each group receives
    // the full part list, so two sections and three parts make six addMusicPart calls. The group
    // flag follows registerRow: 1 for a single group, 0 for intensity groups.
    const std::vector<std::string> groups = track.mSections.empty() ? std::vector<std::string>{"default"}
                                                                    : track.mSections;
    for (const std::string& group : groups) {
        Kiv::Sound::beginMusicGroup(group.c_str(), track.mSections.empty() ? 1 : 0);
        for (const std::string& part : track.mParts)
            Kiv::Sound::addMusicPart(part.c_str(), nullptr, nullptr, 1.0f);
    }
    Kiv::Sound::endMusicTrack();
    // Remembered so that allTracks includes it; otherwise switchMusic wouldn't fade it and destroy
    // wouldn't remove it.
    mAddedTracks.push_back(id);
    return true;
}

void SolvaneCompositeAudioEngine::playMusic(const char* trackName, float volume)
{
    // An unknown name resolves to kNoMusic, which switchMusic ignores, so the current music simply
    // goes on.
    switchMusic(Kiv::Sound::musicTrackIdFromName(trackName), volume);
}

void SolvaneCompositeAudioEngine::stopMusic(const char* trackName)
{
    Kiv::Sound::stopMusic(trackName);
    // Without this reset, asking for the same track again would run into the early return in
    // switchMusic and stay silent.
    mCurrentTrack = Kiv::Sound::kNoMusic;
}

void SolvaneCompositeAudioEngine::setMusicVolume(float volume) { Kiv::Sound::setMusicMasterVolume(volume); }

void SolvaneCompositeAudioEngine::fadeMusicVolume(float volume, float seconds)
{
    // A negative duration asks for the default fade; 0 is passed through as given.
    // fadeMusicVolume2 and fadeMusicOut share this rule because they end up here.
    Kiv::Sound::fadeMusicMasterVolume(volume, seconds < 0.0f ? kTrackFadeSeconds : seconds);
}

void SolvaneCompositeAudioEngine::fadeMusicVolume2(float volume, float seconds) { fadeMusicVolume(volume, seconds); }

void SolvaneCompositeAudioEngine::fadeMusicOut(float seconds) { fadeMusicVolume(0.0f, seconds); }

uint16_t SolvaneCompositeAudioEngine::playSound(const char* url, bool looping, bool streamed, float volume)
{
    // Only a url with a storage path is played; the layer is given the url
    // itself, which the mixer's file callbacks hash and open.
    Kiv::Base::String path;
    // The hashed path is only a test here; its value isn't used afterwards.
    if (!url || !Kiv::VFS::hashedPath(url, path))
        return Kiv::Sound::kNoSound;
    const uint16_t sound = Kiv::Sound::loadSound(url, looping ? kSound2DLooping : kSound2D, streamed ? 1u : 0u);
    const uint16_t handle = Kiv::Sound::playSound(sound, volume);
    // Kept so that update can release the sound once it has ended, which means the caller need not
    // stop a sound that plays only once.
    mSounds.push_back(handle);
    return handle;
}

void SolvaneCompositeAudioEngine::stopSound(uint16_t handle, float fadeSeconds)
{
    for (size_t i = mSounds.size(); i-- > 0;) {
        if (mSounds[i] != handle)
            continue;
        // A fading sound stays in the list because it is still audible; update removes it when it
        // no longer plays. An immediate stop takes it out here. A handle that isn't listed is
        // ignored.
        if (fadeSeconds > 0.0f) {
            Kiv::Sound::fadeOutSound(handle, 1, 0.0f, fadeSeconds);
        } else {
            Kiv::Sound::stopSound(handle);
            mSounds[i] = mSounds.back();
            mSounds.pop_back();
        }
        return;
    }
}

uint16_t SolvaneCompositeAudioEngine::playEvent(const char* path, bool, float volume)
{
    // A path of another kind only sets the error text; the load is still attempted, and its result
    // decides what is returned.
    if (!Kiv::Sound::isStudioPath(path))
        Kiv::Base::setErrorText("Inconsistency");
    const uint16_t event = Kiv::Sound::loadEvent(path, 0);
    if (event == Kiv::Sound::kNoEvent)
        return Kiv::Sound::kNoEvent;
    const uint16_t handle = Kiv::Sound::playEvent(event, volume);
    // Event 5 with handle 9 is stored as 0x00090005. Both halves are needed later: the handle to
    // find and stop the instance, the event to undo the load above.
    mEvents.push_back(uint32_t(event) | uint32_t(handle) << 16);
    return handle;
}

void SolvaneCompositeAudioEngine::stopEvent(uint16_t handle)
{
    for (size_t i = mEvents.size(); i-- > 0;)
        if (uint16_t(mEvents[i] >> 16) == handle) {
            Kiv::Sound::stopEvent(handle);
            Kiv::Sound::unloadEvent(uint16_t(mEvents[i] & 0xFFFF));
            mEvents[i] = mEvents.back();
            mEvents.pop_back();
            return;
        }
}

void SolvaneCompositeAudioEngine::switchMusic(uint16_t trackId, float volume)
{
    // A request for the track already playing changes nothing, not even the volume, so repeated
    // commands don't restart the music.
    if (trackId == mCurrentTrack || trackId == Kiv::Sound::kNoMusic)
        return;
    // Fades every known track rather than just the current one, which also catches tracks still
    // fading from an earlier switch. It has to come before playMusic, since the new track is in
    // the list too and would be faded right after its start.
    for (uint16_t id : allTracks())
        Kiv::Sound::fadeOutMusicTrack(id, kTrackFadeSeconds);
    mCurrentTrack = Kiv::Sound::kNoMusic;
    Kiv::Sound::playMusic(trackId, volume);
    mCurrentTrack = trackId;
    traceLine("music %s volume %g", Kiv::Sound::musicTrackName(trackId).c_str(), double(volume));
}

void SolvaneCompositeAudioEngine::switchGroup(int8_t intensity)
{
    if (const char* group = intensitySection(intensity))
        Kiv::Sound::setMusicTrackGroup(mCurrentTrack, group);
}

// The arguments change meaning with the command: `first` is the volume for 1, 2 and 3, `second`
// the fade time for 2, and `name` the track for 3 and 4. Commands 5 and 6 use only the intensity,
// and any other number is ignored.
void SolvaneCompositeAudioEngine::control(uint8_t command, float first, float second, const char* name,
                                          int8_t intensity)
{
    switch (command) {
    case 1:
        setMusicVolume(first);
        break;
    case 2:
        fadeMusicVolume(first, second);
        break;
    case 3:
        playMusic(name, first);
        break;
    case 4:
        stopMusic(name);
        break;
    case 5:
        // Every push counts, so that each pop finds its push; only an
        // intensity with a name switches the group.
        switchGroup(intensity);
        // After pushes of 0 and 2, a pop that carries 0 selects "music_intensity_low" and leaves
        // one entry. The group comes from the pop's own argument, not from the entry below.
        mIntensityStack.push_back(intensity);
        break;
    case 6:
        // The event's intensity names the group; the stack only counts.
        switchGroup(intensity);
        // A pop without a matching push still switches the group; the check only keeps pop_back
        // off an empty vector, which would be undefined.
        if (!mIntensityStack.empty())
            mIntensityStack.pop_back();
        break;
    default:
        break;
    }
}

// Static, so that it can be handed to the bus as a plain function. The cast is valid because the
// constructor subscribed with `this` of exactly this type.
void SolvaneCompositeAudioEngine::onControlMusic(void* self, uint8_t command, float first, float second,
                                                 const char* name, int8_t intensity)
{
    static_cast<SolvaneCompositeAudioEngine*>(self)->control(command, first, second, name, intensity);
}

std::string SolvaneCompositeAudioEngine::playingTrack() const { return Kiv::Sound::musicTrackName(mCurrentTrack); }

std::string SolvaneCompositeAudioEngine::section() const
{
    Kiv::Sound::MusicTrackState state;
    // Gives an empty string when the sound layer has no state for the current track, so callers
    // need no separate test for that case.
    return Kiv::Sound::musicTrackState(mCurrentTrack, state) ? state.mGroup : std::string();
}

float SolvaneCompositeAudioEngine::volume() const { return Kiv::Sound::getMusicMasterVolume(); }

} // namespace Kiv::Solvane
