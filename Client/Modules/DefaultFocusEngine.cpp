#include "Client/Modules/DefaultFocusEngine.h"

#include "Client/Modules/Controls/InputMap.h"
#include "KivBase/Events/Delegate.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivGameEntry/Input/Keys.h"

namespace Kiv::Composite {

using Kiv::Solvane::InputMap;

template <uint32_t Direction>
void DefaultFocusEngine::storeDirection(const Kiv::Base::Delegate* self, const void*, const void*, const void*,
                                        const void*)
{
    static_cast<DefaultFocusEngine*>(self->mpObject)->mPendingDirection = Direction;
}

FocusEngine* DefaultFocusEngine::make() { return new DefaultFocusEngine(); }

// A screen may be torn down after the map is gone at shutdown: then there is
// nothing to subscribe to or leave.
DefaultFocusEngine::DefaultFocusEngine()
{
    InputMap* map = InputMap::instance();
    if (!map)
        return;
    map->mOnNavigateUp.add({this, nullptr, &storeDirection<kFocusUp>});
    map->mOnNavigateDown.add({this, nullptr, &storeDirection<kFocusDown>});
    map->mOnNavigateLeft.add({this, nullptr, &storeDirection<kFocusLeft>});
    map->mOnNavigateRight.add({this, nullptr, &storeDirection<kFocusRight>});
}

DefaultFocusEngine::~DefaultFocusEngine()
{
    InputMap* map = InputMap::instance();
    if (!map)
        return;
    map->mOnNavigateUp.remove({this, nullptr, &storeDirection<kFocusUp>});
    map->mOnNavigateDown.remove({this, nullptr, &storeDirection<kFocusDown>});
    map->mOnNavigateLeft.remove({this, nullptr, &storeDirection<kFocusLeft>});
    map->mOnNavigateRight.remove({this, nullptr, &storeDirection<kFocusRight>});
}

int32_t DefaultFocusEngine::controllerSlot() const
{
    const InputMap* map = InputMap::instance();
    return map ? map->topContext() : InputMap::kNoContext;
}

bool DefaultFocusEngine::acceptsController(int32_t slot) const
{
    const InputMap* map = InputMap::instance();
    return !map || map->contextAllows(uint8_t(slot));
}

void DefaultFocusEngine::onMoved(uint32_t direction)
{
    InputMap* map = InputMap::instance();
    if (!map)
        return;
    const int32_t value = int32_t(direction);
    map->mOnTabScroll.raise(&value);
}

uint32_t DefaultFocusEngine::readDirection()
{
    const uint32_t direction = mPendingDirection;
    mPendingDirection = kFocusNone;
    return direction;
}

bool DefaultFocusEngine::readActivate()
{
    using namespace Kiv::Input;
    // Screens confirm through the menus' input, as they step: during play
    // the same keys and buttons belong to the game's own controls (Space
    // dashes, the pad's OK acts on the HUD), which must not also press
    // the screen's focused button.
    const BindingSet* menus = findBindingSet(InputMap::kMenuBindingSet);
    if (!menus || !menus->isActive())
        return false;
    const int32_t owner = controllerSlot();
    const InputMap* map = InputMap::instance();
    const bool keyboardAssigned = map && map->isKeyboardAssigned();
    bool keyboard = false;
    if (hasKeyboardDevice() && hasKeyboard() && (!keyboardAssigned || owner == InputMap::kKeyboardDevice))
        keyboard = isKeyPressed(KEY_NUM_ENTER) || isKeyPressed(KEY_RETURN) || isKeyPressed(KEY_SPACE);
    bool pad = false;
    if (hasGamepads() && isGamepadConnected(kAnyPad))
        pad = isGamepadButtonPressed(GAMEPAD_LOGICAL_BUTTON_OK, uint32_t(owner));
    return keyboard || pad;
}

} // namespace Kiv::Composite
