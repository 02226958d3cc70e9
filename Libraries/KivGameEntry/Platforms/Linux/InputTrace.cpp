/*
 * Turns the input state of a finished frame into trace lines without changing that state.
 * traceInputFrame checks that the trace is open, writes the key line when the frame had input, and
 * then has tracePads write the connected pads, even in a frame whose kinds are zero.
 */
#include "KivGameEntry/Platforms/Linux/InputTrace.h"

#include "KivGameEntry/Input/GamepadManager.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Platforms/Linux/HostTrace.h"

#include <cstdio>
#include <string>

namespace Kiv::GameEntry {

namespace {

// Left and right keys share a bit: either Shift held with either Control gives 1 | 4 = 5.
uint32_t heldModifiers()
{
    using namespace Kiv::Input;
    uint32_t modifiers = 0;
    if (isKeyDown(KEY_LSHIFT) || isKeyDown(KEY_RSHIFT))
        modifiers |= 1;
    if (isKeyDown(KEY_LALT) || isKeyDown(KEY_RALT))
        modifiers |= 2;
    if (isKeyDown(KEY_LCONTROL) || isKeyDown(KEY_RCONTROL))
        modifiers |= 4;
    if (isKeyDown(KEY_COMMAND))
        modifiers |= 8;
    return modifiers;
}

void traceKinds(uint32_t kinds)
{
    // Codes come out in ascending order whatever the order of pressing: keys 17 and 3 held give
    // "3,17".
    std::string keys;
    for (uint32_t key = 0; key < Kiv::Input::kKeyNameCount; ++key) {
        if (!Kiv::Input::isKeyDown(key))
            continue;
        if (!keys.empty())
            keys += ',';
        keys += std::to_string(key);
    }
    hostTrace("present kinds %u keys %s modifiers %u", kinds, keys.empty() ? "-" : keys.c_str(), heldModifiers());
}

void tracePads()
{
    const Kiv::Input::GamepadManager* pads = Kiv::Input::getGamepadManager();
    if (!pads)
        return;
    for (uint32_t slot = 0; slot < Kiv::Input::kPadSlotCount; ++slot) {
        const Kiv::Input::GamepadState& pad = pads->getPad(slot);
        if (!pad.mConnected)
            continue;
        // snprintf answers the length it wanted to write, so after a cut-off value `used` can
        // exceed the buffer size. The loop condition then stops before the remaining size would
        // wrap round; a negative answer stops it as well.
        char axes[160] = {};
        int used = 0;
        for (uint32_t axis = 0; axis < Kiv::Input::GAMEPAD_AXIS_MAX && used >= 0 && size_t(used) < sizeof(axes);
             ++axis) {
            // Adding 0 turns a negated 0 into a plain one.
            used += std::snprintf(axes + used, sizeof(axes) - size_t(used), " %g", double(pad.mAxes[axis] + 0.0f));
        }
        hostTrace("present pad %u family %u buttons 0x%x changed 0x%x axes%s", slot, pad.mFamily,
                  unsigned(pad.mButtons), unsigned(pad.mChanged), axes);
    }
}

} // namespace

void traceInputFrame()
{
    if (!isHostTraceOpen())
        return;
    uint32_t kinds = Kiv::Input::getInputKindsThisFrame();
    if (kinds != 0)
        traceKinds(kinds);
    tracePads();
}

} // namespace Kiv::GameEntry
