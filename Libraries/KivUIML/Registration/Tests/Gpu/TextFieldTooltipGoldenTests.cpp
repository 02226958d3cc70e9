// Markup text fields and a tooltip in styles of a theme document, drawn
// through the quad renderer on the Metal stand-in: a field with only its
// placeholder, one with a text, a masked one, one in error and one with an
// icon, and a tooltip shown below the masked field with its top arrow,
// against one golden (byte for byte, whatever the number of rasteriser
// threads).
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/Tooltip.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/DocumentThemeRecord.h"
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

// Smaller fields and a tooltip with its own top arrow, both on the built-in
// theme's looks.
constexpr const char* kTheme =
    "<Application><Application.Resources>"
    "<Style Key=\"entry\" TargetType=\"TextField\" Parent=\"textfield\">"
    "<Setter Property=\"Hint\" Value=\"140,40\"/>"
    "<Setter Property=\"Margins\" Value=\"8\"/>"
    "<Setter Property=\"IconGap\" Value=\"6\"/>"
    "</Style>"
    "<Style Key=\"tip\" TargetType=\"Tooltip\" Parent=\"tooltip\">"
    "<Setter Property=\"ArrowTopSource\" Value=\"controls_atlas:callout-arrow-top-skin\"/>"
    "<Setter Property=\"Padding\" Value=\"10\"/>"
    "<Setter Property=\"LabelColor\" Value=\"#202020\"/>"
    "</Style>"
    "</Application.Resources></Application>";

constexpr const char* kPage =
    "<LayoutNode><BoxLayout Direction=\"TOP_TO_BOTTOM\" Padding=\"16,16,16,16\" Spacing=\"12\">"
    "<BoxLayout Spacing=\"12\">"
    "<TextField Name=\"Empty\" Style=\"entry\" PlaceholderText=\"Name\"/>"
    "<TextField Name=\"Filled\" Style=\"entry\" Text=\"Ada\"/>"
    "<TextField Name=\"Masked\" Style=\"entry\" Text=\"1234\" Secure=\"true\"/>"
    "</BoxLayout>"
    "<BoxLayout Spacing=\"12\">"
    "<TextField Name=\"Wrong\" Style=\"entry\" Text=\"oops\" Error=\"true\"/>"
    "<TextField Name=\"Keyed\" Style=\"entry\" Text=\"key\" Icon=\"controls_atlas:radio-selected-up\"/>"
    "<Stretch/></BoxLayout>"
    "<Stretch/></BoxLayout>"
    "<Tooltip Name=\"Tip\" Style=\"tip\" Visible=\"false\"/>"
    "</LayoutNode>";

class TextFieldTooltipGoldenTest : public Kiv::Testing::ThemedPageTest {
protected:
    void SetUp() override
    {
        ThemedPageTest::SetUp();
        if (!HasFatalFailure())
            useThemeDocument(kTheme);
    }
    void TearDown() override
    {
        mHolder.clearTooltip();
        ThemedPageTest::TearDown();
    }

    template <class Control>
    Control* named(const char* name) const
    {
        return dynamic_cast<Control*>(mpView->findInstanceNode(name));
    }

    TooltipHolder mHolder;
};

TEST_F(TextFieldTooltipGoldenTest, FieldsInTheirLooksAndATooltipWithItsTopArrow)
{
    showPage(kPage, 0.0f, 0.0f);
    ASSERT_FALSE(HasFatalFailure());

    for (const char* name : {"Empty", "Filled", "Masked", "Wrong", "Keyed"}) {
        TextField* field = named<TextField>(name);
        ASSERT_NE(field, nullptr) << name;
        ASSERT_NE(field->mpStyle, nullptr) << name;
        EXPECT_EQ(field->mpStyle->mId, Kiv::Base::hashFnv1a("entry")) << name;
    }
    EXPECT_TRUE(named<TextField>("Masked")->isSecure());
    EXPECT_EQ(named<TextField>("Wrong")->getState(), TextField::kStateUnfocusedError);
    EXPECT_EQ(named<TextField>("Keyed")->mbOwnIcon, 1);
    Tooltip* tip = named<Tooltip>("Tip");
    ASSERT_NE(tip, nullptr);
    mpHarness->step(2, 30.0f);

    mHolder.setTooltip(tip, false, false);
    mHolder.showTooltip(Kiv::Base::WString("Four digits"), named<TextField>("Masked"), TooltipRequest{1},
                        Tooltip::kBelow, false);
    mpHarness->step(3, 30.0f);
    ASSERT_NE(tip->mpStyle, nullptr);
    EXPECT_EQ(tip->mpStyle->mId, Kiv::Base::hashFnv1a("tip"));
    EXPECT_EQ(tip->position(), Tooltip::kBelow);
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "uiml/textfield-tooltip", true), "");
}

} // namespace
