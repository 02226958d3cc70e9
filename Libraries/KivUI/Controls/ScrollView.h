#pragma once
// The touch- and mouse-driven scrolling container: the content of the
// scroll area is dragged (with momentum, friction and a rubber-band edge),
// turned by the wheel or moved by an animated scrollTo. A press goes first
// to the child under the pointer; only once the pointer has travelled past
// the tracking threshold does the view take the gesture over and cancel the
// child's press. The copies it hands the child name the view as their
// source, so the child's own pointer capture never takes the pointer from
// the view. A new view scrolls vertically only. Frame thread only.
#include "KivComposite/Events/Event.h"
#include "KivUI/Controls/ScrollArea.h"

#include <cstdint>

namespace Kiv::UI {

struct ScrollSettings {
    // Pointer travel, in points, before a press becomes a drag.
    float mTrackingThreshold = 15.0f;
    // Points per second, per axis.
    float mVelocityMax = 9000.0f;
    // Fraction of the velocity lost per second while coasting.
    float mFriction = 0.95f;
    // Overshoot at which a drag past the edge stops moving the content.
    float mRubberBandBounce = 150.0f;
    // Return speed per point of overshoot, per second.
    float mRubberBandBounceReturn = 10.0f;
    // Deceleration per point of overshoot while still moving outward.
    float mRubberBandBounceFriction = 315.0f;
    // Points per wheel unit.
    float mScrollRate = 80.0f;
};

class ScrollView : public ScrollArea {
public:
    static constexpr uint8_t kStateDragging = 1u << 0;
    static constexpr uint8_t kStatePointerDown = 1u << 1;
    static constexpr uint8_t kStateRubberBand = 1u << 2;
    // The longest step the motion takes in one update, in seconds.
    static constexpr float kMaxStep = 0.1f;

    ScrollView();
    ~ScrollView() override;

    // Answers the view itself for a point inside it and remembers the child
    // under the point; nothing outside.
    Kiv::Composite::Node* hitTest(Kiv::Math::Vector2 point, bool clipToScreen) override;
    // Forgets the tracked child when node is null or that child.
    virtual void onFocusChanged(Kiv::Composite::Node* node);
    void updateScrolling(float dt) override;
    void scrollTo(Kiv::Composite::Easing easing, Kiv::Math::Vector2 point, float duration) override;
    // The content's offset in whole points.
    void contentPosition(int32_t& x, int32_t& y) const;
    // Ends the motion: no drag, no pending movement, no velocity.
    void stop();
    bool isDragging() const { return (mState & kStateDragging) != 0; }
    bool isCoasting() const;
    bool isPointerDown() const { return (mState & kStatePointerDown) != 0; }
    void setConstrainedAreaMargins(float left, float top, float right, float bottom);
    void setScrollSettings(const ScrollSettings& settings) { mSettings = settings; }
    const ScrollSettings& scrollSettings() const { return mSettings; }
    void setRubberBand(bool on);
    bool hasRubberBand() const { return (mState & kStateRubberBand) != 0; }
    // True when the child lies in the content and at least that fraction of
    // its area is inside the viewport at the current offset.
    bool isChildVisible(Kiv::Composite::Node* child, float fraction);
    // The overshoot of the content on one axis (0 horizontal, 1 vertical):
    // positive past the start edge, negative past the end, 0 without a
    // parent or with a zero length.
    float overshoot(uint32_t axis) const;

    virtual void onPress(Kiv::Composite::Event& event);
    virtual void onHold(Kiv::Composite::Event& event);
    virtual void onRelease(Kiv::Composite::Event& event);
    virtual void onWheel(Kiv::Composite::Event& event);
    virtual void onHover(Kiv::Composite::Event& event);
    virtual void onHoverChanged(Kiv::Composite::Event& event);
    virtual void onFocusKill(Kiv::Composite::Event& event);

    const void* mpCapturedPointer = nullptr;
    Kiv::Composite::Node* mpTrackedChild = nullptr;
    Kiv::Math::Vector2 mPressPosition{0.0f, 0.0f};
    Kiv::Math::Vector2 mDragDelta{0.0f, 0.0f};
    Kiv::Math::Vector2 mLastPointer{0.0f, 0.0f};
    Kiv::Math::Vector2 mVelocity{0.0f, 0.0f};
    // Left, top, right, bottom.
    float mConstrainedAreaMargins[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ScrollSettings mSettings;
    uint8_t mState = kStateRubberBand;
    // The tracked child took the capture of the view's copies at the press.
    bool mbChildCaptured = false;

private:
    // A copy of a pointer or focus event for the tracked child, unless the
    // event was sent to that child already.
    void forward(Kiv::Composite::Event& event);
    void setTrackedChild(Kiv::Composite::Node* child);
    // Cancels the tracked child's press and forgets the child.
    void cancelTrackedChild();
    void sendScrollReleased();
    void moveContent(Kiv::Math::Vector2 position, bool announce);
};

} // namespace Kiv::UI
