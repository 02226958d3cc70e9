#include "KivSound/MusicPlayer.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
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

constexpr size_t kNoPart = size_t(-1);

struct PartAt {
    size_t mGroup = kNoPart;
    size_t mIndex = kNoPart;
    bool operator==(const PartAt& other) const { return mGroup == other.mGroup && mIndex == other.mIndex; }
    bool valid() const { return mIndex != kNoPart; }
};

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
    // Where the part that plays and the one queued last lie: group and part
    // index, kNoPart when there is none.
    PartAt mPartAt;
    PartAt mQueuedAt;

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
    // Lengths measured so far, by file: a file is opened (and a missing
    // one warned of) once.
    std::map<std::string, uint64_t> mLengths;
    // The group every track's group hangs under in the mix.
    FMOD::ChannelGroup* mpMusicGroup = nullptr;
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

// ---- picking the next part ---------------------------------------------------

uint32_t nameHash(const std::string& name)
{
    return name.empty() ? 0u : Kiv::Base::hashLookup2(std::string_view(name), kTrackHashSeed);
}

bool isUnnamed(const MusicPart& part) { return part.mName.empty(); }

// The first unnamed part from `from` on, wrapping, in at most n + 1 visits;
// else the first part.
size_t walkInOrder(const MusicGroup& group, size_t from)
{
    const size_t n = group.mParts.size();
    for (size_t visit = 0; visit <= n; ++visit) {
        const size_t index = (from + visit) % n;
        if (isUnnamed(group.mParts[index]))
            return index;
    }
    return 0;
}

// A weighted draw among the unnamed parts other than the current part and,
// when there are two or more of them, the last one queued; else the first.
size_t weightedChoice(const Track& track, size_t group, const PartAt& last)
{
    const MusicGroup& section = track.mGroups[group];
    const auto isCurrent = [&](size_t index) { return track.mPartAt == PartAt{group, index}; };
    const auto isLast = [&](size_t index) { return last == PartAt{group, index}; };
    float sum = 0.0f;
    size_t unnamed = 0;
    for (size_t i = 0; i < section.mParts.size(); ++i) {
        if (!isUnnamed(section.mParts[i]))
            continue;
        ++unnamed;
        if (!isCurrent(i) && !isLast(i))
            sum += section.mParts[i].mWeight;
    }
    // The presentation's draw: what a machine plays never moves the
    // simulation's draws.
    const int r = Kiv::Base::drawPresentationRandom();
    const float target = std::max(sum, 0.0f) * (1.0f / 2147483648.0f) * float(r);
    const bool excludeLast = unnamed >= 2;
    float total = 0.0f;
    for (size_t i = 0; i < section.mParts.size(); ++i) {
        if (!isUnnamed(section.mParts[i]) || isCurrent(i) || (excludeLast && isLast(i)))
            continue;
        total += section.mParts[i].mWeight;
        if (total >= target)
            return i;
    }
    return 0;
}

// The part of the group to queue after `last` (none: the track starts):
// after an "outro" nothing; a group of one part repeats it; within the
// group the weighted draw (order 1) or the walk in order from the next
// part; coming from another group, its part named like that group (the
// transition), else the draw or the walk from the first part. A start takes
// the part named "intro", else the draw or the first part.
PartAt pickNextPart(const Track& track, size_t group, const PartAt& last)
{
    if (group >= track.mGroups.size() || track.mGroups[group].mParts.empty())
        return {};
    const MusicGroup& section = track.mGroups[group];
    const size_t n = section.mParts.size();
    const bool random = section.mOrder == 1;
    if (last.valid()) {
        const MusicPart& lastPart = track.mGroups[last.mGroup].mParts[last.mIndex];
        if (lastPart.mName == "outro")
            return {};
        if (n == 1)
            return {group, 0};
        if (last.mGroup == group)
            return {group, random ? weightedChoice(track, group, last) : walkInOrder(section, (last.mIndex + 1) % n)};
        const uint32_t from = nameHash(track.mGroups[last.mGroup].mName);
        for (size_t i = 0; i < n; ++i)
            if (from != 0 && nameHash(section.mParts[i].mName) == from)
                return {group, i};
        return {group, random ? weightedChoice(track, group, last) : walkInOrder(section, 0)};
    }
    if (n == 1)
        return {group, 0};
    for (size_t i = 0; i < n; ++i)
        if (section.mParts[i].mName == "intro")
            return {group, i};
    return {group, random ? weightedChoice(track, group, last) : 0};
}

const MusicPart& partAt(const Track& track, const PartAt& at) { return track.mGroups[at.mGroup].mParts[at.mIndex]; }

// Queues the part after the one that plays; a part that never ends has
// nothing after it.
void queueNext(Track& track)
{
    track.mbHasQueued = false;
    if (!track.mbHasPart || track.mPart.mLength == 0)
        return;
    const PartAt next = pickNextPart(track, track.mGroup, track.mQueuedAt);
    if (!next.valid())
        return;
    track.mbHasQueued = true;
    track.mQueued = partAt(track, next);
    track.mQueuedAt = next;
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
    track->mVolume = track->mTarget = 1.0f;
    track->mRate = 0.0f;
    track->mPartAt = track->mQueuedAt = PartAt{};
    const PartAt first = pickNextPart(*track, 0, PartAt{});
    track->mbHasPart = first.valid();
    if (track->mbHasPart) {
        track->mPart = partAt(*track, first);
        track->mPartAt = track->mQueuedAt = first;
    }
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
            // Far enough from its start, the queued part gives way to one of
            // the new group, picked as following it; else the new group
            // follows the queued part.
            if (track->mbHasQueued && track->mQueuedStart > player().mClock + kMusicRequeueSamples) {
                const PartAt withdrawn = track->mQueuedAt;
                const PartAt next = pickNextPart(*track, i, withdrawn);
                track->mbHasQueued = next.valid();
                track->mQueuedAt = next.valid() ? next : track->mPartAt;
                releaseVoices(track->mQueuedVoices);
                if (track->mbHasQueued) {
                    track->mQueued = partAt(*track, next);
                    schedulePart(*track, track->mQueued, track->mQueuedStart, track->mQueuedVoices);
                }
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
            track.mPartAt = track.mQueuedAt;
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
