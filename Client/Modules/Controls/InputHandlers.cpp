/*
 * Adapts matched bindings to the input map: a delegate carries a plain function, the invoke
 * function calls it with the binding and event, and the function raises a list or feeds the
 * navigation repeater. The repeater in turn raises the navigate lists through the delegates from
 * repeaterSlot.
 */
#include "Client/Modules/Controls/InputHandlers.h"

#include "KivBase/Loc/Localization.h"
#include "KivGameEntry/Input/Binding.h"
#include "KivGameEntry/Input/InputEvent.h"

#include <cmath>

namespace Kiv::Solvane::InputHandlers {

namespace {

namespace In = Kiv::Input;
using Kiv::Base::Delegate;

constexpr float kQuarterTurn = 1.5707964f;

// Binding and event are dereferenced unchecked, so the caller must pass both.
void invokeHandler(const Delegate* self, const void* binding, const void* event, const void*, const void*)
{
    reinterpret_cast<Handler>(self->mpContext)(*static_cast<const In::Binding*>(binding),
                                               *static_cast<const In::InputEvent*>(event));
}

void writeActionName(const Delegate* self, const void* out, const void*, const void*, const void*)
{
    if (!out)
        return;
    // The object word holds the text id itself, not an address, and must not be dereferenced.
    const uint32_t textId = uint32_t(reinterpret_cast<uintptr_t>(self->mpObject));
    *static_cast<Kiv::Base::WString*>(const_cast<void*>(out)) = Kiv::Base::getLocalizedText(textId).copy();
}

template <List L>
void raiseSlot(const Delegate*, const void*, const void*, const void*, const void*)
{
    if (InputMap* map = InputMap::instance())
        (map->*L).raise();
}

} // namespace

Delegate delegateOf(Handler handler)
{
    return Delegate{nullptr, reinterpret_cast<void*>(handler), &invokeHandler};
}

uint8_t quantiseStick(float x, float y)
{
    // x comes first, so the angle is 0 for straight down. (1, 0) gives one quarter turn, right;
    // (0, -1) gives two, up; a centred stick (0, 0) gives 0, down.
    const float theta = std::atan2(x, y);
    const float sector = std::floor(theta / kQuarterTurn + 0.5f);
    // floor yields whole numbers, so exact comparison works. Up is the fallback because it comes
    // out as 2 or -2, depending on the sign of x.
    if (sector == -1.0f)
        return InputMap::kLeft;
    if (sector == 0.0f)
        return InputMap::kDown;
    if (sector == 1.0f)
        return InputMap::kRight;
    return InputMap::kUp;
}

bool keyNavigationAllowed(const InputMap& map)
{
    if (map.inputContextCount() == 0)
        return true;
    const uint8_t top = map.topContext();
    // With a pad on top, keys still act as long as the keyboard is not assigned.
    return top == InputMap::kAnyDevice || top == InputMap::kKeyboardDevice || !map.isKeyboardAssigned();
}

uint32_t focusedDeviceProvider()
{
    const InputMap* map = InputMap::instance();
    return map ? map->topContext() : InputMap::kNoContext;
}

Delegate actionNameDelegate(uint32_t textId)
{
    return Delegate{reinterpret_cast<void*>(uintptr_t(textId)), nullptr, &writeActionName};
}

void keyboardBack(const In::Binding&, const In::InputEvent&)
{
    if (InputMap* map = InputMap::instance()) {
        // Source 1 marks the keyboard event, 0 the gamepad one.
        const uint8_t source = 1;
        map->mOnBack.raise(&source);
    }
}

void gamepadBack(const In::Binding&, const In::InputEvent& event)
{
    InputMap* map = InputMap::instance();
    if (!map)
        return;
    // Recorded before the focus test, so a pad without focus still becomes the last device.
    // stickNavigation records only after its test.
    map->mLastDevice = event.mPadSlot;
    if (!map->deviceHasFocus(event.mPadSlot))
        return;
    const uint8_t source = 0;
    map->mOnBack.raise(&source);
}

void stickNavigation(const In::Binding& binding, const In::InputEvent& event)
{
    InputMap* map = InputMap::instance();
    if (!map)
        return;
    if (map->inputContextCount() != 0) {
        const uint8_t top = map->topContext();
        if (top != InputMap::kAnyDevice && top != event.mPadSlot)
            return;
    }
    map->mLastDevice = event.mPadSlot;
    // The trigger selects press, hold or release.
    detail::feed(map->mNavRepeat, binding.mTrigger, quantiseStick(event.mValueX, event.mValueY));
}

Delegate repeaterSlot(uint8_t direction)
{
    switch (direction) {
    case InputMap::kUp:
        return Delegate{nullptr, nullptr, &raiseSlot<&InputMap::mOnNavigateUp>};
    case InputMap::kDown:
        return Delegate{nullptr, nullptr, &raiseSlot<&InputMap::mOnNavigateDown>};
    case InputMap::kLeft:
        return Delegate{nullptr, nullptr, &raiseSlot<&InputMap::mOnNavigateLeft>};
    case InputMap::kRight:
        return Delegate{nullptr, nullptr, &raiseSlot<&InputMap::mOnNavigateRight>};
    default:
        // An unknown direction gets an empty delegate.
        return Delegate{};
    }
}

} // namespace Kiv::Solvane::InputHandlers
