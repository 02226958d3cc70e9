#pragma once
// The platform bridge: the one object through which engine and game code
// reach the platform. Its first group of operations forwards platform events
// to the process's application object (found at call time, so events that
// arrive while there is none are dropped); its second group is what the
// application asks of the platform. Each platform derives its own bridge.
// Main thread only, except the graphics-context pair.
#include "KivBase/Strings/String.h"
#include "KivGameEntry/Application/ApplicationMessage.h"

#include <cstdint>

namespace Kiv::GameEntry {

class Application;

constexpr uint32_t kDisplayNameSize = 128;

struct DisplayInfo {
    char mName[kDisplayNameSize];
    uint32_t mWidth;
    uint32_t mHeight;
};

class ApplicationPlatform {
public:
    ApplicationPlatform();
    // Every bridge defines its own.
    virtual ~ApplicationPlatform() = 0;
    ApplicationPlatform(const ApplicationPlatform&) = delete;
    ApplicationPlatform& operator=(const ApplicationPlatform&) = delete;

    // Forwarded to the application object.
    virtual void init(const char* launchUrl);
    virtual void shutdown();
    virtual void onMessage(ApplicationMessage code, const void* payload);
    virtual void tick();
    virtual void step();
    virtual void onResize(float width, float height);
    virtual void suspend();
    virtual void resume();
    virtual void suspendHard();
    virtual void resumeFromHard();

    // The display-link tick.
    virtual void startTick(int32_t rate) = 0;
    virtual void stopTick() = 0;
    virtual bool isTickEnabled() = 0;
    // Nothing here.
    virtual void setIdleTimerEnabled(bool enabled);
    virtual void swapBuffers() = 0;
    virtual void exitMainLoop() = 0;
    // Sizes in pixels. The flag has no meaning on this system's platforms.
    virtual void getViewSize(uint32_t& width, uint32_t& height, bool flag) = 0;
    virtual void getScreenSize(uint32_t& width, uint32_t& height, bool flag) = 0;
    // Nothing here.
    virtual void setViewSize(uint32_t width, uint32_t height, bool flag);
    virtual void setFullscreen(bool fullscreen);
    // False here.
    virtual bool isFullscreen();
    // Insets in pixels; all 0 here.
    virtual void getSafeArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
    // False here. A bridge that tracks layouts answers true once per change.
    virtual bool hasLayoutChanged();
    // Nothing here.
    virtual void setTitle(const char* title);
    virtual void setContentScale(float scale);
    // The window's style code (12 titled and resizable, 3 plain) and its
    // showing; nothing here.
    virtual void setWindowStyle(uint32_t style);
    virtual void showWindow();
    // 1 here.
    virtual float getFullContentScale();
    // Engine orientation bits: 1 portrait, 2 upside down, 4 landscape left,
    // 8 landscape right. Nothing here.
    virtual void setAllowedOrientations(int32_t orientations);
    virtual void grabGraphicsContext() = 0;
    virtual void releaseGraphicsContext() = 0;
    // The folder of the executable (the first launch argument up to and
    // including its last '/'), or the empty text when it has none.
    virtual Kiv::Base::String getAppDataPath();
    // 0 for a maximum of 0; otherwise one record, "Default Display" at the
    // screen size, and 1.
    virtual uint32_t getDisplays(DisplayInfo* records, uint32_t maxCount);
    // 0 here.
    virtual int32_t getCurrentDisplay();
    // Nothing here.
    virtual void selectDisplay(int32_t index);

protected:
    // The process-wide application slot (AppLifecycle.h).
    Application** mppApplication;
};

} // namespace Kiv::GameEntry
