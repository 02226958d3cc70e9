#pragma once
// The music player of the sound layer, headless like the rest of it: it
// keeps the registered tracks with their part groups and parts, and for a
// playing track the part that plays, the part queued after it, the track
// volume with its ramp and whether it is stopping. A playing track is heard:
// its parts stream into a group of its own under the music group (under
// the "bus:/Music" bus once a bank gives it), the first part at the mixer's
// clock when the track started + kMusicStartDelay, each next one where the
// last ends, a tail where its own main file ends.
//
// Time is counted in output samples (48,000 a second) on the player's clock,
// which update moves on. A part's length is measured from the WAV header
// of its file when the file is first added, the file looked up under its
// URL's hashed name (Kiv::VFS::hashedPath) as packed data stores it; a
// file that is missing or not a WAV gives length 0 and one Warning. A part of length 0 never ends, so a
// track whose files are all missing stays on its first part.
//
// Part picking: a track starts with its first group's part when that is its
// only one, else its part named "intro", else a weighted draw (order 1) or
// its first part. After a part of the same group: a weighted draw among the
// unnamed parts other than the current and the last queued one (order 1),
// or the next unnamed part in list order, wrapping (order 0); a group of one
// part repeats it. After a part of another group (a switch): the part named
// like that group, else the draw or the first unnamed part. After a part
// named "outro" nothing is queued and the track stays, silent, until
// stopped. The draws are the presentation's (Kiv::Base::
// drawPresentationRandom), so what plays never moves the simulation's
// draws. Every entry point that changes the player
// writes a line to the sound layer's call record. Frame thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Sound {

constexpr uint16_t kNoMusic = 0xFFFF;
constexpr uint32_t kMusicSampleRate = 48000;
// A part starts this many samples after the clock when a track starts.
constexpr uint64_t kMusicStartDelay = 2048;
// A group switch replaces the queued part only when it starts later than
// this many samples from now.
constexpr uint64_t kMusicRequeueSamples = 24000;

// lookup2 of the name with 0x12345678, masked to 16 bits; 0 for null.
uint16_t soundIdFromName(const char* name);
// The id of a registered track of that name, else kNoMusic.
uint16_t musicTrackIdFromName(const char* name);

// Registration: begin a track (its id; a name already registered is
// replaced), begin its groups, add each group's parts, end the track. Parts
// and groups outside a begun track or group are dropped with a Warning.
uint16_t beginMusicTrack(const char* name);
void beginMusicGroup(const char* name, int32_t order);
void addMusicPart(const char* file, const char* tailFile, const char* partName, float weight);
void endMusicTrack();
// Stops the track and drops it with its groups and parts.
void removeMusicTrack(uint16_t track);
// Every track dropped, the measured lengths forgotten and the clock back
// at 0.
void resetMusicPlayer();

// Starts the track from its first group at track volume 1, then sets the
// track volume when volume is above -1. A track that plays starts again.
void playMusic(uint16_t track, float volume);
// Stops the track of that name at once.
void stopMusic(const char* name);
// A playing track is marked stopping and ramps to silence over the seconds
// (at once for 1/60 s or less), then stops.
void fadeOutMusicTrack(uint16_t track, float seconds);
// Makes the group current while the track plays and the group differs;
// the part queued next is replaced by one of the new group when it starts
// more than kMusicRequeueSamples from now. Null or empty names and groups
// the track lacks change nothing.
void setMusicTrackGroup(uint16_t track, const char* group);

// Moves the clock on by the seconds: parts that have ended give way to the
// queued part, ramps move, stopped tracks end. The sound layer's update
// calls it.
void updateMusic(float seconds);
// Forgets what the mixer plays for the player without calling it: the
// sound system calls it before its mixer ends, which frees them.
void forgetMusicMix();

// What the player holds, for traces and tests.
struct MusicPart {
    std::string mFile;
    std::string mTail; // empty: none
    std::string mName; // empty: unnamed
    float mWeight = 1.0f;
    uint64_t mLength = 0; // samples
};

struct MusicGroup {
    std::string mName;
    int32_t mOrder = 0;
    std::vector<MusicPart> mParts;
};

struct MusicTrackState {
    bool mbPlaying = false;
    bool mbStopping = false;
    float mVolume = 1.0f;
    float mVolumeTarget = 1.0f;
    float mRampSeconds = 0.0f; // left of the volume ramp; 0 when none
    std::string mGroup;
    std::string mPart;   // the file of the part that plays
    std::string mQueued; // the file of the part queued after it
    uint64_t mPartStart = 0;
    uint64_t mQueuedStart = 0;
};

// Ids in registration order.
std::vector<uint16_t> musicTracks();
// The track's name, or empty for an unknown id.
std::string musicTrackName(uint16_t track);
// The track's groups, or null for an unknown id.
const std::vector<MusicGroup>* musicTrackGroups(uint16_t track);
// False for an unknown id.
bool musicTrackState(uint16_t track, MusicTrackState& out);
bool isMusicTrackPlaying(uint16_t track);
uint64_t musicClock();

} // namespace Kiv::Sound
