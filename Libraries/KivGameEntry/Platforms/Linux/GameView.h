#pragma once
// The view that hands touches to the input system with the current content
// scale. Its size is in points; the content scale factor turns points into
// drawable pixels. Main thread only.
#include "KivGameEntry/Input/PlatformTouch.h"

#include <cstdint>

namespace Kiv::GameEntry {

struct ViewSize {
    double mWidth = 0.0;
    double mHeight = 0.0;
};

// Insets in points.
struct ViewInsets {
    double mLeft = 0.0;
    double mTop = 0.0;
    double mRight = 0.0;
    double mBottom = 0.0;
};

class GameView {
public:
    explicit GameView(ViewSize frame);
    virtual ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // The last content scale set on any game view (1 at first).
    static float lastContentScale();
    // Back to 1 (tests).
    static void resetLastContentScale();

    // Stores the engine's content scale here, process-wide and in the root
    // view, then lays out.
    void setContentScale(float scale);
    float contentScale() const { return mScale; }
    float getFullContentScale() const { return mContentScaleFactor; }
    float contentScaleFactor() const { return mContentScaleFactor; }
    void setContentScaleFactor(float factor);

    // Content scale factor = the screen's native scale x the content scale;
    // the current size counts as not yet reported.
    virtual void layoutSubviews();
    bool isInitialized() const { return mbInitialized; }

    ViewSize bounds() const { return mBounds; }
    void setBounds(ViewSize bounds);
    // The screen's safe area while the view fills it.
    ViewInsets safeAreaInsets() const;

    void setMultipleTouchEnabled(bool enabled) { mbMultipleTouch = enabled; }
    bool isMultipleTouchEnabled() const { return mbMultipleTouch; }
    void setOpaque(bool opaque) { mbOpaque = opaque; }
    bool isOpaque() const { return mbOpaque; }

    // Calls the input system's touch callback with the set and the factor
    // from points to pixels; drops the touches while none is installed.
    void handleTouches(const Kiv::Input::PlatformTouch* touches, uint32_t count);
    void touchesBegan(const Kiv::Input::PlatformTouch* touches, uint32_t count) { handleTouches(touches, count); }
    void touchesMoved(const Kiv::Input::PlatformTouch* touches, uint32_t count) { handleTouches(touches, count); }
    void touchesEnded(const Kiv::Input::PlatformTouch* touches, uint32_t count) { handleTouches(touches, count); }
    void touchesCancelled(const Kiv::Input::PlatformTouch* touches, uint32_t count)
    {
        handleTouches(touches, count);
    }

protected:
    // Bounds or content scale factor changed (a layer-backed view follows).
    virtual void geometryChanged() {}
    // The screen's native scale x the content scale.
    float pointsToPixels() const;

    float mScale = 1.0f;
    bool mbInitialized = false;

private:
    ViewSize mBounds;
    float mContentScaleFactor = 1.0f;
    bool mbMultipleTouch = false;
    bool mbOpaque = false;
};

} // namespace Kiv::GameEntry
