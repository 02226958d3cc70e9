// A page of markup image elements applied to image controls and drawn on the
// Metal stand-in over a colour-coded atlas: a single picture, both
// three-slices, a nine-slice, its stretched-sides form, a seventeen-slice,
// flips, a quarter turn, a winding sweep, half saturation, an additive blend
// and the CONTAIN and COVER fits; one golden, the same bytes with one or
// sixteen rasteriser threads. The same page read from its markup document
// (a stacked layout of image elements) and the node tree it makes built in
// code draw the same golden.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/MarkupImagePage.h"
#include "Testing/RenderHarness.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kiv::Testing;

class ImageElementGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(kImagePageWidth, kImagePageHeight, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::UI::registerUIMLCoreTypes();
        addImagePageAtlas(*mpHarness);
    }
    void TearDown() override
    {
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
};

TEST_F(ImageElementGoldenTest, Page)
{
    ImagePage page(*mpHarness);
    ASSERT_EQ(page.count(), kImagePageCount);
    mpHarness->step(2);
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(mpHarness->snapshot(), "uiml/images", true), "");
}

TEST_F(ImageElementGoldenTest, PageFromItsMarkupDocumentAndBuiltInCode)
{
    {
        ImageMarkupPage page;
        ASSERT_TRUE(page.ok());
        EXPECT_EQ(page.root().getChildCount(), kImagePageCount);
        mpHarness->add(page.root());
        mpHarness->step(2);
        EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(mpHarness->snapshot(), "uiml/images", true), "") << "from markup";
    }
    ImageCodePage page;
    mpHarness->add(page.root());
    mpHarness->step(2);
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(mpHarness->snapshot(), "uiml/images", true), "") << "built in code";
}

} // namespace
