// The controller glyph page: the glyph side on several screens, and the
// columns of the built page (ten, the last one buttons 99 to 105), each glyph
// showing its button and the button's name.
#include "Client/Views/GlyphGallery/ControllerGlyphGallery.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

// Cuts each wide character down to a char, so that a glyph's label can be compared with the narrow
// text of getKeyName. Text survives this unchanged as long as its characters fit in one char.
std::string narrow(const Kiv::Base::WString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out.push_back(char(*text.at(i)));
    return out;
}

TEST(ControllerGlyphGallery, GlyphSizeIsANinthOfTheSmallerSide)
{
    // The expected side is the smaller dimension divided by nine with the fraction dropped: 750 /
    // 9 = 83.3 gives 83 in either orientation, and 1080 / 9 gives 120. A smaller side under nine
    // gives 0, as 8 / 9 does, and so does a zero width.
    struct Case {
        float width;
        float height;
        uint32_t side;
    } const cases[] = {{1334, 750, 83}, {750, 1334, 83}, {1920, 1080, 120}, {900, 900, 100}, {8, 8, 0}, {0, 600, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(ControllerGlyphGallery::glyphSize(c.width, c.height), c.side);
    }
}

class ControllerGlyphGalleryPage : public ::testing::Test {
protected:
    // The pool has to exist before a test makes its page and must outlive it, so it goes after the
    // test body has deleted the page.
    void SetUp() override { C::LayoutPool::create(); }
    void TearDown() override { C::LayoutPool::destroy(); }
};

TEST_F(ControllerGlyphGalleryPage, TenColumnsOfElevenLastSevenEachGlyphNamed)
{
    for (const auto& [width, height, side] : std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{
             {1334, 750, 83}, {2048, 1536, 170}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        Kiv::Testing::UiHarness harness(width, height);
        auto* gallery = new ControllerGlyphGallery();
        EXPECT_EQ(gallery->mpOwner, nullptr);
        harness.host(*gallery);
        harness.step(2);
        auto* row = dynamic_cast<C::LayoutBox*>(gallery->mpLayout);
        ASSERT_NE(row, nullptr);
        // Glyphs are gathered column by column in layout order, because the button numbers are
        // checked by position further down.
        std::vector<std::vector<const Kiv::UI::InputDeviceButtonImage*>> columns;
        for (uint32_t i = 0; i < row->getItemCount(); ++i) {
            C::Layout* layout = row->getItemAt(i)->asLayout();
            if (!layout)
                continue; // the closing stretch
            auto& glyphs = columns.emplace_back();
            for (uint32_t j = 0; j < layout->getItemCount(); ++j)
                if (auto* glyph = dynamic_cast<const Kiv::UI::InputDeviceButtonImage*>(layout->getItemAt(j)->getNode()))
                    glyphs.push_back(glyph);
        }
        // Fatal, since the checks below index columns[9]. Nine columns of 11 and one of 7 make 106
        // glyphs, buttons 0 to 105.
        ASSERT_EQ(columns.size(), 10u);
        for (uint32_t c = 0; c < 9; ++c)
            EXPECT_EQ(columns[c].size(), 11u);
        ASSERT_EQ(columns[9].size(), 7u);
        EXPECT_EQ(columns[9].front()->mGamepadButton, 99u);
        EXPECT_EQ(columns[9].back()->mGamepadButton, 105u);
        // Runs on from one column into the next: glyph j of column c must carry button 11 * c + j,
        // so column 9 starts at 99.
        uint32_t button = 0;
        for (const auto& glyphs : columns)
            for (const Kiv::UI::InputDeviceButtonImage* glyph : glyphs) {
                SCOPED_TRACE(button);
                EXPECT_EQ(glyph->mGamepadButton, button);
                EXPECT_EQ(narrow(glyph->mKeyLabel.getText()), Kiv::Input::getKeyName(button));
                EXPECT_EQ(glyph->mMinWidth, side);
                EXPECT_EQ(glyph->mMinHeight, side);
                EXPECT_EQ(glyph->mMaxHeight, side);
                ++button;
            }
        EXPECT_EQ(button, ControllerGlyphGallery::kButtonCount);
        // The test made the page with new and frees it itself, so the page leaves the harness
        // first.
        harness.unhost(*gallery);
        C::deleteNode(gallery); // ASan, LSan: the page owns its glyphs
    }
}

} // namespace
} // namespace Kiv::Solvane
