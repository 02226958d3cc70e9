#pragma once
// The simulated haptic hardware behind CHHapticEngine and the impact
// generator: whether the device supports haptics, injected failures and a
// record of everything asked of it. Tests and the host drive it; any thread.
#include "Platform/CoreHaptics/CHHapticEngine.h"
#include "Platform/CoreHaptics/UIImpactFeedbackGenerator.h"

#include <cstdint>
#include <thread>
#include <vector>

namespace Kiv::Platform {

struct HapticPatternRecord {
    CHHapticPattern mPattern;
    double mStartTime = 0.0;
    bool mbFailed = false; // the start reported an error
};

struct HapticImpactRecord {
    UIImpactFeedbackStyle mStyle = kImpactLight;
    std::thread::id mThread;
};

struct HapticLog {
    uint32_t mEnginesCreated = 0;
    uint32_t mEnginesReleased = 0;
    uint32_t mEngineStarts = 0; // successful starts
    uint32_t mEngineStops = 0;
    bool mbRunning = false; // of the live engine
    bool mbHasResetHandler = false;
    bool mbPlaysHapticsOnly = false;
    CHHapticEngineFinishedAction mFinishedAction = kFinishedActionStopEngine;
    std::vector<HapticPatternRecord> mPatterns;
    std::vector<HapticImpactRecord> mImpacts;
};

// Off at start: the host has no haptic hardware unless told otherwise.
void setHapticsSupported(bool supported);
// The next `count` pattern starts report an error.
void injectPatternStartErrors(uint32_t count);
// Plays a reset of the live engine: it stops and its reset handler runs on
// the calling thread. False when no engine or no handler exists.
bool simulateEngineReset();

HapticLog copyHapticLog();
// Unsupported, no injected errors, an empty log. Engines still alive stay
// known to the recorder.
void resetHapticRecorder();

} // namespace Kiv::Platform
