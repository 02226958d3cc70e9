/*
 * Plays sounds, events and banks through FMOD and hands callers 16-bit slots instead of pointers.
 * A load takes a record from a fixed pool and opens its sound or bank; a play takes a second
 * record, for a channel or an event instance, that points back at the loaded one. Sounds open in
 * the background, so a play may be parked in a waiting list until the per-frame update finds its
 * sound open and starts it. The in-use flags, use counts, reference counts and lists must change
 * together with the pools, because lookups go by them and not by the free lists. The mixer is
 * started before any of this and stopped after it, and stopping empties the pools between
 * releasing the sounds and releasing the groups.
 */
#include "KivSound/SoundSystem.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivSound/AudioSession.h"
#include "KivSound/FMOD/FMODKivLowLevelIOHook.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/FMOD/ChannelControl.h"
#include "Platform/FMOD/Reverb3D.h"
#include "Platform/FMOD/FMODMemory.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/Sound.h"
#include "Platform/FMOD/Studio/Studio.h"
#include "Platform/FMOD/System.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Sound {

namespace FMOD = Kiv::Platform::FMOD;

namespace {

// A video's sound goes into the master group, mixed with the next blocks.
void queueVideoSound(void* context, const float* samples, uint32_t frames, uint32_t sampleRate)
{
    auto* system = static_cast<SoundSystem*>(context);
    // The samples are passed on without their rate, so a block at another rate than the mixer's is
    // dropped rather than played at the wrong pitch.
    if (system && system->mpCore && sampleRate == uint32_t(FMOD::kMixRate))
        system->mpCore->queueExternalInput(samples, frames);
}

} // namespace

// If the Studio system cannot be created, this returns with the core and both groups still null,
// and the video sink is left as it was.
void startMixer(SoundSystem& system)
{
    FMOD::Debug_Initialize(FMOD::FMOD_DEBUG_LEVEL_NONE, FMOD::FMOD_DEBUG_MODE_TTY, nullptr, nullptr);
    // FMOD accepts a memory pool only before its first system is created, so this precedes the
    // create call.
    if (system.mpMemory) {
        FMOD::Memory_Initialize(system.mpMemory, int32_t(system.mMemorySize), nullptr, nullptr, nullptr,
            FMOD::FMOD_MEMORY_ALL);
        // A length above 0 is what turns on the load and start guards; without a block it stays 0
        // and both guards let everything through.
        system.mPoolLength = int32_t(system.mMemorySize);
    }
    AudioSession::instance().bind(&system);
    if (FMOD::Studio::System::create(&system.mpStudio, FMOD::Studio::FMOD_VERSION) != FMOD::FMOD_OK)
        return;
    system.mpStudio->getCoreSystem(&system.mpCore);
    // FMOD takes the buffer size only before initialize. The mixer then buffers 512 x 4 = 2048
    // frames, or 1024 x 4 = 4096 on a high-latency output.
    system.mpCore->setDSPBufferSize(isHighLatencyOutput() ? kHighLatencyDspBufferFrames : kDspBufferFrames,
        kDspBufferCount);
    system.mpStudio->initialize(int32_t(kMixerChannels), FMOD::Studio::FMOD_STUDIO_INIT_NORMAL,
        FMOD::FMOD_INIT_3D_RIGHTHANDED | FMOD::FMOD_INIT_VOL0_BECOMES_VIRTUAL, nullptr);
    system.mpCore->set3DSettings(1.0f, 1.0f, 1.0f);
    // The two null arguments are the asynchronous read callbacks, so file reads go through the
    // plain read and seek hooks.
    system.mpCore->setFileSystem(
        FMODHook::open, FMODHook::close, FMODHook::read, FMODHook::seek, nullptr, nullptr, -1);
    system.mpCore->createChannelGroup(nullptr, &system.mpEffectsGroup);
    system.mpCore->createSoundGroup(nullptr, &system.mpSoundGroup);
    // Unless something else listens to the videos already (a test's
    // recording).
    if (!Kiv::Platform::getAVAudioSink())
        Kiv::Platform::setAVAudioSink(&queueVideoSound, &system);
}

// Runs on a partly started system too: each mixer object is checked for null before use, and a
// missing group only sets an error text.
void stopMixer(SoundSystem& system)
{
    // The sink goes first, so no video block is sent to a system that is being taken down. A sink
    // set by someone else is left alone.
    if (Kiv::Platform::getAVAudioSink() == &queueVideoSound)
        Kiv::Platform::setAVAudioSink(nullptr, nullptr);
    if (system.mpSoundGroup) {
        int32_t count = 0;
        system.mpSoundGroup->getNumSounds(&count);
        // Releasing a sound takes it out of the group and shifts those after it, so the walk runs
        // from the last index down. With 3 sounds it releases 2, 1, 0; counting up would skip
        // some.
        for (int32_t i = count - 1; i >= 0; --i) {
            FMOD::Sound* sound = nullptr;
            if (system.mpSoundGroup->getSound(i, &sound) != FMOD::FMOD_OK || !sound)
                Kiv::Base::setErrorText("Inconsistency");
            else
                sound->release();
        }
    }
    // The records still point at the sounds just released, so they are forgotten before anything
    // can look one up.
    system.resetPools();
    if (system.mpStudio)
        system.mpStudio->unloadAll();
    if (!system.mpSoundGroup || !system.mpEffectsGroup)
        Kiv::Base::setErrorText("Inconsistency");
    // The groups belong to the core system, which ends with the Studio system below, so they have
    // to be released before it.
    if (system.mpEffectsGroup)
        system.mpEffectsGroup->release();
    if (system.mpSoundGroup)
        system.mpSoundGroup->release();
    if (system.mpStudio)
        system.mpStudio->release();
    // Null pointers make later calls such as setMixerSuspended, loadSound and loadEvent return
    // early instead of reaching a released system.
    system.mpStudio = nullptr;
    system.mpCore = nullptr;
    system.mpEffectsGroup = nullptr;
    system.mpSoundGroup = nullptr;
    // The pool goes with the system.
    if (system.mPoolLength > 0)
        FMOD::Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD::FMOD_MEMORY_ALL);
    // Back to 0, so the guards stop asking for the statistics of a pool that is no longer set.
    system.mPoolLength = 0;
    AudioSession::instance().unbind();
}

namespace {

constexpr uint32_t kNameHashSeed = 0x12345678;

// Loaded sounds, events and banks are found again by comparing this number alone, so the seed must
// be the same for each lookup.
uint32_t nameHash(const char* text) { return Kiv::Base::hashLookup2(text, uint32_t(std::strlen(text)), kNameHashSeed); }

// Removes each equal element and keeps the order of the rest; a value that is not in the list
// changes nothing.
template <typename T> void eraseValue(std::vector<T>& values, const T& value)
{
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

// Drops one element: the last moves into its place. False when it is not
// there.
template <typename T> bool eraseMovingLast(std::vector<T>& values, const T& value)
{
    auto found = std::find(values.begin(), values.end(), value);
    if (found == values.end())
        return false;
    *found = values.back();
    // Dropping b from a, b, c, d gives a, d, c, so callers must not depend on the order. When the
    // value is itself the last element, it is copied onto itself and then removed.
    values.pop_back();
    return true;
}

} // namespace

FMOD::FMOD_MODE soundKindMode(int32_t kind)
{
    // A number outside the enum matches no case and falls through to 0, which createMixerSound
    // takes as a refusal.
    switch (SoundKind(kind)) {
    case SoundKind::k3DOneShot:
        return FMOD::FMOD_3D | FMOD::FMOD_3D_LINEARROLLOFF | FMOD::FMOD_LOOP_OFF;
    case SoundKind::k3DLooping:
        return FMOD::FMOD_3D | FMOD::FMOD_3D_LINEARROLLOFF | FMOD::FMOD_LOOP_NORMAL;
    case SoundKind::k2DOneShot:
        return FMOD::FMOD_2D | FMOD::FMOD_LOOP_OFF;
    case SoundKind::k2DLooping:
        return FMOD::FMOD_2D | FMOD::FMOD_LOOP_NORMAL;
    }
    return 0;
}

void SoundSystem::setMixerSuspended(bool suspended)
{
    if (!mpCore)
        return;
    if (suspended)
        mpCore->mixerSuspend();
    else
        mpCore->mixerResume();
}

bool SoundSystem::loadGuardAllows() const
{
    if (mPoolLength <= 0)
        return true;
    int32_t current = 0;
    // The true flag asks FMOD to flush pending allocations first, which is slower but exact; loads
    // are rare enough to pay for it, while the start guard passes false.
    FMOD::Memory_GetStats(&current, nullptr, true);
    // With a pool of 16777216 bytes, a load is allowed while at most 15204352 are in use. The
    // subtraction is done in 64 bits.
    return int64_t(mPoolLength) - current >= kLoadReserveBytes;
}

bool SoundSystem::startGuardAllows() const
{
    if (mPoolLength <= 0)
        return true;
    int32_t current = 0;
    FMOD::Memory_GetStats(&current, nullptr, false);
    // With a pool of 100000000 bytes, starts are refused from about 82000000 in use. This leaves
    // memory for sounds that already play.
    return current < int32_t(float(mPoolLength) * kStartLimitShare);
}

// A slot counts as loaded when it is in the index, so an out-of-range or returned slot gives null
// without touching the pool.
SoundEntry* SoundSystem::sound(uint16_t slot) { return mSoundIndex.count(slot) ? mSounds.at(slot) : nullptr; }

ChannelEntry* SoundSystem::channel(uint16_t slot)
{
    // The range test must come first: kInvalidId is 65535 and would read far past the flag array.
    return slot < kChannelSlots && mChannelInUse[slot] ? mChannels.at(slot) : nullptr;
}

bool SoundSystem::isWaiting(uint16_t channel) const
{
    return std::find(mWaitingChannels.begin(), mWaitingChannels.end(), channel) != mWaitingChannels.end();
}

EventDescriptionEntry* SoundSystem::eventDescription(uint16_t slot)
{
    EventDescriptionEntry* entry = mEventDescriptions.at(slot);
    // A returned record is cleared to 0 references, so a stale slot gives null. A record that is
    // found can still have a null mpDescription after its bank went.
    return entry && entry->mReferences > 0 ? entry : nullptr;
}

EventInstanceEntry* SoundSystem::eventInstance(uint16_t slot)
{
    // The flag is set only after the instance has started, so a slot whose start failed is not
    // found here.
    return slot < kEventInstanceSlots && mInstanceInUse[slot] ? mEventInstances.at(slot) : nullptr;
}

BankEntry* SoundSystem::bank(uint16_t slot)
{
    BankEntry* entry = mBanks.at(slot);
    return entry && entry->mReferences > 0 ? entry : nullptr;
}

// Success means only that the open has begun; it can still fail later, so users must ask
// getOpenState before they play the sound.
FMOD::Sound* SoundSystem::createMixerSound(const SoundEntry& entry)
{
    const FMOD::FMOD_MODE kindBits = soundKindMode(entry.mKind);
    if (!kindBits || !mpCore)
        return nullptr;
    FMOD::FMOD_CREATESOUNDEXINFO info;
    // FMOD checks this size to know which layout of the structure it was given, and refuses the
    // call if it is wrong.
    info.cbsize = sizeof(info);
    info.suggestedsoundtype = FMOD::FMOD_SOUND_TYPE_MPEG;
    const FMOD::FMOD_MODE mode = FMOD::FMOD_NONBLOCKING
        | (entry.mbStream ? FMOD::FMOD_CREATESTREAM : FMOD::FMOD_CREATECOMPRESSEDSAMPLE) | kindBits;
    FMOD::Sound* created = nullptr;
    if (mpCore->createSound(entry.mFileName, mode, &info, &created) != FMOD::FMOD_OK)
        return nullptr;
    // The update watches this list and puts the sound into the sound group once it is open.
    // Whoever releases the sound earlier must take it out of the list first.
    mOpeningSounds.push_back(created);
    return created;
}

void SoundSystem::dropSoundIndex(uint16_t slot)
{
    // The slot is given back only if it was still indexed. Giving one slot back twice would break
    // the pool's free chain and its count.
    if (mSoundIndex.erase(slot))
        mSounds.give(slot);
}

uint16_t SoundSystem::loadSound(const char* fileName, int32_t kind, bool stream)
{
    if (!fileName)
        return kInvalidId;
    const uint32_t hash = nameHash(fileName);
    // An FMOD stream can play only once at a time, so each stream request gets its own record. For
    // a sample, the kind of the first load stands, since the match looks only at the name.
    if (!stream)
        for (const auto& [slot, entry] : mSoundIndex)
            if (entry->mNameHash == hash)
                return slot;
    // A name that does not fit is not cut short: the shorter name could
    // open another file.
    if (std::strlen(fileName) >= kSoundFileNameSize || !loadGuardAllows())
        return kInvalidId;
    const uint16_t slot = mSounds.take();
    if (slot == kInvalidId)
        return kInvalidId;
    SoundEntry& entry = *mSounds.at(slot);
    // The record arrives cleared, with no users and a last use of -1. Name, kind and stream flag
    // must be filled in before createMixerSound, which reads them.
    entry.mNameHash = hash;
    entry.mKind = kind;
    entry.mbStream = stream;
    std::memcpy(entry.mFileName, fileName, std::strlen(fileName) + 1);
    entry.mpSound = createMixerSound(entry);
    if (!entry.mpSound) {
        // The slot is not indexed yet, so it goes straight back to the pool; dropSoundIndex would
        // do nothing here.
        mSounds.give(slot);
        return kInvalidId;
    }
    mSoundIndex[slot] = &entry;
    return slot;
}

// Returns a channel slot that the caller must give back with stopSound, even if the sound ends by
// itself or never becomes audible.
uint16_t SoundSystem::playSound(uint16_t slot, bool is3D, const FMOD::FMOD_VECTOR& position,
    const FMOD::FMOD_VECTOR& velocity, float minDistance, float maxDistance, float volume)
{
    SoundEntry* entry = sound(slot);
    if (!entry)
        return kInvalidId;
    if (!entry->mpSound) {
        // An indexed record without a mixer sound is opened again from the name, kind and stream
        // flag it kept. If that fails, the slot is given up.
        entry->mpSound = createMixerSound(*entry);
        if (!entry->mpSound) {
            dropSoundIndex(slot);
            return kInvalidId;
        }
    }
    // Starts as an error, so a query that fails without writing a state is not mistaken for an
    // open sound.
    FMOD::FMOD_OPENSTATE state = FMOD::FMOD_OPENSTATE_ERROR;
    if (entry->mpSound->getOpenState(&state) != FMOD::FMOD_OK || state == FMOD::FMOD_OPENSTATE_ERROR) {
        // Channels still waiting for this sound let go of it first, as the
        // update does, so none points at the record a new sound takes.
        for (size_t i = 0; i < mWaitingChannels.size();) {
            ChannelEntry* waiting = mChannels.at(mWaitingChannels[i]);
            if (waiting->mpSound == entry) {
                --entry->mUseCount;
                waiting->mpSound = nullptr;
                // The next entry moves into this index, so i advances only when nothing was
                // erased.
                mWaitingChannels.erase(mWaitingChannels.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
        eraseValue(mOpeningSounds, entry->mpSound);
        entry->mpSound->release();
        entry->mpSound = nullptr;
        dropSoundIndex(slot);
        return kInvalidId;
    }
    const uint16_t handle = mChannels.take();
    // Nothing has been counted yet, so a full channel pool leaves the sound's use count and last
    // use as they were.
    if (handle == kInvalidId)
        return kInvalidId;
    ChannelEntry& played = *mChannels.at(handle);
    played.mPosition = position;
    played.mVelocity = velocity;
    played.mVolume = volume;
    played.mbActive = true;
    played.mb3D = is3D;
    played.mMinDistance = minDistance;
    played.mMaxDistance = maxDistance;
    played.mpSound = entry;
    mChannelInUse[handle] = true;
    // One count per channel that holds the sound. It is taken back by stopSound, or when the open
    // fails while the channel waits; until then the update does not unload the sound.
    ++entry->mUseCount;
    // Idle time runs from the start of the last play, not from its end. A sample played at clock
    // 10 and stopped at 12 goes at the first update after 14; one stopped at 20 goes at the next
    // update.
    entry->mLastUse = mClock;
    // Only a sound still loading is queued. In other states the channel starts at once, and the
    // handle is returned even if the start guard refuses it.
    if (state == FMOD::FMOD_OPENSTATE_LOADING)
        mWaitingChannels.push_back(handle);
    else
        startChannel(handle);
    return handle;
}

// Reports nothing to its callers: when it gives up, mpChannel stays null and the channel is silent
// until stopSound. It is not tried again.
void SoundSystem::startChannel(uint16_t handle)
{
    ChannelEntry* played = channel(handle);
    if (!played || !played->mpSound || !played->mpSound->mpSound || !mpCore)
        return;
    if (!startGuardAllows())
        return;
    FMOD::Channel* mixer = nullptr;
    // The channel is created paused, so that position, distances and volume are in place before
    // the first sample is heard.
    if (mpCore->playSound(played->mpSound->mpSound, mpEffectsGroup, true, &mixer) != FMOD::FMOD_OK || !mixer)
        return;
    if (played->mb3D) {
        mixer->set3DAttributes(&played->mPosition, &played->mVelocity);
        mixer->set3DMinMaxDistance(played->mMinDistance, played->mMaxDistance);
    }
    mixer->setVolumeRamp(true);
    mixer->setVolume(played->mVolume);
    mixer->setPaused(false);
    mixer->setUserData(played);
    played->mpChannel = mixer;
}

// The slot goes to the end of the free list, so the handle answers as not playing from here on.
void SoundSystem::stopSound(uint16_t handle)
{
    ChannelEntry* played = channel(handle);
    if (!played)
        return;
    played->mbActive = false;
    if (played->mpChannel)
        played->mpChannel->stop();
    else
        eraseValue(mWaitingChannels, handle);
    // Null when the sound was released or failed to open; its count was settled then and must not
    // be lowered again.
    if (played->mpSound) {
        --played->mpSound->mUseCount;
        played->mpSound = nullptr;
    }
    played->mpChannel = nullptr;
    mChannels.give(handle);
    mChannelInUse[handle] = false;
}

// Channels of the sound stay handed out, so their holders must still call stopSound on them.
void SoundSystem::releaseSound(uint16_t slot)
{
    SoundEntry* entry = sound(slot);
    if (!entry)
        return;
    for (uint16_t c = 0; c < kChannelSlots; ++c) {
        ChannelEntry& played = *mChannels.at(c);
        if (!mChannelInUse[c] || played.mpSound != entry)
            continue;
        // The use count needs no lowering here, because the whole record is cleared below.
        played.mpSound = nullptr;
        eraseValue(mWaitingChannels, c);
    }
    if (entry->mpSound) {
        // Taken out of the list before the release, or the next update would ask a released sound
        // for its state. FMOD stops the channels of a sound when it is released.
        eraseValue(mOpeningSounds, entry->mpSound);
        entry->mpSound->release();
    }
    *entry = SoundEntry();
    dropSoundIndex(slot);
}

bool SoundSystem::isSoundPlaying(uint16_t handle)
{
    ChannelEntry* played = channel(handle);
    if (!played)
        return false;
    // Waiting for its sound, or left silent by a failed open or a refused
    // start: still handed out and reported playing.
    if (!played->mpChannel)
        return true;
    bool playing = false;
    // FMOD invalidates a channel that has ended, so an error from this call also means not
    // playing.
    return played->mpChannel->isPlaying(&playing) == FMOD::FMOD_OK && playing;
}

uint16_t SoundSystem::loadEvent(const char* path)
{
    if (!path)
        return kInvalidId;
    const uint32_t hash = nameHash(path);
    for (EventDescriptionEntry* entry : mLoadedEvents)
        if (entry->mNameHash == hash) {
            // Its bank went since: the path is looked up again.
            if (!entry->mpDescription && mpStudio)
                mpStudio->getEvent(path, &entry->mpDescription);
            // The reference counts even if the new lookup found nothing, so each successful
            // loadEvent needs its own unloadEvent.
            ++entry->mReferences;
            return mEventDescriptions.slotOf(entry);
        }
    // The guard applies only to new records; another reference to a loaded event is given however
    // full the pool is.
    if (!loadGuardAllows() || !mpStudio)
        return kInvalidId;
    const uint16_t slot = mEventDescriptions.take();
    if (slot == kInvalidId)
        return kInvalidId;
    EventDescriptionEntry& entry = *mEventDescriptions.at(slot);
    entry.mNameHash = hash;
    entry.mReferences = 1;
    if (mpStudio->getEvent(path, &entry.mpDescription) != FMOD::FMOD_OK || !entry.mpDescription) {
        // Clearing sets the references back to 0, so eventDescription does not find the returned
        // slot.
        entry = EventDescriptionEntry();
        mEventDescriptions.give(slot);
        return kInvalidId;
    }
    mLoadedEvents.push_back(&entry);
    return slot;
}

void SoundSystem::unloadEvent(uint16_t slot)
{
    EventDescriptionEntry* entry = eventDescription(slot);
    // Only the last unload goes further: with 2 references, the first call leaves 1 and returns.
    if (!entry || --entry->mReferences > 0)
        return;
    if (!eraseMovingLast(mLoadedEvents, entry))
        Kiv::Base::setErrorText("Inconsistency");
    *entry = EventDescriptionEntry();
    mEventDescriptions.give(slot);
}

bool SoundSystem::startInstance(EventInstanceEntry& entry)
{
    if (!startGuardAllows() || !entry.mpDescription || !entry.mpDescription->mpDescription)
        return false;
    if (entry.mpDescription->mpDescription->createInstance(&entry.mpInstance) != FMOD::FMOD_OK || !entry.mpInstance)
        return false;
    if (entry.mpInstance->start() != FMOD::FMOD_OK) {
        // An instance that was created but would not start is released here, so the caller has
        // only its own record to undo.
        entry.mpInstance->release();
        entry.mpInstance = nullptr;
        return false;
    }
    if (entry.mb3D && entry.mpInstance->set3DAttributes(&entry.mAttributes) != FMOD::FMOD_OK)
        return true;
    entry.mpInstance->setVolume(entry.mVolume);
    return true;
}

uint16_t SoundSystem::playEvent(uint16_t event, bool is3D, const FMOD::FMOD_3D_ATTRIBUTES& attributes, float volume)
{
    EventDescriptionEntry* description = eventDescription(event);
    if (!description)
        return kInvalidId;
    // This only sets an error text. startInstance then refuses the null description, and the slot
    // is returned below.
    if (!description->mpDescription)
        Kiv::Base::setErrorText("Inconsistency");
    const uint16_t handle = mEventInstances.take();
    if (handle == kInvalidId)
        return kInvalidId;
    EventInstanceEntry& entry = *mEventInstances.at(handle);
    // startInstance reads the description, attributes, volume and 3D flag from the record, so they
    // are filled in first.
    entry.mAttributes = attributes;
    entry.mVolume = volume;
    entry.mbValid = true;
    entry.mb3D = is3D;
    entry.mpDescription = description;
    if (!startInstance(entry)) {
        entry = EventInstanceEntry();
        mEventInstances.give(handle);
        return kInvalidId;
    }
    mInstanceInUse[handle] = true;
    return handle;
}

void SoundSystem::stopEvent(uint16_t handle)
{
    EventInstanceEntry* entry = eventInstance(handle);
    if (!entry)
        return;
    // Null when the event's bank was unloaded: the instance went with it and must not be touched.
    if (entry->mpInstance) {
        entry->mpInstance->stop(FMOD::Studio::FMOD_STUDIO_STOP_ALLOWFADEOUT);
        // Released right after a stop with fade-out, the instance plays its fade to the end and
        // FMOD then destroys it.
        entry->mpInstance->release();
    }
    *entry = EventInstanceEntry();
    mEventInstances.give(handle);
    mInstanceInUse[handle] = false;
}

uint16_t SoundSystem::loadBank(const char* fileName, uint32_t flags)
{
    // The guard comes before the search, so a short pool also refuses another reference to a bank
    // already loaded.
    if (!fileName || !loadGuardAllows())
        return kInvalidId;
    const uint32_t hash = nameHash(fileName);
    for (BankEntry* entry : mLoadedBanks)
        if (entry->mNameHash == hash) {
            ++entry->mReferences;
            return mBanks.slotOf(entry);
        }
    if (!mpStudio)
        return kInvalidId;
    const uint16_t slot = mBanks.take();
    if (slot == kInvalidId)
        return kInvalidId;
    BankEntry& entry = *mBanks.at(slot);
    entry.mNameHash = hash;
    entry.mReferences = 1;
    // Depending on the flags, the bank may still be loading when this returns; the update follows
    // its state and sets mbLoaded.
    if (mpStudio->loadBankFile(fileName, flags, &entry.mpBank) != FMOD::FMOD_OK || !entry.mpBank) {
        entry = BankEntry();
        mBanks.give(slot);
        return kInvalidId;
    }
    mLoadedBanks.push_back(&entry);
    return slot;
}

void SoundSystem::forgetBankEvents(FMOD::Studio::Bank& bank)
{
    int32_t count = 0;
    bank.getEventCount(&count);
    std::vector<FMOD::Studio::EventDescription*> events(size_t(std::max(count, 0)));
    if (count > 0)
        bank.getEventList(events.data(), count, &count);
    // The list call writes back how many events it filled in, so unused null entries are cut off.
    // With room for 5 and 3 written, 3 remain.
    events.resize(size_t(std::max(count, 0)));
    // Instances go first, because they are matched through their description's pointer, which the
    // next loop sets to null.
    for (uint16_t handle = 0; handle < kEventInstanceSlots; ++handle) {
        EventInstanceEntry* entry = eventInstance(handle);
        if (entry && entry->mpDescription
            && std::find(events.begin(), events.end(), entry->mpDescription->mpDescription) != events.end())
            entry->mpInstance = nullptr;
    }
    for (EventDescriptionEntry* entry : mLoadedEvents)
        if (std::find(events.begin(), events.end(), entry->mpDescription) != events.end())
            entry->mpDescription = nullptr;
}

void SoundSystem::unloadBank(uint16_t slot)
{
    BankEntry* entry = bank(slot);
    if (!entry || --entry->mReferences > 0)
        return;
    if (entry->mpBank) {
        // Must come before the unload, while the bank can still list its events.
        forgetBankEvents(*entry->mpBank);
        entry->mpBank->unload();
    }
    if (!eraseMovingLast(mLoadedBanks, entry))
        Kiv::Base::setErrorText("Inconsistency");
    *entry = BankEntry();
    mBanks.give(slot);
}

void SoundSystem::update(float seconds)
{
    if (!mpEffectsGroup || !mpSoundGroup)
        Kiv::Base::setErrorText("Inconsistency");
    // The clock moves before the idle test, so this frame's time counts towards it.
    mClock += seconds;

    // Idle sounds. A sound that has been played (its last use is a clock,
    // 0 included) goes once idle long enough, a stream as soon as nothing
    // plays it; one never played stays loaded.
    for (auto it = mSoundIndex.begin(); it != mSoundIndex.end();) {
        SoundEntry& entry = *it->second;
        // A sample last played at clock 10 stays at 14, since 4 is not greater than 4, and goes at
        // 14.1. A stream without users goes at the next update whatever the time.
        const bool idle = entry.mpSound && entry.mUseCount < 1 && entry.mLastUse >= 0.0f
            && (mClock - entry.mLastUse > kIdleUnloadSeconds || entry.mbStream);
        if (!idle) {
            ++it;
            continue;
        }
        eraseValue(mOpeningSounds, entry.mpSound);
        for (uint16_t c = 0; c < kChannelSlots; ++c)
            if (mChannelInUse[c] && mChannels.at(c)->mpSound == &entry)
                mChannels.at(c)->mpSound = nullptr;
        entry.mpSound->release();
        entry.mpSound = nullptr;
        // The slot is read before the erase ends the iterator. dropSoundIndex would erase the
        // entry by key and leave the loop without its next position.
        const uint16_t slot = it->first;
        it = mSoundIndex.erase(it);
        mSounds.give(slot);
    }

    if (mpStudio)
        mpStudio->update();

    for (size_t i = 0; i < mOpeningSounds.size();) {
        // Starts as loading, so a query that writes nothing leaves the sound in the list for the
        // next frame.
        FMOD::FMOD_OPENSTATE state = FMOD::FMOD_OPENSTATE_LOADING;
        mOpeningSounds[i]->getOpenState(&state);
        if (state == FMOD::FMOD_OPENSTATE_READY) {
            mOpeningSounds[i]->setSoundGroup(mpSoundGroup);
            mOpeningSounds.erase(mOpeningSounds.begin() + std::ptrdiff_t(i));
        } else if (state == FMOD::FMOD_OPENSTATE_ERROR || state == FMOD::FMOD_OPENSTATE_PLAYING) {
            // A failed sound only leaves the list here; its record stays until a play finds the
            // error and drops it, or until it is released.
            mOpeningSounds.erase(mOpeningSounds.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }

    for (size_t i = 0; i < mWaitingChannels.size();) {
        const uint16_t handle = mWaitingChannels[i];
        ChannelEntry& played = *mChannels.at(handle);
        // Starts as an error, so a channel whose sound is gone or cannot be asked is given up
        // rather than kept waiting.
        FMOD::FMOD_OPENSTATE state = FMOD::FMOD_OPENSTATE_ERROR;
        const bool asked = played.mpSound && played.mpSound->mpSound
            && played.mpSound->mpSound->getOpenState(&state) == FMOD::FMOD_OK;
        if (!asked || state == FMOD::FMOD_OPENSTATE_ERROR) {
            // The channel gives back its use of the sound but keeps its slot, silent, until
            // stopSound.
            if (played.mpSound)
                --played.mpSound->mUseCount;
            played.mpSound = nullptr;
            mWaitingChannels.erase(mWaitingChannels.begin() + std::ptrdiff_t(i));
        } else if (state == FMOD::FMOD_OPENSTATE_READY || state == FMOD::FMOD_OPENSTATE_PLAYING) {
            // The loop above drops a sound in the playing state without grouping it, so it joins
            // the sound group here, before the channel starts.
            played.mpSound->mpSound->setSoundGroup(mpSoundGroup);
            startChannel(handle);
            mWaitingChannels.erase(mWaitingChannels.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }

    for (size_t i = 0; i < mLoadedBanks.size();) {
        BankEntry* entry = mLoadedBanks[i];
        FMOD::Studio::FMOD_STUDIO_LOADING_STATE state = FMOD::Studio::FMOD_STUDIO_LOADING_STATE_LOADING;
        // Banks that are loaded, have no mixer bank or cannot be asked are passed over and stay in
        // the list.
        if (entry->mbLoaded || !entry->mpBank || entry->mpBank->getLoadingState(&state) != FMOD::FMOD_OK) {
            ++i;
            continue;
        }
        if (state == FMOD::Studio::FMOD_STUDIO_LOADING_STATE_ERROR) {
            // A failed bank goes whatever its reference count, so slots that callers hold for it
            // find nothing afterwards.
            entry->mpBank->unload();
            const uint16_t slot = mBanks.slotOf(entry);
            *entry = BankEntry();
            mBanks.give(slot);
            // The last bank moves into this place and i stays, so the moved one is checked in the
            // same pass.
            mLoadedBanks[i] = mLoadedBanks.back();
            mLoadedBanks.pop_back();
        } else {
            if (state == FMOD::Studio::FMOD_STUDIO_LOADING_STATE_LOADED)
                entry->mbLoaded = true;
            ++i;
        }
    }
}

// Forgets the records without releasing any mixer object; stopMixer does that around this call.
// The lists and the index point into the pools, so they are emptied along with them.
void SoundSystem::resetPools()
{
    mSounds.reset();
    mSoundIndex.clear();
    mChannels.reset();
    mOpeningSounds.clear();
    mWaitingChannels.clear();
    mBanks.reset();
    mLoadedBanks.clear();
    mReverbs.reset();
    mEventDescriptions.reset();
    mLoadedEvents.clear();
    mEventInstances.reset();
    mEventParameters.reset();
    // The channel and instance lookups trust these flags alone, so a flag left set would make a
    // free slot look handed out.
    std::fill(std::begin(mChannelInUse), std::end(mChannelInUse), false);
    std::fill(std::begin(mInstanceInUse), std::end(mInstanceInUse), false);
}

} // namespace Kiv::Sound
