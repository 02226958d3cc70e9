// The choice controls drawn on a UI harness root on the Metal stand-in,
// styled by the scene theme on the fixture atlas: an open dropdown with
// four options, the second selected, and two tab navigators, the bar on top
// and on the left, each showing a screen other than the first; one golden.
#include "UiSceneGoldenTest.h"

#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"

#include <gtest/gtest.h>

namespace {

class ChoicesGoldenTest : public UiSceneGoldenTest<512, 256> {};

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
