/*
 * Creates the one live system, opens sounds, starts channels and mixes blocks up to the host
 * clock. Methods reach the shared state by casting to SystemImpl, which holds the sound list, the
 * node table for channels and groups, the settings and the clock. The buffer size must be set
 * before init, and createSound and update need init first. A sound goes from createSound, through
 * update if it opens without blocking, to playSound, which gives it a node for update to mix.
 */
#include "Platform/FMOD/System.h"

#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODMemory.h"
#include "Platform/FMOD/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Platform::FMOD {

using namespace Detail;

namespace {

// System_Create makes a SystemImpl, and System's protected constructor keeps callers from making a
// plain one, so a static cast is enough.
SystemImpl* impl(System* system)
{
    return static_cast<SystemImpl*>(system);
}

std::string hex(uint32_t value)
{
    // The longest text is "0xFFFFFFFF", 11 characters with the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

} // namespace

FMOD_RESULT System_Create(System** system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = nullptr;
    // Checked before the memory charge, so a refused second system costs nothing and the caller's
    // pointer stays null.
    if (liveSystem())
        return FMOD_ERR_INITIALIZED;
    if (!Memory::take(Memory::kGroupObjectBytes))
        return FMOD_ERR_MEMORY;
    *system = new SystemImpl();
    return FMOD_OK;
}

FMOD_RESULT System::init(int32_t maxchannels, FMOD_INITFLAGS flags, void*)
{
    SystemImpl* s = impl(this);
    FMODHost::recordCall("System::init channels=" + std::to_string(maxchannels) + " flags=" + hex(flags));
    if (s->mbInitialized)
        return FMOD_ERR_INITIALIZED;
    s->mbInitialized = true;
    s->mbRightHanded = (flags & FMOD_INIT_3D_RIGHTHANDED) != 0;
    s->mpSink = FMODHost::takeSink();
    s->mpLoader = std::make_unique<Loader>();
    // Zero point of the mix: update counts the frames due from this moment.
    s->mStartTime = FMODHost::hostTime();
    return FMOD_OK;
}

// Closing a system that was not initialised succeeds and does nothing, which lets release call
// this unconditionally.
FMOD_RESULT System::close()
{
    SystemImpl* s = impl(this);
    if (!s->mbInitialized)
        return FMOD_OK;
    FMODHost::recordCall("System::close");
    // Loads still running finish before their sounds go.
    s->mpLoader.reset();
    // The loop relies on release taking the sound out of mSounds, so it asks for the last element
    // afresh each time instead of holding an iterator.
    while (!s->mSounds.empty())
        s->mSounds.back()->release();
    for (size_t i = 0; i < s->mNodes.size(); ++i) {
        if (s->mNodes[i].state == NodeState::Live && !s->mNodes[i].mbGroup)
            s->stopNode(int32_t(i));
    }
    s->mEnded.clear();
    // This second pass takes groups as well as stopped channels. The master group is kept, because
    // mMaster still refers to it.
    for (size_t i = 0; i < s->mNodes.size(); ++i) {
        if (s->mNodes[i].state != NodeState::Free && int32_t(i) != s->mMaster)
            s->freeNode(int32_t(i));
    }
    while (!s->mSoundGroups.empty())
        s->mSoundGroups.back()->release();
    while (!s->mReverbs.empty())
        s->mReverbs.back()->release();
    s->mpSink.reset();
    s->mbInitialized = false;
    return FMOD_OK;
}

// The delete goes through SystemImpl because System's destructor is protected and not virtual.
// Nothing after it may touch a member; giving back the charge made in System_Create needs none.
FMOD_RESULT System::release()
{
    close();
    FMODHost::recordCall("System::release");
    delete impl(this);
    Memory::give(Memory::kGroupObjectBytes);
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(uint32_t bufferlength, int32_t numbuffers)
{
    FMODHost::recordCall("System::setDSPBufferSize " + std::to_string(bufferlength) + " " + std::to_string(numbuffers));
    SystemImpl* s = impl(this);
    // update steps the clock by mBlock, so the length is fixed once the system runs. A refused
    // call is still recorded, but leaves both stored values as they were.
    if (s->mbInitialized)
        return FMOD_ERR_INITIALIZED;
    if (bufferlength < 64 || bufferlength > 8192 || numbuffers < 2)
        return FMOD_ERR_INVALID_PARAM;
    s->mBlock = bufferlength;
    s->mNumBuffers = numbuffers;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(uint32_t* bufferlength, int32_t* numbuffers)
{
    if (bufferlength)
        *bufferlength = impl(this)->mBlock;
    if (numbuffers)
        *numbuffers = impl(this)->mNumBuffers;
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    // The fixed text takes 22 characters, each %g number at most 12 and the separators 2, so 61
    // bytes with the terminator is the longest case.
    char text[96];
    std::snprintf(text, sizeof(text), "System::set3DSettings %g %g %g", double(dopplerscale), double(distancefactor),
        double(rolloffscale));
    FMODHost::recordCall(text);
    SystemImpl* s = impl(this);
    s->mDoppler = dopplerscale;
    s->mDistanceFactor = distancefactor;
    s->mRolloff = rolloffscale;
    return FMOD_OK;
}

FMOD_RESULT System::get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale)
{
    SystemImpl* s = impl(this);
    if (dopplerscale)
        *dopplerscale = s->mDoppler;
    if (distancefactor)
        *distancefactor = s->mDistanceFactor;
    if (rolloffscale)
        *rolloffscale = s->mRolloff;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int32_t listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
    const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    // There is a single listener, index 0. A null pointer leaves that part as it was, so a caller
    // can move the position without resending the orientation.
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    FMOD_3D_ATTRIBUTES& l = impl(this)->mListener;
    if (pos)
        l.position = *pos;
    if (vel)
        l.velocity = *vel;
    if (forward)
        l.forward = *forward;
    if (up)
        l.up = *up;
    return FMOD_OK;
}

FMOD_RESULT System::get3DListenerAttributes(int32_t listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel,
    FMOD_VECTOR* forward, FMOD_VECTOR* up)
{
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    const FMOD_3D_ATTRIBUTES& l = impl(this)->mListener;
    if (pos)
        *pos = l.position;
    if (vel)
        *vel = l.velocity;
    if (forward)
        *forward = l.forward;
    if (up)
        *up = l.up;
    return FMOD_OK;
}

FMOD_RESULT System::setFileSystem(FMOD_FILE_OPEN_CALLBACK useropen, FMOD_FILE_CLOSE_CALLBACK userclose,
    FMOD_FILE_READ_CALLBACK userread, FMOD_FILE_SEEK_CALLBACK userseek, FMOD_FILE_ASYNCREAD_CALLBACK userasyncread,
    FMOD_FILE_ASYNCCANCEL_CALLBACK userasynccancel, int32_t blockalign)
{
    FMODHost::recordCall(std::string("System::setFileSystem") + (useropen ? " callbacks" : " none")
        + (userasyncread || userasynccancel ? " async" : "") + " align=" + std::to_string(blockalign));
    // Asynchronous reads are not offered.
    if (userasyncread || userasynccancel)
        return FMOD_ERR_INVALID_PARAM;
    impl(this)->mFiles = {useropen, userclose, userread, userseek};
    return FMOD_OK;
}

// Both ways of opening run the same runLoad. A blocking call copies the result into the sound
// here, while a non-blocking one returns OK before the result is known and update publishes it, so
// a missing file then shows up as the ERROR state.
FMOD_RESULT System::createSound(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    if (!sound)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    SystemImpl* s = impl(this);
    if (!s->mbInitialized)
        return FMOD_ERR_UNINITIALIZED;
    // A null exinfo is accepted, but one whose cbsize differs from this build's structure size is
    // refused before any memory is charged.
    if (!name || (exinfo && exinfo->cbsize != int32_t(sizeof(FMOD_CREATESOUNDEXINFO))))
        return FMOD_ERR_INVALID_PARAM;
    if (!Memory::take(Memory::kSoundObjectBytes))
        return FMOD_ERR_MEMORY;
    // Shared between the sound and the loader's task, so the job lives until both have let go of
    // it.
    auto job = std::make_shared<LoadJob>();
    job->name = name;
    job->mode = mode;
    job->files = s->mFiles;
    auto* created = new SoundImpl();
    created->mpSystem = s;
    created->mName = name;
    created->mMode = mode;
    if (mode & FMOD_NONBLOCKING) {
        created->mState = FMOD_OPENSTATE_LOADING;
        created->mpJob = job;
        // Counted down by update: with 3, the first two updates leave the sound LOADING and the
        // third publishes it. A value of 1 or less publishes on the first.
        created->mUpdatesLeft = FMODHost::loadUpdates();
        s->mSounds.push_back(created);
        s->mpLoader->submit([job] { runLoad(*job); });
        *sound = created;
        return FMOD_OK;
    }
    runLoad(*job);
    // The sound is not in mSounds yet, so deleting it and returning its charge undoes everything.
    if (job->result != FMOD_OK) {
        delete created;
        Memory::give(Memory::kSoundObjectBytes);
        return job->result;
    }
    created->mState = FMOD_OPENSTATE_READY;
    created->mpData = job->data;
    // Kept for the first playSound, which then need not open the file again.
    created->mpUnplayedStream = std::move(job->stream);
    created->mMemoryBytes = job->memoryBytes;
    s->mSounds.push_back(created);
    *sound = created;
    return FMOD_OK;
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    // The name is used for the call record alone; the group itself is made without it.
    FMODHost::recordCall(std::string("System::createChannelGroup ") + (name ? name : "(unnamed)"));
    *channelgroup = impl(this)->createGroup(nullptr);
    return *channelgroup ? FMOD_OK : FMOD_ERR_MEMORY;
}

FMOD_RESULT System::createSoundGroup(const char* name, SoundGroup** soundgroup)
{
    if (!soundgroup)
        return FMOD_ERR_INVALID_PARAM;
    FMODHost::recordCall(std::string("System::createSoundGroup ") + (name ? name : "(unnamed)"));
    if (!Memory::take(Memory::kGroupObjectBytes))
        return FMOD_ERR_MEMORY;
    auto* group = new SoundGroupImpl();
    group->mpSystem = impl(this);
    // close walks this list to release the groups a caller has left.
    impl(this)->mSoundGroups.push_back(group);
    *soundgroup = group;
    return FMOD_OK;
}

FMOD_RESULT System::createReverb3D(Reverb3D** reverb)
{
    if (!reverb)
        return FMOD_ERR_INVALID_PARAM;
    if (!Memory::take(Memory::kGroupObjectBytes))
        return FMOD_ERR_MEMORY;
    auto* created = new Reverb3DImpl();
    created->mpSystem = impl(this);
    created->mProperties = reverbPreset(0);
    impl(this)->mReverbs.push_back(created);
    *reverb = created;
    return FMOD_OK;
}

FMOD_RESULT System::playSound(Sound* sound, ChannelGroup* channelgroup, bool paused, Channel** channel)
{
    if (channel)
        *channel = nullptr;
    SystemImpl* s = impl(this);
    auto* soundImpl = static_cast<SoundImpl*>(sound);
    // The search compares addresses without reading through the pointer, so a pointer that is not
    // in this system's list is refused without being dereferenced.
    if (!soundImpl || std::find(s->mSounds.begin(), s->mSounds.end(), soundImpl) == s->mSounds.end())
        return FMOD_ERR_INVALID_HANDLE;
    if (soundImpl->mState != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    int32_t parent = s->mMaster;
    if (channelgroup) {
        parent = s->indexOf(channelgroup);
        // Channels and groups share the node table, so a handle that resolves to a channel, or to
        // a group no longer live, must be turned away here.
        if (parent < 0 || !s->mNodes[size_t(parent)].mbGroup || s->mNodes[size_t(parent)].state != NodeState::Live)
            return FMOD_ERR_INVALID_HANDLE;
    }
    const bool decodes = (soundImpl->mMode & (FMOD_CREATESTREAM | FMOD_CREATECOMPRESSEDSAMPLE)) != 0;
    // Playing a decoding sound also pays for a stream buffer. Each failure below has to give back
    // this same amount.
    const int64_t bytes = Memory::kChannelObjectBytes + (decodes ? Memory::kStreamBufferBytes : 0);
    if (!Memory::take(bytes))
        return FMOD_ERR_MEMORY;
    std::unique_ptr<SoundDecoder> decoder;
    if ((soundImpl->mMode & FMOD_CREATESTREAM) && soundImpl->mpUnplayedStream) {
        // The move empties mpUnplayedStream, so of two plays the first uses this decoder and the
        // second opens the file anew, each with its own read position.
        decoder = std::move(soundImpl->mpUnplayedStream);
    } else if (soundImpl->mMode & FMOD_CREATESTREAM) {
        std::unique_ptr<ByteSource> source = fileSource(s->mFiles, soundImpl->mName);
        if (!source) {
            Memory::give(bytes);
            return FMOD_ERR_FILE_NOTFOUND;
        }
        decoder = SoundDecoder::open(std::move(source));
    } else if (soundImpl->mMode & FMOD_CREATECOMPRESSEDSAMPLE) {
        // Each channel gets its own decoder over the file bytes held in memory, so plays do not
        // disturb one another's position.
        decoder = SoundDecoder::open(memorySource(soundImpl->mpData->fileBytes));
    }
    if (decodes && !decoder) {
        Memory::give(bytes);
        return FMOD_ERR_FORMAT;
    }
    // The last step that can fail, so no error path has a node to undo; an unused decoder is
    // destroyed with its local pointer.
    const int32_t index = s->newNode(false, parent);
    if (index < 0) {
        Memory::give(bytes);
        return FMOD_ERR_CHANNEL_ALLOC;
    }
    Node& node = s->mNodes[size_t(index)];
    node.memoryBytes = bytes;
    node.sound = soundImpl;
    node.data = soundImpl->mpData;
    node.decoder = std::move(decoder);
    node.mb3D = (soundImpl->mMode & FMOD_3D) != 0;
    node.mbLoop = (soundImpl->mMode & FMOD_LOOP_NORMAL) != 0;
    // Mixing happens only in update on the caller's thread, so a channel started paused is not
    // heard before this is set.
    node.mbPaused = paused;
    if (channel)
        *channel = static_cast<Channel*>(s->handleOf(index));
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    *channelgroup = static_cast<ChannelGroup*>(impl(this)->handleOf(impl(this)->mMaster));
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int32_t* samplerate, FMOD_SPEAKERMODE* speakermode, int32_t* numrawspeakers)
{
    if (samplerate)
        *samplerate = kMixRate;
    if (speakermode)
        *speakermode = FMOD_SPEAKERMODE_STEREO;
    if (numrawspeakers)
        *numrawspeakers = kMixChannels;
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int32_t* channels, int32_t* realchannels)
{
    int32_t all = 0;
    int32_t real = 0;
    // Groups are skipped. With five live channels of which two are virtual, channels is 5 and
    // realchannels is 3.
    for (const Node& node : impl(this)->mNodes) {
        if (node.state == NodeState::Live && !node.mbGroup) {
            ++all;
            real += node.mbVirtual ? 0 : 1;
        }
    }
    if (channels)
        *channels = all;
    if (realchannels)
        *realchannels = real;
    return FMOD_OK;
}

FMOD_RESULT System::mixerSuspend()
{
    SystemImpl* s = impl(this);
    FMODHost::recordCall("System::mixerSuspend");
    // A repeated suspend keeps the first start time, and a single resume ends it however many
    // suspends came before.
    if (!s->mbSuspended) {
        s->mbSuspended = true;
        s->mSuspendedSince = FMODHost::hostTime();
    }
    return FMOD_OK;
}

FMOD_RESULT System::mixerResume()
{
    SystemImpl* s = impl(this);
    FMODHost::recordCall("System::mixerResume");
    if (s->mbSuspended) {
        s->mbSuspended = false;
        // update subtracts this total, so the mix carries on where it stopped instead of catching
        // up. A suspend from 10 s to 14 s adds 4 s.
        s->mSuspendedTotal += FMODHost::hostTime() - s->mSuspendedSince;
    }
    return FMOD_OK;
}

FMOD_RESULT System::update()
{
    SystemImpl* s = impl(this);
    if (!s->mbInitialized)
        return FMOD_ERR_UNINITIALIZED;
    s->runEndCallbacks();
    for (SoundImpl* sound : s->mSounds) {
        if (sound->mState != FMOD_OPENSTATE_LOADING || !sound->mpJob)
            continue;
        if (sound->mUpdatesLeft > 1) {
            --sound->mUpdatesLeft;
            continue;
        }
        LoadJob& job = *sound->mpJob;
        std::unique_lock<std::mutex> lock(job.mutex);
        // Waits for the loader if it is still busy, so the update on which a sound opens depends
        // on the countdown and not on disk speed. The lock guards the results the other thread
        // writes.
        job.done.wait(lock, [&job] { return job.mbFinished; });
        if (job.result == FMOD_OK) {
            sound->mState = FMOD_OPENSTATE_READY;
            sound->mpData = job.data;
            sound->mMemoryBytes = job.memoryBytes;
        } else {
            sound->mState = FMOD_OPENSTATE_ERROR;
        }
        // Unlocked first because the reset may destroy the job, and a mutex must not be destroyed
        // while held.
        lock.unlock();
        sound->mpJob.reset();
    }
    // Loads are published even while suspended; only mixing stops here.
    if (s->mbSuspended)
        return FMOD_OK;
    const double elapsed = FMODHost::hostTime() - s->mStartTime - s->mSuspendedTotal;
    // The small addend keeps a product such as 1023.9999999 from rounding down to 1023 and
    // delaying a block. A negative time is replaced by 0, as it cannot be converted to an unsigned
    // count.
    const uint64_t due = elapsed > 0.0 ? uint64_t(std::floor(elapsed * double(kMixRate) + 1e-6)) : 0;
    // Only whole blocks are mixed. At 48 kHz, 0.5 s makes 24000 frames due; blocks of 1024 give 23
    // of them, 23552 frames, and the other 448 wait for a later update.
    while (s->mClock + s->mBlock <= due) {
        s->mixBlock(s->mBlock);
        // Run after every block, so what a callback changes can take effect in the next block of
        // the same update.
        s->runEndCallbacks();
    }
    return FMOD_OK;
}

FMOD_RESULT System::queueExternalInput(const float* samples, uint32_t frames)
{
    if (!samples && frames > 0)
        return FMOD_ERR_INVALID_PARAM;
    SystemImpl* s = impl(this);
    std::lock_guard<std::mutex> lock(s->mExternalMutex);
    // Two floats per frame, so 480 frames append 960 values. Widening before the multiplication
    // keeps a large count from wrapping at 32 bits.
    s->mExternal.insert(s->mExternal.end(), samples, samples + size_t(frames) * 2);
    return FMOD_OK;
}

} // namespace Kiv::Platform::FMOD
