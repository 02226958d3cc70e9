// The gamepad answers to the input prompts: the intent table, unknown
// intents, the keyboard device, the input map's focused device and keyboard
// slot, and no dangling slot once the provider is gone.
#include "Client/Modules/Controls/InputActions.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/SolvaneGamepadIntentProvider.h"
#include "KivGameEntry/Input/Input.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

namespace A = InputActions;
using Kiv::UI::InputDeviceButtonImage;

// The input layer comes up before the map and goes down after it. A test that destroys the map
// itself has to create a new one before it ends.
class GamepadIntents : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Input::initInput(Kiv::Input::INPUT_INIT_BINDINGS);
        mpMap = InputMap::create();
    }
    void TearDown() override
    {
        InputMap::destroy();
        Kiv::Input::shutdownInput();
    }

    // As a member it exists before SetUp runs and lasts until after TearDown, so it spans the
    // whole life of the map.
    Kiv::Testing::UserSettingsFile mSettings;
    InputMap* mpMap = nullptr;
};

TEST_F(GamepadIntents, TheTableOfIntents)
{
    SolvaneGamepadIntentProvider provider;
    const struct {
        uint32_t mIntent;
        uint32_t mButton;
    } cases[] = {
        {A::kAttack, 0},         {A::kDash, 3},          {A::kSpecial, 1},        {A::kTool, 2},
        {A::kSelect, 17},        {A::kBack, 18},         {A::kPause, 13},         {A::kNews, 1},
        {A::kMove, 15},          {A::kNavigateUp, 15},   {A::kNavigateDown, 15},  {A::kNavigateLeft, 15},
        {A::kNavigateRight, 15}, {A::kRunDetails, 4},
    };
    // The size is taken before and after the lookups because a lookup can add an entry, as the
    // next test shows. An intent absent from the table would make the second check fail.
    EXPECT_EQ(provider.buttons().size(), std::size(cases));
    for (const auto& c : cases)
        EXPECT_EQ(provider.buttonForIntent(c.mIntent), c.mButton) << std::hex << c.mIntent;
    EXPECT_EQ(provider.buttons().size(), std::size(cases)) << "known intents add nothing";
}

TEST_F(GamepadIntents, AnUnknownIntentAnswersZeroAndIsThenInTheMap)
{
    SolvaneGamepadIntentProvider provider;
    // count() looks without inserting, so the entry found afterwards can only come from
    // buttonForIntent.
    EXPECT_EQ(provider.buttons().count(0x1234u), 0u);
    EXPECT_EQ(provider.buttonForIntent(0x1234u), 0u);
    ASSERT_EQ(provider.buttons().count(0x1234u), 1u);
    EXPECT_EQ(provider.buttons().at(0x1234u), 0);
}

TEST_F(GamepadIntents, DevicesAndFocusAreTheInputMaps)
{
    SolvaneGamepadIntentProvider provider;
    EXPECT_TRUE(provider.isKeyboardController(7));
    EXPECT_FALSE(provider.isKeyboardController(6));
    EXPECT_FALSE(provider.isKeyboardController(254));

    EXPECT_EQ(provider.activeController(), 255) << "an empty stack and no navigation input";
    // The steps build on each other to show the precedence: 255 with nothing set, then the last
    // device, then the top context. Device 3 is still recorded when context 2 is pushed, and the
    // context wins.
    mpMap->mLastDevice = 3;
    EXPECT_EQ(provider.activeController(), 3);
    mpMap->pushContext(2, false);
    EXPECT_EQ(provider.activeController(), 2);

    EXPECT_FALSE(provider.usesAssignedController(15));
    LocalPlayerSlots slots;
    // The question about 15 stays the same. Only the map's player devices change, and giving the
    // keyboard device a player turns the answer to true.
    slots.assign(InputMap::kKeyboardDevice, 1);
    mpMap->setPlayerDevices(slots);
    EXPECT_TRUE(provider.usesAssignedController(15));

    // mpMap points to a destroyed map from here until the last line of the test sets it again.
    InputMap::destroy();
    EXPECT_EQ(provider.activeController(), 255) << "without the map";
    EXPECT_FALSE(provider.usesAssignedController(15));
    mpMap = InputMap::create();
}

TEST_F(GamepadIntents, AProviderGoneLeavesNoDanglingSlot)
{
    SolvaneGamepadIntentProvider pads;
    InputDeviceButtonImage::setGamepadBindingProvider(&pads);
    {
        SolvaneGamepadIntentProvider gone;
        // This replaces pads in the slot. When gone is destroyed the slot becomes null and does
        // not fall back to pads, although pads is still alive.
        InputDeviceButtonImage::setGamepadBindingProvider(&gone);
    }
    EXPECT_EQ(InputDeviceButtonImage::gamepadBindingProvider(), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
