#pragma once
// Our stand-in for the device's haptic engine: hardware capability, the
// engine's life (create, start, stop, reset handler) and pattern players.
// Nothing vibrates; every step is written to the recorder (HapticRecorder.h),
// which can also make pattern starts fail. Any thread.
#include <cstdint>
#include <vector>

namespace Kiv::Platform {

enum CHHapticEventType : int32_t {
    kHapticEventTransient = 0,
    kHapticEventContinuous = 1, // lasts for its duration
};

struct CHHapticEvent {
    CHHapticEventType mType = kHapticEventTransient;
    float mIntensity = 0.0f;
    float mSharpness = 0.0f;
    double mRelativeTime = 0.0;
    double mDuration = 0.0;
};

struct CHHapticPattern {
    std::vector<CHHapticEvent> mEvents;
    uint32_t mDynamicParameterCount = 0;
};

// What the engine does when all its players have finished.
enum CHHapticEngineFinishedAction : int32_t {
    kFinishedActionStopEngine = 1,
    kFinishedActionLeaveEngineRunning = 2,
};

using CHHapticEngineResetHandler = void (*)(void* context);
using CHHapticEngineCompletion = void (*)(void* context);

class CHHapticEngine;

class CHHapticPatternPlayer {
public:
    CHHapticPatternPlayer(CHHapticEngine* engine, const CHHapticPattern& pattern);

    // Plays the pattern at the given engine time; false when the start
    // reports an error (the engine is not running, or an injected error).
    bool start(double time);

private:
    CHHapticEngine* mpEngine;
    CHHapticPattern mPattern;
};

class CHHapticEngine {
public:
    // The hardware capabilities' haptics support.
    static bool supportsHaptics();

    CHHapticEngine();
    ~CHHapticEngine();
    CHHapticEngine(const CHHapticEngine&) = delete;
    CHHapticEngine& operator=(const CHHapticEngine&) = delete;

    // False without haptics support.
    bool start();
    // Stops the engine, then calls the completion (when given).
    void stop(CHHapticEngineCompletion completion, void* context);
    bool isRunning() const;

    void setResetHandler(CHHapticEngineResetHandler handler, void* context);
    void setFinishedAction(CHHapticEngineFinishedAction action);
    void setPlaysHapticsOnly(bool hapticsOnly);

    CHHapticPatternPlayer makePlayer(const CHHapticPattern& pattern) { return CHHapticPatternPlayer(this, pattern); }
};

} // namespace Kiv::Platform
