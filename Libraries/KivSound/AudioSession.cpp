/*
 * Keeps the platform's shared audio session and the sound system in step, through one process-wide
 * AudioSession. bind() registers the handlers and configures the stored type; from then on the
 * handlers change the session object directly and send most mixer and music changes through
 * post(). An interruption sets mbInterrupted, and its end, the application becoming active or
 * check() clears it, configures the session again and lets the mixer go. unbind() removes the
 * handlers and resets the flags but keeps the type for the next bind().
 */
#include "KivSound/AudioSession.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Time/Clock.h"
#include "KivSound/SoundSystem.h"
#include "Platform/AVFoundation/AVAudioSession.h"
#include "Platform/FMOD/System.h"
#include "Platform/UIKit/NotificationCenter.h"

namespace Kiv::Sound {

const char kApplicationDidBecomeActiveNotification[] = "UIApplicationDidBecomeActiveNotification";

namespace {

using Kiv::Platform::AVAudioSession;
using Kiv::Platform::NSNotification;
using Kiv::Platform::NSNotificationCenter;

constexpr int32_t kReconfigureSleepMs = 1500;

// Runs the change on the update queue, or at once without one.
void post(void (*change)(void*), bool value)
{
    // The flag travels in the pointer itself, 1 or null, so nothing is allocated that would have
    // to outlive the call.
    void* argument = value ? reinterpret_cast<void*>(uintptr_t(1)) : nullptr;
    if (Kiv::Base::DispatchQueue* queue = Kiv::Base::getUpdateQueue())
        queue->async(change, argument);
    else
        change(argument);
}

void postedMixerSuspended(void* value)
{
    setMixerSuspended(value != nullptr);
}

void postedMusicSilenced(void* value)
{
    setMusicSilenced(value != nullptr);
}

uint32_t typeValue(const NSNotification& notification, const char* key)
{
    // A notification without the key reads as 0, which onInterruption() takes as an ended
    // interruption.
    const void* value = notification.value(key);
    return value ? *static_cast<const uint32_t*>(value) : 0;
}

void onInterruption(void* self, const NSNotification& notification)
{
    auto* session = static_cast<AudioSession*>(self);
    const bool began = typeValue(notification, Kiv::Platform::AVAudioSessionInterruptionTypeKey) == 1;
    if (!began) {
        Kiv::Base::sleepMs(kReconfigureSleepMs);
        // Comes before the mixer's release is posted, so that sound resumes after the session has
        // been set up again.
        session->configure(session->storedType());
    }
    session->setInterrupted(began);
    post(postedMixerSuspended, began);
}

void onBecameActive(void* self, const NSNotification&)
{
    auto* session = static_cast<AudioSession*>(self);
    if (session->isInterrupted()) {
        Kiv::Base::sleepMs(kReconfigureSleepMs);
        session->configure(session->storedType());
        session->setInterrupted(false);
        post(postedMixerSuspended, false);
    } else {
        // The other branch leaves this to configure(), which ends by clearing the same flag.
        setMusicSilenced(false);
    }
}

void onSilenceHint(void*, const NSNotification& notification)
{
    post(postedMusicSilenced, typeValue(notification, Kiv::Platform::AVAudioSessionSilenceSecondaryAudioHintTypeKey) == 1);
}

} // namespace

AudioSession& AudioSession::instance()
{
    static AudioSession sSession;
    return sSession;
}

void AudioSession::bind(SoundSystem* system)
{
    mpSystem = system;
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, onInterruption, Kiv::Platform::AVAudioSessionInterruptionNotification);
    center.addObserver(this, onBecameActive, kApplicationDidBecomeActiveNotification);
    center.addObserver(this, onSilenceHint, Kiv::Platform::AVAudioSessionSilenceSecondaryAudioHintNotification);
    mbBound = true;
    setMusicSilenced(false);
    configure(mType);
}

void AudioSession::unbind()
{
    if (!mbBound)
        return;
    NSNotificationCenter::defaultCenter().removeObserver(this);
    AVAudioSession::sharedInstance().setActive(false, nullptr);
    mbBound = false;
    mpSystem = nullptr;
    // A suspension left set would make configure() return at once at the next bind().
    mbSuspended = false;
    mbInterrupted = false;
}

void AudioSession::configure(uint32_t type)
{
    // Returns before mType is stored, so a type asked for while suspended is not remembered.
    if (mbSuspended)
        return;
    AVAudioSession& session = AVAudioSession::sharedInstance();
    using namespace Kiv::Platform;
    // Type 0 is not stored: after configure(2) and configure(0), storedType() is still 2, and the
    // end of an interruption activates type 2 again.
    if (type == 0) {
        session.setActive(false, AVAudioSessionSetActiveOptionNotifyOthersOnDeactivation, nullptr);
    } else {
        mType = type;
        switch (type) {
        case 1:
            session.setCategory(AVAudioSessionCategoryAmbient, AVAudioSessionModeDefault,
                AVAudioSessionCategoryOptionMixWithOthers, nullptr);
            break;
        case 2:
            session.setCategory(AVAudioSessionCategoryPlayAndRecord, AVAudioSessionModeVoiceChat,
                AVAudioSessionCategoryOptionMixWithOthers | AVAudioSessionCategoryOptionAllowBluetoothA2DP, nullptr);
            break;
        case 3:
            session.setCategory(AVAudioSessionCategoryPlayback, AVAudioSessionModeMoviePlayback, 0, nullptr);
            break;
        case 4:
            session.setCategory(AVAudioSessionCategoryPlayAndRecord, AVAudioSessionModeVideoRecording, 0, nullptr);
            break;
        default:
            session.setCategory(AVAudioSessionCategoryAmbient, AVAudioSessionModeDefault, 0, nullptr);
            break;
        }
        session.setActive(true, AVAudioSessionSetActiveOptionNotifyOthersOnDeactivation, nullptr);
    }
    setMusicSilenced(false);
}

void AudioSession::setSuspended(bool suspended)
{
    mbSuspended = suspended;
}

void AudioSession::setInterrupted(bool interrupted)
{
    mbInterrupted = interrupted;
}

void AudioSession::check()
{
    if (!mbInterrupted)
        return;
    setMusicSilenced(false);
    // Cleared so that the following updates return early: one interruption is undone here once.
    mbInterrupted = false;
    configure(mType);
    setMixerSuspended(false);
}

void setAudioSessionType(uint32_t type)
{
    AudioSession::instance().configure(type);
}

bool isHighLatencyOutput()
{
    // The latency comes in seconds: 0.05 gives 50 and false, 0.2 gives 200 and true.
    return AVAudioSession::sharedInstance().outputLatency() * 1000.0 > 60.0;
}

void setMixerSuspended(bool suspended)
{
    // Without a sound system the request is dropped, not kept for a later one.
    if (SoundSystem* system = getSoundSystem())
        system->setMixerSuspended(suspended);
}

void setMusicSilenced(bool silenced)
{
    if (SoundSystem* system = getSoundSystem())
        system->setMusicSilenced(silenced);
}

bool isMusicSilenced()
{
    SoundSystem* system = getSoundSystem();
    return system && system->isMusicSilenced();
}

} // namespace Kiv::Sound
