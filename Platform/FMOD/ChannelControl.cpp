#include "Platform/FMOD/ChannelControl.h"

#include "Platform/FMOD/Mixer.h"

#include <algorithm>

namespace Kiv::Platform::FMOD {

using namespace Detail;

namespace {

Node* live(const ChannelControl* control)
{
    SystemImpl* system = liveSystem();
    return system ? system->resolve(control) : nullptr;
}

// A channel that ended but whose END callback has not run yet still
// answers for its user data.
Node* liveOrEnded(const ChannelControl* control)
{
    SystemImpl* system = liveSystem();
    if (!system)
        return nullptr;
    const int32_t index = system->indexOf(control);
    return index < 0 ? nullptr : &system->mNodes[size_t(index)];
}

} // namespace

FMOD_RESULT ChannelControl::getSystemObject(System** system)
{
    if (!system || !live(this))
        return FMOD_ERR_INVALID_HANDLE;
    *system = liveSystem();
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::setVolume(float volume)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    if (node->mbVolumeRamp && node->mbMixed && volume != node->volume) {
        // From where the running ramp is now.
        const float current = node->rampDone >= kVolumeRampFrames
            ? node->volume
            : node->rampFrom + (node->volume - node->rampFrom) * (float(node->rampDone) / float(kVolumeRampFrames));
        node->rampFrom = current;
        node->rampDone = 0;
    } else {
        node->rampDone = kVolumeRampFrames;
    }
    node->volume = volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::getVolume(float* volume)
{
    Node* node = live(this);
    if (!node || !volume)
        return FMOD_ERR_INVALID_HANDLE;
    *volume = node->volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::setVolumeRamp(bool ramp)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    node->mbVolumeRamp = ramp;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::getVolumeRamp(bool* ramp)
{
    Node* node = live(this);
    if (!node || !ramp)
        return FMOD_ERR_INVALID_HANDLE;
    *ramp = node->mbVolumeRamp;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::setMute(bool mute)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    node->mbMute = mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::getMute(bool* mute)
{
    Node* node = live(this);
    if (!node || !mute)
        return FMOD_ERR_INVALID_HANDLE;
    *mute = node->mbMute;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::setPaused(bool paused)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    node->mbPaused = paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::getPaused(bool* paused)
{
    Node* node = live(this);
    if (!node || !paused)
        return FMOD_ERR_INVALID_HANDLE;
    *paused = node->mbPaused;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    if (pos)
        node->position = *pos;
    if (vel)
        node->velocity = *vel;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    if (pos)
        *pos = node->position;
    if (vel)
        *vel = node->velocity;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    if (!(mindistance >= 0.0f) || !(maxdistance >= mindistance))
        return FMOD_ERR_INVALID_PARAM;
    node->minDistance = mindistance;
    node->maxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::get3DMinMaxDistance(float* mindistance, float* maxdistance)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    if (mindistance)
        *mindistance = node->minDistance;
    if (maxdistance)
        *maxdistance = node->maxDistance;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::getDSPClock(uint64_t* dspclock, uint64_t* parentclock)
{
    if (!live(this))
        return FMOD_ERR_INVALID_HANDLE;
    const uint64_t clock = liveSystem()->mClock;
    if (dspclock)
        *dspclock = clock;
    if (parentclock)
        *parentclock = clock;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::addFadePoint(uint64_t dspclock, float volume)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    auto& fades = node->fades;
    auto at = std::lower_bound(
        fades.begin(), fades.end(), dspclock, [](const FadePoint& p, uint64_t c) { return p.clock < c; });
    if (at != fades.end() && at->clock == dspclock)
        at->volume = volume;
    else
        fades.insert(at, FadePoint{dspclock, volume});
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::setFadePointRamp(uint64_t dspclock, float volume)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    SystemImpl* system = liveSystem();
    const uint64_t now = system->mClock;
    const float level = system->fadeAt(*node, now);
    node->fades.clear();
    if (dspclock <= now) {
        node->fades.push_back({now, volume});
    } else {
        node->fades.push_back({now, level});
        node->fades.push_back({dspclock, volume});
    }
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::removeFadePoints(uint64_t dspclock_start, uint64_t dspclock_end)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    auto& fades = node->fades;
    fades.erase(std::remove_if(fades.begin(), fades.end(),
                    [&](const FadePoint& p) { return p.clock >= dspclock_start && p.clock <= dspclock_end; }),
        fades.end());
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::getFadePoints(uint32_t* numpoints, uint64_t* point_dspclock, float* point_volume)
{
    Node* node = live(this);
    if (!node || !numpoints)
        return FMOD_ERR_INVALID_HANDLE;
    const uint32_t capacity = *numpoints;
    *numpoints = uint32_t(node->fades.size());
    for (uint32_t i = 0; i < *numpoints && i < capacity; ++i) {
        if (point_dspclock)
            point_dspclock[i] = node->fades[i].clock;
        if (point_volume)
            point_volume[i] = node->fades[i].volume;
    }
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::setDelay(uint64_t dspclock_start, uint64_t dspclock_end, bool stopchannels)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    node->delayStart = dspclock_start;
    node->delayEnd = dspclock_end;
    node->mbDelayStop = stopchannels;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::getDelay(uint64_t* dspclock_start, uint64_t* dspclock_end, bool* stopchannels)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    if (dspclock_start)
        *dspclock_start = node->delayStart;
    if (dspclock_end)
        *dspclock_end = node->delayEnd;
    if (stopchannels)
        *stopchannels = node->mbDelayStop;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::setCallback(FMOD_CHANNELCONTROL_CALLBACK callback)
{
    Node* node = liveOrEnded(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    node->callback = callback;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::setUserData(void* userdata)
{
    Node* node = live(this);
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    node->userData = userdata;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::getUserData(void** userdata)
{
    Node* node = liveOrEnded(this);
    if (!node || !userdata)
        return FMOD_ERR_INVALID_HANDLE;
    *userdata = node->userData;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::stop()
{
    SystemImpl* system = liveSystem();
    if (!system || !system->resolve(this))
        return FMOD_ERR_INVALID_HANDLE;
    system->stopNode(system->indexOf(this));
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::isPlaying(bool* isplaying)
{
    if (!isplaying)
        return FMOD_ERR_INVALID_PARAM;
    Node* node = live(this);
    *isplaying = false;
    if (!node)
        return FMOD_ERR_INVALID_HANDLE;
    if (!node->mbGroup) {
        *isplaying = true;
        return FMOD_OK;
    }
    // A group plays while anything below it does.
    SystemImpl* system = liveSystem();
    std::vector<int32_t> pending = node->children;
    while (!pending.empty()) {
        const Node& child = system->mNodes[size_t(pending.back())];
        pending.pop_back();
        if (child.state != NodeState::Live)
            continue;
        if (!child.mbGroup) {
            *isplaying = true;
            break;
        }
        pending.insert(pending.end(), child.children.begin(), child.children.end());
    }
    return FMOD_OK;
}

FMOD_RESULT Channel::getCurrentSound(Sound** sound)
{
    Node* node = live(this);
    if (!node || node->mbGroup || !sound)
        return FMOD_ERR_INVALID_HANDLE;
    *sound = node->sound;
    return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** channelgroup)
{
    Node* node = live(this);
    if (!node || node->mbGroup || !channelgroup)
        return FMOD_ERR_INVALID_HANDLE;
    *channelgroup = static_cast<ChannelGroup*>(liveSystem()->handleOf(node->parent));
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* channelgroup)
{
    SystemImpl* system = liveSystem();
    Node* node = live(this);
    if (!node || node->mbGroup)
        return FMOD_ERR_INVALID_HANDLE;
    const int32_t parent = channelgroup ? system->indexOf(channelgroup) : system->mMaster;
    if (parent < 0 || !system->mNodes[size_t(parent)].mbGroup)
        return FMOD_ERR_INVALID_HANDLE;
    system->attach(system->indexOf(this), parent);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(uint32_t* position, FMOD_TIMEUNIT postype)
{
    Node* node = live(this);
    if (!node || node->mbGroup || !position)
        return FMOD_ERR_INVALID_HANDLE;
    const uint64_t frames = node->played;
    *position = uint32_t(postype == FMOD_TIMEUNIT_MS ? frames * 1000 / kMixRate : frames);
    return FMOD_OK;
}

FMOD_RESULT Channel::isVirtual(bool* isvirtual)
{
    Node* node = live(this);
    if (!node || node->mbGroup || !isvirtual)
        return FMOD_ERR_INVALID_HANDLE;
    *isvirtual = node->mbVirtual;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group, bool, DSPConnection** connection)
{
    if (connection)
        *connection = nullptr;
    SystemImpl* system = liveSystem();
    Node* node = live(this);
    Node* child = live(group);
    if (!node || !child || !node->mbGroup || !child->mbGroup)
        return FMOD_ERR_INVALID_HANDLE;
    const int32_t parentIndex = system->indexOf(this);
    const int32_t childIndex = system->indexOf(group);
    // No group goes below itself.
    for (int32_t at = parentIndex; at >= 0; at = system->mNodes[size_t(at)].parent) {
        if (at == childIndex)
            return FMOD_ERR_INVALID_PARAM;
    }
    system->attach(childIndex, parentIndex);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
{
    Node* node = live(this);
    if (!node || !node->mbGroup || !group)
        return FMOD_ERR_INVALID_HANDLE;
    *group = node->parent < 0 ? nullptr : static_cast<ChannelGroup*>(liveSystem()->handleOf(node->parent));
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumChannels(int32_t* numchannels)
{
    Node* node = live(this);
    if (!node || !node->mbGroup || !numchannels)
        return FMOD_ERR_INVALID_HANDLE;
    SystemImpl* system = liveSystem();
    *numchannels = int32_t(std::count_if(node->children.begin(), node->children.end(),
        [system](int32_t i) { return !system->mNodes[size_t(i)].mbGroup; }));
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumGroups(int32_t* numgroups)
{
    Node* node = live(this);
    if (!node || !node->mbGroup || !numgroups)
        return FMOD_ERR_INVALID_HANDLE;
    SystemImpl* system = liveSystem();
    *numgroups = int32_t(std::count_if(node->children.begin(), node->children.end(),
        [system](int32_t i) { return system->mNodes[size_t(i)].mbGroup; }));
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::release()
{
    SystemImpl* system = liveSystem();
    Node* node = live(this);
    if (!node || !node->mbGroup)
        return FMOD_ERR_INVALID_HANDLE;
    const int32_t index = system->indexOf(this);
    if (index == system->mMaster)
        return FMOD_ERR_INVALID_PARAM;
    const std::vector<int32_t> children = node->children;
    for (int32_t child : children)
        system->attach(child, system->mMaster);
    system->freeNode(index);
    return FMOD_OK;
}

} // namespace Kiv::Platform::FMOD
