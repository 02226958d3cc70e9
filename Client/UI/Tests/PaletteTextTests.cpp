/*
 * Builds one string per palette index, a coloured A followed by a plain B, runs it through the
 * text layout and reads the packed colours back from the glyphs. The font set from the fixture has
 * to resolve first, because the colours are checked on shaped glyphs and not on the text itself.
 */
#include "Common/Statics/Palette.h"

#include "Libraries/KivComposite/Tests/TextFixture.h"

#include "KivBase/Text/WString.h"
#include "KivComposite/Text/TextLayout.h"

#include <gtest/gtest.h>

namespace {

using Kiv::Composite::kNoFontSet;
using Kiv::Composite::kTextMarkupBit;
using Kiv::Composite::TextLayout;
using namespace Kiv::Solvane;

class PaletteTextTest : public Kiv::Composite::Testing::TextTest {};

// Each colour's code, shaped by the text layout, colours the characters
// after it with exactly the packed colour; the span end returns to none.
TEST_F(PaletteTextTest, EveryColourCodePushesItsPackedColour)
{
    const uint8_t set = fixedSet();
    ASSERT_NE(set, kNoFontSet);
    for (uint32_t i = 0; i < Palette::kColorCount; ++i) {
        Kiv::Base::WString text = Palette::colorText(i);
        text.append(Kiv::Base::WString("A"));
        text.append(Palette::text(0));
        text.append(Kiv::Base::WString("B"));
        TextLayout layout;
        layout.setFont(set);
        layout.setText(text);
        layout.update();
        // The colour code and the span end must not become glyphs of their own: only A and B
        // remain, and the two fixed indices below rely on that.
        ASSERT_EQ(layout.glyphCount(), 2u) << "colour " << i;
        const auto& coloured = layout.glyphs()[0];
        const auto& after = layout.glyphs()[1];
        EXPECT_EQ(coloured.mCharacter, uint32_t('A') | kTextMarkupBit) << "colour " << i;
        EXPECT_EQ(coloured.mColor, Palette::kColors[i]) << "colour " << i;
        EXPECT_EQ(after.mCharacter, uint32_t('B')) << "colour " << i;
        EXPECT_EQ(after.mColor, 0u) << "colour " << i;
    }
}

} // namespace
