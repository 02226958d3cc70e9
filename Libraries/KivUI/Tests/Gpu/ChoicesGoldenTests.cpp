// The choice controls drawn on a UI harness root on the Metal stand-in,
// styled by the scene theme on the fixture atlas: an open dropdown with
// four options, the second selected, and two tab navigators, the bar on top
// and on the left, each showing a screen other than the first; one golden.
#include "../../../KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ChoicesGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256, true);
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

TEST_F(ChoicesGoldenTest, OpenDropdownAndNavigatorsWithTheBarOnTopAndLeft)
{
    Kiv::Testing::ChoicesScene scene(*mpHarness);
    EXPECT_TRUE(scene.dropdown().isExpanded());
    EXPECT_EQ(scene.dropdown().optionCount(), 4u);
    EXPECT_EQ(scene.navigator(0).currentScreen(), 1);
    EXPECT_EQ(scene.navigator(1).currentScreen(), 2);
    EXPECT_EQ(scene.navigator(1).tabBar()->direction(), Kiv::UI::TabBar::VERTICAL);
    EXPECT_EQ(mpHarness->matchSnapshot("choices"), "");
}

} // namespace
