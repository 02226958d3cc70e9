/*
 * Keeps a view's size in points, its content scale and its pixel factor, and forwards touches with
 * the factor they need. A new content scale runs through layoutSubviews to setContentScaleFactor,
 * which ends in the geometryChanged hook. The last scale set on any view lives in one file-wide
 * value that outlasts the views.
 */
#include "KivGameEntry/Platforms/Linux/GameView.h"

#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/RootView.h"

namespace Kiv::GameEntry {

namespace {

float gLastContentScale = 1.0f;

} // namespace

GameView::GameView(ViewSize frame) : mBounds(frame) {}

GameView::~GameView() = default;

float GameView::lastContentScale() { return gLastContentScale; }

void GameView::resetLastContentScale() { gLastContentScale = 1.0f; }

void GameView::setContentScale(float scale)
{
    gLastContentScale = scale;
    mScale = scale;
    // The root view's subviews (the text field) read it there.
    Kiv::Platform::RootView::shared().setContentScale(scale);
    layoutSubviews();
}

void GameView::setContentScaleFactor(float factor)
{
    mContentScaleFactor = factor;
    geometryChanged();
}

void GameView::setBounds(ViewSize bounds)
{
    mBounds = bounds;
    geometryChanged();
}

float GameView::pointsToPixels() const
{
    // The device profile is read on each call. A native scale of 3 with a content scale of 0.5
    // gives 1.5 pixels per point.
    return float(Kiv::Platform::DeviceProfile::current().mNativeScale) * mScale;
}

void GameView::layoutSubviews()
{
    setContentScaleFactor(pointsToPixels());
    mbInitialized = false;
}

ViewInsets GameView::safeAreaInsets() const
{
    const Kiv::Platform::UIEdgeInsets& area = Kiv::Platform::DeviceProfile::current().mSafeArea;
    return {area.mLeft, area.mTop, area.mRight, area.mBottom};
}

void GameView::handleTouches(const Kiv::Input::PlatformTouch* touches, uint32_t count)
{
    // Worked out afresh, so a factor set directly through setContentScaleFactor does not change
    // how touches are scaled.
    float factor = pointsToPixels();
    Kiv::Input::TouchCallback callback = Kiv::Input::getTouchCallback();
    if (callback && touches && count > 0)
        callback(touches, count, factor);
}

} // namespace Kiv::GameEntry
