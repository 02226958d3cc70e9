#pragma once
// The one window of the headless host, sized to the main screen. It holds
// the root view controller and runs the layout passes UIKit would run: when
// it becomes visible and when the screen's size changes. Main thread only.
#include "KivGameEntry/Platforms/Linux/GameView.h"

namespace Kiv::GameEntry {

class AppController;

class Window {
public:
    explicit Window(ViewSize bounds) : mBounds(bounds) {}
    // The live root controller forgets the window.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void setRootViewController(AppController* controller) { mpRootController = controller; }
    AppController* rootViewController() const { return mpRootController; }
    // Puts the root controller's view (loading it) in the window at the
    // window's size.
    void addRootView();

    // Becomes the key window, shows itself and lays out.
    void makeKeyAndVisible();
    bool isKeyWindow() const { return mbKey; }
    bool isVisible() const { return mbVisible; }

    ViewSize bounds() const { return mBounds; }
    // A new screen size: the window and its root view take it and, while
    // visible, lay out again.
    void setBounds(ViewSize bounds);

    // The root view's layoutSubviews, then the controller's viewDidLayoutSubviews.
    void layout();
    uint32_t layoutCount() const { return mLayouts; }

private:
    ViewSize mBounds;
    AppController* mpRootController = nullptr;
    bool mbKey = false;
    bool mbVisible = false;
    uint32_t mLayouts = 0;
};

} // namespace Kiv::GameEntry
