/*
 * Drives one unpositioned sound through a table of states: loading enters Ready, play() enters
 * Playing, stop() leads to Fading or Finished, and entering Finished destroys the component. The
 * table's hooks do the playback work, and both per-frame hooks end in follow(), which sets the
 * volume or notices the end. mbEvent decides whether mSound and mChannel or mEvent and mInstance
 * are in use. A load has to come before play(), because Idle does not list Playing among its next
 * states.
 */
#include "KivGameplay/Client/Presentation/CSound2D.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Strings/String.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"

#include <algorithm>

namespace Kiv::Gameplay {

namespace S = Kiv::Sound;

uint32_t CSound2D::sTypeIndex = kNoTypeIndex;

bool resolveSoundUrl(const char* url, Kiv::Base::String& nativePath)
{
    Kiv::Base::String hashed;
    return url && Kiv::VFS::hashedPath(url, hashed) && Kiv::VFS::resolvePath(hashed.c_str(), nativePath);
}

// A stored 1 is final: the layer is not asked again. The members passed in start at 3, which is
// also the failure value, but the first poll overwrites it before a caller tests it, so a fresh
// sound is not taken for a failed one.
int32_t pollEventLoad(uint16_t instance, int32_t& loadState)
{
    if (loadState != 1)
        loadState = S::isEventLoaded(instance);
    return loadState;
}

// The last number of each row is a mask of the states that may follow. Playing allows 8 | 16 = 24,
// Fading and Finished; Fading allows only Finished, so a second stop() with a fade ends the sound
// at once.
const SoundStateMachine::State CSound2D::kStates[5] = {
    {kIdle, nullptr, nullptr, nullptr, 1u << kReady | 1u << kFinished},
    {kReady, nullptr, nullptr, nullptr, 1u << kPlaying | 1u << kFinished},
    {kPlaying, &CSound2D::startPlayback, &CSound2D::keepPlaying, nullptr, 1u << kFading | 1u << kFinished},
    {kFading, &CSound2D::beginFade, &CSound2D::fadeOut, nullptr, 1u << kFinished},
    {kFinished, &CSound2D::finish, nullptr, nullptr, 0},
};

uint32_t CSound2D::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CSound2D>(registry, "CSound2D", kDefaultCapacity);
    registry.setHandler(5, &CSound2D::update, false);
    return index;
}

void CSound2D::update(Component* component) { static_cast<CSound2D*>(component)->mStates.update(); }

CSound2D::CSound2D() : mStates(this, kStates, 5) { mStates.changeTo(kIdle); }

CSound2D::~CSound2D()
{
    // The channel plays mSound, so it is stopped before the sound is released.
    if (mChannel != S::kNoSound)
        S::stopSound(mChannel);
    if (mInstance != S::kNoEvent)
        S::stopEvent(mInstance);
    if (mSound != S::kNoSound)
        S::releaseSound(mSound);
    mChannel = mSound = S::kNoSound;
    mInstance = S::kNoEvent;
    mStates.tearDown();
}

void CSound2D::setSound(const char* url, bool kindFlag, uint32_t reuse, float volume)
{
    // The path serves only as a test that the url resolves; if it does not, the component keeps
    // its state, and a play() from Idle is refused.
    Kiv::Base::String path;
    if (!resolveSoundUrl(url, path))
        return;
    mSound = S::loadSound(url, kindFlag ? kKindFlagged : kKind, reuse & 1u);
    if (mSound == S::kNoSound) {
        destroy(0);
        return;
    }
    mVolume = volume;
    mStates.changeTo(kReady);
    mbEvent = 0;
}

void CSound2D::setEvent(const char* path, bool kindFlag, float volume)
{
    mEvent = S::loadEvent(path, kindFlag ? kKindFlagged : kKind);
    if (mEvent == S::kNoEvent) {
        destroy(0);
        return;
    }
    mVolume = volume;
    mStates.changeTo(kReady);
    mbEvent = 1;
}

void CSound2D::play() { mStates.changeTo(kPlaying); }

void CSound2D::stop(float fadeSeconds)
{
    // Stored before the state change, because beginFade() reads it on entry.
    mFadeTime = std::max(fadeSeconds, 0.0f);
    if (mFadeTime > 0.0f && mStates.changeTo(kFading))
        return;
    mStates.changeTo(kFinished);
}

void CSound2D::setVolume(float volume)
{
    // Kept as the playing volume too: the Playing update puts the stored
    // volume back every frame, which would undo every change made here.
    mVolume = volume;
    if (mChannel != S::kNoSound)
        S::setSoundVolume(mChannel, volume);
    if (mInstance != S::kNoEvent && mEventLoadState == 1)
        S::setEventVolume(mInstance, volume);
}

bool CSound2D::isPlaying() const
{
    const uint32_t id = mStates.currentId();
    return id == kPlaying || id == kFading;
}

void CSound2D::setGlobalParameter(const char* name, float value, bool flag)
{
    S::setGlobalParameter(S::keptGlobalParameter(name), value, flag);
}

void CSound2D::setParameter(const char* name, float value)
{
    // A value set before playback starts is dropped, not remembered for the instance to come.
    if (mInstance == S::kNoEvent)
        return;
    const uint16_t parameter = S::findEventParameter(mEvent, name);
    if (parameter != S::kNoParameter)
        S::setEventParameter(mInstance, parameter, value);
}

void CSound2D::startPlayback(void* self)
{
    auto* sound = static_cast<CSound2D*>(self);
    bool started = false;
    if (sound->mbEvent) {
        sound->mInstance = S::playEvent(sound->mEvent, 1.0f);
        started = sound->mInstance != S::kNoEvent;
    } else {
        sound->mChannel = S::playSound(sound->mSound, sound->mVolume);
        started = sound->mChannel != S::kNoSound;
    }
    if (!started)
        sound->mStates.changeTo(kFinished);
}

void CSound2D::follow(float volume)
{
    if (mChannel != S::kNoSound) {
        // A fade that has reached 0 ends the sound as a stop would.
        if (S::isSoundPlaying(mChannel) && (volume > 0.0f || mStates.currentId() == kPlaying))
            S::setSoundVolume(mChannel, volume);
        else
            mStates.changeTo(kFinished);
        return;
    }
    if (mInstance == S::kNoEvent)
        return;
    const int32_t load = pollEventLoad(mInstance, mEventLoadState);
    if (load == 3) {
        mStates.changeTo(kFinished);
        return;
    }
    // Still loading: no volume is set and no end is noticed yet. A fade's clock runs on meanwhile,
    // so a fade of 0.5 seconds during a load of 2 seconds finishes at the first poll that answers
    // 1.
    if (load != 1)
        return;
    if (S::isEventPlaying(mInstance) && (volume > 0.0f || mStates.currentId() == kPlaying))
        S::setEventVolume(mInstance, volume);
    else
        mStates.changeTo(kFinished);
}

void CSound2D::keepPlaying(void* self)
{
    auto* sound = static_cast<CSound2D*>(self);
    sound->follow(sound->mVolume);
}

void CSound2D::beginFade(void* self)
{
    auto* sound = static_cast<CSound2D*>(self);
    if (sound->mFadeTime > 0.0f)
        sound->mFadeElapsed = 0.0f;
    else
        sound->mStates.changeTo(kFinished);
}

void CSound2D::fadeOut(void* self)
{
    auto* sound = static_cast<CSound2D*>(self);
    sound->mFadeElapsed += getFrameDelta();
    float volume = 0.0f;
    // Linear in the elapsed time: with mVolume 0.8 and a fade of 2 seconds, 0.5 seconds in gives
    // 0.8 * (1 - 0.25) = 0.6. From 2 seconds on the volume is 0, which follow() takes as the end.
    if (sound->mFadeTime > 0.0f && sound->mFadeElapsed < sound->mFadeTime)
        volume = std::max(sound->mVolume * (1.0f - sound->mFadeElapsed / sound->mFadeTime), 0.0f);
    sound->follow(volume);
}

void CSound2D::finish(void* self) { static_cast<CSound2D*>(self)->destroy(0); }

} // namespace Kiv::Gameplay
