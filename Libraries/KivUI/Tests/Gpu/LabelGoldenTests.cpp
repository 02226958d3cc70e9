// Labels drawn on a UI harness root through the quad renderer on the Metal
// stand-in, in DejaVuSans: three cell alignments over grey cells, a shadow,
// a fake outline, a wrapped paragraph and a text scaled to fit its width,
// against one golden.
#include "../../../KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Kiv::Composite::Testing::wide;
using Kiv::UI::Label;

class LabelGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::UI::createThemeRegistry();
        Kiv::Testing::registerLabelStyles(Kiv::UI::registerTheme(0x1234u));
    }
    void TearDown() override
    {
        for (auto& cell : mCells)
            cell->detachChildren(false, false);
        mLabels.clear();
        mCells.clear();
        Label::styles().clear();
        Kiv::UI::Image::styles().clear();
        Kiv::UI::destroyThemeRegistry();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    // A label of the plain style over a dark grey cell.
    Label& add(const char* text, float x, float y, float width, float height)
    {
        mCells.push_back(std::make_unique<Kiv::UI::Image>());
        Kiv::UI::Image& cell = *mCells.back();
        cell.setImage(Kiv::Testing::kUiAtlas, "background");
        cell.setPosition({x, y});
        cell.setSize(width, height);
        mpHarness->add(cell);
        mLabels.push_back(std::make_unique<Label>());
        Label& label = *mLabels.back();
        label.setStyleName("label-plain");
        label.setSize(width, height);
        cell.addChild(&label, true);
        label.setText(wide(text), true);
        return label;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::vector<std::unique_ptr<Kiv::UI::Image>> mCells;
    std::vector<std::unique_ptr<Label>> mLabels;
};

TEST_F(LabelGoldenTest, AlignmentsShadowOutlineWrapAndFitWidth)
{
    // Top row: top-left, centre and bottom-right in 76 x 36 cells.
    add("Left", 4, 4, 76, 36).setCellAlignment(9);
    add("Centre", 90, 4, 76, 36);
    add("Right", 176, 4, 76, 36).setCellAlignment(18);
    // Bottom row: a red shadow, a blue fake outline, a wrapped paragraph and
    // a long text fitted to a 60-point width.
    Label& shadow = add("Shadow", 4, 48, 60, 30);
    shadow.setShadow(true);
    shadow.setShadowColor(0xff3030ffu);
    Label& outline = add("Outline", 70, 48, 60, 30);
    outline.setFakeOutline(true);
    outline.setShadowColor(0xffff3030u);
    Label& wrapped = add("wrapped text in lines", 136, 48, 56, 76);
    wrapped.setWordWrap(true);
    Label& fitted = add("scaled down to fit", 4, 90, 60, 30);
    fitted.setScaleToFitWidth(36);
    mpHarness->step(3, 30.0f);
    EXPECT_EQ(mpHarness->matchSnapshot("labels"), "");
}

} // namespace
