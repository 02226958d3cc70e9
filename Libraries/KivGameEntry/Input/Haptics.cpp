/*
 * Plays haptic feedback along two separate paths that share one global record. Patterns and the
 * tick go through the haptic engine, on the calling thread, and need hardware support. Impacts
 * bypass the engine and use a feedback generator, which is moved to the main thread when the
 * caller is elsewhere. Until initHaptics has published the record, and after shutdownHaptics has
 * withdrawn it, both play functions return without doing anything.
 */
#include "KivGameEntry/Input/Haptics.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Threads/Thread.h"
#include "KivBase/Time/Clock.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"
#include "Platform/CoreHaptics/CHHapticEngine.h"
#include "Platform/CoreHaptics/UIImpactFeedbackGenerator.h"

#include <atomic>
#include <cstdint>

namespace Kiv::Input {

namespace {

// A failed pattern start restarts the engine when its last start is older.
constexpr double kEngineRestartSeconds = 5.0;

// Owns the engine. It also serves as the context of the engine's reset handler, so it has to
// outlive the engine.
struct Haptics {
    Kiv::Platform::CHHapticEngine* mpEngine = nullptr;
    // Atomic because patterns may be played from several threads, and each failed start reads it
    // and may write it.
    std::atomic<uint64_t> mLastStartTicks{0};
    bool mbSupported = false;
};

Haptics* gpHaptics = nullptr;

uint64_t nowTicks()
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return ticks;
}

// Installed as the engine's reset handler, with the haptics record as context. It leaves
// mLastStartTicks alone, so a start made here does not delay the restart in playPattern.
void restartEngine(void* context)
{
    auto* haptics = static_cast<Haptics*>(context);
    if (haptics->mpEngine)
        haptics->mpEngine->start();
}

void playPattern(Haptics& haptics, float intensity, float sharpness, float duration)
{
    if (!haptics.mpEngine)
        return;
    Kiv::Platform::CHHapticEvent event;
    // A duration of zero or less selects a transient event, which is how the tick is made.
    event.mType = duration > 0.0f ? Kiv::Platform::kHapticEventContinuous : Kiv::Platform::kHapticEventTransient;
    event.mIntensity = intensity;
    event.mSharpness = sharpness;
    event.mRelativeTime = 0.0;
    event.mDuration = duration;
    Kiv::Platform::CHHapticPattern pattern;
    pattern.mEvents.push_back(event);

    Kiv::Platform::CHHapticPatternPlayer player = haptics.mpEngine->makePlayer(pattern);
    // A successful start ends the call; everything below is recovery. The pattern that failed is
    // not played again, so a restart only helps later ones.
    if (player.start(0.0))
        return;
    const uint64_t now = nowTicks();
    const uint64_t last = haptics.mLastStartTicks.load();
    // The first test keeps the unsigned subtraction from wrapping. The second limits how often the
    // engine is restarted: with the last start at 10 s, a failure at 13 s does nothing, while one
    // at 16 s restarts it.
    if (now > last && Kiv::Base::ticksToSeconds(now - last) > kEngineRestartSeconds) {
        haptics.mpEngine->start();
        haptics.mLastStartTicks.store(now);
    }
}

Kiv::Platform::UIImpactFeedbackStyle impactStyle(uint32_t effect)
{
    switch (effect) {
    case HAPTIC_EFFECT_IMPACT_LIGHT:
        return Kiv::Platform::kImpactLight;
    case HAPTIC_EFFECT_IMPACT_MEDIUM:
        return Kiv::Platform::kImpactMedium;
    default:
        return Kiv::Platform::kImpactHeavy;
    }
}

void impactJob(void* argument)
{
    // The style travels inside the pointer value itself, so the job has no allocation to free and
    // nothing that could expire before it runs.
    const auto style = static_cast<Kiv::Platform::UIImpactFeedbackStyle>(reinterpret_cast<uintptr_t>(argument));
    Kiv::Platform::UIImpactFeedbackGenerator generator(style);
    generator.impactOccurred();
}

// The main thread is the owner of the main queue. Without that queue there
// is nothing to hand work to, and the caller counts as the main thread.
bool isMainThread(Kiv::Base::DispatchQueue* mainQueue)
{
    if (!mainQueue || !mainQueue->hasOwner())
        return true;
    Kiv::Base::Thread self;
    Kiv::Base::Thread::current(&self);
    return Kiv::Base::Thread::equal(self, mainQueue->owner());
}

} // namespace

void initHaptics()
{
    if (gpHaptics)
        return;
    auto* haptics = new Haptics();
    // Counts as the first start, so a pattern failing within the next five seconds does not
    // restart the engine.
    haptics->mLastStartTicks.store(nowTicks());
    haptics->mbSupported = Kiv::Platform::CHHapticEngine::supportsHaptics();
    if (haptics->mbSupported) {
        haptics->mpEngine = new Kiv::Platform::CHHapticEngine();
        haptics->mpEngine->start();
        haptics->mpEngine->setFinishedAction(Kiv::Platform::kFinishedActionLeaveEngineRunning);
        haptics->mpEngine->setResetHandler(&restartEngine, haptics);
        haptics->mpEngine->setPlaysHapticsOnly(true);
    }
    // Published last, so the play functions find either no record or one that is fully set up.
    gpHaptics = haptics;
}

void shutdownHaptics()
{
    Haptics* haptics = gpHaptics;
    if (!haptics)
        return;
    // Withdrawn before the engine is stopped, so a play call that begins after this point finds no
    // record.
    gpHaptics = nullptr;
    if (haptics->mbSupported && haptics->mpEngine)
        haptics->mpEngine->stop(nullptr, nullptr);
    // The engine goes before the record, because its reset handler still points at the record.
    delete haptics->mpEngine;
    delete haptics;
}

void playHapticEffect(uint32_t target, uint32_t effect)
{
    Haptics* haptics = gpHaptics;
    if (target != kHapticDevice || !haptics)
        return;
    if (effect == HAPTIC_EFFECT_TICK) {
        if (haptics->mbSupported)
            playPattern(*haptics, 0.25f, 1.0f, 0.0f);
        return;
    }
    // impactStyle maps everything it does not know to heavy, so unknown effects have to be turned
    // away here.
    if (effect < HAPTIC_EFFECT_IMPACT_LIGHT || effect > HAPTIC_EFFECT_IMPACT_HEAVY)
        return;
    void* argument = reinterpret_cast<void*>(static_cast<uintptr_t>(impactStyle(effect)));
    // Impacts go to the platform's own main queue when the host lends it.
    Kiv::GameEntry::PlatformMainQueue platform;
    if (Kiv::GameEntry::getPlatformMainQueue(platform)) {
        if (platform.mpIsMainThread())
            impactJob(argument);
        else
            platform.mpPostAsync(&impactJob, argument);
        return;
    }
    Kiv::Base::DispatchQueue* mainQueue = Kiv::GameEntry::getMainQueue();
    // A null queue counts as being on the main thread, so the async call below is reached only
    // with a real queue.
    if (isMainThread(mainQueue))
        impactJob(argument);
    else
        mainQueue->async(&impactJob, argument);
}

void playHapticPattern(uint32_t target, float intensity, float sharpness, float duration)
{
    Haptics* haptics = gpHaptics;
    if (target != kHapticDevice || !haptics || !haptics->mbSupported)
        return;
    playPattern(*haptics, intensity, sharpness, duration);
}

} // namespace Kiv::Input
