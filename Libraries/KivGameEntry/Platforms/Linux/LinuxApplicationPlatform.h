#pragma once
// The headless host's platform bridge: forwards platform events to the
// application (tracing each) and answers the application's requests from
// the app controller it drives. Main thread only, except swapBuffers and
// the graphics-context pair, which the frame thread may call: a present
// from another thread is handed to the main thread. Each present first
// traces the frame's input (InputTrace.h).
#include "KivGameEntry/Application/ApplicationPlatform.h"

#include <cstdint>

namespace Kiv::GameEntry {

class AppController;

class LinuxApplicationPlatform : public ApplicationPlatform {
public:
    explicit LinuxApplicationPlatform(AppController* controller);
    ~LinuxApplicationPlatform() override;

    AppController* controller() const { return mpController; }
    // -1 until the first setIdleTimerEnabled, then 0 or 1.
    int32_t idleTimerState() const { return mIdleTimerState; }
    uint64_t tickCount() const { return mTicks; }

    // Traced, then forwarded.
    void tick() override;
    void onResize(float width, float height) override;

    void startTick(int32_t rate) override;
    void stopTick() override;
    bool isTickEnabled() override;
    void setIdleTimerEnabled(bool enabled) override;
    void swapBuffers() override;
    void exitMainLoop() override;
    void getViewSize(uint32_t& width, uint32_t& height, bool flag) override;
    void getScreenSize(uint32_t& width, uint32_t& height, bool flag) override;
    // The controller's insets, the bottom one at 70 %.
    void getSafeArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) override;
    // Reads the controller's layout flag and clears it.
    bool hasLayoutChanged() override;
    // The window calls are traced; the headless view keeps the device's
    // screen size whatever size or mode is asked for.
    void setViewSize(uint32_t width, uint32_t height, bool flag) override;
    void setFullscreen(bool fullscreen) override;
    void setTitle(const char* title) override;
    void setWindowStyle(uint32_t style) override;
    void showWindow() override;
    void setContentScale(float scale) override;
    float getFullContentScale() override;
    void setAllowedOrientations(int32_t orientations) override;
    void grabGraphicsContext() override;
    void releaseGraphicsContext() override;
    // This bundle's application-support folder, ending in "/"; made (with its
    // parents) on the first call of the process.
    Kiv::Base::String getAppDataPath() override;

private:
    AppController* mpController;
    int32_t mIdleTimerState;
    uint64_t mTicks = 0;
};

} // namespace Kiv::GameEntry
