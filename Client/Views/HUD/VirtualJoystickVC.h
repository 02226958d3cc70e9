#pragma once
// The node of an on-screen thumb stick: a touch area that draws a ring (the
// base), a knob and a cancel zone, tracks one touch at a time, starts
// dragging once the finger passed a threshold, keeps the knob within a
// radius of the base centre, and reports begin, per-frame moves, release and
// cancel to its handler and as five composite events sent to itself.
//
// Points are in the container's space: layout units, origin at the rest
// centre (the container's centre), x right, y down. Frame thread only.
#include "KivBase/Math/Vector.h"
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
class ImageNode;
class LayoutStacked;
class RotatedImageNode;
}

namespace Kiv::Solvane {

// The callbacks of the view; vectors by address, valid during the call.
class VirtualJoystickHandler {
public:
    virtual void onJoystickBegin() = 0;
    virtual void onJoystickMove(bool dragging, bool justStarted, const Kiv::Math::Vector2& centre,
                                const Kiv::Math::Vector2& knob, float maxRadius) = 0;
    virtual void onJoystickRelease(bool wasDragging, const Kiv::Math::Vector2& centre,
                                   const Kiv::Math::Vector2& knob, float maxRadius) = 0;
    virtual void onJoystickCancel() = 0;
    virtual ~VirtualJoystickHandler() = default;
};

// The ids of the view's events, each the event id of its name.
struct JoystickEvents {
    uint32_t mTriggered;
    uint32_t mHeld;
    uint32_t mBeginDragging;
    uint32_t mReleased;
    uint32_t mCancelled;
    static const JoystickEvents& get();
};

class VirtualJoystickVC : public Kiv::Composite::LayoutNode {
public:
    static constexpr uint32_t kDefaultRingSize = 200;
    static constexpr float kDefaultDragThreshold = 50.0f;
    static constexpr float kHoldReanchorSeconds = 0.33f;
    static constexpr uint32_t kKnobNumerator = 41; // knob = size x 0.41

    VirtualJoystickVC();
    ~VirtualJoystickVC() override;

    // Back to rest after every size change.
    void onSizeChanged(float width, float height) override;
    Kiv::Composite::LayoutSize sizeHint() const override;
    Kiv::Composite::LayoutSize minimumSizeHint() const override;
    Kiv::Composite::LayoutSize minimumSize() const override;
    Kiv::Composite::LayoutSize maximumSize() const override;

    void setHandler(VirtualJoystickHandler* handler) { mpHandler = handler; }
    VirtualJoystickHandler* getHandler() const { return mpHandler; }

    // Ring and container take the size; the knob 0.41 of it; a maximum
    // radius of 0 or less means the size.
    void setSize(uint32_t size, int32_t maxRadius);
    // The container takes containerSize, ring and knob follow ringSize; a
    // maximum radius of 0 or less means the container size.
    void setSizes(uint32_t containerSize, uint32_t ringSize, int32_t maxRadius);
    // The container's alignment code (low six bits) and the padding around
    // it; requests a layout.
    void setPlacement(uint32_t alignment, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);
    void setMinSizeOverride(Kiv::Composite::LayoutSize size);
    Kiv::Composite::ImageNode* getCancelZone() const { return mpCancelZone; }

    // Show starts the swipe or the circle demonstration; not show stops it.
    void showDemo(bool show, bool swipe);
    void stopDemo();
    bool isDemoRunning() const { return mbDemoRunning; }

    // A touch handed over by another node (an ability button): the screen
    // point is taken as it is. endTouch releases it.
    void beginTouch(const void* touch, Kiv::Math::Vector2 screenPoint);
    void endTouch();

    // Visibility and input acceptance follow; an owned touch stays owned.
    void setEnabled(bool enabled);
    bool isEnabled() const { return mbEnabled; }
    void setVisibleAtRest(bool on);
    void setVisualsEnabled(bool on);
    void setFollowFinger(bool on) { mbFollowFinger = on; }
    void setCentreOnTouchDown(bool on) { mbCentreOnTouchDown = on; }
    void setCentreOnDragStart(bool on) { mbCentreOnDragStart = on; }
    void setInstantDrag(bool on) { mbInstantDrag = on; }
    void setPassTouchesOn(bool on) { mbPassTouchesOn = on; }
    void setCancelZoneEnabled(bool on) { mbCancelZoneEnabled = on; }
    void setAnimatedBase(bool on) { mbAnimatedBase = on; }
    void setDragThreshold(float threshold) { mDragThreshold = threshold; }

    // Read-back of the state.
    bool isTouching() const { return mbTouching; }
    bool isDragging() const { return mbDragging; }
    const void* getOwnedTouch() const { return mpOwnedTouch; }
    Kiv::Math::Vector2 getCentre() const { return mCentre; }
    Kiv::Math::Vector2 getKnobPoint() const { return mKnobPoint; }
    Kiv::Math::Vector2 getTouchDownPoint() const { return mTouchDownPoint; }
    Kiv::Math::Vector2 getCurrentPoint() const { return mCurrentPoint; }
    uint32_t getRingSize() const { return mRingSize; }
    uint32_t getMaxRadius() const { return mMaxRadius; }
    float getDragThreshold() const { return mDragThreshold; }
    Kiv::Composite::LayoutNode* getContainer() const { return mpContainer; }
    Kiv::Composite::Node* getBaseHolder() const { return mpBaseHolder; }
    Kiv::Composite::Node* getScaleNode() const { return mpScaleNode; }
    Kiv::Composite::RotatedImageNode* getRing() const { return mpRing; }
    Kiv::Composite::ImageNode* getKnob() const { return mpKnob; }
    float getCircleAngle() const { return mCircleAngle; }
    float getCircleAmplitude() const { return mCircleAmplitude; }
    float getSwipePhase() const { return mSwipePhase; }

private:
    void onTouchBegan(Kiv::Composite::Event& event, uint64_t);
    void onTouchHeld(Kiv::Composite::Event& event, uint64_t);
    void onTouchEnded(Kiv::Composite::Event& event, uint64_t);
    void onFocusLost(Kiv::Composite::Event& event, uint64_t);
    static void onHideJoystick(void* subscriber);
    static void onSwipeFrame(void* target, void* argument);
    static void onCircleFrame(void* target, void* argument);

    // The event's point, truncated, in the container's space.
    Kiv::Math::Vector2 toContainer(float x, float y);
    void beginDragging();
    void updateDrag(bool justStarted);
    void clampCentreToScreen(float margin);
    void returnToRest();
    void updateVisibility();
    void moveBaseTo(Kiv::Math::Vector2 point);
    void startDemo();
    void send(uint32_t eventId);
    bool hitsCancelZone(float x, float y);
    void clearTouch();
    double now() const;

    VirtualJoystickHandler* mpHandler = nullptr;
    Kiv::Composite::ImageNode* mpCancelZone = nullptr;
    Kiv::Composite::LayoutNode* mpContainer = nullptr;
    Kiv::Composite::LayoutStacked* mpStack = nullptr;
    Kiv::Composite::Node* mpBaseHolder = nullptr;
    Kiv::Composite::Node* mpScaleNode = nullptr;
    Kiv::Composite::RotatedImageNode* mpRing = nullptr;
    Kiv::Composite::ImageNode* mpKnob = nullptr;

    const void* mpOwnedTouch = nullptr;
    Kiv::Math::Vector2 mCurrentPoint{0.0f, 0.0f};
    Kiv::Math::Vector2 mTouchDownPoint{0.0f, 0.0f};
    Kiv::Math::Vector2 mCentre{0.0f, 0.0f};
    Kiv::Math::Vector2 mKnobPoint{0.0f, 0.0f};
    Kiv::Composite::LayoutSize mMinSizeOverride{0, 0};
    double mTouchDownTime = 0.0;
    uint32_t mRingSize = kDefaultRingSize;
    uint32_t mMaxRadius = kDefaultRingSize;
    float mDragThreshold = kDefaultDragThreshold;
    float mCircleAngle = 0.0f;
    float mCircleAmplitude = 0.0f;
    float mSwipePhase = 0.0f;

    bool mbEnabled = false;
    bool mbTouching = false;
    bool mbDragging = false;
    bool mbFollowFinger = false;
    bool mbCentreOnTouchDown = false;
    bool mbCentreOnDragStart = false;
    bool mbInstantDrag = false;
    bool mbVisibleAtRest = false;
    bool mbAnimatedBase = true;
    bool mbPassTouchesOn = false;
    bool mbCancelZoneEnabled = false;
    bool mbDemoRunning = false;
    bool mbVisualsEnabled = true;
    bool mbMinSizeOverride = false;
};

} // namespace Kiv::Solvane
