// A whole page of markup in the built-in theme (Testing/MarkupThemedPage):
// a box layout holding a grid of pictures, a check box, a dropdown of three
// options, an image button and a hit trap, instantiated from its text and
// drawn through the quad renderer on the Metal stand-in, against one golden
// (byte for byte, whatever the number of rasteriser threads).
#include "KivBase/Tasks/TaskSystem.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/MarkupThemedPage.h"
#include "Testing/RenderHarness.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::Testing;

TEST(ThemedPageGoldenTest, AThemedPageOfControls)
{
    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
    {
        UiHarness harness(kThemedPageWidth, kThemedPageHeight, true);
        ASSERT_TRUE(harness.ok());
        UiThemeAssets assets(harness);
        ASSERT_TRUE(assets.ok());
        ASSERT_NE(assets.registerTheme(), 0u);
        Kiv::UI::registerUIMLCoreTypes();
        ThemedMarkupPage page;
        ASSERT_TRUE(page.ok());
        harness.add(page.root());
        harness.step(3, 30.0f);
        const RgbaImage image = harness.snapshot();
        ASSERT_EQ(image.width, kThemedPageWidth);
        ASSERT_EQ(image.height, kThemedPageHeight);
        EXPECT_EQ(matchOrWriteGolden(image, "uiml/page", true), "");
    }
    Kiv::Base::TaskSystem::destroy();
}

} // namespace
