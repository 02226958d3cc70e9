/*
 * Sits between the application and an AppController that it holds as a raw pointer. Ticks and
 * resizes are traced and go on to the base class; requests travel the other way, and those that
 * need the controller test it for null first. A present made off the main thread takes a longer
 * path: it is queued on MainThreadQueue and later runs against the live controller, not against
 * the stored pointer.
 */
#include "KivGameEntry/Platforms/Linux/LinuxApplicationPlatform.h"

#include "KivBase/Log/Log.h"
#include "KivGameEntry/Application/BridgeRules.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/HostTrace.h"
#include "KivGameEntry/Platforms/Linux/InputTrace.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HostProfile.h"

#include <atomic>

namespace Kiv::GameEntry {

namespace {

// Shared by every bridge in the process; being atomic, it lets just one of several simultaneous
// callers try to make the folder.
std::atomic<bool> gbAppDataFolderMade{false};

// The present of a frame made on another thread, run on the main thread
// against whatever controller is live by then.
void presentOnMainThread(void*)
{
    // The job carries no controller pointer, because the controller may be destroyed while the job
    // waits. With none live, the present is dropped.
    if (AppController* controller = AppController::live())
        controller->swapBuffers();
}

} // namespace

LinuxApplicationPlatform::LinuxApplicationPlatform(AppController* controller)
    : mpController(controller), mIdleTimerState(kIdleTimerUnknown)
{
}

LinuxApplicationPlatform::~LinuxApplicationPlatform()
{
    // The controller may already have a newer bridge installed; clearing its pointer without this
    // test would disconnect that one.
    if (mpController && mpController->applicationPlatformImp() == this)
        mpController->setApplicationPlatformImp(nullptr);
}

void LinuxApplicationPlatform::tick()
{
    // Counted before it is traced, so the first line reads "tick 1", and the line precedes
    // whatever the application traces during that tick.
    ++mTicks;
    hostTrace("tick %llu", (unsigned long long)mTicks);
    ApplicationPlatform::tick();
}

void LinuxApplicationPlatform::onResize(float width, float height)
{
    hostTrace("resize %g %g", double(width), double(height));
    ApplicationPlatform::onResize(width, height);
}

void LinuxApplicationPlatform::startTick(int32_t rate)
{
    hostTrace("startTick %d", rate);
    if (mpController)
        mpController->startTick(rate);
}

void LinuxApplicationPlatform::stopTick()
{
    hostTrace("stopTick");
    if (mpController)
        mpController->stopTick();
}

bool LinuxApplicationPlatform::isTickEnabled() { return mpController && mpController->isTickEnabled(); }

void LinuxApplicationPlatform::setIdleTimerEnabled(bool enabled) { applyIdleTimerEnabled(mIdleTimerState, enabled); }

void LinuxApplicationPlatform::swapBuffers()
{
    // The frame's input is complete when it presents; the thread that ran
    // the frame may read it.
    traceInputFrame();
    MainThreadQueue& mainQueue = MainThreadQueue::main();
    // isMainThread answers false for every thread while the queue is closed, so isOpen has to be
    // asked too. With a closed queue the present runs directly on the calling thread.
    if (mainQueue.isOpen() && !mainQueue.isMainThread()) {
        mainQueue.async(&presentOnMainThread, nullptr);
        return;
    }
    if (mpController)
        mpController->swapBuffers();
}

void LinuxApplicationPlatform::exitMainLoop()
{
    if (mpController)
        mpController->exitMainLoop();
}

void LinuxApplicationPlatform::getViewSize(uint32_t& width, uint32_t& height, bool)
{
    ViewSize size = mpController ? mpController->getSize() : ViewSize{};
    // Fractions are cut off, so 1169.9 becomes 1169. The test keeps negative values and NaN away
    // from the conversion to unsigned, which is undefined for them.
    width = size.mWidth > 0.0 ? uint32_t(size.mWidth) : 0u;
    height = size.mHeight > 0.0 ? uint32_t(size.mHeight) : 0u;
}

void LinuxApplicationPlatform::getScreenSize(uint32_t& width, uint32_t& height, bool flag)
{
    // The view and the screen are one size here, so both queries follow the controller's size.
    getViewSize(width, height, flag);
}

void LinuxApplicationPlatform::getSafeArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    if (!mpController) {
        ApplicationPlatform::getSafeArea(left, top, right, bottom);
        return;
    }
    left = mpController->safeAreaLeft();
    top = mpController->safeAreaTop();
    right = mpController->safeAreaRight();
    // Only the bottom inset goes through the reporting rule; the other three leave as the
    // controller measured them.
    bottom = reportedSafeAreaBottom(mpController->safeAreaBottom());
}

bool LinuxApplicationPlatform::hasLayoutChanged()
{
    if (!mpController || !mpController->viewLayoutChanged())
        return false;
    // Clearing the flag here means a layout is reported to one caller: a second call before the
    // next layout answers false.
    mpController->setViewLayoutChanged(false);
    return true;
}

void LinuxApplicationPlatform::setViewSize(uint32_t width, uint32_t height, bool)
{
    hostTrace("window size %u %u", unsigned(width), unsigned(height));
}

void LinuxApplicationPlatform::setFullscreen(bool fullscreen)
{
    hostTrace("window fullscreen %d", fullscreen ? 1 : 0);
}

// A null title is traced as an empty one, since passing null for %s is undefined.
void LinuxApplicationPlatform::setTitle(const char* title) { hostTrace("window title %s", title ? title : ""); }

void LinuxApplicationPlatform::setWindowStyle(uint32_t style) { hostTrace("window style %u", unsigned(style)); }

void LinuxApplicationPlatform::showWindow() { hostTrace("window show"); }

void LinuxApplicationPlatform::setContentScale(float scale)
{
    hostTrace("window content scale %g", double(scale));
    if (mpController)
        mpController->setContentScale(scale);
}

float LinuxApplicationPlatform::getFullContentScale()
{
    return mpController ? mpController->getFullContentScale() : 1.0f;
}

void LinuxApplicationPlatform::setAllowedOrientations(int32_t orientations)
{
    if (mpController)
        mpController->setAllowedOrientations(orientations);
}

void LinuxApplicationPlatform::grabGraphicsContext()
{
    if (mpController)
        mpController->grabGraphicsContext();
}

void LinuxApplicationPlatform::releaseGraphicsContext() {}

Kiv::Base::String LinuxApplicationPlatform::getAppDataPath()
{
    std::string folder = Kiv::Platform::HostProfile::current().folderPath(Kiv::Platform::kFolderApplicationSupport);
    // Tested before the flag is touched, so a later call that does get a folder can still create
    // it.
    if (folder.empty()) {
        KIV_LOG(Kiv::Base::kLogError, "No application-support folder is available");
        return Kiv::Base::String();
    }
    // The exchange sets the flag before the attempt, so a failure is logged once and not tried
    // again. The path is returned either way.
    if (!gbAppDataFolderMade.exchange(true) && !Kiv::Platform::createFolderWithParents(folder))
        KIV_LOG(Kiv::Base::kLogError, "Cannot make the application-support folder \"%s\"", folder.c_str());
    return folder;
}

} // namespace Kiv::GameEntry
