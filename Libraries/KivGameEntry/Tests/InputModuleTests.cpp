#include "KivBase/Modules/ModuleRegistry.h"
#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/InputModule.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::Input;

TEST(InputModule, InitStartsTheDevicesOfFlags0xDBShutdownStopsThem)
{
    InputModule* input = createInputModule();
    EXPECT_EQ(input->kind(), uint32_t(Kiv::Base::kModuleInput));
    EXPECT_EQ(Kiv::Base::findModule(Kiv::Base::kModuleInput), input);

    Kiv::Base::startModules();
    // 0xDB: pads, keyboard, pointer, virtual keyboard, motion and bindings.
    EXPECT_NE(gInputDevices.mpGamepads, nullptr);
    EXPECT_NE(gInputDevices.mpKeyboard, nullptr);
    EXPECT_NE(gInputDevices.mpPointer, nullptr);
    EXPECT_NE(gInputDevices.mpVirtualKeyboard, nullptr);
    EXPECT_NE(gInputDevices.mpMotion, nullptr);
    EXPECT_NE(gInputDevices.mpBindings, nullptr);
    EXPECT_TRUE(input->connect());

    Kiv::Base::endModules();
    Kiv::Base::shutdownModules();
    EXPECT_EQ(gInputDevices.mpGamepads, nullptr);
    EXPECT_EQ(gInputDevices.mpKeyboard, nullptr);
    EXPECT_EQ(gInputDevices.mpPointer, nullptr);
    EXPECT_EQ(gInputDevices.mpVirtualKeyboard, nullptr);
    EXPECT_EQ(gInputDevices.mpMotion, nullptr);
    EXPECT_EQ(gInputDevices.mpBindings, nullptr);
}

} // namespace
