#pragma once
// The base of the process's one application object. The game derives its
// application from it and overrides the lifecycle operations; the base's do
// nothing. The helpers reach the platform through the bridge that was the
// process-wide bridge when the object was made (AppLifecycle.h), so the
// bridge must exist first. Main thread only, except the graphics-context
// pair, which the game also calls on its frame thread.
#include "KivGameEntry/Application/ApplicationMessage.h"

#include <cstdint>

namespace Kiv::GameEntry {

class ApplicationPlatform;
struct DisplayInfo;

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The whole start-up; the launch URL may be null.
    virtual void init(const char* launchUrl);
    virtual void shutdown();
    virtual void suspend();
    virtual void resume();
    virtual void suspendHard();
    virtual void resumeFromHard();
    // The payload lives only during the call.
    virtual void onMessage(ApplicationMessage code, const void* payload);
    virtual void tick();
    virtual void step();
    virtual void onResize(float width, float height);

    ApplicationPlatform* getPlatform() const { return mpPlatform; }
    // The rate last set through setTickRate; 0 at first.
    int32_t getTickRate() const { return mTickRate; }

    // Stores the rate; when it differs and the tick runs, stops the tick and
    // starts it again at the new rate.
    void setTickRate(int32_t rate);
    // Starts the tick at the stored rate.
    void startTick();
    void stopTick();
    // Keeps the screen on (the idle timer disabled).
    void keepScreenAwake();
    void swapBuffers();
    void exitMainLoop();
    void getViewSize(uint32_t& width, uint32_t& height, bool flag);
    void getScreenSize(uint32_t& width, uint32_t& height, bool flag);
    void setViewSize(uint32_t width, uint32_t height, bool flag);
    void setFullscreen(bool fullscreen);
    bool isFullscreen();
    void getSafeArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
    bool hasLayoutChanged();
    void setTitle(const char* title);
    void setContentScale(float scale);
    void setAllowedOrientations(int32_t orientations);
    void grabGraphicsContext();
    void releaseGraphicsContext();
    uint32_t getDisplays(DisplayInfo* records, uint32_t maxCount);
    int32_t getCurrentDisplay();
    void selectDisplay(int32_t index);

private:
    int32_t mTickRate = 0;
    ApplicationPlatform* mpPlatform;
};

} // namespace Kiv::GameEntry
