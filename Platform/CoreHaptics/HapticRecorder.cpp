#include "Platform/CoreHaptics/HapticRecorder.h"

#include <mutex>

namespace Kiv::Platform {

namespace {

struct Recorder {
    std::mutex mMutex;
    bool mbSupported = false;
    uint32_t mPendingErrors = 0;
    HapticLog mLog;
    CHHapticEngine* mpEngine = nullptr; // the live engine
    CHHapticEngineResetHandler mpResetHandler = nullptr;
    void* mpResetContext = nullptr;
};

Recorder& recorder()
{
    static Recorder sRecorder;
    return sRecorder;
}

} // namespace

// --- Hardware and log --------------------------------------------------------

void setHapticsSupported(bool supported)
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    r.mbSupported = supported;
}

void injectPatternStartErrors(uint32_t count)
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    r.mPendingErrors = count;
}

bool simulateEngineReset()
{
    CHHapticEngineResetHandler handler = nullptr;
    void* context = nullptr;
    {
        Recorder& r = recorder();
        std::lock_guard<std::mutex> lock(r.mMutex);
        if (!r.mpEngine || !r.mpResetHandler)
            return false;
        r.mLog.mbRunning = false;
        handler = r.mpResetHandler;
        context = r.mpResetContext;
    }
    handler(context);
    return true;
}

HapticLog copyHapticLog()
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    return r.mLog;
}

void resetHapticRecorder()
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    r.mbSupported = false;
    r.mPendingErrors = 0;
    const bool running = r.mpEngine && r.mLog.mbRunning;
    const bool hasHandler = r.mpEngine && r.mpResetHandler;
    r.mLog = HapticLog{};
    r.mLog.mbRunning = running;
    r.mLog.mbHasResetHandler = hasHandler;
}

// --- Engine ------------------------------------------------------------------

bool CHHapticEngine::supportsHaptics()
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    return r.mbSupported;
}

CHHapticEngine::CHHapticEngine()
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    ++r.mLog.mEnginesCreated;
    r.mpEngine = this;
    r.mpResetHandler = nullptr;
    r.mpResetContext = nullptr;
    r.mLog.mbRunning = false;
    r.mLog.mbHasResetHandler = false;
    r.mLog.mbPlaysHapticsOnly = false;
    r.mLog.mFinishedAction = kFinishedActionStopEngine;
}

CHHapticEngine::~CHHapticEngine()
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    ++r.mLog.mEnginesReleased;
    if (r.mpEngine == this) {
        r.mpEngine = nullptr;
        r.mpResetHandler = nullptr;
        r.mpResetContext = nullptr;
        r.mLog.mbRunning = false;
        r.mLog.mbHasResetHandler = false;
    }
}

bool CHHapticEngine::start()
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    if (!r.mbSupported)
        return false;
    ++r.mLog.mEngineStarts;
    if (r.mpEngine == this)
        r.mLog.mbRunning = true;
    return true;
}

void CHHapticEngine::stop(CHHapticEngineCompletion completion, void* context)
{
    {
        Recorder& r = recorder();
        std::lock_guard<std::mutex> lock(r.mMutex);
        ++r.mLog.mEngineStops;
        if (r.mpEngine == this)
            r.mLog.mbRunning = false;
    }
    if (completion)
        completion(context);
}

bool CHHapticEngine::isRunning() const
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    return r.mpEngine == this && r.mLog.mbRunning;
}

void CHHapticEngine::setResetHandler(CHHapticEngineResetHandler handler, void* context)
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    if (r.mpEngine != this)
        return;
    r.mpResetHandler = handler;
    r.mpResetContext = context;
    r.mLog.mbHasResetHandler = handler != nullptr;
}

void CHHapticEngine::setFinishedAction(CHHapticEngineFinishedAction action)
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    if (r.mpEngine == this)
        r.mLog.mFinishedAction = action;
}

void CHHapticEngine::setPlaysHapticsOnly(bool hapticsOnly)
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    if (r.mpEngine == this)
        r.mLog.mbPlaysHapticsOnly = hapticsOnly;
}

// --- Players and impacts -------------------------------------------------------

CHHapticPatternPlayer::CHHapticPatternPlayer(CHHapticEngine* engine, const CHHapticPattern& pattern)
    : mpEngine(engine)
    , mPattern(pattern)
{
}

bool CHHapticPatternPlayer::start(double time)
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    bool failed = !mpEngine || r.mpEngine != mpEngine || !r.mLog.mbRunning;
    if (r.mPendingErrors > 0) {
        --r.mPendingErrors;
        failed = true;
    }
    r.mLog.mPatterns.push_back(HapticPatternRecord{mPattern, time, failed});
    return !failed;
}

void UIImpactFeedbackGenerator::impactOccurred()
{
    Recorder& r = recorder();
    std::lock_guard<std::mutex> lock(r.mMutex);
    r.mLog.mImpacts.push_back(HapticImpactRecord{mStyle, std::this_thread::get_id()});
}

} // namespace Kiv::Platform
