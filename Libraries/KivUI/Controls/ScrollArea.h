#pragma once
// The scrolling base of the library: a layout node that clips a moving
// content node inside a viewport, sizes the content to what it holds,
// decides per axis whether scrolling is on (by two scroll policies), shows
// two fading scroll indicators and lets a controller stick move the
// content. The gestures and the motion belong to the class built on it
// (ScrollView), which provides updateScrolling and scrollTo.
//
// Tree: the area holds the viewport; the viewport the content and then the
// two indicators; the content holds the content layout node (markup's
// layout) and the wrapper node (parent of the item wrappers). Frame thread
// only.
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Node/ViewNode.h"

#include <cstdint>

namespace Kiv::UI {

namespace ScrollPolicy {
enum Policy : uint8_t {
    SCROLL_AS_NEEDED = 0,
    SCROLL_ALWAYS_OFF = 1,
    SCROLL_ALWAYS_ON = 2,
};
} // namespace ScrollPolicy

// The three-piece bar that shows the visible part of the content along one
// axis. The library gives the pieces no pictures; an owner that wants the
// bar seen sets them.
class ScrollIndicator : public Kiv::Composite::Node {
public:
    static constexpr uint8_t kFadingOut = 1u << 0;
    static constexpr uint8_t kShown = 1u << 1;
    static constexpr float kShownAlpha = 0.4f;
    static constexpr float kShowSeconds = 0.15f;
    static constexpr float kHideSeconds = 0.75f;
    static constexpr uint8_t kHoldAlpha = 101;

    explicit ScrollIndicator(bool vertical);
    ~ScrollIndicator() override;

    // Stretches the middle so that the caps and the middle span length.
    void setLength(float length);
    // Shows (fade-in to 0.4 over 0.15 s) or hides (held at 101/255 for
    // delay seconds, then faded out over 0.75 s).
    void fade(bool show, float delay);
    bool isVertical() const { return mOrientation == 1; }
    // The widest piece times the indicator's scale.
    float width() const;
    float height() const;

    Kiv::Composite::ImageNode mStartCap;
    Kiv::Composite::ImageNode mMiddle;
    Kiv::Composite::ImageNode mEndCap;
    uint32_t mOrientation;
    uint8_t mFadeState = 0;
};

class VerticalScrollIndicator : public ScrollIndicator {
public:
    VerticalScrollIndicator() : ScrollIndicator(true) {}
};

class HorizontalScrollIndicator : public ScrollIndicator {
public:
    HorizontalScrollIndicator() : ScrollIndicator(false) {}
};

// The layout node an area wraps an item in: it keeps the item's size
// policies and, while its clamp flag is set, keeps its world rectangle
// inside the viewport. Released with its parent.
class ScrollItemWrapper : public Kiv::Composite::LayoutNode {
public:
    ScrollItemWrapper();
    void updateWorldTransform(const Kiv::Composite::WorldTransform& parent) override;
    // The stack layout the item sits in, made on first use; null when the
    // layout pool is exhausted.
    Kiv::Composite::LayoutStacked* stack();

    Kiv::Composite::Node* mpViewport = nullptr;
    Kiv::Composite::LayoutStacked* mpStack = nullptr;
    uint8_t mClamp = 1;
};

class ScrollArea : public Kiv::Composite::LayoutNode {
public:
    static constexpr uint8_t kScrollHorizontal = 1u << 0;
    static constexpr uint8_t kScrollVertical = 1u << 1;
    static constexpr uint8_t kLayoutFlagsExplicit = 1u << 2;
    static constexpr float kIndicatorMargin = 10.0f;
    static constexpr float kIndicatorHideDelay = 0.5f;

    // Cancels the stick callback; the inner nodes go with the area.
    ~ScrollArea() override;

    void setScrollPolicies(uint8_t horizontal, uint8_t vertical);
    uint8_t horizontalPolicy() const { return mScrollPolicies & 3u; }
    uint8_t verticalPolicy() const { return (mScrollPolicies >> 2) & 3u; }
    bool scrollsHorizontally() const { return (mScrollFlags & kScrollHorizontal) != 0; }
    bool scrollsVertically() const { return (mScrollFlags & kScrollVertical) != 0; }
    void setContentLayout(Kiv::Composite::Layout* layout);
    Kiv::Composite::Layout* contentLayout() const { return mContentLayoutNode.mpLayout; }
    bool hasContentLayout() const { return contentLayout() != nullptr; }
    Kiv::Math::Vector2 contentSize() const { return mContent.getSize(); }
    // Wraps the control in a new wrapper under the wrapper node; null when
    // the layout pool is exhausted.
    ScrollItemWrapper* wrapItem(Kiv::Composite::LayoutNode* control);
    // Fades the indicators in or out and moves them to the content offset.
    void updateIndicators(bool showHorizontal, bool showVertical);
    void setJoystickStick(uint32_t stick) { mJoystickStick = stick; }
    void setJoystickScrolling(bool on) { mJoystickScrolling = on ? 1 : 0; }

    // The motion step of the class built on the area, run every update.
    virtual void updateScrolling(float dt) = 0;
    // Moves the content to the point over the duration (0: at once).
    virtual void scrollTo(Kiv::Composite::Easing easing, Kiv::Math::Vector2 point, float duration) = 0;

    void onUpdate(float dt) override;
    // Schedules the stick callback when the area was made before the
    // composite scheduler existed.
    void onAttached() override;
    void arrangeChildren() override;
    void onSizeChanged(float width, float height) override;
    Kiv::Composite::LayoutSize sizeHint() const override;
    Kiv::Composite::LayoutSize minimumSizeHint() const override;
    void setLayoutFlags(uint16_t flags) override;
    uint16_t getLayoutFlags() const override;

    Kiv::Composite::ViewNode mViewport;
    Kiv::Composite::LayoutNode mContent;
    Kiv::Composite::LayoutNode mContentLayoutNode;
    Kiv::Composite::LayoutNode mWrapperNode;
    VerticalScrollIndicator mVerticalIndicator;
    HorizontalScrollIndicator mHorizontalIndicator;
    uint8_t mScrollPolicies = 0;
    uint8_t mScrollFlags = 0;
    uint32_t mJoystickStick = 1;
    float mJoystickSpeed = 1000.0f;
    uint8_t mJoystickScrolling = 1;

protected:
    ScrollArea();

private:
    static void onStickFrame(void* target, void* elapsed);
    void scrollByStick(float dt);
    void layOutIndicators();
};

} // namespace Kiv::UI
