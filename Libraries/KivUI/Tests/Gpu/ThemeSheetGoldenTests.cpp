// The built-in theme drawn: every control of the library in its standard
// style over a colour-coded controls atlas, an icons atlas and four test
// fonts (Testing/UiScenes' theme sheet); one golden.
#include "KivBase/Tasks/TaskSystem.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ThemeSheetGoldenTest, EveryControlInTheBuiltInTheme)
{
    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    {
        Kiv::Testing::UiHarness harness(512, 256, true);
        ASSERT_TRUE(harness.ok());
        Kiv::Testing::UiThemeAssets assets(harness);
        ASSERT_TRUE(assets.ok());
        ASSERT_NE(assets.registerTheme(), 0u);
        {
            Kiv::Testing::ThemeSheetScene scene(harness);
            EXPECT_EQ(harness.matchSnapshot("theme-sheet"), "");
        }
    }
    Kiv::Base::TaskSystem::destroy();
}
