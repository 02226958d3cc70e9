// The gamepad binding provider as the input prompts see it, and no dangling
// slot once it is gone.
#include "Client/Helpers/SolvaneIntentProvider.h"

#include "KivUI/Controls/InputDeviceButtonImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kiv::Solvane::SolvaneIntentProvider;
using Kiv::UI::InputDeviceButtonImage;

// Until setCurrentDeviceKind is called, the provider answers kNoController; afterwards the same
// query returns the kind that was set, and the keyboard checks follow it.
TEST(SolvaneIntentProvider, AnswersThePromptsFromItsTableAndDeviceKind)
{
    SolvaneIntentProvider provider;
    EXPECT_EQ(provider.buttonForIntent(0x1234u), 0u) << "an unknown intent is added with 0";
    // The query above has already added the intent, so this reads the stored 0.
    EXPECT_EQ(provider.intentOf(0x1234u), 0);
    EXPECT_EQ(provider.activeController(), SolvaneIntentProvider::kNoController);
    provider.setCurrentDeviceKind(SolvaneIntentProvider::kDeviceKindKeyboard);
    EXPECT_EQ(provider.activeController(), SolvaneIntentProvider::kDeviceKindKeyboard);
    EXPECT_TRUE(provider.isKeyboard());
    EXPECT_TRUE(provider.isKeyboardController(SolvaneIntentProvider::kDeviceKindKeyboard));
    EXPECT_FALSE(provider.isKeyboardController(0));
    EXPECT_FALSE(provider.usesAssignedController(15));
}

// The inner provider takes the shared slot from `pads`, and its destructor at the closing brace
// has to empty it. `pads` is still alive when the slot is read, yet it is not put back: the slot
// holds null.
TEST(SolvaneIntentProvider, AProviderGoneLeavesNoDanglingSlot)
{
    SolvaneIntentProvider pads;
    InputDeviceButtonImage::setGamepadBindingProvider(&pads);
    {
        SolvaneIntentProvider gone;
        InputDeviceButtonImage::setGamepadBindingProvider(&gone);
    }
    EXPECT_EQ(InputDeviceButtonImage::gamepadBindingProvider(), nullptr);
}

} // namespace
