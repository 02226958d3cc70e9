/*
 * Passes sound calls on to the sound system and its FMOD mixer, and keeps enough state of its own
 * to answer when there is no mixer. The main state lives in one Layer, reached through layer():
 * init creates the sound system in it, shutdown deletes the system and clears what belonged to it.
 * Play, stop and volume calls find the system's record by a 16-bit handle and then touch the mixer
 * object if the record has one. update has to be called regularly, as it moves the volume ramp,
 * the silent fades, the music and the mixer. While recording is on, recordCall keeps a text line
 * of the calls.
 */
#include "KivSound/SoundLayer.h"

#include "KivBase/Hash/Fnv1a.h"

#include "KivBase/Log/Log.h"
#include "KivSound/AudioSession.h"
#include "KivSound/MusicPlayer.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Platform/FMOD/ChannelControl.h"
#include "Platform/FMOD/Sound.h"
#include "Platform/FMOD/Studio/Studio.h"
#include "Platform/FMOD/System.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

namespace Kiv::Sound {

namespace FMOD = Kiv::Platform::FMOD;

namespace {

// The global parameters our sound data declares: the five element parameters
// of the hero's abilities, then the three volume parameters the settings
// drive.
constexpr std::array<const char*, 8> kGlobalNames = {"PARAM_PRIMARY_GLOBAL", "PARAM_STRIKE_GLOBAL", "PARAM_TOOL_GLOBAL",
                                                     "PARAM_SPECIAL_GLOBAL", "PARAM_DASH_GLOBAL",  "PARAM_GLOBAL_MUSIC",
                                                     "PARAM_GLOBAL_SFX",     "PARAM_GLOBAL_VO"};
// Used for the sound and event volumes set in quiet mode. musicVolumeFor writes the same 0.75 out
// itself, so the two have to change together.
constexpr float kQuietScale = 0.75f;
// The most bytes of a file read to find its WAV header.
constexpr int64_t kHeaderBytes = 4096;

// A 16-bit counter that skips the invalid value.
struct Counter {
    uint16_t mNext = 0;
    // The counter wraps from 0xFFFF to 0. When it meets kInvalidId it hands out the number after
    // it, so a returned id never equals the value that means none.
    uint16_t next()
    {
        uint16_t value = mNext++;
        if (value == kInvalidId)
            value = mNext++;
        return value;
    }
};


// What the layer keeps of a played event beyond the sound system's record:
// the parameter values last set on it.
using ParameterValues = std::map<uint16_t, float>;

// A loaded bank: its path, the path's FNV-1a hash and the loads not yet
// unloaded.
struct Bank {
    std::string mPath;
    uint32_t mHash = 0;
    // Counts the loadBank calls for the path. unloadBank erases the entry when this reaches 0, so
    // a bank found in the map has at least one load open.
    uint32_t mReferences = 0;
    // Null when no mixer ran at the load, when the mixer refused the file, or after init replaced
    // the system; unloadBank then has only the entry to drop.
    FMOD::Studio::Bank* mpMixer = nullptr;
    // The sound system (its init count) the bank file was last offered to;
    // 0: none yet.
    uint32_t mOfferedTo = 0;
};

// A zero-filled array would name record 0, which is a valid record, so each place has to start at
// kNoParameter.
constexpr std::array<uint16_t, kGlobalNames.size()> keptNone()
{
    std::array<uint16_t, kGlobalNames.size()> none{};
    for (uint16_t& id : none)
        id = kNoParameter;
    return none;
}

// The fields are of two kinds: those that belong to a sound system, which dropSystemState resets,
// and the traces (mCalls, mRecord, mbRecording, mStarted), which outlive a shutdown. mpSystem is
// an owning raw pointer that init and shutdown delete. A new field whose content depends on the
// system needs a line in dropSystemState too.
struct Layer {
    SoundSystem* mpSystem = nullptr;
    SoundCalls mCalls;
    bool mbRecording = false;
    std::vector<std::string> mRecord;
    std::vector<StartedEvent> mStarted;
    // Indexed like kGlobalNames. It holds the value last set whether or not a mixer runs, and
    // globalParameter reads it from here.
    std::array<float, kGlobalNames.size()> mGlobals{};
    // The global-parameter records handed out, each holding the index of
    // its declared name; a record is never handed back.
    std::vector<uint8_t> mParameterRecords;
    // The records keptGlobalParameter holds, by declared name.
    std::array<uint16_t, kGlobalNames.size()> mKeptParameters = keptNone();
    bool mbLastIgnoredSeekSpeed = false;

    Counter mBankIds, mReverbIds;
    std::map<uint16_t, Bank> mBanks;
    std::map<uint16_t, int32_t> mReverbs;
    // The event-parameter record of each parameter name of an event, by the
    // event path's hash, so a caller that looks a parameter up every frame
    // does not use the pool up.
    std::map<std::pair<uint32_t, std::string>, uint16_t> mEventParameterIds;
    // By instance handle, cleared at each play into the handle.
    std::map<uint16_t, ParameterValues> mInstanceParameters;
    // The lengths the loaded sounds' WAV headers state, by sound id.
    std::map<uint16_t, float> mSoundLengths;
    // Channels that have no mixer channel to fade (their sound never
    // opened) and stop when their fade would end: the seconds left.
    std::map<uint16_t, float> mSilentFades;
    bool mbQuiet = false;
    float mFade = 1.0f;
    bool mbSuspended = false;
    float mMusicVolume = 1.0f;
    float mMusicTarget = 1.0f;
    float mMusicRate = 0.0f; // volume per second while ramping
    float mMasterVolume = 1.0f;
    // Position, forward and up: zero until first set.
    Kiv::Math::Vector3 mListener[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

    // What the system held goes with it, so the next system starts as the
    // first did: nothing loaded or playing, not suspended, the volumes, the
    // quiet mode, the listener and the global parameters at their start
    // values.
    void dropSystemState()
    {
        // The ids can start again because the maps they are keys of are emptied in the same step;
        // resetting one without the other would let a new id meet an old entry.
        mBankIds = mReverbIds = Counter{};
        mBanks.clear();
        mReverbs.clear();
        mEventParameterIds.clear();
        mInstanceParameters.clear();
        mSoundLengths.clear();
        mSilentFades.clear();
        mParameterRecords.clear();
        mKeptParameters.fill(kNoParameter);
        mGlobals.fill(0.0f);
        mbLastIgnoredSeekSpeed = false;
        mbQuiet = false;
        mFade = 1.0f;
        mbSuspended = false;
        mMusicVolume = mMusicTarget = 1.0f;
        mMusicRate = 0.0f;
        mMasterVolume = 1.0f;
        mListener[0] = mListener[1] = mListener[2] = {0, 0, 0};
    }
};

// Built at the first call, so it is ready even for a caller that runs while other files' statics
// are still being initialised.
Layer& layer()
{
    static Layer instance;
    return instance;
}


// Keeps a null string away from the %s of recordCall, where it would be undefined behaviour.
const char* text(const char* value) { return value ? value : "(null)"; }

// The result is the place in kGlobalNames, which is also the index into mGlobals and
// mKeptParameters. The match is exact, including case, and -1 means the name is not declared.
int globalIndex(const std::string& name)
{
    for (size_t i = 0; i < kGlobalNames.size(); ++i)
        if (name == kGlobalNames[i])
            return int(i);
    return -1;
}

// Builds the number byte by byte, lowest first as RIFF stores it, so neither the machine's byte
// order nor the alignment of the pointer matters.
uint32_t readU32(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24; }

// The length of the file through the file system, or -1. The file is read
// under its URL's hashed name, the one the mixer's file callbacks open.
float fileLength(const char* fileName)
{
    Kiv::Base::String hashed;
    if (!Kiv::VFS::fileSystemExists() || !Kiv::VFS::hashedPath(fileName, hashed))
        return -1.0f;
    const int32_t handle = Kiv::VFS::openFile(hashed.c_str(), 0);
    if (handle < 0)
        return -1.0f;
    // The start of the file is enough, because readWavLength needs the chunk headers and not the
    // samples. A header that reaches beyond kHeaderBytes gives -1.
    std::vector<uint8_t> bytes(static_cast<size_t>(kHeaderBytes));
    const int64_t got = Kiv::VFS::read(handle, bytes.data(), kHeaderBytes, true);
    // Closed before the bytes are judged, so a failed read or a bad header does not leave the
    // handle open.
    Kiv::VFS::closeFile(handle);
    float seconds = -1.0f;
    if (got <= 0 || !readWavLength(bytes.data(), size_t(got), seconds))
        return -1.0f;
    return seconds;
}

// ---- the mixer under the layer --------------------------------------------

SoundSystem* mixerSystem()
{
    SoundSystem* system = layer().mpSystem;
    return system && system->mpStudio && system->mpCore ? system : nullptr;
}

FMOD::FMOD_VECTOR vec(const Kiv::Math::Vector3& v)
{
    return {v.x, v.y, v.z};
}

// The channel record of a handed-out sound channel, or null.
ChannelEntry* soundChannel(uint16_t handle)
{
    SoundSystem* system = layer().mpSystem;
    return system ? system->channel(handle) : nullptr;
}

// The record of a handed-out event instance, or null.
EventInstanceEntry* eventEntry(uint16_t handle)
{
    SoundSystem* system = layer().mpSystem;
    return system ? system->eventInstance(handle) : nullptr;
}

FMOD::FMOD_3D_ATTRIBUTES attributesOf(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& velocity,
    const Kiv::Math::Vector3& forward, const Kiv::Math::Vector3& up)
{
    FMOD::FMOD_3D_ATTRIBUTES attributes;
    attributes.position = vec(position);
    attributes.velocity = vec(velocity);
    attributes.forward = vec(forward);
    attributes.up = vec(up);
    return attributes;
}

uint16_t startEventInstance(uint16_t event, bool is3D, const FMOD::FMOD_3D_ATTRIBUTES& attributes, float volume)
{
    SoundSystem* system = layer().mpSystem;
    const uint16_t handle = system ? system->playEvent(event, is3D, attributes, volume) : kNoEvent;
    // Handles are reused. Without this, getEventParameter would return values set on the instance
    // that had the handle before.
    if (handle != kNoEvent)
        layer().mInstanceParameters.erase(handle);
    return handle;
}

} // namespace

// Returns before any formatting when recording is off. The buffer cuts a line at 511 characters.
// The arguments pass through C varargs, so their types must match the format; a std::string, for
// one, cannot be handed in directly.
void recordCall(const char* format, ...)
{
    if (!layer().mbRecording)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    layer().mRecord.emplace_back(line);
}

// Walks the RIFF chunks from byte 12, right after the "WAVE" tag, remembers the byte rate from
// "fmt " and divides the size of "data" by it. "fmt " therefore has to come first. When the result
// is false, seconds is left as it was.
bool readWavLength(const uint8_t* bytes, size_t size, float& seconds)
{
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint32_t chunkSize = readU32(bytes + at + 4);
        const uint8_t* body = bytes + at + 8;
        if (std::memcmp(bytes + at, "fmt ", 4) == 0) {
            // The byte rate lies 8 bytes into the chunk body, so the 16 bytes of the basic format
            // must be both declared by the chunk and present in the buffer before it is read.
            if (chunkSize < 16 || at + 8 + 16 > size)
                return false;
            byteRate = readU32(body + 8);
        } else if (std::memcmp(bytes + at, "data", 4) == 0) {
            // The rate is still 0 when no "fmt " chunk came before, and dividing by it would give
            // no usable length.
            if (byteRate == 0)
                return false;
            // Uses the size the chunk states, so the samples need not be in the buffer. At 44,100
            // Hz, stereo, 16 bits, the rate is 176,400 bytes a second, and a chunk of 352,800
            // bytes lasts 2 seconds.
            seconds = float(double(chunkSize) / double(byteRate));
            return true;
        }
        // Chunks are padded to an even size.
        const uint64_t next = uint64_t(at) + 8 + chunkSize + (chunkSize & 1);
        // From offset 12 a chunk of 16 bytes leads to 36, and one of 17 bytes to 38 with its
        // padding. The sum is 64-bit, so a stated size near 4 GB cannot wrap round to an earlier
        // offset. A chunk that ends beyond the buffer hides what follows it, so the search gives
        // up.
        if (next > size)
            return false;
        at = size_t(next);
    }
    return false;
}

// A second init without a shutdown replaces the running system. Banks keep their ids and reference
// counts but lose their mixer object, and a file reaches the new mixer when loadBank is next
// called for its path. A null memory is passed on with size 0.
void init(void* memory, uint32_t size, uint32_t flags)
{
    Layer& l = layer();
    // Raised before the system exists, because loadBank compares this count with Bank::mOfferedTo
    // to tell one system from the next. The first init makes it 1, which keeps it apart from the 0
    // of a bank not yet offered.
    ++l.mCalls.mInits;
    if (l.mpSystem) {
        // The plays, sounds and banks of the system replaced go with its mixer.
        l.mSoundLengths.clear();
        l.mSilentFades.clear();
        for (auto& [id, bank] : l.mBanks)
            bank.mpMixer = nullptr;
        l.mEventParameterIds.clear();
        l.mInstanceParameters.clear();
        // Has to come before stopMixer: the mixer frees the music's objects when it ends, and the
        // player must not hold on to them.
        forgetMusicMix();
        stopMixer(*l.mpSystem);
    }
    delete l.mpSystem;
    l.mpSystem = new SoundSystem(memory, memory ? size : 0, flags);
    startMixer(*l.mpSystem);
    recordCall("init %u %u", memory ? size : 0, flags);
}

// The order matters: the music lets go of the mixer's objects, the mixer stops, the system is
// deleted, and only then are the layer's state and the music player reset. Without a running
// system the call is still counted and recorded and the state still reset.
void shutdown()
{
    Layer& l = layer();
    ++l.mCalls.mShutdowns;
    if (l.mpSystem) {
        forgetMusicMix();
        stopMixer(*l.mpSystem);
    }
    delete l.mpSystem;
    l.mpSystem = nullptr;
    l.dropSystemState();
    resetMusicPlayer();
    recordCall("shutdown");
}

SoundSystem* getSoundSystem() { return layer().mpSystem; }

const SoundCalls& soundCalls() { return layer().mCalls; }

const std::vector<std::string>& callRecord() { return layer().mRecord; }

void clearCallRecord() { layer().mRecord.clear(); }

void setCallRecording(bool on) { layer().mbRecording = on; }

// While suspended nothing moves, neither the ramp nor the silent fades nor the music clock, so
// they go on after resume from where they stood. When not suspended, these three advance even
// without a mixer; only the last step needs one.
void update(float delta)
{
    Layer& l = layer();
    if (l.mbSuspended)
        return;
    if (l.mMusicRate > 0.0f && delta > 0.0f) {
        // With a rate of 0.5 a second and a delta of 0.1 the step is 0.05. The last step lands on
        // the target itself instead of passing it, and a rate of 0 then marks the ramp as over.
        const float step = l.mMusicRate * delta;
        if (std::fabs(l.mMusicTarget - l.mMusicVolume) <= step) {
            l.mMusicVolume = l.mMusicTarget;
            l.mMusicRate = 0.0f;
        } else {
            l.mMusicVolume += l.mMusicTarget > l.mMusicVolume ? step : -step;
        }
    }
    for (auto it = l.mSilentFades.begin(); it != l.mSilentFades.end();) {
        it->second -= delta;
        if (it->second > 0.0f) {
            ++it;
            continue;
        }
        // The handle is copied out before erase makes the iterator invalid, and the loop goes on
        // from the one erase returns. The stop goes straight to the system, so it adds no line to
        // the call record.
        const uint16_t handle = it->first;
        it = l.mSilentFades.erase(it);
        if (l.mpSystem)
            l.mpSystem->stopSound(handle);
    }
    updateMusic(delta);
    if (SoundSystem* system = mixerSystem()) {
        system->update(delta);
        AudioSession::instance().check();
    }
}

// A repeated call does nothing, so the mixer, the audio session and the call record see one
// suspend until resume has run.
void suspend()
{
    Layer& l = layer();
    if (l.mbSuspended)
        return;
    l.mbSuspended = true;
    if (SoundSystem* system = mixerSystem())
        system->setMixerSuspended(true);
    AudioSession::instance().setSuspended(true);
    recordCall("suspend");
}

void resume()
{
    Layer& l = layer();
    if (!l.mbSuspended)
        return;
    // Resuming takes the reverse order of suspend: the audio session first, the mixer last.
    l.mbSuspended = false;
    AudioSession::instance().setSuspended(false);
    setMusicSilenced(false);
    if (SoundSystem* system = mixerSystem())
        system->setMixerSuspended(false);
    recordCall("resume");
}

bool isSuspended() { return layer().mbSuspended; }

namespace {

// A volume from 0 to 1; one that is not a number (a damaged setting) is
// silence rather than a level no mix could use.
float musicVolumeFor(float volume)
{
    // The comparison is false for NaN as well as for negative values, so both become 0, and
    // anything above 1 is cut to 1. In quiet mode a volume of 2 becomes 1 and then 0.75.
    volume = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
    return layer().mbQuiet ? volume * 0.75f : volume;
}

} // namespace

// Volume and target are set together and the rate is cleared, which ends a running fade; otherwise
// update would go on moving the volume towards the old target.
void setMusicMasterVolume(float volume)
{
    Layer& l = layer();
    l.mMusicVolume = l.mMusicTarget = musicVolumeFor(volume);
    l.mMusicRate = 0.0f;
    recordCall("setMusicMasterVolume %g", double(volume));
}

void fadeMusicMasterVolume(float volume, float seconds)
{
    Layer& l = layer();
    l.mMusicTarget = musicVolumeFor(volume);
    // The negated test sends NaN down the immediate branch too, along with zero, negative times
    // and fades no longer than a sixtieth of a second.
    if (!(seconds > 1.0f / 60.0f)) {
        l.mMusicVolume = l.mMusicTarget;
        l.mMusicRate = 0.0f;
    } else {
        // The rate is that of a move across the whole range from 0 to 1 in the given seconds, so a
        // smaller move arrives sooner: from 1 to 0.5 with 2 seconds it falls by 0.5 a second and
        // is there after 1.
        l.mMusicRate = 1.0f / seconds;
    }
    recordCall("fadeMusicMasterVolume %g %g", double(volume), double(seconds));
}

float getMusicMasterVolume() { return layer().mMusicVolume; }

// Goes through the same clamp and quiet scale as the music volume. The result is stored even
// without a mixer, so getMasterVolume can answer.
void setMasterVolume(float volume)
{
    layer().mMasterVolume = musicVolumeFor(volume);
    if (SoundSystem* system = mixerSystem(); system && system->mpEffectsGroup) {
        uint64_t now = 0;
        // FMOD places a group's fade points on the clock of its parent, which is the second value
        // of getDSPClock; the group's own clock is not needed.
        system->mpEffectsGroup->getDSPClock(nullptr, &now);
        system->mpEffectsGroup->setFadePointRamp(now, layer().mMasterVolume);
    }
    recordCall("setMasterVolume %g", double(volume));
}

float getMasterVolume() { return layer().mMasterVolume; }

namespace {
// Holds what was last asked for, not what is heard: the ramp fields keep the target and the full
// duration for the two getters and do not count down.
struct MuteState {
    bool mbMuted = false;
    float mRampTarget = 1.0f;
    float mRampSeconds = 0.0f;
};
MuteState& muteState()
{
    static MuteState state;
    return state;
}
} // namespace

void setMuted(bool muted)
{
    muteState().mbMuted = muted;
    // Muting the group instead of setting its level to 0 leaves that level alone, so it is still
    // there when the mute ends.
    if (SoundSystem* system = mixerSystem(); system && system->mpEffectsGroup)
        system->mpEffectsGroup->setMute(muted);
    recordCall("setMuted %d", muted ? 1 : 0);
}

bool isMuted() { return muteState().mbMuted; }

// The target goes to the group as given, without the clamp and the quiet scale of setMasterVolume,
// and the value getMasterVolume returns does not change.
void rampMasterVolume(float target, float seconds)
{
    muteState().mRampTarget = target;
    muteState().mRampSeconds = seconds;
    // The effects group's level reaches the target `seconds` of samples from
    // now, linearly from where it is.
    if (SoundSystem* system = mixerSystem(); system && system->mpEffectsGroup) {
        // The starting value is what counts if the mixer does not fill in its own rate.
        int32_t rate = int32_t(FMOD::kMixRate);
        system->mpCore->getSoftwareFormat(&rate, nullptr, nullptr);
        uint64_t now = 0;
        system->mpEffectsGroup->getDSPClock(nullptr, &now);
        // At 48,000 samples a second, 0.5 seconds gives 24,000 samples. The test keeps negative
        // and NaN times out of the conversion to an unsigned number; they give 0 samples, as zero
        // does.
        const uint64_t samples = seconds > 0.0f ? uint64_t(double(rate) * double(seconds)) : 0u;
        system->mpEffectsGroup->setFadePointRamp(now + samples, target);
    }
    recordCall("rampMasterVolume %g %g", double(target), double(seconds));
}

float masterRampTarget() { return muteState().mRampTarget; }
float masterRampSeconds() { return muteState().mRampSeconds; }

// Gives the id already held for the path or a new one, and adds one reference each time, so every
// load needs its own unloadBank. An id is handed out even when no mixer runs or the mixer refuses
// the file. A null or empty name gives kNoBank.
uint16_t loadBank(const char* name, uint32_t flags)
{
    Layer& l = layer();
    uint16_t bank = kNoBank;
    if (name && *name) {
        const uint32_t hash = Kiv::Base::hashFnv1a(name);
        for (auto& [id, loaded] : l.mBanks) {
            // The hash rules out other paths cheaply; comparing the text as well keeps two paths
            // with the same hash apart.
            if (loaded.mHash == hash && loaded.mPath == name) {
                bank = id;
                ++loaded.mReferences;
                break;
            }
        }
        if (bank == kNoBank) {
            bank = l.mBankIds.next();
            l.mBanks[bank] = Bank{name, hash, 1};
        }
        // A new bank, or one the running mixer was never offered: loaded
        // while no sound system ran (a document read before the system
        // started), or held by a system since replaced. A file the running
        // mixer refused is not offered again.
        Bank& entry = l.mBanks[bank];
        if (SoundSystem* system = mixerSystem(); system && entry.mOfferedTo != l.mCalls.mInits) {
            entry.mOfferedTo = l.mCalls.mInits;
            FMOD::Studio::Bank* loaded = nullptr;
            // A bank of a replaced system is not this mixer's: a refused
            // file leaves the entry without one.
            entry.mpMixer = system->mpStudio->loadBankFile(name, flags, &loaded) == FMOD::FMOD_OK ? loaded : nullptr;
        }
        // The music bus gets its group, so the music can move under it.
        if (SoundSystem* system = mixerSystem()) {
            // FMOD answers STUDIO_NOT_LOADED for a bus whose channel group does not exist at the
            // moment, and locking makes it create the group and keep it. Until a bank brings the
            // bus, getBus fails and nothing is locked.
            FMOD::Studio::Bus* music = nullptr;
            FMOD::ChannelGroup* group = nullptr;
            if (system->mpStudio->getBus("bus:/Music", &music) == FMOD::FMOD_OK
                && music->getChannelGroup(&group) == FMOD::FMOD_ERR_STUDIO_NOT_LOADED)
                music->lockChannelGroup();
        }
    }
    recordCall("loadBank %s %u -> %u", text(name), flags, unsigned(bank));
    return bank;
}

// An unknown id is recorded and otherwise ignored. The bank goes only with its last reference:
// after two loads of a path the first unload just lowers the count to 1.
void unloadBank(uint16_t bank)
{
    recordCall("unloadBank %u", unsigned(bank));
    Layer& l = layer();
    auto found = l.mBanks.find(bank);
    if (found != l.mBanks.end() && --found->second.mReferences == 0) {
        if (found->second.mpMixer && mixerSystem()) {
            // The system lets go of the bank's events while the bank is still loaded, because
            // unload destroys the event descriptions that came with it.
            mixerSystem()->forgetBankEvents(*found->second.mpMixer);
            found->second.mpMixer->unload();
        }
        l.mBanks.erase(found);
    }
}

uint32_t bankReferences(uint16_t bank)
{
    const auto found = layer().mBanks.find(bank);
    return found == layer().mBanks.end() ? 0u : found->second.mReferences;
}

bool isBankLoaded(uint16_t bank) { return layer().mBanks.count(bank) != 0; }

// Keeps only the preset under the new id; position and distances go into the call record and no
// mixer call is made. A preset outside 0 to kReverbPresetCount - 1 is logged and replaced by the
// generic one, which getReverbPreset then returns, while the record shows the number asked for.
uint16_t createReverbZone(const Kiv::Math::Vector3& position, int32_t preset, float minDistance, float maxDistance)
{
    Layer& l = layer();
    int32_t used = preset;
    if (preset < 0 || preset >= kReverbPresetCount) {
        KIV_LOG(Kiv::Base::kLogError, "Inconsistency");
        used = kGenericReverbPreset;
    }
    const uint16_t reverb = l.mReverbIds.next();
    l.mReverbs[reverb] = used;
    recordCall("createReverbZone (%g, %g, %g) %d %g %g -> %u", double(position.x), double(position.y), double(position.z),
           preset, double(minDistance), double(maxDistance), unsigned(reverb));
    return reverb;
}

void releaseReverbZone(uint16_t reverb)
{
    recordCall("releaseReverbZone %u", unsigned(reverb));
    layer().mReverbs.erase(reverb);
}

int32_t getReverbPreset(uint16_t reverb)
{
    auto found = layer().mReverbs.find(reverb);
    return found == layer().mReverbs.end() ? -1 : found->second;
}

// Looks at the prefix alone, 7 characters for events and 10 for snapshots, so true does not mean
// that such an event exists. Null gives false.
bool isStudioPath(const char* path)
{
    return path && (std::strncmp(path, "event:/", 7) == 0 || std::strncmp(path, "snapshot:/", 10) == 0);
}

// A missing name, a kind outside 1 to 4 or no sound system gives kNoSound, and the call is
// recorded all the same. Only the lowest bit of flag is passed on.
uint16_t loadSound(const char* fileName, int32_t kind, uint32_t flag)
{
    Layer& l = layer();
    uint16_t sound = kNoSound;
    if (fileName && *fileName && kind >= 1 && kind <= 4 && l.mpSystem) {
        sound = l.mpSystem->loadSound(fileName, kind, flag & 1);
        // An id that has an entry is not measured again. A file that could not be measured is
        // stored as -1, which counts as measured too.
        if (sound != kNoSound && !l.mSoundLengths.count(sound))
            l.mSoundLengths[sound] = fileLength(fileName);
    }
    recordCall("loadSound %s %d %u -> %u", text(fileName), kind, flag, unsigned(sound));
    return sound;
}

void releaseSound(uint16_t sound)
{
    recordCall("releaseSound %u", unsigned(sound));
    Layer& l = layer();
    l.mSoundLengths.erase(sound);
    if (l.mpSystem)
        l.mpSystem->releaseSound(sound);
}

// A length is given only while the system still holds the sound. An unknown id, no system and an
// unreadable header all give -1.
float getSoundLength(uint16_t sound)
{
    auto found = layer().mSoundLengths.find(sound);
    return found == layer().mSoundLengths.end() || !layer().mpSystem || !layer().mpSystem->sound(sound)
        ? -1.0f
        : found->second;
}

// A path without a studio prefix does not reach the system and gives kNoEvent. The kind is used
// for the call record alone.
uint16_t loadEvent(const char* path, int32_t kind)
{
    SoundSystem* system = layer().mpSystem;
    const uint16_t event = system && isStudioPath(path) ? system->loadEvent(path) : kNoEvent;
    recordCall("loadEvent %s %d -> %u", text(path), kind, unsigned(event));
    return event;
}

void unloadEvent(uint16_t event)
{
    recordCall("unloadEvent %u", unsigned(event));
    if (SoundSystem* system = layer().mpSystem)
        system->unloadEvent(event);
}

// Takes the handle of a playing instance, not the id from loadEvent, and answers with a code
// rather than a yes or no: 0 loading, 1 loaded, 2 unloading or unloaded, 3 for an error or an
// instance that cannot be asked. Testing the result as a truth value would mix these up.
int32_t isEventLoaded(uint16_t handle)
{
    const EventInstanceEntry* entry = eventEntry(handle);
    FMOD::Studio::FMOD_STUDIO_LOADING_STATE state = FMOD::Studio::FMOD_STUDIO_LOADING_STATE_ERROR;
    if (!entry || !entry->mpDescription || !entry->mpDescription->mpDescription
        || entry->mpDescription->mpDescription->getSampleLoadingState(&state) != FMOD::FMOD_OK)
        return 3;
    switch (state) {
    case FMOD::Studio::FMOD_STUDIO_LOADING_STATE_UNLOADING:
    case FMOD::Studio::FMOD_STUDIO_LOADING_STATE_UNLOADED:
        return 2;
    case FMOD::Studio::FMOD_STUDIO_LOADING_STATE_LOADING:
        return 0;
    case FMOD::Studio::FMOD_STUDIO_LOADING_STATE_LOADED:
        return 1;
    default:
        return 3;
    }
}


uint16_t playSound3D(uint16_t sound, bool is3D, const Kiv::Math::Vector3& position,
                     const Kiv::Math::Vector3& velocity, float minDistance, float maxDistance, float volume)
{
    SoundSystem* system = layer().mpSystem;
    const uint16_t handle = system && sound != kNoSound
        ? system->playSound(sound, is3D, vec(position), vec(velocity), minDistance, maxDistance, volume)
        : kNoSound;
    recordCall("playSound3D %u %d (%g, %g, %g) (%g, %g, %g) %g %g %g -> %u", unsigned(sound), int(is3D),
           double(position.x), double(position.y), double(position.z), double(velocity.x), double(velocity.y), double(velocity.z),
           double(minDistance), double(maxDistance), double(volume), unsigned(handle));
    return handle;
}

uint16_t playSound(uint16_t sound, float volume)
{
    SoundSystem* system = layer().mpSystem;
    const uint16_t handle =
        system && sound != kNoSound ? system->playSound(sound, false, {}, {}, 0.0f, 0.0f, volume) : kNoSound;
    recordCall("playSound %u %g -> %u", unsigned(sound), double(volume), unsigned(handle));
    return handle;
}

uint16_t playEvent(uint16_t event, float volume)
{
    // FMOD expects forward and up to be of unit length and at right angles, so an event without a
    // position still gets real axes instead of zero vectors.
    const uint16_t handle =
        startEventInstance(event, false, attributesOf({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}), volume);
    recordCall("playEvent %u %g -> %u", unsigned(event), double(volume), unsigned(handle));
    return handle;
}

uint16_t playEvent3D(uint16_t event, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& velocity,
                     const Kiv::Math::Vector3& forward, const Kiv::Math::Vector3& up, float volume)
{
    const uint16_t handle = startEventInstance(event, true, attributesOf(position, velocity, forward, up), volume);
    recordCall("playEvent3D %u (%g, %g, %g) %g -> %u", unsigned(event), double(position.x), double(position.y),
           double(position.z), double(volume), unsigned(handle));
    return handle;
}

void stopSound(uint16_t handle)
{
    recordCall("stopSound %u", unsigned(handle));
    // A silent fade still waiting for the handle has to go as well, or update would later stop
    // whatever sound has the handle by then.
    layer().mSilentFades.erase(handle);
    if (SoundSystem* system = layer().mpSystem)
        system->stopSound(handle);
}

void stopEvent(uint16_t handle)
{
    recordCall("stopEvent %u", unsigned(handle));
    if (SoundSystem* system = layer().mpSystem)
        system->stopEvent(handle);
    layer().mInstanceParameters.erase(handle);
}

// There are three ways through. A stop without a time is an immediate stopSound, which adds its
// own line to the record. A channel without a mixer channel gets a countdown in mSilentFades if it
// is to stop, and is left alone otherwise. A channel that is heard gets two fade points on the
// mixer's clock, which needs no further help from update.
void fadeOutSound(uint16_t handle, int32_t stop, float target, float seconds)
{
    recordCall("fadeOutSound %u %d %g %g", unsigned(handle), int(stop), double(target), double(seconds));
    ChannelEntry* channel = soundChannel(handle);
    if (!channel)
        return;
    const bool timed = seconds > 0.0f;
    if (stop && !timed) {
        stopSound(handle);
        return;
    }
    if (!channel->mpChannel) {
        // Nothing is heard to fade: a stopping channel stops when the fade
        // would end.
        if (stop)
            layer().mSilentFades[handle] = seconds;
        return;
    }
    // The level moves from the channel's volume to the target exactly over
    // the samples, and with the stop flag the channel stops there.
    int32_t rate = int32_t(FMOD::kMixRate);
    if (layer().mpSystem && layer().mpSystem->mpCore)
        layer().mpSystem->mpCore->getSoftwareFormat(&rate, nullptr, nullptr);
    const uint64_t samples = timed ? uint64_t(double(rate) * double(seconds)) : 0u;
    uint64_t now = 0;
    channel->mpChannel->getDSPClock(nullptr, &now);
    float volume = 1.0f;
    channel->mpChannel->getVolume(&volume);
    channel->mpChannel->addFadePoint(now, volume);
    channel->mpChannel->addFadePoint(now + samples, target);
    // The start clock of 0 asks for no delayed start. The end clock is that of the last fade
    // point, so the channel stops as the level arrives.
    if (stop)
        channel->mpChannel->setDelay(0, now + samples, true);
}

bool isSoundPlaying(uint16_t handle) { return layer().mpSystem && layer().mpSystem->isSoundPlaying(handle); }
bool isEventPlaying(uint16_t handle)
{
    // An instance that is starting counts as playing, so the answer is true before the mixer has
    // made it heard. One that is stopping or held at a sustain point gives false.
    const EventInstanceEntry* entry = eventEntry(handle);
    FMOD::Studio::FMOD_STUDIO_PLAYBACK_STATE state = FMOD::Studio::FMOD_STUDIO_PLAYBACK_STOPPED;
    if (!entry || !entry->mpInstance || entry->mpInstance->getPlaybackState(&state) != FMOD::FMOD_OK)
        return false;
    return state == FMOD::Studio::FMOD_STUDIO_PLAYBACK_PLAYING || state == FMOD::Studio::FMOD_STUDIO_PLAYBACK_STARTING;
}

// The scaled value is what is stored: in quiet mode 0.8 becomes 0.6, and getSoundVolume returns
// 0.6. The record is changed even when the sound has no mixer channel.
void setSoundVolume(uint16_t handle, float volume)
{
    const float applied = layer().mbQuiet ? volume * kQuietScale : volume;
    recordCall("setSoundVolume %u %g", unsigned(handle), double(applied));
    if (ChannelEntry* channel = soundChannel(handle)) {
        channel->mVolume = applied;
        if (channel->mpChannel) {
            if (channel->mb3D) {
                channel->mpChannel->set3DAttributes(&channel->mPosition, &channel->mVelocity);
                channel->mpChannel->set3DMinMaxDistance(channel->mMinDistance, channel->mMaxDistance);
            }
            // With ramping on, FMOD glides to the new volume; a sudden jump could be heard as a
            // click.
            channel->mpChannel->setVolumeRamp(true);
            channel->mpChannel->setVolume(applied);
        }
    }
}

void setEventVolume(uint16_t handle, float volume)
{
    const float applied = layer().mbQuiet ? volume * kQuietScale : volume;
    recordCall("setEventVolume %u %g", unsigned(handle), double(applied));
    // The volume given at play stays in the record: a move puts it back.
    if (EventInstanceEntry* entry = eventEntry(handle); entry && entry->mpInstance)
        entry->mpInstance->setVolume(applied);
}

float getSoundVolume(uint16_t handle)
{
    const ChannelEntry* channel = soundChannel(handle);
    return channel ? channel->mVolume : -1.0f;
}

// Asks the mixer's instance, unlike getSoundVolume, which reads the layer's record. Without an
// instance the answer is -1.
float getEventVolume(uint16_t handle)
{
    const EventInstanceEntry* entry = eventEntry(handle);
    float volume = -1.0f;
    if (!entry || !entry->mpInstance || entry->mpInstance->getVolume(&volume) != FMOD::FMOD_OK)
        return -1.0f;
    return volume;
}

// Changes the flag and nothing else: volumes already applied keep their level, and the scale
// counts from the next time a volume is set.
void setQuietMode(bool quiet)
{
    recordCall("setQuietMode %d", quiet ? 1 : 0);
    layer().mbQuiet = quiet;
}

bool isQuietMode() { return layer().mbQuiet; }

void setSound3DAttributes(uint16_t handle, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& velocity,
                          float minDistance, float maxDistance)
{
    recordCall("setSound3DAttributes %u (%g, %g, %g) %g %g", unsigned(handle), double(position.x), double(position.y),
           double(position.z), double(minDistance), double(maxDistance));
    SoundSystem* system = layer().mpSystem;
    ChannelEntry* channel = soundChannel(handle);
    // A channel is found only through a system, so once it is not null the system pointer can be
    // used without a test.
    if (!channel || !system->mpSoundGroup)
        return;
    channel->mPosition = vec(position);
    channel->mVelocity = vec(velocity);
    channel->mMinDistance = minDistance;
    channel->mMaxDistance = maxDistance;
    // From here on the channel counts as spatial, so setSoundVolume sends its stored position and
    // distances along with the volume.
    channel->mb3D = true;
    if (channel->mpChannel) {
        channel->mpChannel->set3DAttributes(&channel->mPosition, &channel->mVelocity);
        channel->mpChannel->set3DMinMaxDistance(minDistance, maxDistance);
        channel->mpChannel->setVolumeRamp(true);
        channel->mpChannel->setVolume(channel->mVolume);
    }
}

void setEvent3DAttributes(uint16_t handle, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& velocity,
                          const Kiv::Math::Vector3& forward, const Kiv::Math::Vector3& up)
{
    recordCall("setEvent3DAttributes %u (%g, %g, %g)", unsigned(handle), double(position.x), double(position.y),
           double(position.z));
    SoundSystem* system = layer().mpSystem;
    EventInstanceEntry* entry = eventEntry(handle);
    if (!entry || !system->mpSoundGroup)
        return;
    // The record takes the new attributes before the instance is looked at, so getPlayingPosition
    // reports them even when there is no instance to move.
    entry->mAttributes = attributesOf(position, velocity, forward, up);
    entry->mb3D = true;
    if (!entry->mpInstance) {
        Kiv::Base::setErrorText("Inconsistency");
        return;
    }
    if (entry->mpInstance->set3DAttributes(&entry->mAttributes) == FMOD::FMOD_OK)
        entry->mpInstance->setVolume(entry->mVolume);
}

// Answers from the records and not from the mixer, so it gives the position last stored for the
// handle. When the result is false, out is left unchanged.
bool getPlayingPosition(uint16_t handle, bool event, Kiv::Math::Vector3& out)
{
    if (!event) {
        const ChannelEntry* channel = soundChannel(handle);
        if (!channel)
            return false;
        out = {channel->mPosition.x, channel->mPosition.y, channel->mPosition.z};
        return true;
    }
    const EventInstanceEntry* entry = eventEntry(handle);
    if (!entry)
        return false;
    out = {entry->mAttributes.position.x, entry->mAttributes.position.y, entry->mAttributes.position.z};
    return true;
}

float getFadeVolume() { return layer().mFade; }

// Each successful call uses up one record, even for a name asked for before, and after
// kGlobalParameterRecords of them every call gives kNoParameter. A caller that asks repeatedly
// should use keptGlobalParameter. An unknown or null name uses no record.
uint16_t findGlobalParameter(const char* name)
{
    std::vector<uint8_t>& records = layer().mParameterRecords;
    if (records.size() >= kGlobalParameterRecords)
        return kNoParameter;
    const int index = name ? globalIndex(name) : -1;
    if (index < 0)
        return kNoParameter;
    records.push_back(uint8_t(index));
    return uint16_t(records.size() - 1);
}

// Takes one record per declared name at the first call and returns the same one afterwards, so it
// can be called every frame. The name check replaces a kept id that no longer leads to this name,
// and a failed attempt is tried again at the next call.
uint16_t keptGlobalParameter(const char* name)
{
    const int index = name ? globalIndex(name) : -1;
    if (index < 0)
        return kNoParameter;
    uint16_t& id = layer().mKeptParameters[size_t(index)];
    if (id == kNoParameter || std::strcmp(globalParameterName(id), kGlobalNames[size_t(index)]) != 0)
        id = findGlobalParameter(kGlobalNames[size_t(index)]);
    return id;
}

// Takes a record number, not an index into kGlobalNames; mParameterRecords translates it, so two
// records of one name set the same value. A number that was not handed out changes nothing beyond
// the record line.
void setGlobalParameter(uint16_t parameter, float value, bool ignoreSeekSpeed)
{
    recordCall("setGlobalParameter %u %g %d", unsigned(parameter), double(value), ignoreSeekSpeed ? 1 : 0);
    Layer& l = layer();
    if (parameter >= l.mParameterRecords.size())
        return;
    l.mGlobals[l.mParameterRecords[parameter]] = value;
    l.mbLastIgnoredSeekSpeed = ignoreSeekSpeed;
    if (SoundSystem* system = mixerSystem()) {
        FMOD::Studio::FMOD_STUDIO_PARAMETER_DESCRIPTION description;
        // FMOD sets a parameter by its id, which is looked up by name at each call, so no id of a
        // replaced mixer can be left over. If no loaded bank knows the name, the value stays in
        // the layer alone.
        if (system->mpStudio->getParameterDescriptionByName(kGlobalNames[l.mParameterRecords[parameter]], &description)
            == FMOD::FMOD_OK)
            system->mpStudio->setParameterByID(description.id, value, ignoreSeekSpeed);
    }
}

const char* globalParameterName(uint16_t parameter)
{
    const std::vector<uint8_t>& records = layer().mParameterRecords;
    // An unknown record gives an empty string instead of null, so keptGlobalParameter can hand the
    // result to strcmp untested.
    return parameter < records.size() ? kGlobalNames[records[parameter]] : "";
}

uint32_t globalParameterRecordsInUse() { return uint32_t(layer().mParameterRecords.size()); }

bool lastGlobalParameterIgnoredSeekSpeed() { return layer().mbLastIgnoredSeekSpeed; }

namespace {

// A record findEventParameter handed out.
bool isHeldEventParameter(uint16_t parameter)
{
    for (const auto& [key, slot] : layer().mEventParameterIds)
        if (slot == parameter)
            return true;
    return false;
}

} // namespace

// Looks the name up in the event's description and keeps the answer in a slot of the system's
// pool, whose number is the parameter id. The id belongs to the event path and the name, so it
// serves all instances of the event.
uint16_t findEventParameter(uint16_t event, const char* name)
{
    SoundSystem* system = layer().mpSystem;
    EventDescriptionEntry* entry = system ? system->eventDescription(event) : nullptr;
    if (!entry || !name || !*name)
        return kNoParameter;
    if (!entry->mpDescription) {
        Kiv::Base::setErrorText("Inconsistency");
        return kNoParameter;
    }
    const auto key = std::make_pair(entry->mNameHash, std::string(name));
    // Checked before a slot is taken, so repeated lookups of one name share a slot. The key uses
    // the path's hash and not the event id, so the answer still holds if the same path comes back
    // under another id.
    if (auto found = layer().mEventParameterIds.find(key); found != layer().mEventParameterIds.end())
        return found->second;
    const uint16_t slot = system->mEventParameters.take();
    if (slot == kNoParameter)
        return kNoParameter;
    if (entry->mpDescription->getParameterDescriptionByName(name, system->mEventParameters.at(slot)) != FMOD::FMOD_OK) {
        // A name the event lacks gives its slot back, or repeated wrong names would empty the
        // pool. The failure is not remembered, so the next call asks FMOD again.
        system->mEventParameters.give(slot);
        return kNoParameter;
    }
    layer().mEventParameterIds[key] = slot;
    return slot;
}

void setEventParameter(uint16_t handle, uint16_t parameter, float value)
{
    recordCall("setEventParameter %u %u %g", unsigned(handle), unsigned(parameter), double(value));
    SoundSystem* system = layer().mpSystem;
    EventInstanceEntry* entry = eventEntry(handle);
    // The range is tested before at() is called, because callers may pass kNoParameter or any
    // other 16-bit number.
    const FMOD::Studio::FMOD_STUDIO_PARAMETER_DESCRIPTION* description =
        system && parameter < system->mEventParameters.kSize ? system->mEventParameters.at(parameter) : nullptr;
    if (!entry || !description || !isHeldEventParameter(parameter))
        return;
    // Stored for getEventParameter even when the record has no mixer instance to set it on.
    layer().mInstanceParameters[handle][parameter] = value;
    if (entry->mpInstance)
        entry->mpInstance->setParameterByID(description->id, value);
}

// Returns what setEventParameter last stored for the handle and does not ask the mixer. A
// parameter not set since the play gives 0, whatever default the event itself has.
float getEventParameter(uint16_t handle, uint16_t parameter)
{
    if (!eventEntry(handle))
        return 0.0f;
    const auto values = layer().mInstanceParameters.find(handle);
    if (values == layer().mInstanceParameters.end())
        return 0.0f;
    const auto found = values->second.find(parameter);
    return found == values->second.end() ? 0.0f : found->second;
}

void setListener(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& forward, const Kiv::Math::Vector3& up)
{
    recordCall("setListener (%g, %g, %g)", double(position.x), double(position.y), double(position.z));
    Layer& l = layer();
    l.mListener[0] = position;
    l.mListener[1] = forward;
    l.mListener[2] = up;
    // The layer's copy is already set at this point, so getListener answers without a mixer. FMOD
    // counts its listeners from 0, and this is the first.
    if (SoundSystem* system = mixerSystem()) {
        FMOD::FMOD_3D_ATTRIBUTES attributes;
        attributes.position = vec(position);
        attributes.forward = vec(forward);
        attributes.up = vec(up);
        system->mpStudio->setListenerAttributes(0, &attributes);
    }
}

void getListener(Kiv::Math::Vector3& position, Kiv::Math::Vector3& forward, Kiv::Math::Vector3& up)
{
    const Layer& l = layer();
    position = l.mListener[0];
    forward = l.mListener[1];
    up = l.mListener[2];
}

// Notes the start and takes over the values of global parameters, but plays nothing: it makes no
// mixer call and gives no handle. A null or empty path returns before anything is changed or
// recorded.
bool startEvent(const char* path, const std::vector<EventParameter>& parameters, bool following)
{
    if (!path || !*path)
        return false;
    Layer& l = layer();
    for (const EventParameter& parameter : parameters)
        if (const int index = globalIndex(parameter.mName); index >= 0)
            l.mGlobals[size_t(index)] = parameter.mValue;
    l.mStarted.push_back({path, parameters, following});
    recordCall("startEvent %s%s", path, following ? " following" : "");
    return true;
}

const std::vector<StartedEvent>& startedEvents() { return layer().mStarted; }

void clearStartedEvents() { layer().mStarted.clear(); }

bool isGlobalParameter(const std::string& name) { return globalIndex(name) >= 0; }

// A 0 can be a set value, an unset parameter or an unknown name; isGlobalParameter tells the last
// case apart.
float globalParameter(const std::string& name)
{
    const int index = globalIndex(name);
    return index >= 0 ? layer().mGlobals[size_t(index)] : 0.0f;
}

// Clears the layer's values only. The records handed out stay valid, and nothing is sent to the
// mixer.
void resetGlobalParameters() { layer().mGlobals.fill(0.0f); }

} // namespace Kiv::Sound
