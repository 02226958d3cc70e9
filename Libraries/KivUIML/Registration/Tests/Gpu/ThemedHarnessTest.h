#pragma once
// The set-up the markup golden pages share: a task system of the test's
// own, a 480 x 256 UI harness on the Metal stand-in, the built-in theme's
// assets registered as a theme, and the markup types. A test's own SetUp
// calls this one first and stops when it failed; its TearDown releases its
// own things first.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace Kiv::Testing {

class ThemedHarnessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<UiHarness>(480, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        mpAssets = std::make_unique<UiThemeAssets>(*mpHarness);
        ASSERT_TRUE(mpAssets->ok());
        mTheme = mpAssets->registerTheme();
        ASSERT_NE(mTheme, 0u);
        Kiv::UI::registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        mpAssets.reset();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    std::unique_ptr<UiHarness> mpHarness;
    std::unique_ptr<UiThemeAssets> mpAssets;
    uint32_t mTheme = 0;
};

} // namespace Kiv::Testing
