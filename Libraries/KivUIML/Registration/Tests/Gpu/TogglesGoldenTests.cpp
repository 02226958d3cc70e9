// The markup toggles page (Testing/MarkupTogglesPage.h) in the built-in
// theme, after the same eight steps the toggles scenario takes, drawn
// through the quad renderer on the Metal stand-in: the tab bar with its
// first button selected, the middle toggle of the group and the lone
// toggle off. Byte for byte against one golden, whatever the number of
// rasteriser threads.
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/MarkupTogglesPage.h"
#include "Testing/RenderHarness.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(MarkupTogglesGoldenTest, ThePageAfterTheScenariosLastStep)
{
    Kiv::Testing::UiHarness harness(Kiv::Testing::kTogglesPageWidth, Kiv::Testing::kTogglesPageHeight, true);
    ASSERT_TRUE(harness.ok());
    Kiv::Testing::UiThemeAssets assets(harness);
    ASSERT_TRUE(assets.ok());
    ASSERT_NE(assets.registerTheme(), 0u);
    Kiv::UI::registerUIMLCoreTypes();
    std::vector<std::string> lines;
    {
        Kiv::Testing::TogglesPage page(harness, [&lines](const std::string& text) { lines.push_back(text); });
        ASSERT_TRUE(page.build());
        page.run();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("step 8 ", 0), 0u) << lines.back();
        harness.step(2);
        const Kiv::Testing::RgbaImage image = harness.snapshot();
        ASSERT_FALSE(image.rgba.empty());
        EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "uiml/toggles", true), "");
    }
}

} // namespace
