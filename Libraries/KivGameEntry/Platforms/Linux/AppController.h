#pragma once
// The window's root view controller: owns the game view and the display
// link whose tick drives every frame, keeps the view's size, safe area and
// allowed orientations for the engine and reacts to memory warnings. The
// engine reaches it only through the platform bridge. Main thread only.
#include "KivGameEntry/Platforms/Linux/GameView.h"

#include <cstdint>

namespace Kiv::Platform {
struct UIPressesEvent;
}

namespace Kiv::GameEntry {

class ApplicationPlatform;
class DisplayLink;
class MetalView;
class Window;

// Engine orientation bits.
enum : int32_t {
    kOrientPortrait = 1,
    kOrientPortraitUpsideDown = 2,
    kOrientLandscapeLeft = 4,
    kOrientLandscapeRight = 8,
};

// UIKit's interface-orientation mask bits.
enum : uint32_t {
    kMaskPortrait = 2,
    kMaskPortraitUpsideDown = 4,
    kMaskLandscapeRight = 8,
    kMaskLandscapeLeft = 16,
};

class AppController {
public:
    // Records itself as the live controller, allows both landscapes and lays
    // out once (without a view yet: zero size and insets).
    AppController();
    // Stops the tick, frees the view, forgets the live controller.
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // The live controller, or null.
    static AppController* live();

    // Makes the game view over the main screen's bounds.
    void loadView();
    // The view, loaded on first use.
    MetalView* view();
    MetalView* getGameView() { return mpView; }
    // The window the view was put in (Window::addRootView), or null; the
    // window stands for its window scene, which the system review prompt is
    // shown in.
    Window* viewWindow() const { return mpWindow; }
    const void* windowScene() const { return mpWindow; }
    void setViewWindow(Window* window) { mpWindow = window; }
    // Stores the view's size and safe area (pixels) and marks the layout changed.
    void viewDidLayoutSubviews();

    void setApplicationPlatformImp(ApplicationPlatform* platform) { mpAppImp = platform; }
    ApplicationPlatform* applicationPlatformImp() const { return mpAppImp; }

    // Creates the display link when there is none, then sets its rate.
    void startTick(int32_t rate);
    void stopTick();
    bool isTickEnabled() const { return mbIsAnimating; }
    DisplayLink* displayLink() const { return mpDisplayLink; }
    // The display link's target: the bridge's tick.
    void onTick();

    void setContentScale(float scale);
    float getFullContentScale() const;
    void setAllowedOrientations(int32_t orientations) { mAppOrient = orientations; }
    int32_t allowedOrientations() const { return mAppOrient; }

    ViewSize getSize() const { return {double(mViewWidth), double(mViewHeight)}; }
    // Presents through the view.
    void swapBuffers();
    // Leaving the main loop ends the application: on this host the run ends
    // with exit code 0 at the host's next loop turn (HeadlessHost::requestExit).
    void exitMainLoop();
    void grabGraphicsContext() {}

    // Counts the warning; logs the 1st, 301st, 601st, ...; rewrites the
    // memory report every time.
    void didReceiveMemoryWarning();
    uint32_t memoryWarningCount() const { return mMemoryWarnings; }

    // Interface orientations 1 to 4 against the allowed bits; others NO.
    bool shouldAutorotateToInterfaceOrientation(int32_t orientation) const;
    bool shouldAutorotate() const { return true; }
    bool prefersStatusBarHidden() const { return true; }
    bool canBecomeFirstResponder() const { return true; }
    uint32_t supportedInterfaceOrientations() const;
    uint32_t preferredScreenEdgesDeferringSystemGestures() const { return 15; }

    // Hardware key presses: handed to the input system's key-press callback
    // when it has installed one, otherwise dropped.
    void pressesBegan(const Kiv::Platform::UIPressesEvent& event);
    void pressesEnded(const Kiv::Platform::UIPressesEvent& event);

    int32_t viewWidth() const { return mViewWidth; }
    void setViewWidth(int32_t width) { mViewWidth = width; }
    int32_t viewHeight() const { return mViewHeight; }
    void setViewHeight(int32_t height) { mViewHeight = height; }
    bool viewLayoutChanged() const { return mbViewLayoutChanged; }
    void setViewLayoutChanged(bool changed) { mbViewLayoutChanged = changed; }
    int32_t safeAreaLeft() const { return mSafeAreaLeft; }
    void setSafeAreaLeft(int32_t inset) { mSafeAreaLeft = inset; }
    int32_t safeAreaTop() const { return mSafeAreaTop; }
    void setSafeAreaTop(int32_t inset) { mSafeAreaTop = inset; }
    int32_t safeAreaRight() const { return mSafeAreaRight; }
    void setSafeAreaRight(int32_t inset) { mSafeAreaRight = inset; }
    int32_t safeAreaBottom() const { return mSafeAreaBottom; }
    void setSafeAreaBottom(int32_t inset) { mSafeAreaBottom = inset; }

private:
    static void displayLinkFired(void* controller);

    MetalView* mpView = nullptr;
    Window* mpWindow = nullptr;
    DisplayLink* mpDisplayLink = nullptr;
    bool mbIsAnimating = false;
    ApplicationPlatform* mpAppImp = nullptr;
    int32_t mAppOrient = 0;
    int32_t mViewWidth = 0;
    int32_t mViewHeight = 0;
    bool mbViewLayoutChanged = false;
    int32_t mSafeAreaLeft = 0;
    int32_t mSafeAreaTop = 0;
    int32_t mSafeAreaRight = 0;
    int32_t mSafeAreaBottom = 0;
    uint32_t mMemoryWarnings = 0;
};

} // namespace Kiv::GameEntry
