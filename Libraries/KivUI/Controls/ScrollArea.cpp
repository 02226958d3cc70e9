#include "KivUI/Controls/ScrollArea.h"

#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/GamepadQueries.h"

#include <algorithm>
#include <cmath>

namespace Kiv::UI {

namespace C = Kiv::Composite;
using Kiv::Math::Vector2;

namespace {

void placeIfMoved(C::Node& node, Vector2 position)
{
    if (node.mPosition.x != position.x || node.mPosition.y != position.y)
        node.setPosition(position);
}

} // namespace

// Indicator.

ScrollIndicator::ScrollIndicator(bool vertical) : mOrientation(vertical ? 1u : 0u)
{
    addChild(&mStartCap, true);
    addChild(&mMiddle, true);
    addChild(&mEndCap, true);
    const Vector2 anchor = vertical ? Vector2{0.5f, 0.0f} : Vector2{0.0f, 0.5f};
    mStartCap.setAnchor(anchor);
    mMiddle.setAnchor(anchor);
    mEndCap.setAnchor(anchor);
    setAlpha(0);
}

ScrollIndicator::~ScrollIndicator()
{
    mEndCap.removeFromParent(false);
    mMiddle.removeFromParent(false);
    mStartCap.removeFromParent(false);
}

float ScrollIndicator::width() const
{
    const float w = std::max({mStartCap.getSize().x, mMiddle.getSize().x, mEndCap.getSize().x});
    return w * mScale.x;
}

float ScrollIndicator::height() const
{
    const float h = std::max({mStartCap.getSize().y, mMiddle.getSize().y, mEndCap.getSize().y});
    return h * mScale.y;
}

void ScrollIndicator::setLength(float length)
{
    if (!(length == length))
        length = 0.0f;
    const Vector2 cap = mStartCap.getSize();
    const Vector2 middle = mMiddle.getSize();
    if (isVertical()) {
        const float along = std::max(length - 2.0f * cap.y, 0.0f);
        mMiddle.setSize(middle.x, along);
        placeIfMoved(mStartCap, {0.0f, 0.0f});
        placeIfMoved(mMiddle, {0.0f, cap.y});
        placeIfMoved(mEndCap, {0.0f, cap.y + along});
    } else {
        const float along = std::max(length - 2.0f * cap.x, 0.0f);
        mMiddle.setSize(along, middle.y);
        placeIfMoved(mStartCap, {0.0f, 0.0f});
        placeIfMoved(mMiddle, {cap.x, 0.0f});
        placeIfMoved(mEndCap, {cap.x + along, 0.0f});
    }
}

void ScrollIndicator::fade(bool show, float delay)
{
    const float alpha = float(getAlpha()) / 255.0f;
    if (show) {
        if (!(mFadeState & kFadingOut) && getAlpha() != 0)
            return;
        stopAllActions();
        runAction(C::FadeToAction::create(nullptr, kShownAlpha, kShowSeconds));
        mFadeState = kShown;
        return;
    }
    if (!(mFadeState & kShown) && alpha < kShownAlpha)
        return;
    stopAllActions();
    if (getAlpha() != kHoldAlpha)
        setAlpha(kHoldAlpha);
    runActions({C::DelayAction::create(delay), C::FadeToAction::create(nullptr, 0.0f, kHideSeconds)});
    mFadeState = kFadingOut;
}

// Item wrapper.

ScrollItemWrapper::ScrollItemWrapper() { setFlag(C::kNodeOwnedByParent, true); }

C::LayoutStacked* ScrollItemWrapper::stack()
{
    if (!mpStack) {
        mpStack = C::LayoutStacked::create();
        if (mpStack)
            setLayout(mpStack);
    }
    return mpStack;
}

void ScrollItemWrapper::updateWorldTransform(const C::WorldTransform& parent)
{
    const bool wasDirty = isWorldDirty();
    LayoutNode::updateWorldTransform(parent);
    if (!wasDirty || !mClamp || !mpViewport)
        return;
    const C::WorldTransform& view = mpViewport->getWorldTransform();
    const Vector2 viewSize = mpViewport->getSize();
    const Vector2 min = view.mTopLeft;
    const Vector2 max{min.x + viewSize.x * view.mScale.x, min.y + viewSize.y * view.mScale.y};
    const Vector2 extent{mWidth * mWorld.mScale.x, mHeight * mWorld.mScale.y};
    const Vector2 old = mWorld.mTopLeft;
    const Vector2 clamped{std::min(std::max(old.x, min.x), max.x - extent.x),
                          std::min(std::max(old.y, min.y), max.y - extent.y)};
    mWorld.mTopLeft = clamped;
    mWorld.mChildOrigin = {mWorld.mChildOrigin.x + clamped.x - old.x, mWorld.mChildOrigin.y + clamped.y - old.y};
}

// Area.

ScrollArea::ScrollArea()
{
    mViewport.setOwnPass(true);
    addChild(&mViewport, true);
    mViewport.addChild(&mContent, true);
    mContent.addChild(&mContentLayoutNode, true);
    mContent.addChild(&mWrapperNode, true);
    mViewport.addChild(&mVerticalIndicator, true);
    mViewport.addChild(&mHorizontalIndicator, true);
    mVerticalIndicator.setScale({0.4f, 1.0f});
    mHorizontalIndicator.setScale({1.0f, 0.4f});
    setFlag(C::kNodeHittable, true);
    C::Scheduler::schedule(C::Callable::fromFunction(&ScrollArea::onStickFrame, this), nullptr, true, 0.0f);
}

ScrollArea::~ScrollArea()
{
    C::Scheduler::cancelAllFor(this);
    mHorizontalIndicator.removeFromParent(false);
    mVerticalIndicator.removeFromParent(false);
    mWrapperNode.removeFromParent(false);
    mContentLayoutNode.removeFromParent(false);
    mContent.removeFromParent(false);
    mViewport.removeFromParent(false);
}

void ScrollArea::setScrollPolicies(uint8_t horizontal, uint8_t vertical)
{
    horizontal &= 3u;
    vertical &= 3u;
    mScrollPolicies = uint8_t(horizontal | (vertical << 2));
    uint8_t flags = uint8_t(mScrollFlags & kLayoutFlagsExplicit);
    if (horizontal != ScrollPolicy::SCROLL_ALWAYS_OFF)
        flags |= kScrollHorizontal;
    if (vertical != ScrollPolicy::SCROLL_ALWAYS_OFF)
        flags |= kScrollVertical;
    mScrollFlags = flags;
    invalidateLayout(false);
}

void ScrollArea::setContentLayout(C::Layout* layout)
{
    mContentLayoutNode.setLayout(layout);
    invalidateLayout(false);
}

ScrollItemWrapper* ScrollArea::wrapItem(C::LayoutNode* control)
{
    if (!control)
        return nullptr;
    auto* wrapper = new ScrollItemWrapper();
    C::LayoutStacked* stack = wrapper->stack();
    if (!stack) {
        delete wrapper;
        return nullptr;
    }
    mWrapperNode.addChild(wrapper, true);
    wrapper->setLayoutFlags(control->getLayoutFlags());
    stack->addNode(control, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    if (control->mpParent != wrapper)
        wrapper->addChild(control, true);
    wrapper->mpViewport = &mViewport;
    invalidateLayout(false);
    return wrapper;
}

void ScrollArea::layOutIndicators()
{
    if (!mpParent)
        return;
    const Vector2 view = mViewport.getSize();
    const Vector2 content = mContent.getSize();
    placeIfMoved(mVerticalIndicator, {view.x - mVerticalIndicator.width() * 0.5f - kIndicatorMargin, kIndicatorMargin});
    if (content.y != 0.0f)
        mVerticalIndicator.setLength(view.y * view.y / content.y - kIndicatorMargin);
    placeIfMoved(mHorizontalIndicator, {kIndicatorMargin, view.y - kIndicatorMargin});
    if (content.x != 0.0f)
        mHorizontalIndicator.setLength(view.x * view.x / content.x - kIndicatorMargin);
}

void ScrollArea::arrangeChildren()
{
    const float vw = std::trunc(mWidth), vh = std::trunc(mHeight);
    float lw = 0.0f, lh = 0.0f;
    C::Layout* layout = contentLayout();
    if (layout) {
        const C::LayoutSize size = layout->sizeHint();
        lw = float(size.mWidth);
        lh = float(size.mHeight);
    } else {
        const Vector2 bounds = mContent.getContentSize(true, false, false, true);
        lw = bounds.x;
        lh = bounds.y;
    }
    const float cw = (lw > vw && horizontalPolicy() != ScrollPolicy::SCROLL_ALWAYS_OFF) ? lw : vw;
    const float ch = (lh > vh && verticalPolicy() != ScrollPolicy::SCROLL_ALWAYS_OFF) ? lh : vh;
    mContent.setSize(cw, ch);
    mContentLayoutNode.setSize(cw, ch);
    mWrapperNode.setSize(cw, ch);
    layOutIndicators();
    if (layout)
        mContentLayoutNode.arrangeChildren();

    uint8_t flags = uint8_t(mScrollFlags & kLayoutFlagsExplicit);
    const uint8_t h = horizontalPolicy(), v = verticalPolicy();
    if (h == ScrollPolicy::SCROLL_ALWAYS_ON || (h == ScrollPolicy::SCROLL_AS_NEEDED && vw < cw))
        flags |= kScrollHorizontal;
    if (v == ScrollPolicy::SCROLL_ALWAYS_ON || (v == ScrollPolicy::SCROLL_AS_NEEDED && vh < ch))
        flags |= kScrollVertical;
    mScrollFlags = flags;
    mFlags &= ~C::kNodeLayoutRequested;
}

void ScrollArea::onSizeChanged(float width, float height)
{
    mViewport.setSize(width, height);
    arrangeChildren();
}

void ScrollArea::onUpdate(float dt) { updateScrolling(dt); }

void ScrollArea::onAttached()
{
    LayoutNode::onAttached();
    if (!C::Scheduler::isScheduled(this))
        C::Scheduler::schedule(C::Callable::fromFunction(&ScrollArea::onStickFrame, this), nullptr, true, 0.0f);
}

C::LayoutSize ScrollArea::sizeHint() const
{
    const C::LayoutSize a = mContent.sizeHint(), b = mContentLayoutNode.sizeHint(), c = mWrapperNode.sizeHint();
    return {std::max({a.mWidth, b.mWidth, c.mWidth}), std::max({a.mHeight, b.mHeight, c.mHeight})};
}

C::LayoutSize ScrollArea::minimumSizeHint() const
{
    const C::LayoutSize a = mContent.minimumSizeHint(), b = mContentLayoutNode.minimumSizeHint(),
                        c = mWrapperNode.minimumSizeHint();
    C::LayoutSize size{std::max({a.mWidth, b.mWidth, c.mWidth}), std::max({a.mHeight, b.mHeight, c.mHeight})};
    if (scrollsHorizontally())
        size.mWidth = 1;
    if (scrollsVertically())
        size.mHeight = 1;
    return size;
}

void ScrollArea::setLayoutFlags(uint16_t flags)
{
    mScrollFlags |= kLayoutFlagsExplicit;
    LayoutNode::setLayoutFlags(flags);
}

uint16_t ScrollArea::getLayoutFlags() const
{
    if (!(mScrollFlags & kLayoutFlagsExplicit) && isLayoutRequested()) {
        const C::Layout* layout = contentLayout();
        const uint32_t expanding = layout ? layout->expandingDirections() : 0u;
        const uint32_t h = (scrollsHorizontally() || (expanding & C::kExpandHorizontal)) ? C::SizePolicy::EXPANDING
                                                                                            : C::SizePolicy::PREFERRED;
        const uint32_t v = (scrollsVertically() || (expanding & C::kExpandVertical)) ? C::SizePolicy::EXPANDING
                                                                                        : C::SizePolicy::PREFERRED;
        // The derived word is kept as the node's own, as an explicit one is.
        const_cast<ScrollArea*>(this)->mLayoutFlags = 0x1800u | (v << 4) | h;
    }
    return uint16_t(mLayoutFlags);
}

void ScrollArea::updateIndicators(bool showHorizontal, bool showVertical)
{
    if (!mpParent)
        return;
    const Vector2 view = mViewport.getSize();
    const Vector2 content = mContent.getSize();
    const Vector2 position = mContent.mPosition;
    mVerticalIndicator.fade(showVertical, kIndicatorHideDelay);
    // A content length of 0 leaves the indicator where it is.
    if (mVerticalIndicator.getAlpha() > 0 && content.y != 0.0f)
        placeIfMoved(mVerticalIndicator,
                     {mVerticalIndicator.mPosition.x, kIndicatorMargin - position.y * view.y / content.y});
    mHorizontalIndicator.fade(showHorizontal, kIndicatorHideDelay);
    if (mHorizontalIndicator.getAlpha() > 0 && content.x != 0.0f)
        placeIfMoved(mHorizontalIndicator,
                     {kIndicatorMargin - position.x * view.x / content.x, mHorizontalIndicator.mPosition.y});
}

void ScrollArea::onStickFrame(void* target, void* elapsed)
{
    if (target && elapsed)
        static_cast<ScrollArea*>(target)->scrollByStick(float(*static_cast<double*>(elapsed)));
}

void ScrollArea::scrollByStick(float dt)
{
    if (!mJoystickScrolling)
        return;
    const uint32_t controller = Kiv::Input::activeControllerHook ? Kiv::Input::activeControllerHook() : 0u;
    if (Kiv::Input::isJoystickFlagged(mJoystickStick, controller))
        return;
    const Kiv::Input::StickDirection direction = Kiv::Input::getStickDirection(mJoystickStick, controller);
    const float magnitude = Kiv::Input::getStickMagnitude(mJoystickStick, controller);
    if (magnitude == 0.0f)
        return;
    const float s = mJoystickSpeed * dt * magnitude;
    const Vector2 current = mContent.mPosition;
    const Vector2 point{scrollsHorizontally() ? current.x + s * direction.mX : current.x,
                        scrollsVertically() ? current.y - s * direction.mY : current.y};
    scrollTo(nullptr, point, 0.0f);
}

} // namespace Kiv::UI
