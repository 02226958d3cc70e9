/*
 * Turns a press and release of one pointer into a stored on or off value. onPress captures the
 * pointer and shows the down look; onRelease changes the value only when the pointer comes up over
 * the button, and a focus kill for that pointer drops the press. setToggled stores the value first
 * and then updates the look, the group, onToggled and the listeners, in that order.
 */
#include "KivUI/Controls/ToggleButton.h"

#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/ToggleGroup.h"
#include "KivUI/Events/UIEventIds.h"

#include <cmath>

namespace Kiv::UI {

ToggleButton::Styles& ToggleButton::styles()
{
    static Styles sStyles;
    return sStyles;
}

ToggleButton::ToggleButton() : mpUserData(this)
{
    addChild(&mToggleSoundNode, true);
    setLayoutFlags(0x1800);
    refreshVisualState(0);
}

ToggleButton::~ToggleButton()
{
    // A group that outlives its member must not call it.
    if (mpGroup)
        mpGroup->forget(this);
    mToggleSoundNode.stopAllActions();
    mToggleSoundNode.removeFromParent(false);
}

const PushButtonStyle* ToggleButton::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

// Empty, so a trigger call neither changes the value nor sends an event.
void ToggleButton::trigger(int32_t) {}

void ToggleButton::refreshVisualState(uint32_t data)
{
    // The down looks are not chosen here: onPress sets them itself, and a refresh during a press
    // replaces them.
    const bool focused = Kiv::Composite::isHoverNode(this);
    uint8_t state;
    if (isToggled())
        state = focused ? kStateSelectedFocused : isEnabled() ? kStateSelectedUp : kStateSelectedDisabled;
    else
        state = !isEnabled() ? kStateDisabled : focused ? kStateFocused : kStateUp;
    setState(state, data != 0 ? 1 : 0);
}

void ToggleButton::onPress(Kiv::Composite::Event& event)
{
    if (!isEnabled())
        return;
    const auto& pointer = static_cast<const Kiv::Composite::PointerEvent&>(event);
    Kiv::Composite::setPointerCapture(pointer.mpSource, this);
    mpPressPointer = pointer.mpSource;
    const uint8_t previous = getState();
    const uint8_t state = isToggled() ? kStateSelectedDown : kStateDown;
    setState(state, 0);
    // A press that finds the button already in its down look does not call the style's callback
    // again.
    if (state != previous)
        if (const ButtonStyle* style = stateStyle(state); style && style->mpPressed)
            style->mpPressed(*this);
}

void ToggleButton::onRelease(Kiv::Composite::Event& event)
{
    const auto& pointer = static_cast<const Kiv::Composite::PointerEvent&>(event);
    // With two fingers down, the release of the one that does not hold the button ends here.
    const void* bound = Kiv::Composite::getPointerOfNode(this);
    if (!isEnabled() || !bound || bound != pointer.mpSource)
        return;
    if (!isUserToggleable()) {
        // The tap changes nothing, but the pointer must not stay bound to
        // the button: every later pointer event would come here.
        Kiv::Composite::releasePointerCapture(bound);
        mpPressPointer = nullptr;
        refreshVisualState(0);
        return;
    }
    const bool before = isToggled();
    const Kiv::Math::Vector2 point{std::trunc(pointer.mX), std::trunc(pointer.mY)};
    // A release outside keeps the value but still runs the steps below. Turn-on-only passes true,
    // so a button that is on stays on and the event is sent all the same.
    if (hitTest(point, true))
        setToggled(isTurnOnOnly() ? true : !isToggled(), true);
    Kiv::Composite::releasePointerCapture(bound);
    mpPressPointer = nullptr;
    refreshVisualState(0);
    const PushButtonStyle* style = currentPushStyle();
    if (style && style->mpReleased)
        style->mpReleased(*this);
    // Compared with the value before the tap: a turn-on-only button that was already on makes no
    // sound.
    if (style && isToggled() != before)
        playSoundOn(mToggleSoundNode, style->mSoundOnTrigger);
}

void ToggleButton::onFocusKill(Kiv::Composite::Event& event)
{
    if (!isEnabled())
        return;
    // The root frees the pointer's slot before the kill, so the pointer
    // is matched against the press.
    const auto& focus = static_cast<const Kiv::Composite::FocusEvent&>(event);
    // Without the null test, a kill that has no source would match a button that is not pressed.
    if (!mpPressPointer || mpPressPointer != focus.mpSource)
        return;
    mpPressPointer = nullptr;
    refreshVisualState(0);
}

void ToggleButton::setStyleName(const char* name) { setStyleId(name ? Kiv::Base::hashFnv1a(name) : 0); }

void ToggleButton::setIcon(const char* atlasPath, const char* imageName)
{
    PushButton::setIcon(atlasPath, imageName, 0xffffffffu);
}

void ToggleButton::onToggled(bool) {}

void ToggleButton::setToggled(bool toggled, bool userInitiated)
{
    mbToggled = toggled ? 1 : 0;
    refreshVisualState(0);
    if (ToggleGroup* group = mpGroup) {
        const int32_t index = group->indexOf(this);
        if (index < 0)
            group->setCurrent(nullptr);
        else if (toggled)
            // Only a member that is turned on is chosen: choosing one that
            // is turned off would turn it on again and the current one off.
            group->select(index, false);
    }
    onToggled(toggled);
    // onToggled gets the argument, but the event reads the value again: if the group or onToggled
    // changed it meanwhile, the event carries the later value.
    SelectItemEvent selected(EVENT_SELECT_ITEM, isToggled() ? 1 : 0, userInitiated, this, -1);
    sendEvent(selected, true);
}

} // namespace Kiv::UI
