/*
 * Gives the game's application empty lifecycle hooks to override and helpers that pass requests to
 * the platform bridge. The bridge is taken once, at construction, and each helper tests it, so
 * without one a command does nothing and a query answers zero or false. The tick rate is the one
 * setting kept here; the rest goes straight to the bridge.
 */
#include "KivGameEntry/Application/Application.h"

#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"

namespace Kiv::GameEntry {

// The pointer is not refreshed later: an object made before the bridge is set stays without one.
Application::Application() : mpPlatform(getApplicationPlatform()) {}

Application::~Application() = default;

// The hooks are empty rather than pure virtual, so a derived class overrides only those it needs.
void Application::init(const char*) {}
void Application::shutdown() {}
void Application::suspend() {}
void Application::resume() {}
void Application::suspendHard() {}
void Application::resumeFromHard() {}
void Application::onMessage(ApplicationMessage, const void*) {}
void Application::tick() {}
void Application::step() {}
void Application::onResize(float, float) {}

void Application::setTickRate(int32_t rate)
{
    // Setting the same rate again does not restart a running tick.
    if (rate == mTickRate)
        return;
    // A running tick is restarted to take the new rate: going from 30 to 60 stops it, stores 60
    // and starts it at 60. A tick that is not running stays stopped, and the rate waits for
    // startTick.
    if (mpPlatform && mpPlatform->isTickEnabled()) {
        mpPlatform->stopTick();
        mTickRate = rate;
        mpPlatform->startTick(rate);
        return;
    }
    mTickRate = rate;
}

// Before the first setTickRate the stored rate is 0, and that is what the bridge is given.
void Application::startTick()
{
    if (mpPlatform)
        mpPlatform->startTick(mTickRate);
}

void Application::stopTick()
{
    if (mpPlatform)
        mpPlatform->stopTick();
}

// Nothing in this class turns the idle timer back on; that has to go through the bridge.
void Application::keepScreenAwake()
{
    if (mpPlatform)
        mpPlatform->setIdleTimerEnabled(false);
}

void Application::swapBuffers()
{
    if (mpPlatform)
        mpPlatform->swapBuffers();
}

void Application::exitMainLoop()
{
    if (mpPlatform)
        mpPlatform->exitMainLoop();
}

void Application::getViewSize(uint32_t& width, uint32_t& height, bool flag)
{
    // Cleared first so that the caller's variables hold a defined value even without a bridge.
    width = 0;
    height = 0;
    if (mpPlatform)
        mpPlatform->getViewSize(width, height, flag);
}

void Application::getScreenSize(uint32_t& width, uint32_t& height, bool flag)
{
    width = 0;
    height = 0;
    if (mpPlatform)
        mpPlatform->getScreenSize(width, height, flag);
}

void Application::setViewSize(uint32_t width, uint32_t height, bool flag)
{
    if (mpPlatform)
        mpPlatform->setViewSize(width, height, flag);
}

void Application::setFullscreen(bool fullscreen)
{
    if (mpPlatform)
        mpPlatform->setFullscreen(fullscreen);
}

bool Application::isFullscreen() { return mpPlatform && mpPlatform->isFullscreen(); }

void Application::getSafeArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    left = top = right = bottom = 0;
    if (mpPlatform)
        mpPlatform->getSafeArea(left, top, right, bottom);
}

bool Application::hasLayoutChanged() { return mpPlatform && mpPlatform->hasLayoutChanged(); }

void Application::setTitle(const char* title)
{
    if (mpPlatform)
        mpPlatform->setTitle(title);
}

void Application::setContentScale(float scale)
{
    if (mpPlatform)
        mpPlatform->setContentScale(scale);
}

void Application::setAllowedOrientations(int32_t orientations)
{
    if (mpPlatform)
        mpPlatform->setAllowedOrientations(orientations);
}

// This and releaseGraphicsContext only read mpPlatform, which this class does not change after
// construction. The bridge must outlive such calls, so the frame thread has to stop making them
// before destroyApplication deletes it.
void Application::grabGraphicsContext()
{
    if (mpPlatform)
        mpPlatform->grabGraphicsContext();
}

void Application::releaseGraphicsContext()
{
    if (mpPlatform)
        mpPlatform->releaseGraphicsContext();
}

uint32_t Application::getDisplays(DisplayInfo* records, uint32_t maxCount)
{
    // With 0 returned for lack of a bridge, the records are left as they were.
    return mpPlatform ? mpPlatform->getDisplays(records, maxCount) : 0;
}

// 0 is also the answer without a bridge, so it does not prove that a display was found.
int32_t Application::getCurrentDisplay() { return mpPlatform ? mpPlatform->getCurrentDisplay() : 0; }

void Application::selectDisplay(int32_t index)
{
    if (mpPlatform)
        mpPlatform->selectDisplay(index);
}

} // namespace Kiv::GameEntry
