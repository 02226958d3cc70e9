/*
 * Passes size changes and layout passes from the window to the root controller and its view. The
 * controller is held by plain pointer and not owned; without one, only the window's own size and
 * flags change.
 */
#include "KivGameEntry/Platforms/Linux/Window.h"

#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/MetalView.h"

namespace Kiv::GameEntry {

// The live check compares pointers only, so a controller that is gone is never dereferenced. The
// last condition leaves alone a controller that has since been attached to another window.
Window::~Window()
{
    // The controller may have gone first (the delegate releases it before
    // the window): only a live one is told.
    if (mpRootController && AppController::live() == mpRootController && mpRootController->viewWindow() == this)
        mpRootController->setViewWindow(nullptr);
}

void Window::addRootView()
{
    if (!mpRootController)
        return;
    // Attached before view() loads the view, so that loading code already finds its window.
    mpRootController->setViewWindow(this);
    if (MetalView* view = mpRootController->view())
        view->setBounds(mBounds);
}

void Window::makeKeyAndVisible()
{
    mbKey = true;
    mbVisible = true;
    layout();
}

void Window::setBounds(ViewSize bounds)
{
    mBounds = bounds;
    if (mpRootController && mpRootController->getGameView())
        mpRootController->getGameView()->setBounds(bounds);
    // A hidden window just keeps the size; makeKeyAndVisible runs the layout later.
    if (mbVisible)
        layout();
}

void Window::layout()
{
    if (!mpRootController)
        return;
    // Counts only passes that had a controller to lay out.
    ++mLayouts;
    if (MetalView* view = mpRootController->getGameView())
        view->layoutSubviews();
    mpRootController->viewDidLayoutSubviews();
}

} // namespace Kiv::GameEntry
