// A price and a word in colour tags drawn through a label after the colour
// rewrite, in DejaVuSans on the Metal stand-in: a gold "25", a blank and a
// blue "x" with the full palette, and the dark gold with the disabled look.
#include "Client/Modules/ColourMarkup.h"
#include "KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Kiv::UI::Label;

// Labels need a font set, a theme and registered styles before they can draw, so SetUp builds
// these on top of the task system and the harness, and TearDown takes them down in roughly the
// opposite order.
class ColourMarkupGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(128, 64, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::UI::createThemeRegistry();
        Kiv::Testing::registerLabelStyles(Kiv::UI::registerTheme(0x1234u));
    }
    void TearDown() override
    {
        // Cells and labels have separate owners, so the labels are detached first; otherwise a
        // cell would still hold children that the next line destroys.
        for (auto& cell : mCells)
            cell->detachChildren(false, false);
        mLabels.clear();
        mCells.clear();
        // The style tables are static and outlive the fixture, so they are emptied by hand for the
        // next test.
        Label::styles().clear();
        Kiv::UI::Image::styles().clear();
        Kiv::UI::destroyThemeRegistry();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    // Puts one line of text on a background cell of its own. The cells are 26 high, so the rows at
    // 4 and 34 end at 30 and 60 and fit the 64 pixel target without touching.
    void add(const Kiv::Base::WString& text, float y)
    {
        mCells.push_back(std::make_unique<Kiv::UI::Image>());
        Kiv::UI::Image& cell = *mCells.back();
        cell.setImage(Kiv::Testing::kUiAtlas, "background");
        cell.setPosition({4.0f, y});
        cell.setSize(120.0f, 26.0f);
        mpHarness->add(cell);
        mLabels.push_back(std::make_unique<Label>());
        Label& label = *mLabels.back();
        label.setStyleName("label-plain");
        label.setSize(120.0f, 26.0f);
        cell.addChild(&label, true);
        label.setText(text, true);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::vector<std::unique_ptr<Kiv::UI::Image>> mCells;
    std::vector<std::unique_ptr<Label>> mLabels;
};

TEST_F(ColourMarkupGoldenTest, GoldAndBlueThenTheDarkGold)
{
    Kiv::Base::WString full("[GOLD]25[/GOLD] [BLUE]x[/BLUE]");
    Kiv::Solvane::ColourMarkup::apply(full);
    // The same source as above, but here the label receives [BLUE]x[/BLUE] unchanged, since this
    // rewrite replaces the gold tags alone.
    Kiv::Base::WString disabled("[GOLD]25[/GOLD] [BLUE]x[/BLUE]");
    Kiv::Solvane::ColourMarkup::applyDarkGold(disabled);
    add(full, 4.0f);
    add(disabled, 34.0f);
    mpHarness->step(3, 30.0f);
    // An empty result means that the picture matched; otherwise the string appears in the failure
    // message.
    EXPECT_EQ(mpHarness->matchSnapshot("colour_markup"), "");
}

} // namespace
