/*
 * Draws an on-screen stick and follows one owned touch from touch-down through holding or dragging
 * to a release, a cancel or a loss of focus, telling the handler and sending UI events on the way.
 * Points are kept in the container's local units, with the rest position at (0, 0). Ending a touch
 * clears its state first and moves the images home afterwards, because returnToRest does nothing
 * while a touch or drag is marked. Demonstrations move the same images through frame callbacks
 * that read tweened members, and the start of a drag stops them.
 */
#include "Client/Views/HUD/VirtualJoystickVC.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Easing.h"
#include "KivBase/Time/Clock.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Actions/TweenActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Math::Easing;
using Kiv::Math::Vector2;

namespace {

constexpr const char* kAtlas = "build://HudImages.atlas";
constexpr const char* kHideJoystickEvent = "debugMenu_onHideJoystick";
constexpr const char* kSubscriberName = "VirtualJoystickVC";
constexpr uint16_t kNodeLayoutFlags = 0x1800;
constexpr float kTwoPi = 6.2831853f;
// Offsets with both components below this are not normalised, which avoids dividing by a zero
// length.
constexpr float kTinyLength = 1.1920929e-7f;
// Multiplied by the root scale in clampCentreToScreen, so the margin grows with the interface.
constexpr float kScreenEdge = 20.0f;

// Red is the lowest byte and alpha the highest: rgba(255, 0, 0, 255) is 0xFF0000FF.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
constexpr uint32_t kWhite = rgba(255, 255, 255, 255);
constexpr uint32_t kDemoBlue = rgba(149, 222, 255, 255);
constexpr uint32_t kPulseBlue = rgba(119, 178, 210, 255);

float length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
Vector2 minus(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }

C::Easing cubicOut() { return Easing::get(Easing::kCubicOut); }
C::Easing quadInOut() { return Easing::get(Easing::kQuadInOut); }

template <class T>
T* ownedChild(C::Node* parent)
{
    // The flag hands the node to its parent, so the pointers kept in members are for access and
    // are not deleted by this class.
    T* node = new T();
    node->setFlag(C::kNodeOwnedByParent, true);
    parent->addChild(node, true);
    return node;
}

// The tint pulse both demonstrations run on the knob and the ring.
C::Action* tintPulse(C::Tintable* tint)
{
    // One round lasts 0.1 + 0.3 + 0.1 + 0.3 + 1.7 = 2.5 seconds, as long as one round of either
    // demonstration (2 seconds of movement and 0.5 of pause), so tint and movement stay in step.
    C::SequenceAction* pulse = C::makeSequence(
        C::SequenceAction::create(),
        {C::ColorToAction::create(tint, kPulseBlue, nullptr, 0.1f), C::ColorToAction::create(tint, kWhite, nullptr, 0.3f),
         C::ColorToAction::create(tint, kPulseBlue, nullptr, 0.1f), C::ColorToAction::create(tint, kWhite, nullptr, 0.3f),
         C::DelayAction::create(1.7f)});
    if (pulse)
        pulse->repeatForever();
    return pulse;
}

C::Action* floatTween(float* variable, float start, float target, float seconds)
{
    C::FloatTweenAction* tween = C::FloatTweenAction::create(quadInOut(), seconds);
    if (tween)
        tween->setVariableFromTo(variable, start, target);
    return tween;
}

C::Action* floatTweenTo(float* variable, float target, float seconds)
{
    C::FloatTweenAction* tween = C::FloatTweenAction::create(quadInOut(), seconds);
    if (tween)
        tween->setVariableTo(variable, target);
    return tween;
}

void run(C::Node* node, C::Action* action)
{
    if (action)
        node->runAction(action);
}

} // namespace

const JoystickEvents& JoystickEvents::get()
{
    // The ids are worked out on the first call and reused afterwards.
    static const JoystickEvents events{
        C::eventIdFromName("UI::EVENT_VIRTUAL_JOYSTICK_TRIGGERED"),
        C::eventIdFromName("UI::EVENT_VIRTUAL_JOYSTICK_HELD"),
        C::eventIdFromName("UI::EVENT_VIRTUAL_JOYSTICK_BEGIN_DRAGGING"),
        C::eventIdFromName("UI::EVENT_VIRTUAL_JOYSTICK_RELEASED"),
        C::eventIdFromName("UI::EVENT_VIRTUAL_JOYSTICK_CANCELLED"),
    };
    return events;
}

VirtualJoystickVC::VirtualJoystickVC()
{
    setLayoutFlags(kNodeLayoutFlags);

    mpCancelZone = ownedChild<C::ImageNode>(this);
    mpCancelZone->setImage(kAtlas, "SolarNob");
    mpCancelZone->setSize(250.0f, 250.0f);
    mpCancelZone->setColor(rgba(255, 0, 0, 255));
    mpCancelZone->setAlpha(38);
    mpCancelZone->setFlag(C::kNodeVisible, false);
    mpCancelZone->setFlag(C::kNodeHittable, true);

    // Not made with ownedChild, because the stacked layout gets the first chance to take the
    // container in.
    mpContainer = new C::LayoutNode();
    mpContainer->setFlag(C::kNodeOwnedByParent, true);
    mpContainer->setMinSize({kDefaultRingSize, kDefaultRingSize});
    mpContainer->setMaxSize({kDefaultRingSize, kDefaultRingSize});
    mpContainer->setAnchor({0.5f, 0.5f});
    mpContainer->setFlag(C::kNodePositionByAnchor, true);
    mpContainer->setLayoutFlags(kNodeLayoutFlags);
    mpStack = C::LayoutStacked::create();
    if (mpStack) {
        mpStack->addNode(mpContainer, C::ALIGN_CENTER, 0, 0, 0, 0, false, false);
        setLayout(mpStack);
    }
    // Covers both a layout that could not be created and one that has not given the container a
    // parent, without adding it twice.
    if (!mpContainer->hasParent())
        addChild(mpContainer, true);

    mpBaseHolder = ownedChild<C::Node>(mpContainer);
    mpScaleNode = ownedChild<C::Node>(mpBaseHolder);
    mpRing = ownedChild<C::RotatedImageNode>(mpScaleNode);
    mpRing->setImage(kAtlas, "SolarRing");
    mpRing->setSize(float(kDefaultRingSize), float(kDefaultRingSize));
    mpRing->setAnchor({0.5f, 0.5f});
    mpRing->setLayoutFlags(kNodeLayoutFlags);
    mpKnob = ownedChild<C::ImageNode>(mpContainer);
    mpKnob->setImage(kAtlas, "SolarNob");
    // Integer arithmetic: multiplying before dividing by 100 keeps the percentage from being
    // truncated away.
    const float knob = float(kDefaultRingSize * kKnobNumerator / 100);
    mpKnob->setSize(knob, knob);
    mpKnob->setAnchor({0.5f, 0.5f});
    mpKnob->setLayoutFlags(kNodeLayoutFlags);

    mTouchDownTime = now();
    // The node starts hidden and untouchable; setEnabled(true) turns both flags on.
    setFlag(C::kNodeVisible, false);
    setFlag(C::kNodeHittable, false);

    addListener(Kiv::UI::EVENT_TOUCH_TRIGGERED, C::EventHandler::member<&VirtualJoystickVC::onTouchBegan>(this));
    addListener(Kiv::UI::EVENT_TOUCH_DOWN, C::EventHandler::member<&VirtualJoystickVC::onTouchHeld>(this));
    addListener(Kiv::UI::EVENT_TOUCH_RELEASED, C::EventHandler::member<&VirtualJoystickVC::onTouchEnded>(this));
    addListener(Kiv::UI::EVENT_FOCUS_KILL, C::EventHandler::member<&VirtualJoystickVC::onFocusLost>(this));
    Kiv::Base::gClientEventBus.subscribe(this, Kiv::Base::hashFnv1a(kHideJoystickEvent),
                                         &VirtualJoystickVC::onHideJoystick, 0, kSubscriberName, kHideJoystickEvent);
    updateVisibility();
}

VirtualJoystickVC::~VirtualJoystickVC()
{
    // The event bus and the scheduler hold this object's address, so both have to drop it before
    // the object goes.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    C::Scheduler::cancel(C::Callable::fromFunction(&onSwipeFrame, this));
    C::Scheduler::cancel(C::Callable::fromFunction(&onCircleFrame, this));
    // The focus the node gives up as it goes reaches no handler of a class
    // that is already gone.
    mpHandler = nullptr;
    clearListeners();
}

double VirtualJoystickVC::now() const
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return Kiv::Base::ticksToSeconds(ticks);
}

// A resize during a touch leaves the stick where it is, since returnToRest then returns at once.
void VirtualJoystickVC::onSizeChanged(float, float) { returnToRest(); }

C::LayoutSize VirtualJoystickVC::sizeHint() const { return minimumSize(); }

C::LayoutSize VirtualJoystickVC::minimumSizeHint() const { return minimumSize(); }

C::LayoutSize VirtualJoystickVC::minimumSize() const
{
    // An override wins over the container's minimum, which setSizes keeps equal to the container
    // size.
    if (mbMinSizeOverride)
        return mMinSizeOverride;
    return mpContainer->minimumSize();
}

C::LayoutSize VirtualJoystickVC::maximumSize() const { return C::kLayoutMaxSize; }

void VirtualJoystickVC::setSize(uint32_t size, int32_t maxRadius) { setSizes(size, size, maxRadius); }

void VirtualJoystickVC::setSizes(uint32_t containerSize, uint32_t ringSize, int32_t maxRadius)
{
    mRingSize = ringSize;
    // A radius of 0 or less falls back to the container size, so setSizes(200, 150, 0) lets the
    // knob travel 200 units.
    mMaxRadius = maxRadius > 0 ? uint32_t(maxRadius) : containerSize;
    mpContainer->setMinSize({containerSize, containerSize});
    mpContainer->setMaxSize({containerSize, containerSize});
    mpContainer->setSize(float(containerSize), float(containerSize));
    mpRing->setSize(float(ringSize), float(ringSize));
    // Rounded down to whole units: a ring of 150 gives 61.5 and so a knob of 61.
    const float knob = std::floor(float(ringSize) * 0.41f);
    mpKnob->setSize(knob, knob);
    invalidateLayout(false);
}

void VirtualJoystickVC::setPlacement(uint32_t alignment, uint32_t left, uint32_t top, uint32_t right,
                                     uint32_t bottom)
{
    // The low six bits are replaced and the item's other bits kept: 0x45 with an alignment of 0x0A
    // becomes 0x4A. The container has no item when no layout took it in.
    if (C::LayoutNodeItem* item = mpContainer->mOwnerItem.mpItem)
        item->setAlignment((item->getAlignment() & ~0x3Fu) | (alignment & 0x3Fu));
    if (mpStack)
        mpStack->setPadding(left, top, right, bottom);
    invalidateLayout(false);
}

void VirtualJoystickVC::setMinSizeOverride(C::LayoutSize size)
{
    mMinSizeOverride = size;
    mbMinSizeOverride = true;
}

void VirtualJoystickVC::setEnabled(bool enabled)
{
    mbEnabled = enabled;
    // These flags belong to the node as a whole; updateVisibility decides separately which of its
    // parts show.
    setFlag(C::kNodeVisible, enabled);
    setFlag(C::kNodeHittable, enabled);
    returnToRest();
    updateVisibility();
}

void VirtualJoystickVC::setVisibleAtRest(bool on)
{
    mbVisibleAtRest = on;
    updateVisibility();
}

void VirtualJoystickVC::setVisualsEnabled(bool on)
{
    mbVisualsEnabled = on;
    updateVisibility();
}

Vector2 VirtualJoystickVC::toContainer(float x, float y)
{
    // Screen positions are cut to whole numbers before the conversion, so 10.9 counts as 10.
    return mpContainer->worldToLocal({std::trunc(x), std::trunc(y)});
}

void VirtualJoystickVC::send(uint32_t eventId)
{
    C::Event event(eventId, nullptr);
    sendEvent(event, true);
}

void VirtualJoystickVC::clearTouch()
{
    // mCentre and mKnobPoint are left alone on purpose of order: onTouchEnded still passes them to
    // the handler after this call.
    mpOwnedTouch = nullptr;
    mbTouching = false;
    mbDragging = false;
}

bool VirtualJoystickVC::hitsCancelZone(float x, float y)
{
    return mpCancelZone->hitTest({std::trunc(x), std::trunc(y)}, false) == mpCancelZone;
}

void VirtualJoystickVC::onTouchBegan(C::Event& event, uint64_t)
{
    if (!mbEnabled)
        return;
    // The first touch is owned until it is cleared; a second finger changes nothing here.
    if (event.isType(C::PointerEvent::sClassId) && !mpOwnedTouch) {
        auto& pointer = static_cast<C::PointerEvent&>(event);
        mpOwnedTouch = pointer.mpSource;
        C::setPointerCapture(mpOwnedTouch, this);
        mbTouching = true;
        updateVisibility();
        if (mpHandler)
            mpHandler->onJoystickBegin();
        send(JoystickEvents::get().mTriggered);
        const Vector2 p = toContainer(pointer.mX, pointer.mY);
        const float distance = length(p);
        // The centre is put on the line through the finger so that the finger is one full radius
        // away from it. For a finger at (30, 40) and a radius of 100 the distance is 50, pull is 2
        // and c is (-30, -40), exactly 100 from the finger. beginDragging takes c as the centre
        // when a centring option is on, and otherwise uses (0, 0).
        if (mbInstantDrag && distance > mDragThreshold) {
            const float pull = float(mMaxRadius) / distance;
            const Vector2 c{p.x - p.x * pull, p.y - p.y * pull};
            mTouchDownPoint = c;
            mCurrentPoint = c;
            beginDragging();
        } else {
            mTouchDownPoint = p;
        }
        mTouchDownTime = now();
    }
    if (mbPassTouchesOn)
        event.clearHandled();
}

void VirtualJoystickVC::onTouchHeld(C::Event& event, uint64_t)
{
    if (!mbEnabled || !event.isType(C::PointerEvent::sClassId))
        return;
    auto& pointer = static_cast<C::PointerEvent&>(event);
    // Movements of other fingers are ignored, so they cannot steer the stick.
    if (!mpOwnedTouch || pointer.mpSource != mpOwnedTouch)
        return;
    mCurrentPoint = toContainer(pointer.mX, pointer.mY);
    if (mbDragging) {
        // The drag is already under way, also after an instant start, so justStarted is false.
        updateDrag(false);
    } else if (length(minus(mCurrentPoint, mTouchDownPoint)) > mDragThreshold) {
        beginDragging();
        updateDrag(true);
    } else {
        const double time = now();
        // After a long enough hold the reference point moves to the finger, so slow drift does not
        // add up to a drag. With a threshold of 10, a drift of 6 is forgotten and the next drag
        // needs more than 10 from the new point.
        if (time - mTouchDownTime > double(kHoldReanchorSeconds)) {
            mTouchDownPoint = mCurrentPoint;
            mCentre = mCurrentPoint;
            mTouchDownTime = time;
        }
        if (mpHandler) {
            // A resting finger is reported on each held event with zero points and no dragging,
            // which gives a zero direction and magnitude.
            const Vector2 zero{0.0f, 0.0f};
            mpHandler->onJoystickMove(false, false, zero, zero, float(mMaxRadius));
        }
        send(JoystickEvents::get().mHeld);
        // Reached only while the touch is not a drag; the events of a drag stay handled.
        if (mbPassTouchesOn)
            event.clearHandled();
    }
    // The zone turns opaque while the finger is over it, showing that letting go there cancels.
    if (mbCancelZoneEnabled)
        mpCancelZone->setAlpha(hitsCancelZone(pointer.mX, pointer.mY) ? 255 : 153);
}

void VirtualJoystickVC::onTouchEnded(C::Event& event, uint64_t)
{
    if (!mbEnabled || !event.isType(C::PointerEvent::sClassId))
        return;
    auto& pointer = static_cast<C::PointerEvent&>(event);
    if (!mpOwnedTouch || pointer.mpSource != mpOwnedTouch) {
        if (mbPassTouchesOn)
            event.clearHandled();
        return;
    }
    // Read before clearTouch, which resets the flag.
    const bool wasDragging = mbDragging;
    clearTouch();
    // The place of release decides: inside the enabled zone even a full drag ends as a cancel, and
    // the handler gets no release.
    if (mbCancelZoneEnabled && hitsCancelZone(pointer.mX, pointer.mY)) {
        if (mpHandler)
            mpHandler->onJoystickCancel();
        send(JoystickEvents::get().mCancelled);
    } else {
        if (mpHandler)
            mpHandler->onJoystickRelease(wasDragging, mCentre, mKnobPoint, float(mMaxRadius));
        send(JoystickEvents::get().mReleased);
    }
    // The touch is already cleared, so a focus event handled during this call does not report a
    // cancel to the handler.
    C::killFocus(this);
    // A tap may be passed on to others, while the release of a drag stays handled.
    if (!wasDragging && mbPassTouchesOn)
        event.clearHandled();
    returnToRest();
    updateVisibility();
}

void VirtualJoystickVC::onFocusLost(C::Event& event, uint64_t)
{
    if (!event.isType(C::FocusEvent::sClassId))
        return;
    auto& focus = static_cast<C::FocusEvent&>(event);
    // An event that names this node, as its focus node or as its data, leaves the touch running.
    if (focus.mpNode == this || event.getData() == this)
        return;
    // The handler hears of a cancel only when a touch was in progress.
    if (mbTouching) {
        if (mpHandler)
            mpHandler->onJoystickCancel();
        send(JoystickEvents::get().mCancelled);
    }
    clearTouch();
    returnToRest();
    updateVisibility();
    send(JoystickEvents::get().mCancelled);
}

void VirtualJoystickVC::beginDragging()
{
    // A demonstration moves the same knob, so it has to end before the drag takes over.
    stopDemo();
    mbDragging = true;
    if (mbCentreOnDragStart || mbCentreOnTouchDown) {
        // Drag start wins when both options are on. For a touch at (10, 0) whose drag begins at
        // (25, 0), it centres on 25 and the offset starts at 0; centring on touch-down uses 10 and
        // starts with an offset of 15.
        mCentre = mbCentreOnDragStart ? mCurrentPoint : mTouchDownPoint;
        mpScaleNode->stopAllActions();
        // The base swells to 1.3 and settles at 1.2, where it stays until returnToRest scales it
        // back to 1.
        run(mpScaleNode, C::makeSequence(C::SequenceAction::create(),
                                         {C::ScaleToAction::create(cubicOut(), 1.3f, 1.3f, 0.1f),
                                          C::ScaleToAction::create(cubicOut(), 1.2f, 1.2f, 0.1f)}));
    } else {
        mCentre = {0.0f, 0.0f};
    }
    if (mpOwnedTouch)
        C::setPointerCapture(mpOwnedTouch, this);
    updateVisibility();
    send(JoystickEvents::get().mBeginDragging);
}

void VirtualJoystickVC::updateDrag(bool justStarted)
{
    const float radius = float(mMaxRadius);
    mKnobPoint = mCurrentPoint;
    const Vector2 d = minus(mCurrentPoint, mCentre);
    const float dLength = length(d);
    Vector2 direction = d;
    if (std::fabs(d.x) >= kTinyLength || std::fabs(d.y) >= kTinyLength)
        direction = {d.x / dLength, d.y / dLength};
    // With a radius of 100 and the finger at (150, 0), following moves the centre from (0, 0) to
    // (50, 0) and the knob stays under the finger. Without following, the centre stays and the
    // knob is held at (100, 0). An excess of up to one unit does not move the centre.
    if (mbFollowFinger) {
        if (dLength - radius > 1.0f)
            mCentre = {mCurrentPoint.x - direction.x * radius, mCurrentPoint.y - direction.y * radius};
        if (hasParent())
            clampCentreToScreen(radius);
    }
    // Measured anew, because following and the screen clamp may both have moved the centre.
    if (length(minus(mKnobPoint, mCentre)) > radius)
        mKnobPoint = {mCentre.x + direction.x * radius, mCentre.y + direction.y * radius};
    moveBaseTo(mCentre);
    mpKnob->setPosition(mKnobPoint);
    mpRing->setRotation(std::atan2(mKnobPoint.y, mKnobPoint.x));
    if (mpHandler)
        mpHandler->onJoystickMove(true, justStarted, mCentre, mKnobPoint, radius);
}

void VirtualJoystickVC::clampCentreToScreen(float margin)
{
    // The limits are those of the screen and of this node's rectangle, so the centre is clamped in
    // world units and converted back at the end.
    const Vector2 w = mpContainer->localToWorld(mCentre);
    const Vector2 s = mpContainer->getWorldTransform().mScale;
    const Vector2 r = C::getRootScale();
    const Vector2 screen = C::getScreenSize();
    const C::WorldTransform& own = getWorldTransform();
    const Vector2 vmin = own.mTopLeft;
    const Vector2 vmax{vmin.x + mWidth * own.mScale.x, vmin.y + mHeight * own.mScale.y};
    const auto clampAxis = [margin](float value, float scale, float rootScale, float size, float low, float high) {
        const float lo1 = scale * margin + rootScale * kScreenEdge;
        const float hi1 = size - lo1;
        const float lo2 = low + scale * margin;
        const float hi2 = high - scale * margin;
        // With scales of 1, a margin of 100 and both screen and node spanning 0 to 1000, the
        // screen allows 120 to 880 and the node 100 to 900, so a value of 50 becomes 120. The
        // node's limits are applied after the screen's and the low one last: in a node only 150
        // wide the result is 100.
        return std::max(lo2, std::min(std::max(lo1, std::min(value, hi1)), hi2));
    };
    const Vector2 clamped{clampAxis(w.x, s.x, r.x, screen.x, vmin.x, vmax.x),
                          clampAxis(w.y, s.y, r.y, screen.y, vmin.y, vmax.y)};
    mCentre = mpContainer->worldToLocal(clamped);
}

void VirtualJoystickVC::moveBaseTo(Vector2 point)
{
    if (mbAnimatedBase) {
        // An earlier move is stopped first, so that two moves do not pull at the base together.
        mpBaseHolder->stopAllActions();
        C::MoveToAction* move = C::MoveToAction::create(cubicOut(), point.x, point.y, 0.2f);
        if (move) {
            mpBaseHolder->runAction(move);
            return;
        }
    }
    // Also reached when the animation could not be created, so the base arrives either way.
    mpBaseHolder->setPosition(point);
}

void VirtualJoystickVC::returnToRest()
{
    // Keeps a resize or the end of a demonstration from pulling the stick from under a finger.
    // Code that ends a touch has to call clearTouch first.
    if (mbTouching || mbDragging)
        return;
    mpScaleNode->stopAllActions();
    run(mpScaleNode, C::ScaleToAction::create(cubicOut(), 1.0f, 1.0f, 0.2f));
    moveBaseTo({0.0f, 0.0f});
    mpKnob->setPosition({0.0f, 0.0f});
    mpRing->setRotation(0.0f);
}

void VirtualJoystickVC::updateVisibility()
{
    const bool active = mbDragging || mbDemoRunning;
    // The base needs the visuals enabled even in a demonstration, while the knob shows in one
    // regardless. With visibility at rest off, a touch that is not yet a drag shows neither.
    mpBaseHolder->setFlag(C::kNodeVisible, mbVisualsEnabled && (mbVisibleAtRest || active));
    mpKnob->setFlag(C::kNodeVisible, (mbVisualsEnabled && (mbVisibleAtRest || mbDragging)) || mbDemoRunning);
    mpRing->setAlpha(active ? 140 : 102);
    mpKnob->setAlpha(active ? 216 : 102);
    if (mbCancelZoneEnabled)
        mpCancelZone->setFlag(C::kNodeVisible, mbDragging);
}

void VirtualJoystickVC::beginTouch(const void* touch, Vector2 screenPoint)
{
    // Takes over a touch that began elsewhere. Unlike onTouchBegan it replaces a touch already
    // owned and sends no UI event, and centring on touch-down moves the images here at once
    // instead of at the start of the drag.
    C::setPointerCapture(touch, this);
    mpOwnedTouch = touch;
    mbTouching = true;
    mTouchDownPoint = mpContainer->worldToLocal(screenPoint);
    updateVisibility();
    if (mbCentreOnTouchDown) {
        mCentre = mTouchDownPoint;
        moveBaseTo(mCentre);
        mpKnob->setPosition(mCentre);
    }
    if (mpHandler)
        mpHandler->onJoystickBegin();
}

void VirtualJoystickVC::endTouch()
{
    // Reported before clearTouch, since mbDragging is passed along. The cancel zone is not
    // consulted and no UI event is sent.
    if (mbTouching && mpHandler)
        mpHandler->onJoystickRelease(mbDragging, mCentre, mKnobPoint, float(mMaxRadius));
    clearTouch();
    C::killFocus(this);
    returnToRest();
    updateVisibility();
}

void VirtualJoystickVC::showDemo(bool show, bool swipe)
{
    if (!show) {
        stopDemo();
        return;
    }
    // A real drag takes precedence, and the request is dropped rather than kept for later.
    if (mbDragging)
        return;
    startDemo();
    if (swipe) {
        mSwipePhase = 0.0f;
        C::Scheduler::schedule(C::Callable::fromFunction(&onSwipeFrame, this), nullptr, true, 0.0f);
        // The tween changes only mSwipePhase; onSwipeFrame turns it into a knob position. The loop
        // runs on this node, where stopDemo's stopAllActions ends it.
        C::SequenceAction* loop = C::makeSequence(
            C::SequenceAction::create(), {floatTween(&mSwipePhase, 0.0f, 1.0f, 2.0f), C::DelayAction::create(0.5f)});
        if (loop)
            loop->repeatForever();
        run(this, loop);
    } else {
        mCircleAngle = 0.0f;
        mCircleAmplitude = 0.0f;
        C::Scheduler::schedule(C::Callable::fromFunction(&onCircleFrame, this), nullptr, true, 0.0f);
        // The angle covers 1.4 turns in 2 seconds while the amplitude rises for one second and
        // falls for another, so the knob spirals out and back in. Both sequences last 2.5 seconds
        // and therefore repeat together.
        C::SequenceAction* angle =
            C::makeSequence(C::SequenceAction::create(),
                            {floatTween(&mCircleAngle, 0.0f, kTwoPi * 1.4f, 2.0f), C::DelayAction::create(0.5f)});
        C::SequenceAction* amplitude = C::makeSequence(
            C::SequenceAction::create(), {floatTweenTo(&mCircleAmplitude, 1.0f, 1.0f),
                                          floatTweenTo(&mCircleAmplitude, 0.0f, 1.0f), C::DelayAction::create(0.5f)});
        C::SpawnAction* both = C::makeSpawn(C::SpawnAction::create(), {angle, amplitude});
        C::SequenceAction* loop = C::makeSequence(C::SequenceAction::create(), {both});
        if (loop)
            loop->repeatForever();
        run(this, loop);
    }
}

void VirtualJoystickVC::startDemo()
{
    // A demonstration already running is replaced, not stacked.
    stopDemo();
    // Set before updateVisibility, which shows the knob and raises the opacity because of it.
    mbDemoRunning = true;
    returnToRest();
    updateVisibility();
    mpRing->setColor(kDemoBlue);
    run(mpKnob, tintPulse(mpKnob));
    run(mpRing, tintPulse(mpRing));
}

void VirtualJoystickVC::stopDemo()
{
    // Harmless when no demonstration runs, as at the start of an ordinary drag. Cancelling takes
    // the same function and target that were scheduled.
    C::Scheduler::cancel(C::Callable::fromFunction(&onSwipeFrame, this));
    C::Scheduler::cancel(C::Callable::fromFunction(&onCircleFrame, this));
    mpKnob->stopAllActions();
    mpRing->stopAllActions();
    // The demonstration's own tweens run on the view: they go with it.
    stopAllActions();
    // A pulse stopped halfway leaves its tint behind, so both colours are put back.
    mpKnob->setColor(kWhite);
    mpRing->setColor(kWhite);
    mbDemoRunning = false;
    returnToRest();
    updateVisibility();
}

void VirtualJoystickVC::onSwipeFrame(void* target, void*)
{
    auto* self = static_cast<VirtualJoystickVC*>(target);
    const Vector2 rest = self->mpRing->mPosition;
    // The phase runs from 0 to 1 through one and a half swings, starting and ending in the middle,
    // where the pause then holds the knob. With a ring size of 200 the first peak is 100 to the
    // side, at a phase of 1/6.
    const float x = std::sin(self->mSwipePhase * 1.5f * kTwoPi) * 0.5f * float(self->mRingSize);
    self->mpKnob->setPosition({rest.x + x, rest.y});
}

void VirtualJoystickVC::onCircleFrame(void* target, void*)
{
    auto* self = static_cast<VirtualJoystickVC*>(target);
    const Vector2 rest = self->mpRing->mPosition;
    // Starts at 135 degrees and turns backwards as the angle grows. At full amplitude a ring size
    // of 200 puts the knob 150 from the ring's position; at amplitude 0 it lies on it.
    const float theta = kTwoPi * 0.375f - self->mCircleAngle;
    const float amplitude = self->mCircleAmplitude * 0.75f * float(self->mRingSize);
    self->mpKnob->setPosition({rest.x + amplitude * std::sin(theta), rest.y + amplitude * std::cos(theta)});
}

// The event carries no state into this class; the flags are just worked out again from the current
// options.
void VirtualJoystickVC::onHideJoystick(void* subscriber) { static_cast<VirtualJoystickVC*>(subscriber)->updateVisibility(); }

} // namespace Kiv::Solvane
