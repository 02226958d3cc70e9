/*
 * Turns mouse and touch events into presses and clicks, and derives the button's look from them.
 * onPress captures the pointer and remembers it; the press then belongs to that pointer until its
 * release or a focus kill ends it. A release inside the button goes through trigger, which sends
 * the click. Each change recomputes the state in refreshVisualState, and the style supplies size
 * limits, sounds and the press and release hooks.
 */
#include "KivUI/Controls/Button.h"

#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Actions/SoundActions.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/ListenerBinding.h"
#include "KivUI/Theme.h"

#include <cmath>

namespace Kiv::UI {

namespace {

constexpr float kPressedScale = 0.85f;
constexpr float kPressSeconds = 0.025f;
constexpr float kReleaseSeconds = 0.25f;
constexpr float kOvershoot = 1.70158f;

// Back-out: past the end value, then settling on it.
float backOut(float t, float begin, float change, float duration)
{
    // s runs from -1 to 0, so the bracket goes from 0 at the start to 1 at the end and peaks at
    // about 1.1 some 58 percent of the way through. From 0.85 to 1 the scale therefore reaches
    // about 1.015 before it settles. duration must not be 0.
    const float s = t / duration - 1.0f;
    return change * (s * s * ((kOvershoot + 1.0f) * s + kOvershoot) + 1.0f) + begin;
}

} // namespace

void pressBounce(Button& button)
{
    Kiv::Composite::LayoutNode* content = button.mpContent;
    if (!button.isEnabled() || !content)
        return;
    // Drops a release bounce that is still running, so two actions do not set the scale at once.
    content->stopAllActions();
    // An exhausted action pool skips the bounce.
    if (auto* action = Kiv::Composite::ScaleToAction::create(nullptr, kPressedScale, kPressedScale, kPressSeconds))
        content->runAction(action);
}

void releaseBounce(Button& button)
{
    Kiv::Composite::LayoutNode* content = button.mpContent;
    if (!button.isEnabled() || !content)
        return;
    if (auto* action = Kiv::Composite::ScaleToAction::create(&backOut, 1.0f, 1.0f, kReleaseSeconds))
        content->runAction(action);
}

Button::Styles& Button::styles()
{
    static Styles sStyles;
    return sStyles;
}

Button::Button()
{
    namespace C = Kiv::Composite;
    setLayoutFlags(0x1855);
    if (C::LayoutStacked* layout = C::LayoutStacked::create()) {
        setLayout(layout);
        // The bounce scales this inner node, not the button itself. The parent owns it, so the
        // destructor does not delete it. It stays null when no layout could be created, which the
        // bounce functions check.
        mpContent = new C::LayoutNode();
        mpContent->setFlag(C::kNodeOwnedByParent, true);
        layout->addNode(mpContent, C::ALIGN_CENTER, 0, 0, 0, 0, false, false);
        mpContent->setLayoutFlags(0x1877);
        mpContent->setAnchor({0.5f, 0.5f});
        mpContentLayout = C::LayoutStacked::create();
        if (mpContentLayout)
            mpContent->setLayout(mpContentLayout);
        if (mpContent->mpParent != this)
            addChild(mpContent, true);
    }
    Node::setFlag(C::kNodeHittable, true);

    bindListener<&Kiv::UI::EVENT_MOUSE, &Button::onPress>(*this, Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Button::onHold>(*this, Kiv::UI::EVENT_MOUSE_LEFT_DOWN, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Button::onRelease>(*this, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Button::onPress>(*this, Kiv::UI::EVENT_TOUCH_TRIGGERED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Button::onHold>(*this, Kiv::UI::EVENT_TOUCH_DOWN, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Button::onRelease>(*this, Kiv::UI::EVENT_TOUCH_RELEASED, this);
    bindListener<&Kiv::UI::EVENT_FOCUS, &Button::onFocusKill>(*this, Kiv::UI::EVENT_FOCUS_KILL, this);
    bindListener<&Kiv::UI::EVENT_HOVER, &Button::onHoverChanged>(*this, Kiv::UI::EVENT_HOVER_CHANGED, this);

    refreshVisualState(0);
    addChild(&mSoundNode, true);
    setByteFlag(C::kNodeAcceptsFocus, true);
}

Button::~Button()
{
    // mSoundNode is a member and is destroyed before the base class destructor runs, so it has to
    // leave the child list here, while it is still alive.
    mSoundNode.stopAllActions();
    mSoundNode.removeFromParent(false);
}

const ButtonStyle* Button::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

void Button::refreshState()
{
    Image::refreshState();
    // A minimum of 0 or a maximum of 0xffff means the style sets no such limit, and the present
    // value stays, even one written for an earlier state.
    if (const ButtonStyle* style = currentButtonStyle()) {
        if (style->mMinWidth != 0)
            applyStyleLimit(mMinWidth, mStyleLimits[0], style->mMinWidth);
        if (style->mMinHeight != 0)
            applyStyleLimit(mMinHeight, mStyleLimits[1], style->mMinHeight);
        if (style->mMaxWidth < 0xffff)
            applyStyleLimit(mMaxWidth, mStyleLimits[2], style->mMaxWidth);
        if (style->mMaxHeight < 0xffff)
            applyStyleLimit(mMaxHeight, mStyleLimits[3], style->mMaxHeight);
    }
    if (mStateListener.mpInvoke)
        mStateListener.mpInvoke(mStateListener.mpData, getState());
}

void Button::applyStyleLimit(uint32_t& limit, uint32_t& written, uint32_t value)
{
    // A limit set since the style last wrote it (a fixed width from the
    // markup, the owner's code) is not the style's: a new state's look
    // keeps it, so hovering or pressing never resizes the button.
    if (written != kNoStyleLimit && limit != written)
        return;
    // Reached on the style's first write, or while the limit still holds what the style wrote.
    // After a style wrote 200 and the owner set 300, a state asking for 220 leaves 300.
    limit = value;
    written = value;
}

void Button::setEnabled(bool on)
{
    if (isEnabled() == on)
        return;
    // The pressed flag is left alone, so a button disabled during a press can still end that press
    // in onRelease.
    mButtonFlags = on ? uint8_t(mButtonFlags | kFlagEnabled) : uint8_t(mButtonFlags & ~kFlagEnabled);
    refreshVisualState(0);
}

void Button::refreshVisualState(uint32_t data)
{
    // The order of the tests is the priority: disabled hides a press, and a press hides hovering.
    uint8_t state = kStateUp;
    if (!isEnabled())
        state = kStateDisabled;
    else if (isPressed())
        state = kStateDown;
    else if (Kiv::Composite::isHoverNode(this))
        state = kStateFocused;
    setState(state, data != 0 ? 1 : 0);
}

void Button::playSoundOn(Kiv::Composite::Node& node, const std::string& name)
{
    if (name.empty())
        return;
    // The name is tried as a theme resource first; when the theme has none, it is used as the path
    // itself.
    const char* path = name.c_str();
    if (mpStyle && mpStyle->mpTheme)
        if (const char* value = mpStyle->mpTheme->resource(path))
            path = value;
    if (auto* action = Kiv::Composite::PlaySoundAction::create(path, false, false, false))
        node.runAction(action);
}

void Button::onPress(Kiv::Composite::Event& event)
{
    if (!isEnabled())
        return;
    const auto& pointer = static_cast<const Kiv::Composite::PointerEvent&>(event);
    Kiv::Composite::setPointerCapture(pointer.mpSource, this);
    // A second pointer that presses takes the press over, and the first one's release is then
    // ignored.
    mpPressPointer = pointer.mpSource;
    mButtonFlags |= kFlagPressed;
    refreshVisualState(0);
    if (isEnabled())
        if (const ButtonStyle* style = currentButtonStyle(); style && style->mpPressed)
            style->mpPressed(*this);
}

// Clears the flag and the pointer together, as onRelease tests both. Releasing the capture and
// refreshing the look are left to the caller.
void Button::endPress()
{
    mButtonFlags &= uint8_t(~kFlagPressed);
    mpPressPointer = nullptr;
}

void Button::onHold(Kiv::Composite::Event&) {}

void Button::onRelease(Kiv::Composite::Event& event)
{
    // Only the pointer that pressed the button ends the press; a pointer
    // whose press began elsewhere clicks nothing here.
    const auto& pointer = static_cast<const Kiv::Composite::PointerEvent&>(event);
    if (!isPressed() || !mpPressPointer || mpPressPointer != pointer.mpSource)
        return;
    const void* bound = Kiv::Composite::getPointerOfNode(this);
    const bool held = bound && bound == pointer.mpSource;
    if (!isEnabled() || !held) {
        // Disabled during the press (or no longer bound): end it without a
        // click, so the pointer is not left bound to this button.
        endPress();
        if (held)
            Kiv::Composite::releasePointerCapture(bound);
        refreshVisualState(0);
        return;
    }
    // Hit testing uses whole coordinates, cut towards zero: 10.9 becomes 10. A release outside
    // sends no click but still runs the release hook and the up sound below.
    const Kiv::Math::Vector2 point{std::trunc(pointer.mX), std::trunc(pointer.mY)};
    if (hitTest(point, true))
        trigger(pointer.mValue);
    // The press ends before the binding goes, so the focus kill that the
    // release sends finds nothing to cancel.
    endPress();
    Kiv::Composite::releasePointerCapture(bound);
    refreshVisualState(0);
    if (const ButtonStyle* style = currentButtonStyle()) {
        if (style->mpReleased)
            style->mpReleased(*this);
        playSound(style->mSoundOnUp);
    }
}

// Cancels the press without a click or an up sound. The style's release hook still runs, so a look
// changed by the press hook can be restored.
void Button::onFocusKill(Kiv::Composite::Event& event)
{
    if (!isEnabled())
        return;
    // The root frees the pointer's slot before it sends the kill, so the
    // pointer is the one that pressed.
    const auto& focus = static_cast<const Kiv::Composite::FocusEvent&>(event);
    if (!mpPressPointer || mpPressPointer != focus.mpSource)
        return;
    endPress();
    refreshVisualState(0);
    if (const ButtonStyle* style = currentButtonStyle(); style && style->mpReleased)
        style->mpReleased(*this);
}

void Button::onHoverChanged(Kiv::Composite::Event& event)
{
    // A disabled button ignores hovering; setEnabled looks the hover up again when it is turned
    // back on.
    if (isEnabled())
        refreshVisualState(uint32_t(event.mValue));
}

void Button::willTrigger() {}

void Button::trigger(int32_t data)
{
    // The hook runs first, so the enabled test below sees a change it makes. That test covers only
    // the sound: the click event is sent either way, carrying data.
    willTrigger();
    if (isEnabled())
        if (const ButtonStyle* style = currentButtonStyle())
            playSound(style->mSoundOnTrigger);
    Kiv::Composite::ValueEvent click(Kiv::UI::EVENT_COMMAND_CLICK, data);
    sendEvent(click, true);
}

} // namespace Kiv::UI
