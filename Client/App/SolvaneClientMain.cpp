#include "Client/App/SolvaneClientMain.h"

#include "Client/App/HostHooks.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/PointerQueries.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Solvane {

using Kiv::GameEntry::ApplicationMessage;

Kiv::GameEntry::Application* SolvaneClientMain::create() { return new SolvaneClientMain(); }

SolvaneClientMain::SolvaneClientMain() = default;

SolvaneClientMain::~SolvaneClientMain()
{
    // The shell shuts down first; this only guards a frame thread left running.
    mFrameThread.stop();
}

int32_t SolvaneClientMain::tickRateFromArguments()
{
    const char* text = Kiv::Base::gDeviceInfo.getArgumentValue("--fps");
    if (!text || !*text || std::strlen(text) > 4)
        return kDefaultTickRate;
    int32_t rate = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return kDefaultTickRate;
        rate = rate * 10 + (*p - '0');
    }
    return rate <= 1000 ? rate : kDefaultTickRate;
}

void SolvaneClientMain::init(const char* launchUrl)
{
    traceLine("init");
    Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    device.setTitleId(kTitleId);

    uint32_t threads = std::clamp(device.getCpuCores(), 1u, 8u);
    mbDispatchStarted = Kiv::Base::initDispatch(threads, kDispatchJobNodes, nullptr);
    if (!mbDispatchStarted)
        KIV_LOG(Kiv::Base::kLogError, "Solvane: the dispatch system did not start");
    mbTasksStarted = Kiv::Base::TaskSystem::create(kTaskPayloadHeapSize);
    if (!mbTasksStarted)
        KIV_LOG(Kiv::Base::kLogError, "Solvane: the task system did not start");
    Kiv::GameEntry::createMainQueue();
    setAllowedOrientations(kAllowedOrientations);
    // The input module takes this over once the engine modules exist.
    Kiv::Input::initInput(Kiv::Input::kDefaultInputFlags);

    // The start-up setting "kiosk" comes from the command line until the
    // game's settings exist.
    mbKiosk = device.hasArgument("--kiosk");
    if (launchUrl && *launchUrl) {
        mClientUrls.emplace_back(launchUrl);
        traceLine("client url %zu", mClientUrls.back().size());
    }

    setTickRate(tickRateFromArguments());
    startTick();
    mbInitialized = true;
    mbSuspended = false;
    startFrameThread();
}

void SolvaneClientMain::shutdown()
{
    traceLine("shutdown");
    stopTick();
    stopFrameThread();
    if (!mbInitialized)
        return;
    Kiv::Input::shutdownInput();
    Kiv::GameEntry::destroyMainQueue();
    if (mbTasksStarted)
        Kiv::Base::TaskSystem::destroy();
    if (mbDispatchStarted)
        Kiv::Base::shutdownDispatch();
    mbTasksStarted = false;
    mbDispatchStarted = false;
    mbInitialized = false;
}

void SolvaneClientMain::suspend()
{
    if (mbKiosk) {
        suspendHard();
        return;
    }
    traceLine("suspend");
    stopTick();
    stopFrameThread();
    mbSuspended = true;
}

void SolvaneClientMain::suspendHard()
{
    traceLine("suspendHard");
    stopTick();
    stopFrameThread();
    mbSuspended = true;
}

void SolvaneClientMain::resume()
{
    traceLine("resume");
    if (!mbInitialized)
        return;
    startFrameThread();
    startTick();
    mbSuspended = false;
}

void SolvaneClientMain::resumeFromHard()
{
    traceLine("resumeFromHard");
    if (!mbInitialized)
        return;
    startFrameThread();
    startTick();
    mbSuspended = false;
}

void SolvaneClientMain::onMessage(ApplicationMessage code, const void* payload)
{
    switch (code) {
    case Kiv::GameEntry::kMessageCallIncoming:
    case Kiv::GameEntry::kMessageCallDialing:
    case Kiv::GameEntry::kMessageCallConnected: {
        std::lock_guard<std::mutex> lock(mApplicationMutex);
        mFrameMessages.push_back(int32_t(code));
        break;
    }
    case Kiv::GameEntry::kMessageOpenUrl: {
        if (!payload)
            break;
        const char* text = static_cast<const char*>(payload);
        mClientUrls.emplace_back(text, strnlen(text, Kiv::GameEntry::kOpenUrlSize));
        traceLine("client url %zu", mClientUrls.back().size());
        break;
    }
    default:
        break;
    }
}

void SolvaneClientMain::tick()
{
    ++mTicks;
    if (mFrameThread.isRunning())
        mFrameThread.post();
    else
        runFrame();
    Kiv::GameEntry::drainMainQueue();
    traceLine("drain %llu", (unsigned long long)mTicks);
}

void SolvaneClientMain::step() { tick(); }

void SolvaneClientMain::onResize(float width, float height)
{
    (void)width;
    (void)height;
    mbResizePending = true;
}

void SolvaneClientMain::runFrame()
{
    uint64_t frame = ++mFrames;
    {
        std::lock_guard<std::mutex> lock(mApplicationMutex);
        for (int32_t code : mFrameMessages) {
            mHandledMessages.push_back(code);
            traceLine("frame %llu message %d", (unsigned long long)frame, code);
        }
        mFrameMessages.clear();
    }
    if (mbResizePending.exchange(false)) {
        ++mResizesHandled;
        traceLine("frame %llu resize", (unsigned long long)frame);
    }
    Kiv::Input::updateInput();
    traceLine("input frame %llu kinds %u touches %u", (unsigned long long)frame,
              unsigned(Kiv::Input::getInputKindsThisFrame()), unsigned(Kiv::Input::getTouchCount()));
    // The renderer's present step; it reports the drawable's size after a layout.
    swapBuffers();
}

void SolvaneClientMain::frameEntry(void* self) { static_cast<SolvaneClientMain*>(self)->runFrame(); }

void SolvaneClientMain::frameStarted(void* self) { static_cast<SolvaneClientMain*>(self)->grabGraphicsContext(); }

void SolvaneClientMain::frameEnding(void* self) { static_cast<SolvaneClientMain*>(self)->releaseGraphicsContext(); }

bool SolvaneClientMain::startFrameThread()
{
    if (mFrameThread.isRunning())
        return true;
    releaseGraphicsContext();
    FrameThread::Callbacks callbacks;
    callbacks.mpFrame = &SolvaneClientMain::frameEntry;
    callbacks.mpStarted = &SolvaneClientMain::frameStarted;
    callbacks.mpEnding = &SolvaneClientMain::frameEnding;
    callbacks.mpContext = this;
    if (!mFrameThread.start(callbacks)) {
        // Frames then run inline on the main thread.
        grabGraphicsContext();
        return false;
    }
    return true;
}

void SolvaneClientMain::stopFrameThread()
{
    if (!mFrameThread.isRunning())
        return;
    mFrameThread.stop();
    grabGraphicsContext();
}

} // namespace Kiv::Solvane
