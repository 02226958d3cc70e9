/*
 * Implements the public bank, event, instance and bus calls by casting each handle to its
 * implementation type and working on the fields there. Many calls only record a wish: starting,
 * releasing an instance, setting a volume or locking a bus group sets fields and creates no mixer
 * object here. Stopping, restarting and moving a playing instance do reach the mixer at once,
 * through the instance's channel and group pointers. Those two pointers may be null, so they are
 * tested before use.
 */
#include "Platform/FMOD/Studio/StudioState.h"

#include "Platform/FMOD/FMODHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Platform::FMOD::Studio {

using namespace Detail;

namespace {

// The public classes carry no data of their own; the state sits in the derived type. The cast is
// unchecked, so a handle must really point to the matching implementation object.
BankImpl* impl(Bank* bank)
{
    return static_cast<BankImpl*>(bank);
}

DescriptionImpl* impl(EventDescription* description)
{
    return static_cast<DescriptionImpl*>(description);
}

// Holds for handles from createInstance, which allocates an InstanceImpl and hands it out as its
// base.
InstanceImpl* impl(EventInstance* instance)
{
    return static_cast<InstanceImpl*>(instance);
}

BusImpl* impl(Bus* bus)
{
    return static_cast<BusImpl*>(bus);
}

} // namespace

// ---- Bank ------------------------------------------------------------------

FMOD_RESULT Bank::getLoadingState(FMOD_STUDIO_LOADING_STATE* state)
{
    if (!state)
        return FMOD_ERR_INVALID_PARAM;
    *state = impl(this)->mState;
    return FMOD_OK;
}

FMOD_RESULT Bank::getEventCount(int32_t* count)
{
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    *count = int32_t(impl(this)->mDescriptions.size());
    return FMOD_OK;
}

FMOD_RESULT Bank::getEventList(EventDescription** array, int32_t capacity, int32_t* count)
{
    const auto& list = impl(this)->mDescriptions;
    int32_t n = 0;
    // A capacity of 0 or less writes nothing, so array is then not touched. The count reports the
    // entries written, not those that exist: 5 descriptions with capacity 3 give 3. getEventCount
    // tells the full number.
    for (; n < capacity && n < int32_t(list.size()); ++n)
        array[n] = list[size_t(n)];
    if (count)
        *count = n;
    return FMOD_OK;
}

FMOD_RESULT Bank::unload()
{
    BankImpl* bank = impl(this);
    // The studio does the work, and the bank is not touched after the call.
    bank->mpStudio->unloadBank(bank);
    return FMOD_OK;
}

// ---- EventDescription ----------------------------------------------------

FMOD_RESULT EventDescription::createInstance(EventInstance** instance)
{
    if (!instance)
        return FMOD_ERR_INVALID_PARAM;
    DescriptionImpl* description = impl(this);
    // Creating an instance asks for the samples just as loadSampleData does, so callers need not
    // do so first.
    description->mpStudio->requestSamples(*description);
    auto* created = new InstanceImpl();
    created->mpDescription = description;
    // Gives an instance that never receives attributes a valid orientation: two perpendicular unit
    // vectors, facing along z with y up.
    created->mAttributes.forward = {0.0f, 0.0f, 1.0f};
    created->mAttributes.up = {0.0f, 1.0f, 0.0f};
    // The description keeps the pointer as well, so the instance must not be deleted by the
    // caller; release only marks it.
    description->mInstances.push_back(created);
    *instance = created;
    return FMOD_OK;
}

FMOD_RESULT EventDescription::getSampleLoadingState(FMOD_STUDIO_LOADING_STATE* state)
{
    if (!state)
        return FMOD_ERR_INVALID_PARAM;
    *state = impl(this)->mSampleState;
    return FMOD_OK;
}

FMOD_RESULT EventDescription::loadSampleData()
{
    impl(this)->mpStudio->requestSamples(*impl(this));
    return FMOD_OK;
}

// The name has to pass twice: the event must list it, and the bank must declare it with event
// scope. A description without an event, such as a snapshot, reports not found.
FMOD_RESULT EventDescription::getParameterDescriptionByName(const char* name,
    FMOD_STUDIO_PARAMETER_DESCRIPTION* parameter)
{
    DescriptionImpl* description = impl(this);
    if (!name || !parameter)
        return FMOD_ERR_INVALID_PARAM;
    if (!description->mpEvent)
        return FMOD_ERR_EVENT_NOTFOUND;
    const auto& names = description->mpEvent->parameters;
    if (std::find(names.begin(), names.end(), name) == names.end())
        return FMOD_ERR_EVENT_NOTFOUND;
    for (const BankParameter& p : description->mpBank->mContent.parameters) {
        if (!p.global && p.name == name) {
            // Points into the bank's content instead of a copy, so it is valid only as long as
            // that content is.
            parameter->name = p.name.c_str();
            // Built by the same call that setParameterByID uses for its comparison, so the id can
            // be passed straight back to an instance.
            parameter->id = parameterId(p.name, false);
            parameter->minimum = p.minimum;
            parameter->maximum = p.maximum;
            parameter->defaultvalue = p.defaultValue;
            parameter->flags = 0;
            return FMOD_OK;
        }
    }
    return FMOD_ERR_EVENT_NOTFOUND;
}

// A description without an event answers false, not an error.
FMOD_RESULT EventDescription::is3D(bool* is3d)
{
    if (!is3d)
        return FMOD_ERR_INVALID_PARAM;
    *is3d = impl(this)->mpEvent && impl(this)->mpEvent->is3D;
    return FMOD_OK;
}

FMOD_RESULT EventDescription::isSnapshot(bool* snapshot)
{
    if (!snapshot)
        return FMOD_ERR_INVALID_PARAM;
    *snapshot = impl(this)->mpSnapshot != nullptr;
    return FMOD_OK;
}

// The reported size includes the terminating zero and is the full one even when the text is cut.
// For "event:/a" it is 9, and a buffer of 5 receives "even" and a zero. A null path with retrieved
// set therefore asks for the size needed.
FMOD_RESULT EventDescription::getPath(char* path, int32_t size, int32_t* retrieved)
{
    const std::string& own = impl(this)->mPath;
    if (retrieved)
        *retrieved = int32_t(own.size() + 1);
    if (path && size > 0) {
        const size_t n = std::min(own.size(), size_t(size - 1));
        std::memcpy(path, own.data(), n);
        path[n] = '\0';
    }
    return FMOD_OK;
}

// ---- EventInstance ---------------------------------------------------------

FMOD_RESULT EventInstance::start()
{
    InstanceImpl* instance = impl(this);
    // Release is final for starting: once it was asked for, the instance cannot be played again.
    if (instance->mbReleaseRequested)
        return FMOD_ERR_INVALID_HANDLE;
    // A running play starts over.
    if (instance->mpChannel) {
        instance->mpChannel->stop();
        // Both pointers are cleared along with their objects, so stop and set3DAttributes cannot
        // reach those of the former play.
        instance->mpChannel = nullptr;
    }
    if (instance->mpGroup) {
        instance->mpGroup->release();
        instance->mpGroup = nullptr;
    }
    // Only a request; no channel is created here, and the state reads STARTING from this moment.
    instance->mbStartRequested = true;
    instance->mState = FMOD_STUDIO_PLAYBACK_STARTING;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::stop(FMOD_STUDIO_STOP_MODE mode)
{
    InstanceImpl* instance = impl(this);
    // Withdraws a start that was not yet acted on, so start followed directly by stop does not
    // play.
    instance->mbStartRequested = false;
    const BankEvent* event = instance->mpDescription->mpEvent;
    const float fade = event ? event->fadeOut : 0.0f;
    // A fade needs a fade time and something that sounds. A snapshot has no event, hence a fade of
    // 0, and stops at once like an immediate stop.
    if (mode == FMOD_STUDIO_STOP_ALLOWFADEOUT && fade > 0.0f && instance->mpChannel && instance->mpGroup) {
        uint64_t now = 0;
        // Takes the second clock, the parent's, because FMOD reads fade points and delays in the
        // parent's clock.
        instance->mpGroup->getDSPClock(nullptr, &now);
        // Seconds become samples at the mix rate: a fade of 0.5 ends half of kMixRate after now.
        // Double keeps the product precise.
        const uint64_t end = now + uint64_t(double(kMixRate) * double(fade));
        instance->mpGroup->setFadePointRamp(end, 0.0f);
        // Uses the same end as the ramp, so the group's channels stop exactly when the gain
        // reaches 0. The channel pointer stays set meanwhile.
        instance->mpGroup->setDelay(0, end, true);
        instance->mState = FMOD_STUDIO_PLAYBACK_STOPPING;
        return FMOD_OK;
    }
    if (instance->mpChannel) {
        instance->mpChannel->stop();
        instance->mpChannel = nullptr;
    }
    instance->mState = FMOD_STUDIO_PLAYBACK_STOPPED;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::release()
{
    impl(this)->mbReleaseRequested = true;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::setVolume(float volume)
{
    if (!std::isfinite(volume) || volume < 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    impl(this)->mVolume = volume;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::getVolume(float* volume, float* finalvolume)
{
    if (volume)
        *volume = impl(this)->mVolume;
    if (finalvolume)
        *finalvolume = impl(this)->mVolume;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::set3DAttributes(const FMOD_3D_ATTRIBUTES* attributes)
{
    if (!attributes)
        return FMOD_ERR_INVALID_PARAM;
    InstanceImpl* instance = impl(this);
    instance->mAttributes = *attributes;
    // The attributes are stored first, so a position given before the start is kept. A playing
    // channel takes only position and velocity; the orientation is just stored.
    if (instance->mpChannel)
        instance->mpChannel->set3DAttributes(&attributes->position, &attributes->velocity);
    return FMOD_OK;
}

FMOD_RESULT EventInstance::get3DAttributes(FMOD_3D_ATTRIBUTES* attributes)
{
    if (!attributes)
        return FMOD_ERR_INVALID_PARAM;
    *attributes = impl(this)->mAttributes;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::getPlaybackState(FMOD_STUDIO_PLAYBACK_STATE* state)
{
    if (!state)
        return FMOD_ERR_INVALID_PARAM;
    *state = impl(this)->mState;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::setParameterByID(FMOD_STUDIO_PARAMETER_ID id, float value, bool)
{
    InstanceImpl* instance = impl(this);
    const DescriptionImpl* description = instance->mpDescription;
    // NaN has to be refused here, as std::clamp would pass it through.
    if (!description->mpEvent || !std::isfinite(value))
        return FMOD_ERR_INVALID_PARAM;
    for (const std::string& name : description->mpEvent->parameters) {
        // Ids are not stored with the event but computed again for each listed name, and both
        // halves must match.
        const FMOD_STUDIO_PARAMETER_ID own = parameterId(name, false);
        if (own.data1 != id.data1 || own.data2 != id.data2)
            continue;
        for (const BankParameter& p : description->mpBank->mContent.parameters) {
            if (!p.global && p.name == name) {
                // Values outside the range are clamped, not refused: with a range of 0 to 1,
                // setting 3 stores 1.
                instance->mParameters[name] = std::clamp(value, p.minimum, p.maximum);
                return FMOD_OK;
            }
        }
    }
    return FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT EventInstance::getDescription(EventDescription** description)
{
    if (!description)
        return FMOD_ERR_INVALID_PARAM;
    *description = impl(this)->mpDescription;
    return FMOD_OK;
}

FMOD_RESULT EventInstance::keyOff()
{
    InstanceImpl* instance = impl(this);
    // In any other state this does nothing and still reports success, so a key-off before the
    // sustain point is not remembered.
    if (instance->mState != FMOD_STUDIO_PLAYBACK_SUSTAINING)
        return FMOD_OK;
    instance->mState = FMOD_STUDIO_PLAYBACK_PLAYING;
    // Without a channel nothing is left to play out, so the instance goes straight to STOPPED.
    if (!instance->mpChannel)
        instance->mState = FMOD_STUDIO_PLAYBACK_STOPPED;
    return FMOD_OK;
}

// ---- Bus -------------------------------------------------------------------

FMOD_RESULT Bus::getChannelGroup(FMOD::ChannelGroup** group)
{
    if (!group)
        return FMOD_ERR_INVALID_PARAM;
    *group = impl(this)->mpGroup;
    // The output is written in either case, so on NOT_LOADED the caller holds a null pointer.
    return *group ? FMOD_OK : FMOD_ERR_STUDIO_NOT_LOADED;
}

FMOD_RESULT Bus::lockChannelGroup()
{
    // Sets a flag only; getChannelGroup does not succeed merely because this call returned.
    impl(this)->mbLockRequested = true;
    return FMOD_OK;
}

FMOD_RESULT Bus::setVolume(float volume)
{
    // There is no upper limit, so values above 1 amplify.
    if (!std::isfinite(volume) || volume < 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    impl(this)->mUserVolume = volume;
    return FMOD_OK;
}

// The volume that was set and the final one are separate fields, so a new setVolume does not show
// in finalvolume by itself. Either pointer may be null.
FMOD_RESULT Bus::getVolume(float* volume, float* finalvolume)
{
    if (volume)
        *volume = impl(this)->mUserVolume;
    if (finalvolume)
        *finalvolume = impl(this)->mFinalVolume;
    return FMOD_OK;
}

} // namespace Kiv::Platform::FMOD::Studio
