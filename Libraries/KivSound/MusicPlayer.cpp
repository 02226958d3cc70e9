#include "KivSound/MusicPlayer.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivSound/AudioSession.h"
#include "KivSound/SoundLayer.h"
#include "Platform/FMOD/ChannelControl.h"
#include "Platform/FMOD/Sound.h"
#include "Platform/FMOD/Studio/Studio.h"
#include "Platform/FMOD/System.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>

namespace Kiv::Sound {

namespace FMOD = Kiv::Platform::FMOD;

namespace {

constexpr uint32_t kTrackHashSeed = 0x12345678;
// Enough of a file to find its WAV header.
constexpr int64_t kHeaderBytes = 4096;

struct Track {
    uint16_t mId = kNoMusic;
    std::string mName;
    std::vector<MusicGroup> mGroups;

    bool mbPlaying = false;
    bool mbStopping = false;
    float mVolume = 1.0f;
    float mTarget = 1.0f;
    float mRate = 0.0f; // volume per second while ramping
    size_t mGroup = 0;
    // Copies, since they outlive a switch away from their group.
    bool mbHasPart = false;
    bool mbHasQueued = false;
    MusicPart mPart;
    MusicPart mQueued;
    uint64_t mPartStart = 0;
    uint64_t mQueuedStart = 0;
    size_t mNextInList = 0; // the next unnamed part of a list-order group

    // What the mixer plays: the track's group, the clock offset from the
    // player's clock to the mixer's, and the streams of the parts that play
    // or ring on, apart from those of the queued part.
    struct Voice {
        FMOD::Sound* mpSound = nullptr;
        FMOD::Channel* mpChannel = nullptr;
    };
    FMOD::ChannelGroup* mpGroup = nullptr;
    int64_t mDspOffset = 0;
    std::vector<Voice> mVoices;
    std::vector<Voice> mQueuedVoices;
};

struct Player {
    std::vector<Track> mTracks;
    // The track being registered is always the last one.
    bool mbBuilding = false;
    uint64_t mClock = 0;
    double mClockRest = 0.0; // samples below one, carried between updates
    uint32_t mRandom = 1;
    // Lengths measured so far, by file: a file is opened (and a missing
    // one warned of) once.
    std::map<std::string, uint64_t> mLengths;
    // The group every track's group hangs under in the mix.
    FMOD::ChannelGroup* mpMusicGroup = nullptr;

    float nextRandom()
    {
        mRandom = mRandom * 1664525u + 1013904223u;
        return float(mRandom >> 8) / float(1u << 24);
    }
};

Player& player()
{
    static Player instance;
    return instance;
}

Track* findTrack(uint16_t id)
{
    if (id == kNoMusic)
        return nullptr;
    for (Track& track : player().mTracks)
        if (track.mId == id)
            return &track;
    return nullptr;
}

// The part's length in samples from its WAV header; 0 with a Warning when
// the file cannot be read as one. Like every file the sound layer streams,
// the part is looked up under its hashed name, where packed data keeps it.
uint64_t measureFile(const char* file)
{
    Kiv::Base::String hashed;
    const int32_t handle = Kiv::VFS::fileSystemExists() && Kiv::VFS::hashedPath(file, hashed)
                               ? Kiv::VFS::openFile(hashed.c_str(), 0)
                               : -1;
    if (handle < 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "Music part not found: '%s'", file);
        return 0;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(kHeaderBytes));
    const int64_t got = Kiv::VFS::read(handle, bytes.data(), kHeaderBytes, true);
    Kiv::VFS::closeFile(handle);
    float seconds = 0.0f;
    if (got <= 0 || !readWavLength(bytes.data(), size_t(got), seconds) || !(seconds > 0.0f)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Music part has no length: '%s'", file);
        return 0;
    }
    return uint64_t(std::llround(double(seconds) * kMusicSampleRate));
}

uint64_t measurePart(const char* file)
{
    std::map<std::string, uint64_t>& lengths = player().mLengths;
    auto found = lengths.find(file);
    if (found == lengths.end())
        found = lengths.emplace(file, measureFile(file)).first;
    return found->second;
}

// ---- the mix ---------------------------------------------------------------

FMOD::System* mixer()
{
    SoundSystem* system = getSoundSystem();
    return system && system->mpStudio ? system->mpCore : nullptr;
}

void releaseVoices(std::vector<Track::Voice>& voices)
{
    if (mixer()) {
        for (Track::Voice& voice : voices)
            voice.mpSound->release(); // stops its channel
    }
    voices.clear();
}

// The track's streams of the part, the main file at the part's start on the
// mixer's clock and the tail where the main file ends.
void schedulePart(Track& track, const MusicPart& part, uint64_t start, std::vector<Track::Voice>& into)
{
    FMOD::System* core = mixer();
    if (!core || !track.mpGroup)
        return;
    uint64_t now = 0;
    track.mpGroup->getDSPClock(nullptr, &now);
    const int64_t at = std::max<int64_t>(int64_t(start) + track.mDspOffset, int64_t(now));
    FMOD::FMOD_CREATESOUNDEXINFO info;
    info.cbsize = sizeof(info);
    info.suggestedsoundtype = FMOD::FMOD_SOUND_TYPE_OGGVORBIS;
    const std::pair<const std::string*, uint64_t> files[] = {{&part.mFile, 0}, {&part.mTail, part.mLength}};
    for (const auto& [file, offset] : files) {
        if (file->empty())
            continue;
        FMOD::Sound* sound = nullptr;
        if (core->createSound(file->c_str(), FMOD::FMOD_LOWMEM | FMOD::FMOD_CREATESTREAM | FMOD::FMOD_2D | FMOD::FMOD_LOOP_OFF,
                &info, &sound)
            != FMOD::FMOD_OK)
            continue;
        FMOD::Channel* channel = nullptr;
        if (core->playSound(sound, track.mpGroup, true, &channel) != FMOD::FMOD_OK) {
            sound->release();
            continue;
        }
        channel->setDelay(uint64_t(at) + offset, 0, true);
        channel->setPaused(false);
        into.push_back({sound, channel});
    }
}

// Starts the track in the mix: its group under the music group, the clocks
// tied, the part that plays and the one queued after it scheduled.
void startTrackMix(Track& track)
{
    FMOD::System* core = mixer();
    if (!core)
        return;
    Player& p = player();
    if (!p.mpMusicGroup)
        core->createChannelGroup("music", &p.mpMusicGroup);
    if (!track.mpGroup && p.mpMusicGroup) {
        core->createChannelGroup(nullptr, &track.mpGroup);
        if (track.mpGroup)
            p.mpMusicGroup->addGroup(track.mpGroup, true);
    }
    if (!track.mpGroup)
        return;
    releaseVoices(track.mVoices);
    releaseVoices(track.mQueuedVoices);
    uint64_t now = 0;
    track.mpGroup->getDSPClock(nullptr, &now);
    track.mDspOffset = int64_t(now) - int64_t(p.mClock);
    track.mpGroup->setVolume(track.mVolume);
    if (track.mbHasPart)
        schedulePart(track, track.mPart, track.mPartStart, track.mVoices);
    if (track.mbHasQueued)
        schedulePart(track, track.mQueued, track.mQueuedStart, track.mQueuedVoices);
}

void stopTrackMix(Track& track)
{
    releaseVoices(track.mVoices);
    releaseVoices(track.mQueuedVoices);
    if (track.mpGroup && mixer())
        track.mpGroup->release();
    track.mpGroup = nullptr;
}

// Once a frame: volumes, the music bus, the silenced flag, and streams
// that have played out released.
void updateMix(Track& track)
{
    if (!track.mpGroup || !mixer())
        return;
    track.mpGroup->setVolume(track.mVolume);
    for (auto it = track.mVoices.begin(); it != track.mVoices.end();) {
        bool playing = false;
        it->mpChannel->isPlaying(&playing);
        if (playing) {
            ++it;
            continue;
        }
        it->mpSound->release();
        it = track.mVoices.erase(it);
    }
}

void updateMusicGroup()
{
    Player& p = player();
    SoundSystem* system = getSoundSystem();
    FMOD::System* core = mixer();
    if (!core || !p.mpMusicGroup)
        return;
    FMOD::ChannelGroup* parent = nullptr;
    FMOD::ChannelGroup* master = nullptr;
    p.mpMusicGroup->getParentGroup(&parent);
    core->getMasterChannelGroup(&master);
    if (parent == master) {
        FMOD::Studio::Bus* bus = nullptr;
        FMOD::ChannelGroup* busGroup = nullptr;
        if (system->mpStudio->getBus("bus:/Music", &bus) == FMOD::FMOD_OK
            && bus->getChannelGroup(&busGroup) == FMOD::FMOD_OK)
            busGroup->addGroup(p.mpMusicGroup, true);
    }
    p.mpMusicGroup->setVolume(getMusicMasterVolume());
    p.mpMusicGroup->setPaused(isMusicSilenced());
}

// The next part of the track's current group, other than its "intro":
// list order cycles through the unnamed parts, order 1 draws by weight.
// False when the group has no unnamed part.
bool pickPart(Track& track, MusicPart& out)
{
    const MusicGroup& group = track.mGroups[track.mGroup];
    std::vector<size_t> unnamed;
    float total = 0.0f;
    for (size_t i = 0; i < group.mParts.size(); ++i)
        if (group.mParts[i].mName.empty()) {
            unnamed.push_back(i);
            total += std::max(group.mParts[i].mWeight, 0.0f);
        }
    if (unnamed.empty())
        return false;
    if (group.mOrder == 0) {
        out = group.mParts[unnamed[track.mNextInList % unnamed.size()]];
        track.mNextInList = (track.mNextInList + 1) % unnamed.size();
        return true;
    }
    float draw = player().nextRandom() * total;
    for (size_t part : unnamed) {
        draw -= std::max(group.mParts[part].mWeight, 0.0f);
        if (draw < 0.0f) {
            out = group.mParts[part];
            return true;
        }
    }
    out = group.mParts[unnamed.back()];
    return true;
}

// Queues the part after the one that plays; a part that never ends has
// nothing after it.
void queueNext(Track& track)
{
    track.mbHasQueued = track.mbHasPart && track.mPart.mLength > 0 && pickPart(track, track.mQueued);
    if (track.mbHasQueued)
        track.mQueuedStart = track.mPartStart + track.mPart.mLength;
}

void stopTrack(Track& track)
{
    stopTrackMix(track);
    track.mbPlaying = false;
    track.mbStopping = false;
    track.mbHasPart = track.mbHasQueued = false;
    track.mRate = 0.0f;
}

void rampTrack(Track& track, float target, float seconds)
{
    track.mTarget = target;
    if (!(seconds > 1.0f / 60.0f)) {
        track.mVolume = target;
        track.mRate = 0.0f;
    } else {
        track.mRate = std::fabs(target - track.mVolume) / seconds;
    }
}

const char* orText(const char* value) { return value ? value : ""; }

void dropTrack(uint16_t track);

} // namespace

uint16_t soundIdFromName(const char* name)
{
    return name ? uint16_t(Kiv::Base::hashLookup2(std::string_view(name), kTrackHashSeed) & 0xFFFF) : 0;
}

uint16_t musicTrackIdFromName(const char* name)
{
    if (!name)
        return kNoMusic;
    for (const Track& track : player().mTracks)
        if (track.mName == name)
            return track.mId;
    return kNoMusic;
}

uint16_t beginMusicTrack(const char* name)
{
    Player& p = player();
    recordCall("beginMusicTrack %s -> %04x", orText(name), unsigned(name && *name ? soundIdFromName(name) : kNoMusic));
    if (!name || !*name) {
        KIV_LOG(Kiv::Base::kLogWarning, "A music track needs a name");
        p.mbBuilding = false;
        return kNoMusic;
    }
    const uint16_t id = soundIdFromName(name);
    dropTrack(id);
    Track track;
    track.mId = id;
    track.mName = name;
    p.mTracks.push_back(track);
    p.mbBuilding = true;
    return id;
}

void beginMusicGroup(const char* name, int32_t order)
{
    Player& p = player();
    recordCall("beginMusicGroup %s %d", orText(name), int(order));
    if (!p.mbBuilding) {
        KIV_LOG(Kiv::Base::kLogWarning, "Music group '%s' outside a track", orText(name));
        return;
    }
    MusicGroup group;
    group.mName = orText(name);
    group.mOrder = order;
    p.mTracks.back().mGroups.push_back(group);
}

void addMusicPart(const char* file, const char* tailFile, const char* partName, float weight)
{
    Player& p = player();
    recordCall("addMusicPart %s tail %s name %s weight %g", orText(file), tailFile ? tailFile : "-",
               partName ? partName : "-", double(weight));
    if (!p.mbBuilding || p.mTracks.back().mGroups.empty() || !file || !*file) {
        KIV_LOG(Kiv::Base::kLogWarning, "Music part '%s' outside a group", orText(file));
        return;
    }
    MusicPart part;
    part.mFile = file;
    part.mTail = orText(tailFile);
    part.mName = orText(partName);
    part.mWeight = weight;
    part.mLength = measurePart(file);
    p.mTracks.back().mGroups.back().mParts.push_back(part);
}

void endMusicTrack()
{
    recordCall("endMusicTrack");
    player().mbBuilding = false;
}

void removeMusicTrack(uint16_t track)
{
    recordCall("removeMusicTrack %04x", unsigned(track));
    dropTrack(track);
}

namespace {

void dropTrack(uint16_t track)
{
    Player& p = player();
    for (auto it = p.mTracks.begin(); it != p.mTracks.end(); ++it)
        if (it->mId == track) {
            if (std::next(it) == p.mTracks.end())
                p.mbBuilding = false;
            stopTrackMix(*it);
            p.mTracks.erase(it);
            return;
        }
}

} // namespace

void resetMusicPlayer()
{
    Player& p = player();
    for (Track& track : p.mTracks)
        stopTrackMix(track);
    if (p.mpMusicGroup && mixer())
        p.mpMusicGroup->release();
    p.mpMusicGroup = nullptr;
    p.mTracks.clear();
    p.mbBuilding = false;
    p.mClock = 0;
    p.mClockRest = 0.0;
    p.mRandom = 1;
    p.mLengths.clear();
}

void playMusic(uint16_t id, float volume)
{
    recordCall("playMusic %04x %g", unsigned(id), double(volume));
    Track* track = findTrack(id);
    if (!track || track->mGroups.empty())
        return;
    track->mbPlaying = true;
    track->mbStopping = false;
    track->mGroup = 0;
    track->mNextInList = 0;
    track->mVolume = track->mTarget = 1.0f;
    track->mRate = 0.0f;
    track->mbHasPart = false;
    for (const MusicPart& part : track->mGroups[0].mParts)
        if (part.mName == "intro") {
            track->mPart = part;
            track->mbHasPart = true;
            break;
        }
    if (!track->mbHasPart)
        track->mbHasPart = pickPart(*track, track->mPart);
    track->mPartStart = player().mClock + kMusicStartDelay;
    queueNext(*track);
    if (volume > -1.0f)
        track->mVolume = track->mTarget = volume;
    startTrackMix(*track);
}

void stopMusic(const char* name)
{
    recordCall("stopMusic %s", orText(name));
    if (Track* track = findTrack(musicTrackIdFromName(name)))
        stopTrack(*track);
}

void fadeOutMusicTrack(uint16_t id, float seconds)
{
    recordCall("fadeOutMusicTrack %04x %g", unsigned(id), double(seconds));
    Track* track = findTrack(id);
    if (!track || !track->mbPlaying)
        return;
    track->mbStopping = true;
    rampTrack(*track, 0.0f, seconds);
    if (track->mRate == 0.0f)
        stopTrack(*track);
}

void setMusicTrackGroup(uint16_t id, const char* group)
{
    recordCall("setMusicTrackGroup %04x %s", unsigned(id), orText(group));
    Track* track = findTrack(id);
    if (!track || !track->mbPlaying || !group || !*group || track->mGroups[track->mGroup].mName == group)
        return;
    for (size_t i = 0; i < track->mGroups.size(); ++i)
        if (track->mGroups[i].mName == group) {
            track->mGroup = i;
            track->mNextInList = 0;
            if (track->mbHasQueued && track->mQueuedStart > player().mClock + kMusicRequeueSamples) {
                track->mbHasQueued = pickPart(*track, track->mQueued);
                releaseVoices(track->mQueuedVoices);
                if (track->mbHasQueued)
                    schedulePart(*track, track->mQueued, track->mQueuedStart, track->mQueuedVoices);
            }
            return;
        }
}

void updateMusic(float seconds)
{
    Player& p = player();
    if (!(seconds > 0.0f))
        return;
    const double samples = double(seconds) * kMusicSampleRate + p.mClockRest;
    // A hair of rounding room, so that seconds computed from a sample count
    // land on that sample.
    const uint64_t whole = uint64_t(samples + 1e-3);
    p.mClockRest = samples - double(whole);
    p.mClock += whole;
    for (Track& track : p.mTracks) {
        if (!track.mbPlaying)
            continue;
        if (track.mRate > 0.0f) {
            const float step = track.mRate * seconds;
            if (std::fabs(track.mTarget - track.mVolume) <= step) {
                track.mVolume = track.mTarget;
                track.mRate = 0.0f;
            } else {
                track.mVolume += track.mTarget > track.mVolume ? step : -step;
            }
        }
        if (track.mbStopping && track.mRate == 0.0f) {
            stopTrack(track);
            continue;
        }
        // Parts of length 0 queue nothing, so this ends.
        while (track.mbHasQueued && track.mQueuedStart <= p.mClock) {
            track.mPart = track.mQueued;
            track.mPartStart = track.mQueuedStart;
            queueNext(track);
            track.mVoices.insert(track.mVoices.end(), track.mQueuedVoices.begin(), track.mQueuedVoices.end());
            track.mQueuedVoices.clear();
            if (track.mbHasQueued)
                schedulePart(track, track.mQueued, track.mQueuedStart, track.mQueuedVoices);
        }
        updateMix(track);
    }
    updateMusicGroup();
}

void forgetMusicMix()
{
    Player& p = player();
    for (Track& track : p.mTracks) {
        track.mVoices.clear();
        track.mQueuedVoices.clear();
        track.mpGroup = nullptr;
    }
    p.mpMusicGroup = nullptr;
}

std::vector<uint16_t> musicTracks()
{
    std::vector<uint16_t> ids;
    for (const Track& track : player().mTracks)
        ids.push_back(track.mId);
    return ids;
}

std::string musicTrackName(uint16_t id)
{
    const Track* track = findTrack(id);
    return track ? track->mName : std::string();
}

const std::vector<MusicGroup>* musicTrackGroups(uint16_t id)
{
    const Track* track = findTrack(id);
    return track ? &track->mGroups : nullptr;
}

bool musicTrackState(uint16_t id, MusicTrackState& out)
{
    const Track* track = findTrack(id);
    if (!track)
        return false;
    out = MusicTrackState{};
    out.mbPlaying = track->mbPlaying;
    out.mbStopping = track->mbStopping;
    out.mVolume = track->mVolume;
    out.mVolumeTarget = track->mTarget;
    out.mRampSeconds = track->mRate > 0.0f ? std::fabs(track->mTarget - track->mVolume) / track->mRate : 0.0f;
    if (track->mbPlaying) {
        out.mGroup = track->mGroups[track->mGroup].mName;
        out.mPart = track->mbHasPart ? track->mPart.mFile : std::string();
        out.mQueued = track->mbHasQueued ? track->mQueued.mFile : std::string();
        out.mPartStart = track->mPartStart;
        out.mQueuedStart = track->mbHasQueued ? track->mQueuedStart : 0;
    }
    return true;
}

bool isMusicTrackPlaying(uint16_t id)
{
    const Track* track = findTrack(id);
    return track && track->mbPlaying;
}

uint64_t musicClock() { return player().mClock; }

} // namespace Kiv::Sound
