/*
 * Plays one sound in the world, ramps its volume and ends it through a table of states. Every
 * frame, frame() runs the current state's hook, then passes on the followed actor's place, and
 * last moves mCurrentVolume toward mTargetVolume. Loading enters Ready, play() starts a channel or
 * instance, silence may release it in Paused until the volume rises again, and stop() fades toward
 * Finished, which destroys the component. The boost time and factor are shared between sounds and
 * scale what effectiveVolume() gives for those flagged kBoost.
 */
#include "KivGameplay/Client/Presentation/CSound3D.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Strings/String.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

namespace S = Kiv::Sound;
using Kiv::Math::Vector3;

namespace {

const Vector3 kStill{0.0f, 0.0f, 0.0f};
// Both start at 0, so until some sound's first frame() has run, effectiveVolume() is 0 for a sound
// with kBoost.
float gBoostTime = 0.0f;
float gBoostFactor = 0.0f;

// The axis normalised; the fallback for one shorter than 0.01.
Vector3 axisOr(float x, float y, float z, const Vector3& fallback)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length < 0.01f)
        return fallback;
    return {x / length, y / length, z / length};
}

} // namespace

uint32_t CSound3D::sTypeIndex = kNoTypeIndex;

// The last number of each row is a mask of the states that may follow. Idle leads only to Ready
// and Ready only to Playing, so play() before a successful load has no effect. Paused may return
// to Playing, whose entry hook starts a new channel or instance.
const SoundStateMachine::State CSound3D::kStates[6] = {
    {kIdle, nullptr, nullptr, nullptr, 1u << kReady},
    {kReady, nullptr, nullptr, nullptr, 1u << kPlaying},
    {kPlaying, &CSound3D::startPlayback, &CSound3D::keepPlaying, nullptr,
     1u << kPaused | 1u << kFading | 1u << kFinished},
    {kPaused, &CSound3D::pause, &CSound3D::resumeWhenAudible, nullptr, 1u << kPlaying | 1u << kFading},
    {kFading, &CSound3D::beginFade, &CSound3D::fadeOut, nullptr, 1u << kFinished},
    {kFinished, &CSound3D::finish, nullptr, nullptr, 0},
};

uint32_t CSound3D::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CSound3D>(registry, "CSound3D", kDefaultCapacity);
    registry.setHandler(5, &CSound3D::update, false);
    registry.setBatchHandler(5, &CSound3D::updateAll);
    registry.addMessageHandler(kMsgTeleport, &CSound3D::onTeleport);
    return index;
}

void CSound3D::update(Component* component) { static_cast<CSound3D*>(component)->frame(); }

void CSound3D::onTeleport(Component* component, uint32_t hash, ...)
{
    auto* sound = static_cast<CSound3D*>(component);
    // readFollowed() also refreshes the position and axes when it succeeds; a sound without a live
    // actor keeps its place and ignores the message.
    if (hash != kMsgTeleport || !sound->readFollowed())
        return;
    if (sound->mChannel != S::kNoSound && S::isSoundPlaying(sound->mChannel))
        S::setSound3DAttributes(sound->mChannel, sound->mPosition, kStill, sound->mMinDistance,
                                sound->mMaxDistance * S::getFadeVolume());
    // An instance moves as soon as it plays, loaded or not yet.
    if (sound->mInstance != S::kNoEvent && S::isEventPlaying(sound->mInstance)) {
        S::setEvent3DAttributes(sound->mInstance, sound->mPosition, kStill, sound->mForward, sound->mUp);
        S::setEventVolume(sound->mInstance, sound->effectiveVolume());
    }
}

void CSound3D::updateAll(void*, const uint16_t*, uint32_t) {}

float CSound3D::boostFactor() { return gBoostFactor; }
float CSound3D::boostTime() { return gBoostTime; }

void CSound3D::resetBoost()
{
    gBoostTime = 0.0f;
    gBoostFactor = 0.0f;
}

CSound3D::CSound3D() : mStates(this, kStates, 6) { mStates.changeTo(kIdle); }

CSound3D::~CSound3D()
{
    releasePlaying();
    if (mSound != S::kNoSound)
        S::releaseSound(mSound);
    mSound = S::kNoSound;
    mStates.tearDown();
}

// Clears the handles as well as stopping them, so later checks and stop() see nothing playing.
// mSound and mEvent are kept, which lets Paused return to Playing without another load.
void CSound3D::releasePlaying()
{
    if (mChannel != S::kNoSound)
        S::stopSound(mChannel);
    if (mInstance != S::kNoEvent)
        S::stopEvent(mInstance);
    mChannel = S::kNoSound;
    mInstance = S::kNoEvent;
}

void CSound3D::loaded(uint32_t category, uint8_t flags, float volume)
{
    mCurrentVolume = 0.0f;
    mTargetVolume = mBaseVolume = volume;
    // Only kBoost survives from the old flags. From the initial 4 | 8 = 12, a load with kindFlag
    // and keepBase (1 | 2 = 3) gives 8 | 3 = 11, so the initial kPauseSilent is gone unless
    // pauseWhileSilent asks for it again.
    mFlags = uint8_t((mFlags & kBoost) | flags);
    mCategory = category;
    mStates.changeTo(kReady);
}

void CSound3D::setSound(const char* url, bool kindFlag, uint32_t reuse, bool pauseWhileSilent, bool keepBase,
                        uint32_t category, float volume)
{
    Kiv::Base::String path;
    if (!resolveSoundUrl(url, path))
        return;
    mSound = S::loadSound(url, kindFlag ? kKindFlagged : kKind, reuse & 1u);
    if (mSound == S::kNoSound) {
        destroy(0);
        return;
    }
    // kindFlag does two things: it picks the kind for the load and makes the volume rise from 0.
    loaded(category,
           uint8_t((kindFlag ? kStartSilent : 0) | (keepBase ? kKeepBase : 0) | (pauseWhileSilent ? kPauseSilent : 0)),
           volume);
    mbEvent = 0;
}

void CSound3D::setEvent(const char* path, bool kindFlag, bool pauseWhileSilent, bool keepBase, uint32_t category,
                        float volume)
{
    mEvent = S::loadEvent(path, kindFlag ? kKindFlagged : kKind);
    if (mEvent == S::kNoEvent) {
        destroy(0);
        return;
    }
    loaded(category,
           uint8_t((kindFlag ? kStartSilent : 0) | (keepBase ? kKeepBase : 0) | (pauseWhileSilent ? kPauseSilent : 0)),
           volume);
    mbEvent = 1;
}

void CSound3D::follow(CActor* actor) { mFollowed.set(actor); }

void CSound3D::play() { mStates.changeTo(kPlaying); }

void CSound3D::stop()
{
    if (mChannel != S::kNoSound || mInstance != S::kNoEvent)
        mStates.changeTo(kFading);
}

void CSound3D::setParameter(const char* name, float value)
{
    if (mInstance == S::kNoEvent)
        return;
    const uint16_t parameter = S::findEventParameter(mEvent, name);
    if (parameter != S::kNoParameter)
        S::setEventParameter(mInstance, parameter, value);
}

float CSound3D::effectiveVolume() const
{
    // The factor reaches 1.2, so a boosted sound at volume 1.0 goes out at up to 1.2. Ramps and
    // silence tests use mCurrentVolume without the factor.
    return (mFlags & kBoost) ? mCurrentVolume * gBoostFactor : mCurrentVolume;
}

bool CSound3D::readFollowed()
{
    // When the actor is gone the members are left alone, so the sound stays at the last place
    // read.
    const CActor* actor = componentAs<CActor>(mFollowed.resolve());
    if (!actor)
        return false;
    const float* m = actor->mTransform.m;
    mPosition = actor->getPosition();
    mForward = axisOr(m[8], m[9], m[10], {1.0f, 0.0f, 0.0f});
    mUp = axisOr(m[4], m[5], m[6], {0.0f, 1.0f, 0.0f});
    return true;
}

void CSound3D::applyAttributes()
{
    // The fade volume shortens the reach: at 0.5, a maximum distance of 30 is passed as 15.
    if (mChannel != S::kNoSound && S::isSoundPlaying(mChannel))
        S::setSound3DAttributes(mChannel, mPosition, kStill, mMinDistance, mMaxDistance * S::getFadeVolume());
    if (mInstance != S::kNoEvent && mEventLoadState == 1 && S::isEventPlaying(mInstance)) {
        // Moving an instance puts back the volume it was started with: 0 for
        // a sound that starts silent, and for one started before the shared
        // boost rose. This frame's volume goes on again after the move, or a
        // followed event would keep its start volume for good.
        S::setEvent3DAttributes(mInstance, mPosition, kStill, mForward, mUp);
        S::setEventVolume(mInstance, effectiveVolume());
    }
}

void CSound3D::frame()
{
    // The hook runs before the actor is read, so it passes on the place known so far;
    // applyAttributes() then brings a followed sound up to date within the same frame. A sound
    // that follows no actor gets its place from the hook alone.
    mStates.update();
    if (readFollowed())
        applyAttributes();
    // A fading sound keeps its target at 0: with the base kept here it
    // would never fade out nor end.
    if ((mFlags & kKeepBase) && mStates.currentId() != kFading)
        mTargetVolume = mBaseVolume;
    const float delta = getFrameDelta();
    // Steps are cut off at the target, so the volume does not overshoot. At the default speed of
    // 0.25 a frame of 0.02 seconds moves it by 0.005, and a rise from 0 to 1 takes about 4
    // seconds. Gaps below kSilent are left open.
    if (std::fabs(mTargetVolume - mCurrentVolume) >= kSilent) {
        const float step = mVolumeSpeed * delta;
        if (mCurrentVolume < mTargetVolume)
            mCurrentVolume = std::min(mCurrentVolume + step, mTargetVolume);
        else
            mCurrentVolume = std::max(std::max(mCurrentVolume - step, mTargetVolume), 0.0f);
    }
    // The time advances once per sound: four sounds at 0.05 seconds a frame bring it from 0 to 1
    // in 5 frames. The factor is 0.2 at time 0, 1.075 at 0.5 and 1.2 at 1, so it rises fast and
    // then levels off.
    gBoostTime = std::min(gBoostTime + delta, 1.0f);
    const float past = gBoostTime - 1.0f;
    gBoostFactor = 1.2f + past * past * past;
}

void CSound3D::startPlayback(void* self)
{
    auto* sound = static_cast<CSound3D*>(self);
    if (!sound->readFollowed()) {
        sound->mForward = {1.0f, 0.0f, 0.0f};
        sound->mUp = {0.0f, 1.0f, 0.0f};
    }
    if (sound->mFlags & kKeepBase)
        sound->mTargetVolume = sound->mBaseVolume;
    // The ramp also runs in Ready and Paused, and whatever it reached is replaced here: a resumed
    // sound starts from 0 with kStartSilent and otherwise jumps straight to its target.
    sound->mCurrentVolume = (sound->mFlags & kStartSilent) ? 0.0f : sound->mTargetVolume;
    bool started = false;
    if (sound->mbEvent) {
        sound->mInstance = S::playEvent3D(sound->mEvent, sound->mPosition, kStill, sound->mForward, sound->mUp,
                                          sound->effectiveVolume());
        started = sound->mInstance != S::kNoEvent;
    } else {
        sound->mChannel = S::playSound3D(sound->mSound, true, sound->mPosition, kStill, sound->mMinDistance,
                                         sound->mMaxDistance, sound->effectiveVolume());
        started = sound->mChannel != S::kNoSound;
    }
    // Requested from within the entry to Playing, so that state's mask has to include Finished.
    if (!started)
        sound->mStates.changeTo(kFinished);
}

void CSound3D::keepPlaying(void* self)
{
    auto* sound = static_cast<CSound3D*>(self);
    // Released only while its target is silent as well: a sound that starts
    // silent keeps its channel while it rises towards an audible target, or
    // it would be stopped at its first frame and started again from 0 at the
    // next, for good when its ramp moves at most the silent level a frame.
    if ((sound->mFlags & kPauseSilent) && sound->mCurrentVolume <= kSilent && sound->mTargetVolume <= kSilent) {
        sound->mStates.changeTo(kPaused);
        return;
    }
    if (sound->mChannel != S::kNoSound) {
        if (!S::isSoundPlaying(sound->mChannel)) {
            sound->mStates.changeTo(kFinished);
            return;
        }
        S::setSound3DAttributes(sound->mChannel, sound->mPosition, kStill, sound->mMinDistance,
                                sound->mMaxDistance * S::getFadeVolume());
        S::setSoundVolume(sound->mChannel, sound->effectiveVolume());
        return;
    }
    if (sound->mInstance == S::kNoEvent)
        return;
    const int32_t load = pollEventLoad(sound->mInstance, sound->mEventLoadState);
    if (load == 3) {
        sound->mStates.changeTo(kFinished);
        return;
    }
    if (load != 1)
        return;
    if (!S::isEventPlaying(sound->mInstance)) {
        sound->mStates.changeTo(kFinished);
        return;
    }
    S::setEvent3DAttributes(sound->mInstance, sound->mPosition, kStill, sound->mForward, sound->mUp);
    S::setEventVolume(sound->mInstance, sound->effectiveVolume());
}

void CSound3D::pause(void* self) { static_cast<CSound3D*>(self)->releasePlaying(); }

void CSound3D::resumeWhenAudible(void* self)
{
    auto* sound = static_cast<CSound3D*>(self);
    // frame() goes on ramping while Paused, so a raised target lifts mCurrentVolume above 0 and
    // playback starts again at the next update. Clearing kPauseSilent resumes it too.
    if (sound->mCurrentVolume > 0.0f || !(sound->mFlags & kPauseSilent))
        sound->mStates.changeTo(kPlaying);
}

void CSound3D::beginFade(void* self) { static_cast<CSound3D*>(self)->mTargetVolume = 0.0f; }

void CSound3D::fadeOut(void* self)
{
    auto* sound = static_cast<CSound3D*>(self);
    sound->mCurrentVolume =
        std::max(std::max(sound->mCurrentVolume - sound->mVolumeSpeed * getFrameDelta(), sound->mTargetVolume), 0.0f);
    const float volume = sound->effectiveVolume();
    if (sound->mChannel != S::kNoSound)
        S::setSoundVolume(sound->mChannel, volume);
    if (sound->mInstance != S::kNoEvent && sound->mEventLoadState == 1)
        S::setEventVolume(sound->mInstance, volume);
    // The ramp in frame() stops closing a gap once it is below kSilent, so a volume resting there
    // has to count as faded out.
    if (sound->mCurrentVolume < kSilent)
        sound->mStates.changeTo(kFinished);
}

void CSound3D::finish(void* self) { static_cast<CSound3D*>(self)->destroy(0); }

} // namespace Kiv::Gameplay
