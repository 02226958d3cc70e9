// Push buttons drawn on a UI harness root on the Metal stand-in, styled by a
// test theme on the fixture atlas: the top row in the four visual states
// (up, pressed with the press bounce run, disabled, focused) with the icon
// on the left, the bottom row up with the icon left, right, above and
// below the caption; one golden.
#include "../../../KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/PushButton.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ButtonGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128, true);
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

TEST_F(ButtonGoldenTest, StatesAndIconPositions)
{
    Kiv::Testing::ButtonsScene scene(*mpHarness);
    EXPECT_EQ(scene.button(0).getState(), Kiv::UI::kStateUp);
    EXPECT_EQ(scene.button(1).getState(), Kiv::UI::kStateDown);
    EXPECT_EQ(scene.button(2).getState(), Kiv::UI::kStateDisabled);
    EXPECT_EQ(scene.button(3).getState(), Kiv::UI::kStateFocused);
    EXPECT_EQ(mpHarness->matchSnapshot("buttons"), "");
}

} // namespace
