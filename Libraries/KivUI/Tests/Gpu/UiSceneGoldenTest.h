#pragma once
// The fixture of the golden tests that draw one shared UI scene: a task
// system, the sans label font, a GPU harness of the given size and the scene
// theme, torn down in reverse.
#include "../../../KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

template <uint32_t Width, uint32_t Height>
class UiSceneGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(Width, Height, true);
        ASSERT_TRUE(mpHarness->ok());
        mpTheme = std::make_unique<Kiv::Testing::UiSceneTheme>();
        ASSERT_TRUE(mpTheme->ok());
    }
    void TearDown() override
    {
        mpTheme.reset();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Kiv::Testing::UiSceneTheme> mpTheme;
};
