/*
 * Passes platform events on to the process's application object and gives the bridge's optional
 * operations neutral defaults. Every forwarder reads the shared slot anew, makes one call on the
 * object it finds and does nothing when the slot is null. Nothing is queued, so an event that
 * comes too early is not replayed later. The derived bridge supplies the screen size for the
 * display record.
 */
#include "KivGameEntry/Application/ApplicationPlatform.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivGameEntry/Application/Application.h"
#include "KivGameEntry/Application/ApplicationSlots.h"

#include <cstring>

namespace Kiv::GameEntry {

// Keeps the address of the slot, not the pointer in it, so a bridge built before the application
// still finds it later, and a cleared slot takes effect at the next call.
ApplicationPlatform::ApplicationPlatform() : mppApplication(&applicationSlot()) {}

// Pure virtual in the class, yet a body is required because every derived destructor calls it.
ApplicationPlatform::~ApplicationPlatform() = default;

void ApplicationPlatform::init(const char* launchUrl)
{
    if (Application* application = *mppApplication)
        application->init(launchUrl);
}

void ApplicationPlatform::shutdown()
{
    if (Application* application = *mppApplication)
        application->shutdown();
}

void ApplicationPlatform::onMessage(ApplicationMessage code, const void* payload)
{
    if (Application* application = *mppApplication)
        application->onMessage(code, payload);
}

void ApplicationPlatform::tick()
{
    if (Application* application = *mppApplication)
        application->tick();
}

void ApplicationPlatform::step()
{
    if (Application* application = *mppApplication)
        application->step();
}

void ApplicationPlatform::onResize(float width, float height)
{
    if (Application* application = *mppApplication)
        application->onResize(width, height);
}

void ApplicationPlatform::suspend()
{
    if (Application* application = *mppApplication)
        application->suspend();
}

void ApplicationPlatform::resume()
{
    if (Application* application = *mppApplication)
        application->resume();
}

void ApplicationPlatform::suspendHard()
{
    if (Application* application = *mppApplication)
        application->suspendHard();
}

void ApplicationPlatform::resumeFromHard()
{
    if (Application* application = *mppApplication)
        application->resumeFromHard();
}

void ApplicationPlatform::setIdleTimerEnabled(bool) {}
void ApplicationPlatform::setViewSize(uint32_t, uint32_t, bool) {}
// Keeps no state: isFullscreen still answers false after setFullscreen(true) unless a bridge
// overrides them.
void ApplicationPlatform::setFullscreen(bool) {}
bool ApplicationPlatform::isFullscreen() { return false; }

void ApplicationPlatform::getSafeArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    left = top = right = bottom = 0;
}

bool ApplicationPlatform::hasLayoutChanged() { return false; }
void ApplicationPlatform::setTitle(const char*) {}
void ApplicationPlatform::setContentScale(float) {}
void ApplicationPlatform::setWindowStyle(uint32_t) {}
void ApplicationPlatform::showWindow() {}
float ApplicationPlatform::getFullContentScale() { return 1.0f; }
void ApplicationPlatform::setAllowedOrientations(int32_t) {}

Kiv::Base::String ApplicationPlatform::getAppDataPath()
{
    const char* program = Kiv::Base::gDeviceInfo.getArgument(0);
    if (!program)
        return Kiv::Base::String();
    const char* slash = std::strrchr(program, '/');
    if (!slash)
        return Kiv::Base::String();
    // The + 1 keeps the slash: in "/a/b/Game" the last one is at offset 4, so 5 characters are
    // taken and the result is "/a/b/"; a bare "Game" has already returned the empty text.
    return Kiv::Base::String(program, static_cast<size_t>(slash - program) + 1);
}

uint32_t ApplicationPlatform::getDisplays(DisplayInfo* records, uint32_t maxCount)
{
    if (maxCount == 0 || !records)
        return 0;
    DisplayInfo& display = records[0];
    Kiv::Base::strCopy(display.mName, sizeof(display.mName), "Default Display");
    uint32_t width = 0;
    uint32_t height = 0;
    // Dispatches to the derived bridge; the zeroes above are what the record reports if it leaves
    // them unwritten.
    getScreenSize(width, height, false);
    display.mWidth = width;
    display.mHeight = height;
    return 1;
}

int32_t ApplicationPlatform::getCurrentDisplay() { return 0; }
void ApplicationPlatform::selectDisplay(int32_t) {}

} // namespace Kiv::GameEntry
