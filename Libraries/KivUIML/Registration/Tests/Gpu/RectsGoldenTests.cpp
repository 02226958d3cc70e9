// Markup rects drawn through the quad renderer on the Metal stand-in: three
// overlapping rects at alpha 0.25, 0.5 and 1.0 over a checker of grey rects,
// against one golden (byte for byte, whatever the number of rasteriser
// threads).
#include "KivComposite/Nodes/RectNode.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/RenderHarness.h"

#include "KivUIML/Registration/Tests/Gpu/ThemedHarnessTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;

// Four rows of eight 60 x 64 cells, dark and light by turns.
std::string checkerPage()
{
    std::string page = "<LayoutNode><BoxLayout Direction=\"TOP_TO_BOTTOM\" Spacing=\"0\">";
    for (int row = 0; row < 4; ++row) {
        page += "<BoxLayout Direction=\"LEFT_TO_RIGHT\" Spacing=\"0\">";
        for (int column = 0; column < 8; ++column)
            page += std::string("<Rect Width=\"60\" Height=\"64\" Tint=\"") +
                    ((row + column) % 2 ? "#C0C0C0" : "#404040") + "\"/>";
        page += "</BoxLayout>";
    }
    page += "</BoxLayout>"
            "<Rect Name=\"Quarter\" Tint=\"#FF0000\" Alpha=\"0.25\" Width=\"200\" Height=\"120\" "
            "Alignment=\"ALIGN_TOP_LEFT\" Margins=\"40,30,0,0\"/>"
            "<Rect Name=\"Half\" Tint=\"#00FF00\" Alpha=\"0.5\" Width=\"200\" Height=\"120\" "
            "Alignment=\"ALIGN_TOP_LEFT\" Margins=\"140,70,0,0\"/>"
            "<Rect Name=\"Full\" Tint=\"#0000FF\" Alpha=\"1.0\" Width=\"200\" Height=\"120\" "
            "Alignment=\"ALIGN_TOP_LEFT\" Margins=\"240,110,0,0\"/>"
            "</LayoutNode>";
    return page;
}

using RectsGoldenTest = Kiv::Testing::ThemedPageTest;

TEST_F(RectsGoldenTest, OverlappingRectsAtThreeAlphasOverAChecker)
{
    showPage(checkerPage(), 0.0f, 0.0f);
    ASSERT_FALSE(HasFatalFailure());

    const struct {
        const char* mpName;
        uint8_t mAlpha;
    } rects[] = {{"Quarter", 63}, {"Half", 127}, {"Full", 255}};
    for (const auto& rect : rects) {
        auto* node = dynamic_cast<Kiv::Composite::RectNode*>(mpView->findInstanceNode(rect.mpName));
        ASSERT_NE(node, nullptr) << rect.mpName;
        EXPECT_EQ(node->getAlpha(), rect.mAlpha) << rect.mpName;
    }

    mpHarness->step(3, 30.0f);
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "uiml/rects", true), "");
}

} // namespace
