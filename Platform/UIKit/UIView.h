#pragma once
// A plain view and the layers it holds: a frame, a hidden flag, sublayers
// and a superview, and the layout constraints activated between views. The
// system's compositor draws the layers; nothing here renders. Main thread
// only.
#include "Platform/UIKit/UIGeometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Platform {

class RootView;

class CALayer {
public:
    virtual ~CALayer() = default;

    CGRect frame() const { return mFrame; }
    void setFrame(const CGRect& frame) { mFrame = frame; }
    // Bytes r, g, b, a.
    void setBackgroundColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    const uint8_t* backgroundColor() const { return mBackground; }

private:
    CGRect mFrame;
    uint8_t mBackground[4] = {0, 0, 0, 0};
};

enum class NSLayoutAttribute : int32_t {
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
};

// One activated constraint: item.attribute = toItem.attribute * multiplier
// + constant. The items are views or the root view, not owned.
struct NSLayoutConstraint {
    const void* mpItem = nullptr;
    NSLayoutAttribute mAttribute = NSLayoutAttribute::Left;
    const void* mpToItem = nullptr;
    NSLayoutAttribute mToAttribute = NSLayoutAttribute::Left;
    double mMultiplier = 1.0;
    double mConstant = 0.0;
};

class UIView {
public:
    explicit UIView(const CGRect& frame) : mFrame(frame) {}
    // Leaves its superview.
    ~UIView();
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    CGRect frame() const { return mFrame; }
    void setFrame(const CGRect& frame) { mFrame = frame; }
    bool isHidden() const { return mbHidden; }
    void setHidden(bool hidden) { mbHidden = hidden; }
    bool translatesAutoresizingMaskIntoConstraints() const { return mbAutoresizing; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool value) { mbAutoresizing = value; }

    // The layer is shared with whoever made it; adding it twice keeps one.
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return mSublayers; }

    RootView* superview() const { return mpSuperview; }
    // Leaves the root view with the constraints that name this view.
    void removeFromSuperview();

private:
    friend class RootView;

    CGRect mFrame;
    bool mbHidden = false;
    bool mbAutoresizing = true;
    std::vector<std::shared_ptr<CALayer>> mSublayers;
    RootView* mpSuperview = nullptr;
};

} // namespace Kiv::Platform
