#include "KivUI/Controls/ScrollView.h"

#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/ListenerBinding.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Kiv::UI {

namespace C = Kiv::Composite;
using Kiv::Math::Vector2;

namespace {

constexpr float kMinMove = 1.1920929e-7f; // 2^-23

float& axisOf(Vector2& v, uint32_t axis) { return axis == 0 ? v.x : v.y; }
float axisOf(const Vector2& v, uint32_t axis) { return axis == 0 ? v.x : v.y; }

float finiteOr0(float value) { return std::isfinite(value) ? value : 0.0f; }

Vector2 rounded(const C::PointerEvent& event) { return {std::round(event.mX), std::round(event.mY)}; }

bool isDescendant(const C::Node* node, const C::Node* ancestor)
{
    for (const C::Node* n = node ? node->mpParent : nullptr; n; n = n->mpParent) {
        if (n == ancestor)
            return true;
    }
    return false;
}

} // namespace

ScrollView::ScrollView()
{
    setScrollPolicies(ScrollPolicy::SCROLL_ALWAYS_OFF, ScrollPolicy::SCROLL_ALWAYS_ON);
    bindListener<&Kiv::UI::EVENT_MOUSE, &ScrollView::onPress>(*this, Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &ScrollView::onPress>(*this, Kiv::UI::EVENT_TOUCH_TRIGGERED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &ScrollView::onHold>(*this, Kiv::UI::EVENT_MOUSE_LEFT_DOWN, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &ScrollView::onHold>(*this, Kiv::UI::EVENT_TOUCH_DOWN, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &ScrollView::onRelease>(*this, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &ScrollView::onRelease>(*this, Kiv::UI::EVENT_TOUCH_RELEASED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &ScrollView::onWheel>(*this, Kiv::UI::EVENT_MOUSE_WHEEL, this);
    bindListener<&Kiv::UI::EVENT_HOVER, &ScrollView::onHover>(*this, Kiv::UI::EVENT_HOVER, this);
    bindListener<&Kiv::UI::EVENT_HOVER, &ScrollView::onHoverChanged>(*this, Kiv::UI::EVENT_HOVER_CHANGED, this);
    bindListener<&Kiv::UI::EVENT_FOCUS, &ScrollView::onFocusKill>(*this, Kiv::UI::EVENT_FOCUS_KILL, this);
}

ScrollView::~ScrollView()
{
    mpTrackedChild = nullptr;
    mContent.stopAllActions();
}

C::Node* ScrollView::hitTest(Vector2 point, bool clipToScreen)
{
    onFocusChanged(nullptr);
    if (!isShown() || !hasFlag(C::kNodeHittable))
        return nullptr;
    Vector2 topLeft, bottomRight;
    getPixelRect(topLeft, bottomRight);
    const int16_t* clip = mWorld.mClip;
    const auto clampTo = [](float value, int16_t low, int16_t high) {
        return std::min(std::max(value, float(low)), float(high));
    };
    topLeft = {clampTo(topLeft.x, clip[0], clip[2]), clampTo(topLeft.y, clip[1], clip[3])};
    bottomRight = {clampTo(bottomRight.x, clip[0], clip[2]), clampTo(bottomRight.y, clip[1], clip[3])};
    if (!(topLeft.x <= point.x && point.x <= bottomRight.x && topLeft.y <= point.y && point.y <= bottomRight.y))
        return nullptr;
    C::Node* found = nullptr;
    for (C::Node* child = mpFirstChild; child; child = child->mpNextSibling) {
        if (!child->isShown())
            continue;
        if (C::Node* hit = child->hitTest(point, clipToScreen))
            found = hit;
    }
    setTrackedChild(found);
    return this;
}

void ScrollView::onFocusChanged(C::Node* node)
{
    if (mpTrackedChild && (!node || node == mpTrackedChild))
        mpTrackedChild = nullptr;
}

void ScrollView::setTrackedChild(C::Node* child)
{
    if (child == this)
        child = nullptr;
    if (child != mpTrackedChild)
        mbChildCaptured = false;
    mpTrackedChild = child;
}

void ScrollView::forward(C::Event& event)
{
    C::Node* child = mpTrackedChild;
    if (!child || event.mpTarget == child)
        return;
    if (event.isType(C::PointerEvent::sClassId)) {
        std::unique_ptr<C::Event> copy(event.clone());
        static_cast<C::PointerEvent&>(*copy).mpSource = this;
        copy->mHandled = 0;
        child->sendEvent(*copy, false);
    } else if (event.isType(C::FocusEvent::sClassId)) {
        std::unique_ptr<C::Event> copy(event.clone());
        static_cast<C::FocusEvent&>(*copy).mpSource = this;
        copy->mHandled = 0;
        child->sendEvent(*copy, false);
    }
}

void ScrollView::cancelTrackedChild()
{
    C::Node* child = mpTrackedChild;
    if (!child)
        return;
    onFocusChanged(nullptr);
    const bool captured = mbChildCaptured;
    mbChildCaptured = false;
    // A child that took the press's capture hears the kill when it loses it
    // (from us now, or from its own release of it before); any other hears
    // it directly. Either way it hears one.
    if (C::getPointerOfNode(child) == this) {
        C::releasePointerCapture(this);
    } else if (!captured) {
        C::FocusEvent kill(Kiv::UI::EVENT_FOCUS_KILL, nullptr, this);
        child->sendEvent(kill, false);
    }
}

void ScrollView::sendScrollReleased()
{
    C::Event released(Kiv::UI::EVENT_SCROLL_RELEASED, this);
    sendEvent(released, true);
}

void ScrollView::onPress(C::Event& event)
{
    const auto& pointer = static_cast<const C::PointerEvent&>(event);
    if (mpCapturedPointer || !pointer.mpSource)
        return;
    C::setPointerCapture(pointer.mpSource, this);
    mpCapturedPointer = pointer.mpSource;
    mPressPosition = rounded(pointer);
    if (isCoasting()) {
        // A touch on moving content only stops it.
        stop();
        mState |= kStatePointerDown;
        mDragDelta = {0.0f, 0.0f};
        mLastPointer = mPressPosition;
        setTrackedChild(mContent.hitTest(mPressPosition, true));
        return;
    }
    setTrackedChild(mContent.hitTest(mPressPosition, true));
    forward(event);
    mbChildCaptured = mpTrackedChild && C::getPointerOfNode(mpTrackedChild) == this;
}

void ScrollView::onHold(C::Event& event)
{
    forward(event);
    const auto& pointer = static_cast<const C::PointerEvent&>(event);
    if (!mpCapturedPointer || pointer.mpSource != mpCapturedPointer)
        return;
    const Vector2 position = rounded(pointer);
    const float dx = scrollsHorizontally() ? position.x - mPressPosition.x : 0.0f;
    const float dy = scrollsVertically() ? position.y - mPressPosition.y : 0.0f;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance > mSettings.mTrackingThreshold && !isDragging()) {
        C::setPointerCapture(pointer.mpSource, this);
        mDragDelta = {0.0f, 0.0f};
        mLastPointer = position;
        mState |= kStateDragging;
        cancelTrackedChild();
        return;
    }
    mDragDelta = {position.x - mLastPointer.x, position.y - mLastPointer.y};
    mLastPointer = position;
}

void ScrollView::onRelease(C::Event& event)
{
    forward(event);
    const auto& pointer = static_cast<const C::PointerEvent&>(event);
    if (!mpCapturedPointer || pointer.mpSource != mpCapturedPointer)
        return;
    mDragDelta = {0.0f, 0.0f};
    mLastPointer = rounded(pointer);
    mState &= uint8_t(~(kStateDragging | kStatePointerDown));
    // The child goes before the capture, so the kill the capture's release
    // sends finds no child to pass on to.
    cancelTrackedChild();
    const void* captured = mpCapturedPointer;
    mpCapturedPointer = nullptr;
    C::releasePointerCapture(captured);
    sendScrollReleased();
}

void ScrollView::onFocusKill(C::Event& event)
{
    forward(event);
    const auto& focus = static_cast<const C::FocusEvent&>(event);
    if (!mpCapturedPointer || focus.mpSource != mpCapturedPointer)
        return;
    mState &= uint8_t(~(kStateDragging | kStatePointerDown));
    mpCapturedPointer = nullptr;
    cancelTrackedChild();
    sendScrollReleased();
}

void ScrollView::onWheel(C::Event& event)
{
    forward(event);
    const auto& pointer = static_cast<const C::PointerEvent&>(event);
    // A wheel that reports no number turns nothing.
    const float wx = finiteOr0(pointer.mX2), wy = finiteOr0(pointer.mY2);
    const bool h = scrollsHorizontally(), v = scrollsVertically();
    // With only the horizontal axis on, a vertical turn counts for it.
    const bool sideways = h && !v && std::fabs(wy) >= 0.001f;
    if (!((h && std::fabs(wx) >= 0.001f) || (v && std::fabs(wy) >= 0.001f) || sideways))
        return;
    stop();
    const float rate = mSettings.mScrollRate;
    const float dy = v ? wy * rate : 0.0f;
    float dx = h ? wx * rate : 0.0f;
    if (h && !v && dx == 0.0f)
        dx = wy * rate;
    const Vector2 from = mContent.mPosition;
    moveContent({from.x + dx, from.y + dy}, false);
    if (dx != 0.0f || dy != 0.0f) {
        C::ScrollEvent scroll(Kiv::UI::EVENT_SCROLL, dx, dy, isDragging());
        sendEvent(scroll, true);
    }
    const Vector2 at = mContent.mPosition;
    moveContent({at.x - overshoot(0), at.y - overshoot(1)}, false);
}

void ScrollView::onHover(C::Event& event)
{
    if (mpTrackedChild && event.mpTarget == this)
        C::setHoverNode(mpTrackedChild, event.mValue);
}

void ScrollView::onHoverChanged(C::Event& event)
{
    if (mpTrackedChild && event.mpTarget == this)
        C::setHoverNode(mpTrackedChild, event.mValue);
}

void ScrollView::moveContent(Vector2 position, bool)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return;
    if (mContent.mPosition.x != position.x || mContent.mPosition.y != position.y)
        mContent.setPosition(position);
}

float ScrollView::overshoot(uint32_t axis) const
{
    if (!mpParent)
        return 0.0f;
    const float p = axisOf(mContent.mPosition, axis);
    const float c = axisOf(mContent.getSize(), axis);
    const float v = axisOf(mViewport.getSize(), axis);
    // Without a length on either side there is nothing to be past.
    if (!(c > 0.0f) || !(v > 0.0f))
        return 0.0f;
    const float m1 = mConstrainedAreaMargins[axis];
    const float m2 = mConstrainedAreaMargins[axis + 2];
    float o = std::max(m1 + p, 0.0f);
    if (o == 0.0f)
        o = std::min(p + c - (v + m2), 0.0f);
    return std::isfinite(o) ? o : 0.0f;
}

bool ScrollView::isCoasting() const
{
    return !isDragging() && (mVelocity.x * mVelocity.x + mVelocity.y * mVelocity.y) > 0.0f;
}

void ScrollView::stop()
{
    mState &= uint8_t(~kStateDragging);
    mDragDelta = {0.0f, 0.0f};
    mLastPointer = {0.0f, 0.0f};
    mVelocity = {0.0f, 0.0f};
}

void ScrollView::setRubberBand(bool on)
{
    mState = on ? uint8_t(mState | kStateRubberBand) : uint8_t(mState & ~kStateRubberBand);
}

void ScrollView::setConstrainedAreaMargins(float left, float top, float right, float bottom)
{
    mConstrainedAreaMargins[0] = finiteOr0(left);
    mConstrainedAreaMargins[1] = finiteOr0(top);
    mConstrainedAreaMargins[2] = finiteOr0(right);
    mConstrainedAreaMargins[3] = finiteOr0(bottom);
}

void ScrollView::contentPosition(int32_t& x, int32_t& y) const
{
    x = int32_t(std::lround(finiteOr0(mContent.mPosition.x)));
    y = int32_t(std::lround(finiteOr0(mContent.mPosition.y)));
}

void ScrollView::scrollTo(C::Easing easing, Vector2 point, float duration)
{
    stop();
    const Vector2 current = mContent.mPosition;
    Vector2 target{scrollsHorizontally() ? point.x : current.x, scrollsVertically() ? point.y : current.y};
    if (!std::isfinite(target.x))
        target.x = current.x;
    if (!std::isfinite(target.y))
        target.y = current.y;
    mContent.stopAllActions();
    mContent.runActions({C::MoveToAction::create(easing, target.x, target.y, std::isfinite(duration) ? duration : 0.0f),
                         C::SendEventAction::create(Kiv::UI::EVENT_SCROLL_ENDED, 0, this)});
}

bool ScrollView::isChildVisible(C::Node* child, float fraction)
{
    if (!child || !isDescendant(child, &mContent))
        return false;
    Vector2 childMin, childMax, viewMin, viewMax;
    child->getPixelRect(childMin, childMax);
    mViewport.getPixelRect(viewMin, viewMax);
    const float area = (childMax.x - childMin.x) * (childMax.y - childMin.y);
    if (!(area > 0.0f))
        return false;
    const float w = std::min(childMax.x, viewMax.x) - std::max(childMin.x, viewMin.x);
    const float h = std::min(childMax.y, viewMax.y) - std::max(childMin.y, viewMin.y);
    if (w <= 0.0f || h <= 0.0f)
        return false;
    return w * h >= fraction * area;
}

void ScrollView::updateScrolling(float dt)
{
    const bool axisOn[2] = {scrollsHorizontally(), scrollsVertically()};
    if ((!axisOn[0] && !axisOn[1]) || mContent.hasActions())
        return;
    if (!std::isfinite(dt))
        dt = 0.0f;
    const bool rubber = hasRubberBand();
    bool bounced = false;
    if (isDragging()) {
        const Vector2 worldScale = getWorldTransform().mScale;
        for (uint32_t axis = 0; axis < 2; ++axis) {
            float scale = axisOf(worldScale, axis);
            if (!(scale > 0.0f))
                scale = 1.0f;
            float& v = axisOf(mVelocity, axis);
            v = dt > 0.0f ? axisOf(mDragDelta, axis) / (scale * dt) : 0.0f;
            const float o = overshoot(axis);
            if (rubber && ((o > 0.0f && v > 0.0f) || (o < 0.0f && v < 0.0f))) {
                const float keep = std::clamp(1.0f - std::fabs(o) / mSettings.mRubberBandBounce, 0.0f, 1.0f);
                v *= keep;
            }
        }
        mDragDelta = {0.0f, 0.0f};
    } else {
        const float factor = std::pow(std::clamp(1.0f - mSettings.mFriction, 0.0f, 1.0f), dt);
        for (uint32_t axis = 0; axis < 2; ++axis) {
            float& v = axisOf(mVelocity, axis);
            v *= factor;
            const float o = overshoot(axis);
            if (rubber && std::fabs(o) >= 1.0f) {
                const float magnitude = std::fabs(o);
                if (o > 0.0f)
                    v = v > 0.0f ? v - mSettings.mRubberBandBounceFriction * magnitude * dt
                                 : -(mSettings.mRubberBandBounceReturn * magnitude);
                else
                    v = v < 0.0f ? v + mSettings.mRubberBandBounceFriction * magnitude * dt
                                 : mSettings.mRubberBandBounceReturn * magnitude;
                bounced = true;
            } else if (o == 0.0f && std::fabs(v) < 10.0f) {
                v = 0.0f;
            }
        }
    }
    for (uint32_t axis = 0; axis < 2; ++axis) {
        float& v = axisOf(mVelocity, axis);
        if (!axisOn[axis] || !std::isfinite(v))
            v = 0.0f;
        v = std::clamp(v, -mSettings.mVelocityMax, mSettings.mVelocityMax);
    }
    const float step = std::min(std::max(dt, 0.0f), kMaxStep);
    const Vector2 from = mContent.mPosition;
    Vector2 to{from.x + mVelocity.x * step, from.y + mVelocity.y * step};
    if (!rubber && mpParent) {
        for (uint32_t axis = 0; axis < 2; ++axis) {
            if (!axisOn[axis])
                continue;
            const float c = axisOf(mContent.getSize(), axis);
            const float view = axisOf(mViewport.getSize(), axis);
            const float high = 0.0f - mConstrainedAreaMargins[axis];
            const float low = std::min(view + mConstrainedAreaMargins[axis + 2] - c, high);
            float& p = axisOf(to, axis);
            const float clamped = std::clamp(p, low, high);
            if (clamped != p) {
                p = clamped;
                axisOf(mVelocity, axis) = 0.0f;
            }
        }
    }
    moveContent(to, true);
    const Vector2 moved{mContent.mPosition.x - from.x, mContent.mPosition.y - from.y};
    if (std::fabs(moved.x) >= kMinMove || std::fabs(moved.y) >= kMinMove) {
        C::ScrollEvent scroll(Kiv::UI::EVENT_SCROLL, moved.x, moved.y, isDragging());
        sendEvent(scroll, true);
    }
    if (bounced) {
        for (uint32_t axis = 0; axis < 2; ++axis) {
            const float o = overshoot(axis);
            if (o != 0.0f && std::fabs(o) < 1.0f)
                axisOf(mVelocity, axis) = 0.0f;
        }
    }
    updateIndicators(mVelocity.x != 0.0f, mVelocity.y != 0.0f);
}

} // namespace Kiv::UI
