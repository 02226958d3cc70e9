#pragma once
// The sound layer. It keeps what a sound engine would, and the mixer
// (KivSound/SoundSystem.h) plays it: the system made over the caller's memory,
// banks, reverb zones, loaded sounds and events, the playing channels and
// event instances with their volumes, places and parameters, the listener,
// and the global parameters the sound data declares. Every entry point
// writes a line to the call record, oldest first, that scenario traces
// print while recording is on; the started events are also kept as their
// own record.
//
// 0xFFFF is the invalid value of every kind of id and handle, and so is any
// value at or beyond its pool. Sound ids, sound channel handles, event ids
// and event handles are slots of the sound system's pools
// (KivSound/SoundSystem.h): a sound plays in the effects group, starting in
// the update that finds it open, and a channel whose sound cannot be opened
// stays handed out, silent and playing until stopped; a finished channel
// reports not playing and keeps its slot until stopSound. An event is one a
// loaded bank defines (any other path gives kNoEvent) and plays as that
// bank's event until it ends or is stopped. Bank and reverb ids are 16-bit
// counters.
//
// What is heard: the master volume and the listener reach the mixer, and
// update runs the mixer (nothing mixes while suspended).
//
// The sound data declares the five global parameters the parameter event
// "event:/DEBUG/DEBUG_PARAMETER_GLOBAL" carries; a global parameter set
// through any event updates its value, other parameters only travel with
// their event. Frame thread only.
#include "KivBase/Math/Vector.h"
#include "KivSound/SoundSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Sound {

constexpr uint16_t kNoBank = kInvalidId;
constexpr uint16_t kNoReverb = kInvalidId;
constexpr uint16_t kNoSound = kInvalidId;
constexpr uint16_t kNoEvent = kInvalidId;
constexpr uint16_t kNoParameter = kInvalidId;
constexpr int32_t kReverbPresetCount = 24;

struct SoundCalls {
    uint32_t mInits = 0;
    uint32_t mShutdowns = 0;
};
const SoundCalls& soundCalls();

// The call record, kept only while recording is on (off at start: a
// game session would grow it without end).
const std::vector<std::string>& callRecord();
void clearCallRecord();
void setCallRecording(bool on);
// Appends a line to the call record while recording is on (the music
// player's entry points write theirs through it).
void recordCall(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One frame of the delta (seconds): fades of silent channels, the music
// player (KivSound/MusicPlayer.h), then the sound system and its mix.
// Nothing moves while suspended.
void update(float delta);

// The application's background: suspend holds the mixer and the music
// player where they are, resume lets them go on. A second suspend or a
// resume without one changes nothing.
void suspend();
void resume();
bool isSuspended();

// The music player's overall volume (1 at start): set at once, or ramped
// toward it at 1/seconds per second whatever the distance, so a full swing
// takes the seconds and a shorter one less (at once for 1/60 s or less);
// x 0.75 in the quiet mode. The ramp moves with update.
void setMusicMasterVolume(float volume);
void fadeMusicMasterVolume(float volume, float seconds);
float getMusicMasterVolume();

// The master channel group's volume (1 at start), x 0.75 in the quiet
// mode. Nothing is mixed, so the mixer's short ramp is not kept: the value
// holds from the call on.
void setMasterVolume(float volume);
float getMasterVolume();

// The game's mute flag and its master ramp (the loading screen mutes and
// ramps down, the match's start ramps back up), both on the effects group:
// the mute silences plain sounds, the ramp moves the group's level linearly
// from where it is to the target over the seconds of samples (at once for
// none). Both are kept as asked, and each call writes its line to the call
// record.
void setMuted(bool muted);
bool isMuted();
void rampMasterVolume(float target, float seconds);
float masterRampTarget();
float masterRampSeconds();

// Banks: a handle, kNoBank for an empty name. A path already loaded is
// loaded once and answers the same handle, with one more reference (paths
// are told apart by their FNV-1a hash and text); unloadBank drops one
// reference and the bank goes with the last. unloadBank ignores unknown
// handles. A handle taken while no sound system ran, or kept from a system
// since replaced, has its bank loaded into the running mixer by the next
// load of its path. Load flags: kBankLoadNormal or kBankLoadNonBlocking.
constexpr uint32_t kBankLoadNormal = 0;
constexpr uint32_t kBankLoadNonBlocking = 1;
uint16_t loadBank(const char* name, uint32_t flags);
void unloadBank(uint16_t bank);
bool isBankLoaded(uint16_t bank);
// The loads of the bank not yet unloaded; 0 for an unknown handle.
uint32_t bankReferences(uint16_t bank);

// A reverb zone of preset 0 to 23; above that an Error "Inconsistency" and
// the generic preset. The invalid id below 0.
uint16_t createReverbZone(const Kiv::Math::Vector3& position, int32_t preset, float minDistance, float maxDistance);
void releaseReverbZone(uint16_t reverb);
// The preset a zone uses, or -1.
int32_t getReverbPreset(uint16_t reverb);
// The preset a zone falls back on.
constexpr int32_t kGenericReverbPreset = 0;

// The name begins "event:/" or "snapshot:/"; null is not one.
bool isStudioPath(const char* path);

// Kinds 1 and 2 are 3D sounds, 3 and 4 2D; other kinds, an empty name and a
// URL of 260 characters or more (it is not cut short into another name)
// give kNoSound, as do a refused load guard and a full pool. A sound of
// that file is reused unless bit 0 of the flag asks for a stream, which is
// never shared.
uint16_t loadSound(const char* fileName, int32_t kind, uint32_t flag);
// The sound goes; its channels fall silent and keep their handles.
void releaseSound(uint16_t sound);
// The length the file's WAV header states, read under the URL's hashed
// name as the mixer opens it, or a negative value.
float getSoundLength(uint16_t sound);

// The event id of a studio path a loaded bank defines; anything else
// kNoEvent. The kind is only recorded.
uint16_t loadEvent(const char* path, int32_t kind);
// Each load takes a reference; the last unload drops the event (unknown
// ids are ignored).
void unloadEvent(uint16_t event);
// The sample state of the event an instance plays: 0 loading, 1 loaded,
// 2 not loaded, 3 failed (a sound file that does not open), and 3 for an
// invalid or unknown handle or an event its bank took away.
int32_t isEventLoaded(uint16_t handle);

// Starts a loaded sound or event; the invalid handle for an unknown id.
uint16_t playSound(uint16_t sound, float volume);
uint16_t playEvent(uint16_t event, float volume);
// With the 3D flag the channel is placed (roll-off and pan from the
// listener); without it the place is kept and the channel plays flat.
uint16_t playSound3D(uint16_t sound, bool is3D, const Kiv::Math::Vector3& position,
                     const Kiv::Math::Vector3& velocity, float minDistance, float maxDistance, float volume);
uint16_t playEvent3D(uint16_t event, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& velocity,
                     const Kiv::Math::Vector3& forward, const Kiv::Math::Vector3& up, float volume);
// Stops by handle; invalid or unknown handles are ignored.
void stopSound(uint16_t handle);
void stopEvent(uint16_t handle);
// The sound's level moves linearly from its volume to `target` over the
// seconds. With a non-zero stop flag the channel stops where the fade ends
// (at once for no time; one not heard yet stops when the fade would end);
// without it the channel goes on at the target. The stored volume stays.
// Unknown handles are ignored.
void fadeOutSound(uint16_t handle, int32_t stop, float target, float seconds);
bool isSoundPlaying(uint16_t handle);
// While the instance is playing or starting; one held at its sustain point
// reports false.
bool isEventPlaying(uint16_t handle);

// Scaled by 0.75 while quiet mode is on; unknown handles are ignored. An
// event's volume given at play stays in its record (a move puts it back).
void setSoundVolume(uint16_t handle, float volume);
void setEventVolume(uint16_t handle, float volume);
// The playing channel's stored volume or the instance's volume, or -1.
float getSoundVolume(uint16_t handle);
float getEventVolume(uint16_t handle);
void setQuietMode(bool quiet);
bool isQuietMode();

void setSound3DAttributes(uint16_t handle, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& velocity,
                          float minDistance, float maxDistance);
void setEvent3DAttributes(uint16_t handle, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& velocity,
                          const Kiv::Math::Vector3& forward, const Kiv::Math::Vector3& up);
// Where the playing channel or instance is; false for an unknown handle.
bool getPlayingPosition(uint16_t handle, bool event, Kiv::Math::Vector3& out);

// The global volume fade, 0 to 1 (1: no fade).
float getFadeVolume();

// Global parameters are reached through records of a pool of 512: every
// successful lookup takes one and keeps it until the sound system shuts
// down (nothing hands one back). The record's index is the id; an unknown
// name or an empty pool gives kNoParameter.
constexpr uint32_t kGlobalParameterRecords = 512;
uint16_t findGlobalParameter(const char* name);
// The id of a global parameter looked up once and kept, so callers that set
// one often do not use the pool up: a failed lookup is tried again next
// time, and so is a kept id the layer no longer holds (the system was made
// anew).
uint16_t keptGlobalParameter(const char* name);
// Nothing for an id that holds no record. ignoreSeekSpeed: the value holds
// at once rather than moving at the parameter's seek speed (nothing moves
// here, so only the flag is kept).
void setGlobalParameter(uint16_t parameter, float value, bool ignoreSeekSpeed);
// The declared name a record holds, empty for an id that holds none.
const char* globalParameterName(uint16_t parameter);
uint32_t globalParameterRecordsInUse();
// The flag of the last setGlobalParameter that reached a record.
bool lastGlobalParameterIgnoredSeekSpeed();
// A parameter of the event, by name, as its bank declares it: a record of
// the event-parameter pool, the same one for each lookup of the name;
// kNoParameter for an unknown event or parameter or an empty name.
uint16_t findEventParameter(uint16_t event, const char* name);
void setEventParameter(uint16_t handle, uint16_t parameter, float value);
// The value last set on the playing instance, 0 when never set.
float getEventParameter(uint16_t handle, uint16_t parameter);

void setListener(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& forward, const Kiv::Math::Vector3& up);
// The vectors last set; three zero vectors before the first setListener.
void getListener(Kiv::Math::Vector3& position, Kiv::Math::Vector3& forward, Kiv::Math::Vector3& up);

// The started events.
struct EventParameter {
    std::string mName;
    float mValue = 0.0f;
};

struct StartedEvent {
    std::string mPath;
    std::vector<EventParameter> mParameters;
    bool mbFollowing = false;
};

// The event through which content sets the global parameters.
constexpr const char* kGlobalParameterEvent = "event:/DEBUG/DEBUG_PARAMETER_GLOBAL";

// Records the start; an empty or null path starts nothing (false).
bool startEvent(const char* path, const std::vector<EventParameter>& parameters, bool following);
// The starts since the last clear, oldest first.
const std::vector<StartedEvent>& startedEvents();
void clearStartedEvents();

// Whether the sound data declares the parameter global.
bool isGlobalParameter(const std::string& name);
// The global parameter's value: 0 until an event sets it, and 0 for a name
// that is not global.
float globalParameter(const std::string& name);
// Every global parameter back to 0.
void resetGlobalParameters();

// The length a RIFF/WAVE file states (data bytes over the format's bytes
// per second); false when the bytes are not a WAV the layer understands.
bool readWavLength(const uint8_t* bytes, size_t size, float& seconds);

} // namespace Kiv::Sound
