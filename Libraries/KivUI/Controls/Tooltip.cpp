/*
 * Shows a text bubble beside an anchor node and lets a holder manage one such bubble. show sizes
 * the bubble first, then picks a side, sets the arrow picture for that side and calls place, which
 * aligns, pushes the bubble back on screen and slides the arrow to make up for the push. The
 * update and screen-size callbacks run place again while the tooltip is visible and has an anchor.
 * TooltipHolder drives the tooltip through show, hide and makeVisible, and its owning flag decides
 * whether it also disposes of it.
 */
#include "KivUI/Controls/Tooltip.h"

#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/ListenerBinding.h"

#include <algorithm>
#include <cmath>

namespace Kiv::UI {

namespace {

using Kiv::Math::Vector2;
namespace C = Kiv::Composite;

struct WorldRect {
    Vector2 mTopLeft;
    Vector2 mExtent;
};

// The node's size is in its own units, so the world scale is applied: a width of 350 at scale 2
// covers 700 on screen.
WorldRect worldRect(C::Node& node)
{
    const C::WorldTransform& world = node.getWorldTransform();
    const Vector2 size = node.getSize();
    return {world.mTopLeft, {size.x * world.mScale.x, size.y * world.mScale.y}};
}

// How far one axis of a rectangle has to move to stay on screen: back so
// that a far edge past the inset lies on it, else onto the origin for a
// near edge closer to it than the inset.
float keepOnScreen(float nearEdge, float extent, float screen)
{
    // With a screen of 1000, an edge at 700 and an extent of 350, the far edge is at 1050, past
    // 970, so the result is -80. A near edge at 10 gives -10 and lands on 0. The far edge is
    // tested first and wins when both are too close.
    const float farEdge = nearEdge + extent;
    if (farEdge > screen - Tooltip::kScreenInset)
        return screen - Tooltip::kScreenInset - farEdge;
    if (nearEdge < Tooltip::kScreenInset)
        return -nearEdge;
    return 0.0f;
}

// Climbs the parent chain. The root counts as under itself, and without a root the answer is
// false.
bool isUnderRoot(const C::Node* node)
{
    const C::Node* root = C::getRoot();
    for (; node; node = node->mpParent)
        if (node == root)
            return root != nullptr;
    return false;
}

} // namespace

Tooltip::Styles& Tooltip::styles()
{
    // Built on the first call and shared by all tooltips.
    static Styles sStyles;
    return sStyles;
}

Tooltip::Tooltip()
{
    setLayoutFlags(0x1800);
    if (C::LayoutStacked* layout = C::LayoutStacked::create()) {
        layout->addNode(&mBackground, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
        mBackground.setLayoutFlags(0x1877);
        mpContentLayout = C::LayoutStacked::create();
        if (mpContentLayout) {
            mpContentLayout->addNode(&mText, C::Alignment(C::kAnchorCentre | C::kAnchorMiddle), 0, 0, 0, 0, false, false);
            layout->addLayout(mpContentLayout);
        }
        mText.setLayoutFlags(0x1847);
        setLayout(layout);
    }
    // A child that the layout did not parent is added directly, which also covers a layout that
    // could not be created. The arrow stays out of the layout because placeArrow positions it.
    if (mBackground.mpParent != this)
        addChild(&mBackground, true);
    if (mText.mpParent != this)
        addChild(&mText, true);
    addChild(&mArrow, true);
    setFlag(C::kNodeHittable, true);
    setNodeVisible(this, false);

    bindListener<&Kiv::UI::EVENT_MOUSE, &Tooltip::onTriggered>(*this, Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Tooltip::onTriggered>(*this, Kiv::UI::EVENT_TOUCH_TRIGGERED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Tooltip::onDown>(*this, Kiv::UI::EVENT_MOUSE_LEFT_DOWN, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Tooltip::onDown>(*this, Kiv::UI::EVENT_TOUCH_DOWN, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Tooltip::onReleased>(*this, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Tooltip::onReleased>(*this, Kiv::UI::EVENT_TOUCH_RELEASED, this);
}

Tooltip::~Tooltip()
{
    // The layout refers to the background and the text, so it goes first. The three children are
    // members of this object and must leave the child list before they are destroyed, ahead of the
    // base destructor.
    releaseLayout();
    mArrow.removeFromParent(false);
    mText.removeFromParent(false);
    mBackground.removeFromParent(false);
}

const TooltipStateStyle* Tooltip::stateStyle(uint8_t state) const
{
    // Null means no usable style, so callers test the result before reading it. A state past the
    // last one uses the last: 5 reads entry 1.
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[std::min<uint32_t>(state, TooltipStyle::kStateCount - 1)];
}

void Tooltip::onTriggered(C::Event&) {}

void Tooltip::onDown(C::Event&) { mbPressed = 1; }

void Tooltip::onReleased(C::Event&)
{
    // Only a press that began on the tooltip hides it; a release after a press elsewhere does
    // nothing.
    if (mbPressed)
        hide();
    mbPressed = 0;
}

void Tooltip::setEnabled(bool on)
{
    mbEnabled = on ? 1 : 0;
    refreshVisualState();
}

void Tooltip::refreshVisualState() { setState(mbEnabled ? 0 : 1, 1); }

void Tooltip::makeVisible() { setNodeVisible(this, true); }

void Tooltip::hide()
{
    setNodeVisible(this, false);
    mbPressed = 0;
}

void Tooltip::fitSize()
{
    // The height of 100 is provisional: the layout is arranged at the final width before its
    // height hint is read. A hint of 64 then gives 350 x 64, and the second arrange fits the
    // children to that.
    setSize(kWidth, 100.0f);
    arrangeChildren();
    const float height = mpLayout ? float(mpLayout->sizeHint().mHeight) : 100.0f;
    setSize(kWidth, height);
    arrangeChildren();
}

void Tooltip::refreshState()
{
    if (const TooltipStateStyle* style = currentStateStyle()) {
        C::TextNode& text = mText.mTextNode;
        if (style->mLabel.hasFont())
            text.setFontAndColor(style->mLabel.mFont, style->mLabel.mTextColour);
        else
            text.setColor(style->mLabel.mTextColour);
        // Compared by address, so a refresh in the same state does not set the same picture again.
        if (mBackground.mpAsset != &style->mBackground)
            mBackground.setAsset(const_cast<ImageAsset*>(&style->mBackground));
        if (mpContentLayout) {
            const uint32_t pad = style->mPadding;
            // With a uniform padding of 10, a left padding of 4 becomes 10 and a top padding of 16
            // stays 16.
            mpContentLayout->setPadding(std::max(pad, style->mPaddingLeft), std::max(pad, style->mPaddingTop),
                                        std::max(pad, style->mPaddingRight), std::max(pad, style->mPaddingBottom));
        }
    }
    fitSize();
    placeArrow();
}

void Tooltip::show(const Kiv::Base::WString& text, C::Node* anchor, uint32_t position)
{
    setNodeVisible(this, true);
    mpAnchor = anchor;
    mRequestedPosition = std::min(position, kAutomatic);

    // Clears any scale left on the text node before the new text is measured.
    mText.mTextNode.setScale({1.0f, 1.0f});
    mText.setText(text, true);
    // Sized before the side is chosen: the rooms compare with this size.
    fitSize();

    // Automatic placement without an anchor keeps the side used last.
    if (mRequestedPosition != kAutomatic)
        mSide = mRequestedPosition;
    else if (anchor)
        mSide = automaticSide();

    if (const TooltipStateStyle* style = currentStateStyle()) {
        // Indexed by side, in the order right, below, above, left. The arrow points back at the
        // anchor, so a tooltip on the right uses the left arrow.
        const ImageAsset* arrows[4] = {&style->mArrowLeft, &style->mArrowTop, &style->mArrowBot, &style->mArrowRight};
        ImageAsset* asset = const_cast<ImageAsset*>(arrows[mSide]);
        if (mArrow.mpAsset != asset)
            mArrow.setAsset(asset);
        else
            mArrow.applyStyle();
    }
    mArrow.setSizePair2(mArrow.sizeHint());

    // place returns early without an anchor, so the arrow is positioned here for that case too.
    placeArrow();
    place();
}

void Tooltip::showAgain(const Kiv::Base::WString& text)
{
    show(text, mpAnchor, mRequestedPosition);
    makeVisible();
}

uint32_t Tooltip::automaticSide() const
{
    if (!mpAnchor)
        return mSide;
    const Vector2 screen = C::getScreenSize();
    const WorldRect anchor = worldRect(*mpAnchor);
    const WorldRect self = worldRect(const_cast<Tooltip&>(*this));
    const float left = anchor.mTopLeft.x;
    const float top = anchor.mTopLeft.y;
    const float right = left + anchor.mExtent.x;
    const float bottom = top + anchor.mExtent.y;
    struct Room {
        float mRoom;
        uint32_t mSide;
    };
    // With a 1000 x 800 screen, a 50 x 50 anchor at (100, 300) and a 350 x 100 tooltip, the rooms
    // are -250 left, 200 above, 500 right and 350 below, so right wins. Rounding up makes rooms
    // such as 10.2 and 10.8 tie at 11.
    const Room rooms[4] = {
        {std::ceil(left - (0.0f + self.mExtent.x)), kLeft},
        {std::ceil(top - (0.0f + self.mExtent.y)), kAbove},
        {std::ceil(screen.x - (right + self.mExtent.x)), kRight},
        {std::ceil(screen.y - (bottom + self.mExtent.y)), kBelow},
    };
    Room best = rooms[0];
    for (const Room& room : rooms)
        if (room.mRoom > best.mRoom)
            best = room;
    return best.mSide;
}

void Tooltip::place()
{
    if (!mpAnchor)
        return;
    // Each case joins the tooltip's facing edge to the anchor's edge and centres it on the other
    // axis. Starting again from the anchor keeps the on-screen correction below from adding up
    // over frames.
    switch (mSide) {
    case kRight:
        alignTo(C::kAnchorLeft | C::kAnchorMiddle, mpAnchor, C::kAnchorRight | C::kAnchorMiddle, 0.0f, 0.0f);
        break;
    case kBelow:
        alignTo(C::kAnchorTop | C::kAnchorCentre, mpAnchor, C::kAnchorBottom | C::kAnchorCentre, 0.0f, 0.0f);
        break;
    case kAbove:
        alignTo(C::kAnchorBottom | C::kAnchorCentre, mpAnchor, C::kAnchorTop | C::kAnchorCentre, 0.0f, 0.0f);
        break;
    default:
        alignTo(C::kAnchorRight | C::kAnchorMiddle, mpAnchor, C::kAnchorLeft | C::kAnchorMiddle, 0.0f, 0.0f);
        break;
    }

    const Vector2 screen = C::getScreenSize();
    const WorldRect self = worldRect(*this);
    const Vector2 move{keepOnScreen(self.mTopLeft.x, self.mExtent.x, screen.x),
                       keepOnScreen(self.mTopLeft.y, self.mExtent.y, screen.y)};
    // The correction is in world units but the position is relative to the parent, so it is
    // divided by the parent's scale: -80 under scale 2 moves by -40. A zero scale skips the
    // division.
    const Vector2 parentScale = mpParent ? mpParent->getWorldTransform().mScale : Vector2{1.0f, 1.0f};
    const Vector2 local{parentScale.x != 0.0f ? move.x / parentScale.x : move.x,
                        parentScale.y != 0.0f ? move.y / parentScale.y : move.y};
    if (local.x != 0.0f || local.y != 0.0f)
        setPosition({mPosition.x + local.x, mPosition.y + local.y});

    const bool vertical = mSide == kRight || mSide == kLeft;
    const float extent = vertical ? mHeight - mArrow.mHeight : mWidth - mArrow.mWidth;
    // The arrow moves against the correction to keep pointing at the anchor, but stays within the
    // bubble's side. For a height of 100 and an arrow of 20 the limit is 40, so a push of -60
    // gives a slide of 40. The lower bound of 0 keeps the clamp limits in order when the arrow is
    // longer than the side.
    const float half = std::max(0.0f, extent * 0.5f);
    mSlide = std::clamp(vertical ? -local.y : -local.x, -half, half);
    placeArrow();
}

void Tooltip::placeArrow()
{
    const TooltipStateStyle* style = currentStateStyle();
    const float inset = style ? float(style->mArrowInset) : 0.0f;
    // The inset's sign follows the side so that a positive value moves the arrow into the bubble:
    // rightwards or down at its left and top edges, leftwards or up at the others.
    switch (mSide) {
    case kRight:
        mArrow.alignAxisTo(C::kAnchorRight, &mBackground, C::kAnchorLeft, inset);
        mArrow.alignAxisTo(C::kAnchorMiddle, &mBackground, C::kAnchorMiddle, mSlide);
        break;
    case kBelow:
        mArrow.alignAxisTo(C::kAnchorBottom, &mBackground, C::kAnchorTop, inset);
        mArrow.alignAxisTo(C::kAnchorCentre, &mBackground, C::kAnchorCentre, mSlide);
        break;
    case kAbove:
        mArrow.alignAxisTo(C::kAnchorTop, &mBackground, C::kAnchorBottom, -inset);
        mArrow.alignAxisTo(C::kAnchorCentre, &mBackground, C::kAnchorCentre, mSlide);
        break;
    default:
        mArrow.alignAxisTo(C::kAnchorLeft, &mBackground, C::kAnchorRight, -inset);
        mArrow.alignAxisTo(C::kAnchorMiddle, &mBackground, C::kAnchorMiddle, mSlide);
        break;
    }
}

void Tooltip::onUpdate(float)
{
    if (isVisible() && mpAnchor)
        place();
}

void Tooltip::onScreenSizeChanged(float, float)
{
    if (isVisible() && mpAnchor)
        place();
}

TooltipHolder::~TooltipHolder()
{
    if (mpTooltip && mbOwnsTooltip) {
        mpTooltip->hide();
        C::deleteNode(mpTooltip);
    }
    mpTooltip = nullptr;
}

void TooltipHolder::dropOwned()
{
    // Leaves mpTooltip as it is, so callers must overwrite it straight afterwards.
    Tooltip* tooltip = mpTooltip;
    if (!tooltip || !mbOwnsTooltip)
        return;
    tooltip->hide();
    // In the shown tree the tooltip takes itself out at its next update;
    // anywhere else (or with no action to spare) it goes now and is freed
    // after the frame.
    if (isUnderRoot(tooltip) && tooltip->isActive())
        if (C::RemoveSelfAction* action = C::RemoveSelfAction::create()) {
            tooltip->runAction(action);
            return;
        }
    tooltip->releaseDeferred();
}

void TooltipHolder::setTooltip(Tooltip* tooltip, bool show, bool owned)
{
    // Passing the held tooltip again must not drop it. dropOwned reads the owning flag of the old
    // tooltip, so the new flag is stored only after it.
    if (tooltip != mpTooltip) {
        dropOwned();
        mpTooltip = tooltip;
    }
    mbOwnsTooltip = owned ? 1 : 0;
    if (show && mpTooltip)
        mpTooltip->makeVisible();
}

void TooltipHolder::clearTooltip()
{
    dropOwned();
    mpTooltip = nullptr;
}

void TooltipHolder::showTooltip(const Kiv::Base::WString& text, C::Node* anchor, const TooltipRequest& request,
                                uint32_t position, bool toggle)
{
    Tooltip* tooltip = mpTooltip;
    if (!tooltip)
        return;
    // Worked out before show, which makes the tooltip visible and would make the test true for a
    // hidden one.
    const bool again = request.mId == tooltip->id() && tooltip->isVisible() && toggle;
    tooltip->show(text, anchor, position);
    if (again)
        tooltip->hide();
    // An id of 0 leaves the tooltip's earlier id in place.
    if (request.mId != 0)
        tooltip->setId(request.mId);
}

void TooltipHolder::hideTooltip(uint32_t id)
{
    if (mpTooltip && (id == 0 || id == mpTooltip->id()))
        mpTooltip->hide();
}

} // namespace Kiv::UI
