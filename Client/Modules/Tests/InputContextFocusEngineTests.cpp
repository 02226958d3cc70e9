// The input-context focus engine: it mirrors the input map's context stack
// and never moves or confirms the focus by itself, whatever the input; the
// game's factory (tested with the client game) makes it under "Block".
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/InputContextFocusEngine.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"

#include <gtest/gtest.h>

namespace Kiv::Composite {
namespace {

using Kiv::Solvane::InputMap;

TEST(InputContextFocusEngineTest, FollowsTheContextStackAndNeverNavigates)
{
    Kiv::Input::initInput(Kiv::Input::INPUT_INIT_BINDINGS);
    Kiv::Testing::ScriptedGamepads* pads = Kiv::Testing::ScriptedGamepads::install();
    Kiv::Testing::ScriptedKeyboard* keys = Kiv::Testing::ScriptedKeyboard::install();
    keys->setAvailable(true);
    pads->connect(0);
    InputMap* map = InputMap::create();
    ASSERT_NE(map, nullptr);
    InputContextFocusEngine engine;

    struct Case {
        const char* name;
        int contexts[2]; // -1: not pushed
        int32_t slot;
        bool accepts[4]; // slots 0, 2, 7, 254
    };
    const Case cases[] = {
        {"empty stack", {-1, -1}, 254, {true, true, true, true}},
        {"a controller on top", {0, 2}, 2, {false, true, false, false}},
        {"the keyboard on top", {2, 7}, 7, {false, false, true, false}},
        {"any device on top", {7, 254}, 254, {true, true, true, true}},
    };
    const int32_t slots[] = {0, 2, 7, 254};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->clearContexts();
        for (int context : c.contexts) {
            if (context >= 0)
                map->pushContext(uint32_t(context));
        }
        EXPECT_EQ(engine.controllerSlot(), c.slot);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(engine.acceptsController(slots[i]), c.accepts[i]) << "slot " << slots[i];
            EXPECT_EQ(engine.acceptsController(slots[i]), map->contextAllows(uint8_t(slots[i])));
        }
        EXPECT_FALSE(engine.acceptsController(-1));
        EXPECT_FALSE(engine.acceptsController(256));
    }

    // Whatever the pad and the keyboard press, no direction and no confirm.
    map->clearContexts();
    const uint32_t buttons[] = {0u, 1u << Kiv::Input::GAMEPAD_BUTTON_D_UP, 1u << Kiv::Input::GAMEPAD_BUTTON_RIGHT,
                                ~0u};
    for (uint32_t held : buttons) {
        pads->setButtons(0, held);
        keys->press(Kiv::Input::KEY_RETURN);
        Kiv::Input::updateInput();
        EXPECT_EQ(engine.readDirection(), kFocusNone) << held;
        EXPECT_FALSE(engine.readActivate()) << held;
        keys->release(Kiv::Input::KEY_RETURN);
    }
    InputMap::destroy();
    // Without an input map: any device, every slot.
    EXPECT_EQ(engine.controllerSlot(), 254);
    EXPECT_TRUE(engine.acceptsController(3));
    Kiv::Input::shutdownInput();
}

} // namespace
} // namespace Kiv::Composite
