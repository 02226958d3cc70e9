// The game's binding providers as the input prompts see them, and the
// keyboard provider's life: the key-map notice while it lives, its
// listeners while it is installed, and no dangling slot once it is gone.
#include "Client/Helpers/SolvaneIntentProvider.h"

#include "Client/Helpers/InputMap.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kiv::Solvane::SolvaneIntentProvider;
using Kiv::Solvane::SolvaneKeyboardIntentProvider;
using Kiv::UI::InputDeviceButtonImage;

TEST(SolvaneIntentProvider, AnswersThePromptsFromItsTableAndDeviceKind)
{
    SolvaneIntentProvider provider;
    EXPECT_EQ(provider.buttonForIntent(0x1234u), 0u) << "an unknown intent is added with 0";
    EXPECT_EQ(provider.intentOf(0x1234u), 0);
    EXPECT_EQ(provider.activeController(), SolvaneIntentProvider::kNoController);
    provider.setCurrentDeviceKind(SolvaneIntentProvider::kDeviceKindKeyboard);
    EXPECT_EQ(provider.activeController(), SolvaneIntentProvider::kDeviceKindKeyboard);
    EXPECT_TRUE(provider.isKeyboard());
    EXPECT_TRUE(provider.isKeyboardController(SolvaneIntentProvider::kDeviceKindKeyboard));
    EXPECT_FALSE(provider.isKeyboardController(0));
    EXPECT_FALSE(provider.usesAssignedController(15));
}

TEST(SolvaneIntentProvider, TheKeyboardProviderHearsTheKeyMapAndLeavesNoDanglingSlot)
{
    auto keyboard = std::make_unique<SolvaneKeyboardIntentProvider>();
    EXPECT_EQ(keyboard->keyForIntent(7), InputDeviceButtonImage::kNoKey);
    // It hears the input map's key-map change, not an event named after its
    // handler.
    Kiv::Solvane::InputMap::publishKeyMapChange(7);
    EXPECT_EQ(keyboard->keyMapUpdates(), 1u);
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(SolvaneKeyboardIntentProvider::kEventUpdateKeyMap));
    EXPECT_EQ(keyboard->keyMapUpdates(), 1u);

    InputDeviceButtonImage::setKeyboardBindingProvider(keyboard.get());
    EXPECT_TRUE(keyboard->isCurrent());
    keyboard.reset();
    EXPECT_EQ(InputDeviceButtonImage::keyboardBindingProvider(), nullptr);
    // A prompt made now registers with nothing.
    InputDeviceButtonImage prompt;
    Kiv::Solvane::InputMap::publishKeyMapChange(7);

    SolvaneIntentProvider pads;
    InputDeviceButtonImage::setGamepadBindingProvider(&pads);
    {
        SolvaneIntentProvider gone;
        InputDeviceButtonImage::setGamepadBindingProvider(&gone);
    }
    EXPECT_EQ(InputDeviceButtonImage::gamepadBindingProvider(), nullptr);
}

} // namespace
