/*
 * Turns pointer input into a toggle state and a thumb position from 0 to 1, and draws the switch
 * from that position. A press captures the pointer, moves of that pointer may drag the thumb, and
 * the release settles the state and starts a tween from the current position to an end. All these
 * steps meet in mThumbPosition: input, setToggled and the tween write it, onUpdate turns it into
 * world rectangles and label places, and emitVertices draws those rectangles. So onUpdate has to
 * run after a change before the new position shows.
 */
#include "KivUI/Controls/Switch.h"

#include "KivComposite/Actions/TweenActions.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Render/EmitQuad.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/ListenerBinding.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/ToggleGroup.h"
#include "KivUI/Events/UIEventIds.h"

#include <algorithm>
#include <cmath>

namespace Kiv::UI {

namespace {

void placeLabel(Kiv::Composite::TextNode& label, float x, float y)
{
    // setPosition marks the world transform dirty; an unchanged place keeps
    // it clean.
    if (label.mPosition.x != x || label.mPosition.y != y)
        label.setPosition({x, y});
}

// An empty text hides its node; font and colour are set either way.
void styleLabel(Kiv::Composite::TextNode& label, const std::string& text, const TextStyle& look)
{
    label.setText(Kiv::Base::WString(text.c_str()));
    setNodeVisible(&label, !text.empty());
    label.setFontAndColor(look.mFont, look.mTextColour);
}

} // namespace

Switch::Styles& Switch::styles()
{
    static Styles sStyles;
    return sStyles;
}

// The labels hang under mLabelView, not under the switch, so their positions are relative to that
// view. They start hidden and appear when refreshState finds texts in a style. The drag handler is
// bound to both the mouse and the touch event.
Switch::Switch()
{
    setLayoutFlags(0x1800);
    addChild(&mTweenTarget, true);
    addChild(&mLabelView, true);
    mLabelView.addChild(&mOnLabel, true);
    mLabelView.addChild(&mOffLabel, true);
    mOnLabel.setLayoutFlags(0x1800);
    mOffLabel.setLayoutFlags(0x1800);
    setNodeVisible(&mOnLabel, false);
    setNodeVisible(&mOffLabel, false);
    mLabelView.setOwnPass(true);
    refreshVisualState(0);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Switch::onThumbDrag>(*this, Kiv::UI::EVENT_MOUSE_LEFT_DOWN, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Switch::onThumbDrag>(*this, Kiv::UI::EVENT_TOUCH_DOWN, this);
}

// The tween holds a pointer to mThumbPosition, so it is stopped before anything goes away. The
// four nodes are members of the switch: they leave their parents here, because the base destructor
// runs after they are destroyed and must not find them among the children.
Switch::~Switch()
{
    mTweenTarget.stopAllActions();
    mOffLabel.removeFromParent(false);
    mOnLabel.removeFromParent(false);
    mTweenTarget.removeFromParent(false);
    mLabelView.removeFromParent(false);
}

// Null without a style or while styling is off, so each caller checks the result before it reads a
// picture or a text.
const SwitchStyle* Switch::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

// Without a style the labels keep the text, font and colour they had.
void Switch::refreshState()
{
    PushButton::refreshState();
    const SwitchStyle* style = currentSwitchStyle();
    if (!style)
        return;
    styleLabel(mOnLabel, style->mOnText, style->mLabelOn);
    styleLabel(mOffLabel, style->mOffText, style->mLabelOff);
}

// A 80 x 30 track with a hint of 100 x 20 gives 100 x 30, since each axis is compared on its own.
Kiv::Composite::LayoutSize Switch::sizeHint() const
{
    const SwitchStyle* style = currentSwitchStyle();
    if (!style || !style->mTrack.hasContent())
        return LayoutNode::sizeHint();
    return {std::max(style->mTrack.naturalWidth(), style->mHintWidth),
            std::max(style->mTrack.naturalHeight(), style->mHintHeight)};
}

void Switch::onUpdate(float dt)
{
    ToggleButton::onUpdate(dt);
    const SwitchStyle* style = currentSwitchStyle();
    if (style && style->mTrack.hasContent() && style->mThumb.hasContent()) {
        const Kiv::Composite::WorldTransform& world = getWorldTransform();
        const float w = mWidth;
        const float h = mHeight;
        const uint32_t pad = style->mTrackPadding;
        const float left = float(std::max(pad, style->mTrackPaddingLeft));
        const float top = float(std::max(pad, style->mTrackPaddingTop));
        const float right = float(std::max(pad, style->mTrackPaddingRight));
        const float bottom = float(std::max(pad, style->mTrackPaddingBottom));
        mTrackRect = {world.mTopLeft.x + left, world.mTopLeft.y + top, std::max(0.0f, w - left - right),
                      std::max(0.0f, h - top - bottom)};
        // The insets come off the travel, so the thumb ends at the right inset. With w = 100, h =
        // 40 and 5 left and right, position 1 gives 60 - 10 = 50: the thumb covers 55 to 95. Small
        // positions would go negative (0.1 gives 6 - 10) and are held at 0.
        const float offset = std::max(0.0f, mThumbPosition * (w - h) - (left + right));
        mThumbRect = {mTrackRect.mX + offset, mTrackRect.mY, h, h};
        const float half = (w - h) * 0.5f;
        // The on text is centred half the travel left of the offset, the off text the same
        // distance beyond the thumb's length. In the 100 x 40 case with offset 50 the centres are
        // 20 and 120, so the off text lies past the right edge; at offset 0 they are -30 and 70.
        placeLabel(mOnLabel, offset - half - mOnLabel.getSize().x * 0.5f, h * 0.25f);
        placeLabel(mOffLabel, offset + h + half - mOffLabel.getSize().x * 0.5f, h * 0.25f);
    }
    mLabelView.setSize(mWidth, mHeight);
    mLaidOutPosition = mThumbPosition;
}

void Switch::emitVertices(Kiv::Composite::VertexWriter& writer)
{
    const SwitchStyle* style = currentSwitchStyle();
    if (!style || !style->mTrack.hasContent() || !style->mThumb.hasContent())
        return;
    // Held to 0..1 before it becomes a byte: 1 gives 255, 0.5 gives 127.
    const float alpha = std::clamp(getWorldTransform().mAlpha, 0.0f, 1.0f);
    SkinPlacement place;
    // White at the world alpha, premultiplied as the composite pass blends.
    place.mColor =
        Kiv::Composite::premultipliedRgba(0x00ffffffu | std::min(uint32_t(std::floor(alpha * 255.999f)), 255u) << 24);
    const auto draw = [&](const ImageAsset& asset, const SwitchRect& rect) {
        place.mX = rect.mX;
        place.mY = rect.mY;
        place.mWidth = rect.mWidth;
        place.mHeight = rect.mHeight;
        drawImageAsset(writer, asset, place);
    };
    draw(style->mTrack, mTrackRect);
    draw(style->mThumb, mThumbRect);
}

uint32_t Switch::getTextures(Kiv::Rasterizer::Texture** out)
{
    const SwitchStyle* style = currentSwitchStyle();
    Kiv::Rasterizer::Texture* texture = style ? style->mTrack.texture() : nullptr;
    if (!texture || !out)
        return 0;
    out[0] = texture;
    return 1;
}

// The argument is not used; the look follows from the toggle state, the enabled state and the
// hover node. It also replaces kStateDown, which is how onRelease ends the pressed look.
void Switch::refreshVisualState(uint32_t)
{
    const bool focused = Kiv::Composite::isHoverNode(this);
    uint8_t state;
    if (isToggled())
        state = !isEnabled() ? kStateSelectedDisabled : focused ? kStateSelectedUp : kStateSelectedFocused;
    else
        state = !isEnabled() ? kStateDisabled : focused ? kStateUp : kStateFocused;
    setState(state, 1);
}

// The pointer is captured wherever the press lands, but only a press on the thumb enters
// kStateDown, which onThumbDrag requires. A press elsewhere on the track can therefore still
// toggle at the release but cannot drag.
void Switch::onPress(Kiv::Composite::Event& event)
{
    if (!isEnabled())
        return;
    const auto& pointer = static_cast<const Kiv::Composite::PointerEvent&>(event);
    Kiv::Composite::setPointerCapture(pointer.mpSource, this);
    mpPressPointer = pointer.mpSource;
    const float x = std::trunc(pointer.mX);
    const float y = std::trunc(pointer.mY);
    // The 2 x 2 square around the press overlaps the thumb.
    const SwitchRect& thumb = mThumbRect;
    // The strict comparison leaves out squares that merely touch. For a thumb from 55 to 95, a
    // press at 54 spans 53 to 55 and misses, one at 55 spans 54 to 56 and hits.
    if (std::min(x + 1.0f, thumb.mX + thumb.mWidth) > std::max(x - 1.0f, thumb.mX) &&
        std::min(y + 1.0f, thumb.mY + thumb.mHeight) > std::max(y - 1.0f, thumb.mY))
        setState(kStateDown, 1);
    mPressX = x;
    mbDragging = 0;
}

void Switch::onThumbDrag(Kiv::Composite::Event& event)
{
    const auto& pointer = static_cast<const Kiv::Composite::PointerEvent&>(event);
    const void* bound = Kiv::Composite::getPointerOfNode(this);
    if (!bound || bound != pointer.mpSource || getState() != kStateDown)
        return;
    const float x = std::trunc(pointer.mX);
    // After a press at 55, a move to 56 is still a tap and 57 starts the drag.
    if (!(std::fabs(x - mPressX) > 1.0f))
        return;
    const Kiv::Composite::WorldTransform& world = getWorldTransform();
    const float minX = world.mTopLeft.x;
    const float span = mWidth * world.mScale.x;
    // The pointer's share of the scaled width: with the left edge at 10, width 100 and scale 2, x
    // = 110 gives 100 / 200 = 0.5. A width of 0 gives 0 instead of a division by zero.
    mThumbPosition = span > 0.0f ? std::clamp((x - minX) / span, 0.0f, 1.0f) : 0.0f;
    mbDragging = 1;
}

// Without a drag, a release inside flips the state and one outside changes nothing. A drag counts
// even when it ends outside the switch.
void Switch::onRelease(Kiv::Composite::Event& event)
{
    const auto& pointer = static_cast<const Kiv::Composite::PointerEvent&>(event);
    const void* bound = Kiv::Composite::getPointerOfNode(this);
    if (!isEnabled() || !bound || bound != pointer.mpSource)
        return;
    const Kiv::Math::Vector2 point{std::trunc(pointer.mX), std::trunc(pointer.mY)};
    const bool inside = hitTest(point, true) != nullptr;
    const bool dragging = mbDragging != 0;
    if (inside || dragging) {
        const float from = mThumbPosition;
        float to;
        if (!dragging) {
            setToggled(!isToggled(), true);
            // Read back after the call, so the thumb heads for the state the switch really has.
            to = isToggled() ? 1.0f : 0.0f;
        } else {
            // 0.7 goes to on and 0.3 to off; exactly 0.5 returns to the end of the current state.
            // If that state is already set, setToggled returns at once and only the thumb slides
            // back.
            to = from > 0.5f ? 1.0f : from < 0.5f ? 0.0f : (isToggled() ? 1.0f : 0.0f);
            setToggled(to == 1.0f, true);
        }
        // The thumb slides from where it was, not from the end setToggled
        // put it at.
        mThumbPosition = from;
        // An earlier slide still running would write the same float as the new one.
        mTweenTarget.stopAllActions();
        const SwitchStyle* style = currentSwitchStyle();
        auto* tween = Kiv::Composite::FloatTweenAction::create(style ? style->mpEasing : nullptr,
                                                                style ? style->mAnimationDuration : 1.0f);
        if (tween) {
            tween->setVariableFromTo(&mThumbPosition, from, to);
            mTweenTarget.runAction(tween);
        } else {
            // Without a tween the thumb jumps to its end, so it cannot stay between the two.
            mThumbPosition = to;
        }
    }
    // Every release frees the pointer (a release outside without a drag
    // would otherwise leave it captured) and ends the pressed look.
    mpPressPointer = nullptr;
    Kiv::Composite::releasePointerCapture(bound);
    mbDragging = 0;
    refreshVisualState(1);
    // This call comes even if a drag fell back to the old state. After a real change it is the
    // second one, as setToggled has already made the first.
    if (inside || dragging)
        onSwitchToggled(isToggled());
}

// A group that does not list this switch has its current entry cleared. A listed switch is
// selected when it turns on; turning off leaves the group alone.
void Switch::tellGroup(bool toggled)
{
    ToggleGroup* group = getGroup();
    if (!group)
        return;
    const int32_t index = group->indexOf(this);
    if (index < 0)
        group->setCurrent(nullptr);
    else if (toggled)
        group->select(index, false);
}

// The early return keeps a repeated value from sending events or moving the thumb. The base call
// comes first because refreshVisualState reads isToggled(). The thumb is put straight at its end
// here; onRelease sets it back afterwards to make it slide.
void Switch::setToggled(bool toggled, bool userInitiated)
{
    if (toggled == isToggled())
        return;
    ToggleButton::setToggled(toggled, userInitiated);
    mThumbPosition = toggled ? 1.0f : 0.0f;
    refreshVisualState(1);
    tellGroup(toggled);
    onSwitchToggled(toggled);
    SelectItemEvent selected(EVENT_SELECT_ITEM, toggled ? 1 : 0, userInitiated, this, -1);
    sendEvent(selected, true);
}

void Switch::onSwitchToggled(bool) {}

} // namespace Kiv::UI
