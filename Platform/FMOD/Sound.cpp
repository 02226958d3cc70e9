/*
 * Carries out the calls made through the public handles of sounds, sound groups and reverb zones.
 * Each handle is cast down to its Detail object, whose fields are then read or written directly. A
 * sound and its group point at each other, and the system lists sounds, groups and zones by raw
 * pointer, so a release must unlink the object from these before it deletes it, and it hands the
 * object's bytes back to Memory. Apart from the wait for a load job in Sound::release, no code
 * here takes a lock itself.
 */
#include "Platform/FMOD/Sound.h"

#include "Platform/FMOD/FMODMemory.h"
#include "Platform/FMOD/Mixer.h"

#include <algorithm>
#include <array>

namespace Kiv::Platform::FMOD {

using namespace Detail;

namespace {

// The cast is unchecked, as Sound has no virtual functions: it relies on the handle really being a
// SoundImpl. Sound's protected constructor and destructor keep callers from making or deleting one
// themselves.
SoundImpl* impl(Sound* sound)
{
    return static_cast<SoundImpl*>(sound);
}

} // namespace

FMOD_RESULT Sound::getOpenState(FMOD_OPENSTATE* openstate, uint32_t* percentbuffered, bool* starving, bool* diskbusy)
{
    if (!openstate)
        return FMOD_ERR_INVALID_PARAM;
    *openstate = impl(this)->mState;
    // There is no partial progress: the figure jumps from 0 to 100 when the state becomes READY,
    // and an ERROR state reports 0 as well.
    if (percentbuffered)
        *percentbuffered = impl(this)->mState == FMOD_OPENSTATE_READY ? 100 : 0;
    if (starving)
        *starving = false;
    if (diskbusy)
        *diskbusy = false;
    return FMOD_OK;
}

FMOD_RESULT Sound::getLength(uint32_t* length, FMOD_TIMEUNIT lengthtype)
{
    SoundImpl* s = impl(this);
    if (!length)
        return FMOD_ERR_INVALID_PARAM;
    // Until the open has succeeded there is no rate or frame count to work from. The output is
    // left untouched here.
    if (s->mState != FMOD_OPENSTATE_READY || !s->mpData)
        return FMOD_ERR_NOTREADY;
    // 64 bits keep the product with 1000 from wrapping at 32: 441000 frames at 44100 Hz give
    // 441000000 / 44100 = 10000 ms. A result too large for the output is held at 0xFFFFFFFF.
    const uint64_t frames = s->mpData->sourceFrames;
    if (lengthtype == FMOD_TIMEUNIT_PCM)
        *length = uint32_t(std::min<uint64_t>(frames, 0xFFFFFFFF));
    else if (lengthtype == FMOD_TIMEUNIT_MS)
        *length = uint32_t(std::min<uint64_t>(frames * 1000 / uint64_t(s->mpData->rate), 0xFFFFFFFF));
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, int32_t* priority)
{
    SoundImpl* s = impl(this);
    if (s->mState != FMOD_OPENSTATE_READY || !s->mpData)
        return FMOD_ERR_NOTREADY;
    if (frequency)
        *frequency = float(s->mpData->rate);
    if (priority)
        *priority = 128;
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode)
{
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    *mode = impl(this)->mMode;
    return FMOD_OK;
}

FMOD_RESULT Sound::setSoundGroup(SoundGroup* soundgroup)
{
    SoundImpl* s = impl(this);
    auto* group = static_cast<SoundGroupImpl*>(soundgroup);
    if (!group)
        return FMOD_OK;
    // The old list must drop the sound first, so that it stands in one list once. Joining the
    // group it is already in moves it to the end of that list.
    if (s->mpGroup) {
        auto& sounds = s->mpGroup->mSounds;
        sounds.erase(std::remove(sounds.begin(), sounds.end(), s), sounds.end());
    }
    s->mpGroup = group;
    group->mSounds.push_back(s);
    return FMOD_OK;
}

FMOD_RESULT Sound::getSoundGroup(SoundGroup** soundgroup)
{
    if (!soundgroup)
        return FMOD_ERR_INVALID_PARAM;
    *soundgroup = impl(this)->mpGroup;
    return FMOD_OK;
}

FMOD_RESULT Sound::setUserData(void* userdata)
{
    impl(this)->mpUserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** userdata)
{
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = impl(this)->mpUserData;
    return FMOD_OK;
}

// Blocks until a running load has finished, then cuts the links from nodes, group and system
// before the delete. The handle is invalid afterwards.
FMOD_RESULT Sound::release()
{
    SoundImpl* s = impl(this);
    SystemImpl* system = s->mpSystem;
    if (s->mpJob) {
        // A load still running keeps its bytes until it is done.
        LoadJob& job = *s->mpJob;
        std::unique_lock<std::mutex> lock(job.mutex);
        // The wait gives up the mutex so that the job can finish, and the predicate covers a job
        // that finished before the wait began.
        job.done.wait(lock, [&job] { return job.mbFinished; });
        // The job carries its own byte count, apart from the sound's. It is zeroed under the lock
        // because the job is shared and may outlive the sound, and the same bytes must not be
        // given back twice.
        Memory::give(job.memoryBytes);
        job.memoryBytes = 0;
        job.data.reset();
    }
    // Nodes hold the sound by raw pointer, and a stopped channel can stay in the pool until its
    // END callback has run. Clearing the pointer keeps such a node from reaching the deleted
    // sound.
    for (size_t i = 0; i < system->mNodes.size(); ++i) {
        Node& node = system->mNodes[i];
        if (node.sound == s) {
            system->stopNode(int32_t(i));
            node.sound = nullptr;
        }
    }
    if (s->mpGroup) {
        auto& sounds = s->mpGroup->mSounds;
        sounds.erase(std::remove(sounds.begin(), sounds.end(), s), sounds.end());
    }
    auto& all = system->mSounds;
    all.erase(std::remove(all.begin(), all.end(), s), all.end());
    Memory::give(s->mMemoryBytes + Memory::kSoundObjectBytes);
    delete s;
    return FMOD_OK;
}

FMOD_RESULT SoundGroup::getNumSounds(int32_t* numsounds)
{
    if (!numsounds)
        return FMOD_ERR_INVALID_PARAM;
    *numsounds = int32_t(static_cast<SoundGroupImpl*>(this)->mSounds.size());
    return FMOD_OK;
}

// Indices follow the order of joining and shift when a sound leaves: once sound 0 of three is
// gone, the former sound 1 answers to index 0.
FMOD_RESULT SoundGroup::getSound(int32_t index, Sound** sound)
{
    auto& sounds = static_cast<SoundGroupImpl*>(this)->mSounds;
    if (!sound || index < 0 || index >= int32_t(sounds.size()))
        return FMOD_ERR_INVALID_PARAM;
    *sound = sounds[size_t(index)];
    return FMOD_OK;
}

FMOD_RESULT SoundGroup::release()
{
    auto* group = static_cast<SoundGroupImpl*>(this);
    // Without this, a later Sound::release or setSoundGroup would edit the list of a deleted
    // group.
    for (SoundImpl* sound : group->mSounds)
        sound->mpGroup = nullptr;
    auto& all = group->mpSystem->mSoundGroups;
    all.erase(std::remove(all.begin(), all.end(), group), all.end());
    Memory::give(Memory::kGroupObjectBytes);
    delete group;
    return FMOD_OK;
}

// A null position keeps the stored one, but both distances are overwritten on each call and are
// not range-checked.
FMOD_RESULT Reverb3D::set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance)
{
    auto* r = static_cast<Reverb3DImpl*>(this);
    if (position)
        r->mPosition = *position;
    r->mMin = mindistance;
    r->mMax = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb3D::get3DAttributes(FMOD_VECTOR* position, float* mindistance, float* maxdistance)
{
    auto* r = static_cast<Reverb3DImpl*>(this);
    if (position)
        *position = r->mPosition;
    if (mindistance)
        *mindistance = r->mMin;
    if (maxdistance)
        *maxdistance = r->mMax;
    return FMOD_OK;
}

FMOD_RESULT Reverb3D::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    static_cast<Reverb3DImpl*>(this)->mProperties = *properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb3D::getProperties(FMOD_REVERB_PROPERTIES* properties)
{
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    *properties = static_cast<Reverb3DImpl*>(this)->mProperties;
    return FMOD_OK;
}

FMOD_RESULT Reverb3D::setActive(bool active)
{
    static_cast<Reverb3DImpl*>(this)->mbActive = active;
    return FMOD_OK;
}

FMOD_RESULT Reverb3D::getActive(bool* active)
{
    if (!active)
        return FMOD_ERR_INVALID_PARAM;
    *active = static_cast<Reverb3DImpl*>(this)->mbActive;
    return FMOD_OK;
}

FMOD_RESULT Reverb3D::release()
{
    auto* r = static_cast<Reverb3DImpl*>(this);
    auto& all = r->mpSystem->mReverbs;
    all.erase(std::remove(all.begin(), all.end(), r), all.end());
    Memory::give(Memory::kGroupObjectBytes);
    delete r;
    return FMOD_OK;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const FMOD_REVERB_PROPERTIES& reverbPreset(int index)
{
    // The mixer's own table: preset 0 is off (no wet signal); the others
    // grow from small rooms to large halls, with under water last. Reverb
    // is kept as data and not heard.
    static const auto sPresets = [] {
        std::array<FMOD_REVERB_PROPERTIES, kReverbPresetCount> presets{};
        for (int i = 0; i < kReverbPresetCount; ++i) {
            FMOD_REVERB_PROPERTIES& p = presets[size_t(i)];
            // Runs from 0 for the first preset to 1 for the last. Preset 1 has 1/23, about 0.043,
            // which gives a DecayTime of about 722.
            const float size = float(i) / float(kReverbPresetCount - 1);
            p.DecayTime = 300.0f + 9700.0f * size;
            p.EarlyDelay = 2.0f + 28.0f * size;
            p.LateDelay = 3.0f + 37.0f * size;
            p.HFReference = 5000.0f;
            p.HFDecayRatio = 50.0f + 50.0f * size;
            p.Diffusion = 100.0f;
            p.Density = 100.0f;
            p.LowShelfFrequency = 250.0f;
            p.LowShelfGain = 0.0f;
            p.HighCut = 2000.0f + 18000.0f * size;
            p.EarlyLateMix = 50.0f;
            p.WetLevel = -6.0f - 6.0f * size;
        }
        // These must follow the loop, which would overwrite them. For the last preset it had set a
        // HighCut of 20000 and a WetLevel of -12.
        presets[0].WetLevel = -80.0f;
        presets[kReverbPresetCount - 1].HighCut = 500.0f;
        presets[kReverbPresetCount - 1].WetLevel = 6.0f;
        return presets;
    }();
    // An index outside the table gives the "off" preset rather than an error.
    if (index < 0 || index >= kReverbPresetCount)
        return sPresets[0];
    return sPresets[size_t(index)];
}

} // namespace Kiv::Platform::FMOD
