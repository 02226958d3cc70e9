/*
 * Runs the event layer: turns bank content into buses, events and global parameters, plays event
 * instances and sets the volumes of the mixer groups. update() drives it in a fixed order: due
 * banks, samples, requested groups, instances, gains and last the core's own update, so a change
 * made in one step is heard through the later ones. A non-blocking bank load runs on the core's
 * loader and meets update() through a shared BankJob. publish() enters a bank's objects in the
 * maps, and unloadBank() takes the same objects out again.
 */
#include "Platform/FMOD/Studio/StudioState.h"

#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Kiv::Platform::FMOD::Studio {

using namespace Detail;

namespace {

// The cast is unchecked and holds because create() makes a StudioImpl for each System it hands
// out.
StudioImpl* impl(System* system)
{
    return static_cast<StudioImpl*>(system);
}

std::string hex(uint32_t value)
{
    // The longest text, 0xFFFFFFFF, takes 11 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

FMOD::Detail::SystemImpl* coreImpl(StudioImpl* studio)
{
    return static_cast<FMOD::Detail::SystemImpl*>(studio->mpCore);
}

// Reads and parses into locals first and takes the lock just to hand over the result, so a waiting
// thread is not held up by file access. A failure is also a finished job: mbFinished is set either
// way, or the waits in update() and unloadBank() would not end.
void runBankJob(const FMOD::FileCallbacks& files, const std::string& name, BankJob& job)
{
    std::vector<uint8_t> bytes;
    BankContent content;
    std::string error;
    bool ok = FMOD::readWholeFile(files, name, bytes);
    if (!ok)
        error = "cannot open";
    else
        ok = readBankFile(bytes.data(), bytes.size(), content, error);
    std::lock_guard<std::mutex> lock(job.mutex);
    job.mbOk = ok;
    job.content = std::move(content);
    job.error = std::move(error);
    job.mbFinished = true;
    job.done.notify_all();
}

// Decibels of amplitude: 0 gives 1, -20 gives 0.1 and -6 gives about 0.501.
float decibelsToGain(float db)
{
    return float(std::pow(10.0, double(db) / 20.0));
}

} // namespace

// FNV-1a over the bytes of the name. The second word keeps a global and an event parameter of the
// same name apart, so an id from one side does not match on the other.
FMOD_STUDIO_PARAMETER_ID Detail::parameterId(const std::string& name, bool global)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return {hash, global ? 1u : 2u};
}

// ---- System ----------------------------------------------------------------

FMOD_RESULT System::create(System** system, uint32_t headerversion)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = nullptr;
    // Recorded before the version check, so a refused creation shows up in the call record too.
    FMODHost::recordCall("Studio::System::create version=" + hex(headerversion));
    if (headerversion != FMOD_VERSION)
        return FMOD_ERR_HEADER_MISMATCH;
    FMOD::System* core = nullptr;
    const FMOD_RESULT result = FMOD::System_Create(&core);
    if (result != FMOD_OK)
        return result;
    auto* studio = new StudioImpl();
    studio->mpCore = core;
    studio->mMaster.mpStudio = studio;
    studio->mMaster.mPath = "bus:/";
    // The master bus is found by path like the others, but it is in no bank's list, so unloading
    // banks leaves it alone.
    studio->mBuses["bus:/"] = &studio->mMaster;
    // A usable orientation, facing +z with +y up, for a caller that reads the listener before
    // setting it.
    studio->mListener.forward = {0.0f, 0.0f, 1.0f};
    studio->mListener.up = {0.0f, 1.0f, 0.0f};
    *system = studio;
    return FMOD_OK;
}

FMOD_RESULT System::getCoreSystem(FMOD::System** coresystem)
{
    FMODHost::recordCall("Studio::System::getCoreSystem");
    if (!coresystem)
        return FMOD_ERR_INVALID_PARAM;
    *coresystem = impl(this)->mpCore;
    return FMOD_OK;
}

FMOD_RESULT System::initialize(int32_t maxchannels, FMOD_STUDIO_INITFLAGS studioflags, FMOD_INITFLAGS flags,
    void* extradriverdata)
{
    FMODHost::recordCall("Studio::System::initialize channels=" + std::to_string(maxchannels)
        + " studioflags=" + hex(studioflags) + " flags=" + hex(flags));
    StudioImpl* s = impl(this);
    if (s->mbInitialized)
        return FMOD_ERR_INITIALIZED;
    const FMOD_RESULT result = s->mpCore->init(maxchannels, flags, extradriverdata);
    if (result != FMOD_OK)
        return result;
    // Set after the core has started, so a failed init leaves the flag false and the call can be
    // made again.
    s->mbInitialized = true;
    // ensureGroup() ends its climb at this group, so it has to be in place before a bus group is
    // asked for.
    s->mpCore->getMasterChannelGroup(&s->mMaster.mpGroup);
    return FMOD_OK;
}

FMOD_RESULT System::update()
{
    StudioImpl* s = impl(this);
    if (!s->mbInitialized)
        return FMOD_ERR_UNINITIALIZED;
    // Banks whose load is due.
    for (size_t i = 0; i < s->mBanks.size(); ++i) {
        BankImpl* bank = s->mBanks[i];
        if (bank->mState != FMOD_STUDIO_LOADING_STATE_LOADING || !bank->mpJob)
            continue;
        // Counts the pacing down. With 3 to go, the first two updates leave 2 and then 1, and the
        // third publishes; 0 and 1 both mean the first update.
        if (bank->mUpdatesLeft > 1) {
            --bank->mUpdatesLeft;
            continue;
        }
        BankJob& job = *bank->mpJob;
        std::unique_lock<std::mutex> lock(job.mutex);
        // Blocks if the loader is slower than the pacing, so the bank changes state in the update
        // the count names, however long the read takes.
        job.done.wait(lock, [&job] { return job.mbFinished; });
        if (job.mbOk) {
            BankContent content = std::move(job.content);
            // The content is already moved out, so publishing needs no lock. Both branches unlock
            // before mpJob.reset(), which may destroy the job together with its mutex.
            lock.unlock();
            s->publish(*bank, std::move(content));
        } else {
            // The failed bank stays in mBanks and in the caller's hands, with nothing published,
            // until it is unloaded.
            bank->mState = FMOD_STUDIO_LOADING_STATE_ERROR;
            lock.unlock();
        }
        bank->mpJob.reset();
    }
    // Samples asked for before this update are in (after the host's load
    // pacing: one update unless told otherwise).
    for (auto& [path, description] : s->mEvents) {
        if (description->mSampleState != FMOD_STUDIO_LOADING_STATE_LOADING)
            continue;
        if (description->mSampleUpdatesLeft > 1) {
            --description->mSampleUpdatesLeft;
            continue;
        }
        // Runs ahead of the instance step, so an instance waiting for these samples starts in this
        // same update. A failure seen in requestSamples() comes out as ERROR here.
        description->mSampleState =
            description->mbSamplesFailed ? FMOD_STUDIO_LOADING_STATE_ERROR : FMOD_STUDIO_LOADING_STATE_LOADED;
    }
    for (auto& [path, bus] : s->mBuses) {
        if (bus->mbLockRequested)
            s->ensureGroup(bus);
    }
    for (auto& [path, description] : s->mEvents) {
        // A copy, because stepInstance() may free the instance and so erase it from mInstances
        // during the walk.
        const std::vector<InstanceImpl*> instances = description->mInstances;
        for (InstanceImpl* instance : instances)
            s->stepInstance(*instance);
    }
    // After the instance step, so groups made there get their volume before the core's update.
    s->applyGains();
    return s->mpCore->update();
}

// Both ways share runBankJob(). Non-blocking returns OK with a bank in the LOADING state, and a
// bad or absent file shows later as its ERROR state. Blocking reports the failure at once, leaves
// the caller's pointer null and adds no bank.
FMOD_RESULT System::loadBankFile(const char* filename, FMOD_STUDIO_LOAD_BANK_FLAGS flags, Bank** bank)
{
    if (bank)
        *bank = nullptr;
    StudioImpl* s = impl(this);
    if (!filename || !bank)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->mbInitialized)
        return FMOD_ERR_UNINITIALIZED;
    auto job = std::make_shared<BankJob>();
    // The job gets its own copies of the callbacks and the name, since the caller's string may be
    // gone by the time the loader runs.
    const FMOD::FileCallbacks files = coreImpl(s)->mFiles;
    const std::string name = filename;
    if (flags & FMOD_STUDIO_LOAD_BANK_NONBLOCKING) {
        auto* created = new BankImpl();
        created->mpStudio = s;
        created->mName = name;
        created->mpJob = job;
        created->mUpdatesLeft = FMODHost::loadUpdates();
        s->mBanks.push_back(created);
        // The lambda holds a reference to the job, so the job outlives the read even if the bank
        // lets go of it.
        coreImpl(s)->mpLoader->submit([files, name, job] { runBankJob(files, name, *job); });
        *bank = created;
        return FMOD_OK;
    }
    runBankJob(files, name, *job);
    // The text must stay the same as the one runBankJob() sets, as it alone tells an unopened file
    // from a malformed one. No lock is needed: the job ran on this thread and was shared with no
    // other.
    if (!job->mbOk)
        return job->error == "cannot open" ? FMOD_ERR_FILE_NOTFOUND : FMOD_ERR_FILE_BAD;
    auto* created = new BankImpl();
    created->mpStudio = s;
    created->mName = name;
    s->mBanks.push_back(created);
    s->publish(*created, std::move(job->content));
    *bank = created;
    return FMOD_OK;
}

// On an unknown path the out pointer is cleared. The bus found belongs to its bank, or to the
// system for the master, and the pointer ends with it.
FMOD_RESULT System::getBus(const char* path, Bus** bus)
{
    if (!path || !bus)
        return FMOD_ERR_INVALID_PARAM;
    auto found = impl(this)->mBuses.find(path);
    if (found == impl(this)->mBuses.end()) {
        *bus = nullptr;
        return FMOD_ERR_EVENT_NOTFOUND;
    }
    *bus = found->second;
    return FMOD_OK;
}

// Finds snapshots as well as events, since both are kept in mEvents under their paths.
FMOD_RESULT System::getEvent(const char* path, EventDescription** event)
{
    if (!path || !event)
        return FMOD_ERR_INVALID_PARAM;
    auto found = impl(this)->mEvents.find(path);
    if (found == impl(this)->mEvents.end()) {
        *event = nullptr;
        return FMOD_ERR_EVENT_NOTFOUND;
    }
    *event = found->second;
    return FMOD_OK;
}

// Knows global parameters alone; an event's own parameter gives FMOD_ERR_EVENT_NOTFOUND and leaves
// the record untouched.
FMOD_RESULT System::getParameterDescriptionByName(const char* name, FMOD_STUDIO_PARAMETER_DESCRIPTION* parameter)
{
    if (!name || !parameter)
        return FMOD_ERR_INVALID_PARAM;
    auto found = impl(this)->mGlobals.find(name);
    if (found == impl(this)->mGlobals.end())
        return FMOD_ERR_EVENT_NOTFOUND;
    const BankParameter& p = *found->second.definition;
    parameter->name = p.name.c_str();
    parameter->id = parameterId(p.name, true);
    parameter->minimum = p.minimum;
    parameter->maximum = p.maximum;
    parameter->defaultvalue = p.defaultValue;
    parameter->flags = FMOD_STUDIO_PARAMETER_GLOBAL;
    return FMOD_OK;
}

// The map is keyed by name, so the id of each entry is worked out again and compared until one
// matches. An event parameter's id has 2 in its second word and so finds nothing here.
FMOD_RESULT System::setParameterByID(FMOD_STUDIO_PARAMETER_ID id, float value, bool)
{
    // NaN would pass through std::clamp unchanged and from there into the bus gains.
    if (!std::isfinite(value))
        return FMOD_ERR_INVALID_PARAM;
    for (auto& [name, global] : impl(this)->mGlobals) {
        const FMOD_STUDIO_PARAMETER_ID own = parameterId(name, true);
        if (own.data1 == id.data1 && own.data2 == id.data2) {
            // In a range of 0 to 1, a value of 7 is stored as 1. The gains follow in the next
            // update.
            global.value = std::clamp(value, global.definition->minimum, global.definition->maximum);
            return FMOD_OK;
        }
    }
    return FMOD_ERR_INVALID_PARAM;
}

// Either pointer may be null. Both receive the same number, because a set value applies in full
// with no ramp towards it.
FMOD_RESULT System::getParameterByID(FMOD_STUDIO_PARAMETER_ID id, float* value, float* finalvalue)
{
    for (auto& [name, global] : impl(this)->mGlobals) {
        const FMOD_STUDIO_PARAMETER_ID own = parameterId(name, true);
        if (own.data1 == id.data1 && own.data2 == id.data2) {
            if (value)
                *value = global.value;
            if (finalvalue)
                *finalvalue = global.value;
            return FMOD_OK;
        }
    }
    return FMOD_ERR_INVALID_PARAM;
}

// Listener 0 is the one supported. The attributes are kept for getListenerAttributes() and passed
// on to the core, whose result is returned.
FMOD_RESULT System::setListenerAttributes(int32_t listener, const FMOD_3D_ATTRIBUTES* attributes, const FMOD_VECTOR*)
{
    if (listener != 0 || !attributes)
        return FMOD_ERR_INVALID_PARAM;
    impl(this)->mListener = *attributes;
    return impl(this)->mpCore->set3DListenerAttributes(
        0, &attributes->position, &attributes->velocity, &attributes->forward, &attributes->up);
}

FMOD_RESULT System::getListenerAttributes(int32_t listener, FMOD_3D_ATTRIBUTES* attributes, FMOD_VECTOR*)
{
    if (listener != 0 || !attributes)
        return FMOD_ERR_INVALID_PARAM;
    *attributes = impl(this)->mListener;
    return FMOD_OK;
}

// Counts banks still loading and failed ones too, as they sit in mBanks until unloaded.
FMOD_RESULT System::getBankCount(int32_t* count)
{
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = int32_t(impl(this)->mBanks.size());
    return FMOD_OK;
}

FMOD_RESULT System::unloadAll()
{
    FMODHost::recordCall("Studio::System::unloadAll");
    StudioImpl* s = impl(this);
    // unloadBank() removes the bank from mBanks, which is what ends this loop.
    while (!s->mBanks.empty())
        s->unloadBank(s->mBanks.back());
    return FMOD_OK;
}

// Banks go first because their sounds and groups were made by the core. The core pointer is copied
// out before the delete, and this object must not be touched after it.
FMOD_RESULT System::release()
{
    StudioImpl* s = impl(this);
    while (!s->mBanks.empty())
        s->unloadBank(s->mBanks.back());
    FMODHost::recordCall("Studio::System::release");
    FMOD::System* core = s->mpCore;
    delete s;
    return core->release();
}

// ---- inside ----------------------------------------------------------------

void StudioImpl::publish(BankImpl& bank, BankContent&& content)
{
    // Moved into its final place before anything else: the descriptions and globals made below
    // keep pointers to elements of mContent.
    bank.mContent = std::move(content);
    bank.mState = FMOD_STUDIO_LOADING_STATE_LOADED;
    // A path another bank declared first stays with that bank.
    for (const BankBus& declared : bank.mContent.buses) {
        if (mBuses.count(declared.path))
            continue;
        auto* bus = new BusImpl();
        bus->mpStudio = this;
        bus->mpBank = &bank;
        bus->mPath = declared.path;
        bus->mBankVolume = declared.volume;
        auto parent = mBuses.find(declared.parent);
        // The parent is looked up at this moment, so it must be declared earlier in this bank or
        // come from one already loaded; otherwise the bus hangs under the master.
        bus->mpParent = parent == mBuses.end() ? &mMaster : parent->second;
        mBuses[bus->mPath] = bus;
        bank.mBuses.push_back(bus);
    }
    // Events and snapshots share one map, so the first to claim a path keeps it, and events are
    // added before snapshots. Exactly one of the two pointers is set, which is how the rest of the
    // code tells the kinds apart.
    auto addDescription = [&](const std::string& path, const BankEvent* event, const BankSnapshot* snapshot) {
        if (mEvents.count(path))
            return;
        auto* description = new DescriptionImpl();
        description->mpStudio = this;
        description->mpBank = &bank;
        description->mPath = path;
        description->mpEvent = event;
        description->mpSnapshot = snapshot;
        // A snapshot has no sounds to fetch, and stepInstance() starts nothing before this state.
        if (snapshot)
            description->mSampleState = FMOD_STUDIO_LOADING_STATE_LOADED;
        mEvents[path] = description;
        bank.mDescriptions.push_back(description);
    };
    for (const BankEvent& event : bank.mContent.events)
        addDescription(event.path, &event, nullptr);
    for (const BankSnapshot& snapshot : bank.mContent.snapshots)
        addDescription(snapshot.path, nullptr, &snapshot);
    for (const BankParameter& parameter : bank.mContent.parameters) {
        // Event parameters are not entered here; applyGains() reads them from the bank's content.
        if (!parameter.global || mGlobals.count(parameter.name))
            continue;
        mGlobals[parameter.name] = GlobalParameter{&parameter, &bank, parameter.defaultValue};
        bank.mGlobals.push_back(&parameter);
    }
}

// Stops and deletes an instance and takes it off its description's list. Callers must not use the
// pointer afterwards, nor be iterating over that list.
void StudioImpl::freeInstance(InstanceImpl* instance)
{
    if (instance->mpChannel) {
        // Cleared before the stop, so that stopping runs no callback for an instance about to be
        // deleted.
        instance->mpChannel->setCallback(nullptr);
        instance->mpChannel->stop();
    }
    if (instance->mpGroup)
        instance->mpGroup->release();
    auto& list = instance->mpDescription->mInstances;
    list.erase(std::remove(list.begin(), list.end(), instance), list.end());
    delete instance;
}

// Undoes publish() from the leaves up: instances, then the sounds they play, descriptions,
// globals, buses and finally the bank, whose content the others point into.
void StudioImpl::unloadBank(BankImpl* bank)
{
    if (bank->mpJob) {
        BankJob& job = *bank->mpJob;
        std::unique_lock<std::mutex> lock(job.mutex);
        // The result is thrown away, but the wait makes sure the loader has finished reading for
        // this bank before it goes.
        job.done.wait(lock, [&job] { return job.mbFinished; });
    }
    for (DescriptionImpl* description : bank->mDescriptions) {
        while (!description->mInstances.empty())
            freeInstance(description->mInstances.back());
        for (Sound* sound : description->mSounds)
            sound->release();
        // The key is read from the description, so the entry has to go before the delete.
        mEvents.erase(description->mPath);
        delete description;
    }
    for (const BankParameter* parameter : bank->mGlobals)
        mGlobals.erase(parameter->name);
    // Children first: the list is in declaration order, parents before.
    for (auto it = bank->mBuses.rbegin(); it != bank->mBuses.rend(); ++it) {
        BusImpl* bus = *it;
        if (bus->mpGroup)
            bus->mpGroup->release();
        // Buses of other banks may hang under this one; they move to the master so that no parent
        // pointer is left dangling.
        for (auto& [path, other] : mBuses) {
            if (other->mpParent == bus)
                other->mpParent = &mMaster;
        }
        mBuses.erase(bus->mPath);
        delete bus;
    }
    mBanks.erase(std::remove(mBanks.begin(), mBanks.end(), bank), mBanks.end());
    delete bank;
}

// Makes the groups from the top down: for a bus two levels below the master, its parent's group is
// made first and then its own inside it. The climb ends at the master, so initialize() must have
// run. A bus that has its group just gets it back.
ChannelGroup* StudioImpl::ensureGroup(BusImpl* bus)
{
    bus->mbLockRequested = false;
    if (bus->mpGroup)
        return bus->mpGroup;
    ChannelGroup* parent = ensureGroup(bus->mpParent ? bus->mpParent : &mMaster);
    bus->mpGroup = coreImpl(this)->createGroup(parent);
    return bus->mpGroup;
}

void StudioImpl::requestSamples(DescriptionImpl& description)
{
    // Samples are requested once: a repeat call while they load, after they loaded or after they
    // failed does nothing, so mSounds is not filled twice.
    if (description.mSampleState != FMOD_STUDIO_LOADING_STATE_UNLOADED || !description.mpEvent)
        return;
    const BankEvent& event = *description.mpEvent;
    FMOD_MODE mode = FMOD_CREATECOMPRESSEDSAMPLE;
    mode |= event.is3D ? (FMOD_3D | FMOD_3D_LINEARROLLOFF) : FMOD_2D;
    // The condition is loop or sustain together, so a sustained event loops its sound even without
    // the loop flag.
    mode |= event.loop || event.sustain ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF;
    FMOD_CREATESOUNDEXINFO info;
    info.cbsize = sizeof(info);
    description.mbSamplesFailed = false;
    for (const BankSound& file : event.sounds) {
        Sound* sound = nullptr;
        if (mpCore->createSound(file.file.c_str(), mode, &info, &sound) != FMOD_OK) {
            description.mbSamplesFailed = true;
            break;
        }
        description.mSounds.push_back(sound);
    }
    // All or nothing: if the third sound fails, the first two are released. startInstance() relies
    // on this, as it treats an empty list as having nothing to play.
    if (description.mbSamplesFailed) {
        for (Sound* sound : description.mSounds)
            sound->release();
        description.mSounds.clear();
    }
    // Set even after a failure, so success and failure take the same number of updates to show.
    description.mSampleState = FMOD_STUDIO_LOADING_STATE_LOADING;
    description.mSampleUpdatesLeft = FMODHost::loadUpdates();
}

// Called by stepInstance() once the samples are LOADED or in ERROR. Each way out clears the
// request and sets a state; on failure that is STOPPED, and stepInstance() then releases a group
// already made.
void StudioImpl::startInstance(InstanceImpl& instance)
{
    DescriptionImpl& description = *instance.mpDescription;
    instance.mbStartRequested = false;
    // A snapshot has no channel that could end, so it plays until stopped and acts through
    // applyGains().
    if (description.mpSnapshot) {
        instance.mState = FMOD_STUDIO_PLAYBACK_PLAYING;
        return;
    }
    const BankEvent& event = *description.mpEvent;
    if (description.mSounds.empty()) {
        // Nothing to hear: a missing file ends the play, an event without
        // sounds plays silently until stopped.
        instance.mState = description.mbSamplesFailed ? FMOD_STUDIO_PLAYBACK_STOPPED
                                                      : (event.sustain ? FMOD_STUDIO_PLAYBACK_SUSTAINING
                                                                       : FMOD_STUDIO_PLAYBACK_PLAYING);
        return;
    }
    size_t pick = 0;
    if (event.mode == BankEventMode::Sequence) {
        // The position belongs to the description, so its instances share it: with two sounds,
        // successive starts pick 0, 1, 0.
        pick = description.mSequenceNext % description.mSounds.size();
        description.mSequenceNext = uint32_t((pick + 1) % description.mSounds.size());
    } else if (event.mode == BankEventMode::Random) {
        double total = 0.0;
        for (const BankSound& sound : event.sounds)
            total += sound.weight;
        description.mRandom = description.mRandom * 1103515245u + 12345u;
        // The upper 24 bits of the state, divided by 2^24, give a fraction from 0 to just below 1,
        // scaled to the sum of the weights.
        double target = double((description.mRandom >> 8) & 0xFFFFFF) / double(0x1000000) * total;
        // Takes weights off until the target falls below zero. With weights 1 and 3 and a target
        // of 2, the first leaves 1, so the second is picked. The last sound is never tested, so
        // rounding cannot push the index past the end.
        for (pick = 0; pick + 1 < event.sounds.size(); ++pick) {
            target -= event.sounds[pick].weight;
            if (target < 0.0)
                break;
        }
    }
    // The bus may be missing, for example if the bank that owned it was unloaded; the event then
    // plays on the master.
    BusImpl* bus = mBuses.count(event.bus) ? mBuses[event.bus] : &mMaster;
    // Each playing instance has a group of its own inside the bus group, so its volume is set
    // without touching its neighbours.
    instance.mpGroup = coreImpl(this)->createGroup(ensureGroup(bus));
    if (!instance.mpGroup) {
        instance.mState = FMOD_STUDIO_PLAYBACK_STOPPED;
        return;
    }
    Channel* channel = nullptr;
    // Started paused so that position and distances are in place before anything is heard.
    if (mpCore->playSound(description.mSounds[pick], instance.mpGroup, true, &channel) != FMOD_OK) {
        instance.mState = FMOD_STUDIO_PLAYBACK_STOPPED;
        return;
    }
    if (event.is3D) {
        channel->set3DAttributes(&instance.mAttributes.position, &instance.mAttributes.velocity);
        channel->set3DMinMaxDistance(event.minDistance, event.maxDistance);
    }
    channel->setPaused(false);
    instance.mpChannel = channel;
    instance.mState = event.sustain ? FMOD_STUDIO_PLAYBACK_SUSTAINING : FMOD_STUDIO_PLAYBACK_PLAYING;
}

// Moves one instance on: start if due, notice the end of its sound, drop the group of a stopped
// one, then honour a release. May delete the instance, so the caller must not use it afterwards.
void StudioImpl::stepInstance(InstanceImpl& instance)
{
    if (instance.mbStartRequested) {
        const FMOD_STUDIO_LOADING_STATE samples = instance.mpDescription->mSampleState;
        // While the samples are still loading the request stays set and is tried again in the next
        // update.
        if (samples == FMOD_STUDIO_LOADING_STATE_LOADED || samples == FMOD_STUDIO_LOADING_STATE_ERROR)
            startInstance(instance);
    } else if (instance.mpChannel) {
        bool playing = false;
        instance.mpChannel->isPlaying(&playing);
        if (!playing) {
            instance.mpChannel = nullptr;
            instance.mState = FMOD_STUDIO_PLAYBACK_STOPPED;
        }
    }
    if (instance.mState == FMOD_STUDIO_PLAYBACK_STOPPED && instance.mpGroup) {
        instance.mpGroup->release();
        instance.mpGroup = nullptr;
    }
    // A released instance that is still playing lives on until it stops.
    if (instance.mbReleaseRequested && instance.mState == FMOD_STUDIO_PLAYBACK_STOPPED)
        freeInstance(&instance);
}

// Works the volumes out afresh on each update from stored values, so nothing builds up and a
// stopped snapshot leaves no trace.
void StudioImpl::applyGains()
{
    std::map<const BusImpl*, float> snapshotDb;
    for (auto& [path, description] : mEvents) {
        if (!description->mpSnapshot)
            continue;
        for (InstanceImpl* instance : description->mInstances) {
            if (instance->mState == FMOD_STUDIO_PLAYBACK_STOPPED)
                continue;
            for (const BankBusOffset& offset : description->mpSnapshot->offsets) {
                auto bus = mBuses.find(offset.bus);
                // Offsets add up in decibels: two snapshots at -6 on one bus give -12, a gain of
                // about 0.25. A new entry starts at 0.
                if (bus != mBuses.end())
                    snapshotDb[bus->second] += offset.db;
            }
        }
    }
    for (auto& [path, bus] : mBuses) {
        // The bus's own gain, without its parents'. Bank volume 0.5 with a global curve that
        // yields 0.5 makes 0.25.
        float gain = bus->mBankVolume * bus->mUserVolume;
        auto db = snapshotDb.find(bus);
        if (db != snapshotDb.end())
            gain *= decibelsToGain(db->second);
        for (auto& [name, global] : mGlobals) {
            if (!global.definition->curve.empty() && global.definition->curveBus == path)
                gain *= curveGain(global.definition->curve, global.value);
        }
        bus->mFinalVolume = gain;
        if (bus->mpGroup && bus != &mMaster)
            bus->mpGroup->setVolume(gain);
    }
    for (auto& [path, description] : mEvents) {
        if (!description->mpEvent)
            continue;
        for (InstanceImpl* instance : description->mInstances) {
            if (!instance->mpGroup)
                continue;
            float gain = instance->mVolume * description->mpEvent->volume;
            for (const BankParameter& p : description->mpBank->mContent.parameters) {
                if (p.global || p.curve.empty())
                    continue;
                // The bank's parameter counts just for events that list its name.
                if (std::find(description->mpEvent->parameters.begin(), description->mpEvent->parameters.end(), p.name)
                    == description->mpEvent->parameters.end())
                    continue;
                auto value = instance->mParameters.find(p.name);
                // Curves multiply: event volume 2 and a curve value of 0.5 leave the instance at
                // its own mVolume.
                gain *= curveGain(p.curve, value == instance->mParameters.end() ? p.defaultValue : value->second);
            }
            instance->mpGroup->setVolume(gain);
        }
    }
}

} // namespace Kiv::Platform::FMOD::Studio
