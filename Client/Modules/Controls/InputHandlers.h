#pragma once
// What a matched binding of the input map's sets does: plain functions of
// (binding, input event), held in a delegate's context word and called
// through one invoke function. Each family records the device where it
// should, checks the focus where it should, and raises one of the input
// map's lists or feeds its navigation repeater. The handlers read the input
// map afresh at each call and do nothing without it.
#include "Client/Modules/Controls/InputMap.h"
#include "KivBase/Events/Delegate.h"
#include "KivGameEntry/Input/Binding.h"
#include "KivGameEntry/Input/InputEvent.h"

#include <cstdint>

namespace Kiv::Solvane::InputHandlers {

using Handler = void (*)(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent& event);
using List = Kiv::Base::DelegateList InputMap::*;

// The delegate the binding sets call: the handler in the context word.
Kiv::Base::Delegate delegateOf(Handler handler);

// Sector of a stick direction for menu navigation: atan2(x, y) in quarter
// turns, rounded; -1 left, 0 down, 1 right, anything else up.
uint8_t quantiseStick(float x, float y);

// Whether a navigation key may act: the stack is empty, its top is any
// device or the keyboard, or the keyboard holds no player slot.
bool keyNavigationAllowed(const InputMap& map);

// The answer of the UI controls' device hook: the top context, 254 for an
// empty stack (and without the input map).
uint32_t focusedDeviceProvider();

// The delegate of an action's display name: called with a WString* that it
// fills with the localised text of the id (default table).
Kiv::Base::Delegate actionNameDelegate(uint32_t textId);

// The families. Device: records the slot, raises with it. Stick: records
// the slot, raises with slot, direction and magnitude. Plain: raises with
// nothing.
template <List L>
void device(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent& event);
template <List L>
void stick(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent& event);
template <List L>
void plain(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent& event);
// The mouse lists of one button: position, modifiers and value.
template <uint32_t Mode, uint32_t Button>
void mouse(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent& event);
// mOnMoveKeyHeld with the unit vector of the direction.
template <uint8_t Direction>
void moveKey(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent& event);
void keyboardBack(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent& event);
void gamepadBack(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent& event);
// The repeater by the binding's mode, with a fixed direction: the D-pad
// (records the slot, no focus test) and the keys (focus test, no record).
template <uint8_t Direction>
void dpadNavigation(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent& event);
template <uint8_t Direction>
void keyNavigation(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent& event);
// The left stick: focus test, then record, quantise and feed the repeater.
void stickNavigation(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent& event);
// The repeater's step of one direction: raises its navigate list.
Kiv::Base::Delegate repeaterSlot(uint8_t direction);


namespace detail {

inline void feed(InputMap::NavigationRepeater& repeater, uint32_t mode, uint8_t direction)
{
    switch (mode) {
    case Kiv::Input::TRIGGER_TRIGGERED:
        repeater.press(direction);
        break;
    case Kiv::Input::TRIGGER_HELD:
        repeater.hold(direction);
        break;
    case Kiv::Input::TRIGGER_RELEASED:
        repeater.release(direction);
        break;
    default:
        break;
    }
}

// Up, down, left, right; y points down.
inline constexpr float kMoveVectors[4][2] = {{0.0f, -1.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}};

} // namespace detail

template <List L>
inline void device(const Kiv::Input::Binding&, const Kiv::Input::InputEvent& event)
{
    InputMap* map = InputMap::instance();
    if (!map)
        return;
    map->mLastDevice = event.mPadSlot;
    const uint8_t slot = event.mPadSlot;
    (map->*L).raise(&slot);
}

template <List L>
inline void stick(const Kiv::Input::Binding&, const Kiv::Input::InputEvent& event)
{
    InputMap* map = InputMap::instance();
    if (!map)
        return;
    map->mLastDevice = event.mPadSlot;
    const uint8_t slot = event.mPadSlot;
    const float direction[2] = {event.mValueX, event.mValueY};
    const float magnitude = event.mMagnitude;
    (map->*L).raise(&slot, direction, &magnitude);
}

template <List L>
inline void plain(const Kiv::Input::Binding&, const Kiv::Input::InputEvent&)
{
    if (InputMap* map = InputMap::instance())
        (map->*L).raise();
}

template <uint32_t Mode, uint32_t Button>
inline void mouse(const Kiv::Input::Binding&, const Kiv::Input::InputEvent& event)
{
    InputMap* map = InputMap::instance();
    if (!map)
        return;
    Kiv::Base::DelegateList* lists = Mode == Kiv::Input::TRIGGER_TRIGGERED ? map->mOnMouseButtonTriggered
                                     : Mode == Kiv::Input::TRIGGER_HELD    ? map->mOnMouseButtonHeld
                                                                   : map->mOnMouseButtonReleased;
    const float x = event.mPointerX;
    const float y = event.mPointerY;
    const uint8_t modifiers = event.mModifiers;
    const uint64_t value = event.mUserValue;
    lists[Button].raise(&x, &y, &modifiers, &value);
}

template <uint8_t Direction>
inline void moveKey(const Kiv::Input::Binding&, const Kiv::Input::InputEvent&)
{
    if (InputMap* map = InputMap::instance())
        map->mOnMoveKeyHeld.raise(detail::kMoveVectors[Direction]);
}

template <uint8_t Direction>
inline void dpadNavigation(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent& event)
{
    InputMap* map = InputMap::instance();
    if (!map)
        return;
    map->mLastDevice = event.mPadSlot;
    detail::feed(map->mNavRepeat, binding.mTrigger, Direction);
}

template <uint8_t Direction>
inline void keyNavigation(const Kiv::Input::Binding& binding, const Kiv::Input::InputEvent&)
{
    InputMap* map = InputMap::instance();
    if (!map || !keyNavigationAllowed(*map))
        return;
    detail::feed(map->mNavRepeat, binding.mTrigger, Direction);
}

} // namespace Kiv::Solvane::InputHandlers
