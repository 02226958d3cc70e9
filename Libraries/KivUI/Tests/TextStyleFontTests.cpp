/*
 * Checks that a text style holds one use of its font set: setting a font takes it, a copy takes
 * another until it dies, and a failed load, a null path or the style's end gives it back.
 */
#include "KivUI/TextStyle.h"

#include "KivComposite/Tests/FontFixture.h"

#include <gtest/gtest.h>

namespace {

using Kiv::Composite::Testing::FontTest;
using Kiv::Composite::getFontManager;
using Kiv::UI::TextStyle;

using TextStyleFontTest = FontTest;

TEST_F(TextStyleFontTest, AFontThatLoadsIsHeldOnceAndOneThatDoesNotClearsItKeepingTheColour)
{
    put("build://UI/Body.font", fileDocument(sans(), 20));
    {
        TextStyle style;
        style.setFont("build://UI/Body.font", 0xff00ff00u);
        ASSERT_TRUE(style.hasFont());
        EXPECT_EQ(style.mTextColour, 0xff00ff00u);
        EXPECT_EQ(getFontManager()->getFontSet(style.mFont)->mUseCount, 1u);
        {
            const TextStyle copy = style;
            EXPECT_EQ(getFontManager()->getFontSet(style.mFont)->mUseCount, 2u);
        }
        EXPECT_EQ(getFontManager()->getFontSet(style.mFont)->mUseCount, 1u);

        // The colour passed with a font that fails to load is dropped too, so the earlier green
        // stays.
        style.setFont("build://UI/Missing.font", 0xff0000ffu);
        EXPECT_FALSE(style.hasFont());
        EXPECT_EQ(style.mTextColour, 0xff00ff00u);
        EXPECT_EQ(loadedSets(), 0u); // the only reference went with it

        // Loads the font again so that the null path has one to clear.
        style.setFont("build://UI/Body.font", 0xff00ff00u);
        style.setFont(nullptr, 0u);
        EXPECT_FALSE(style.hasFont());
    }
    EXPECT_EQ(loadedSets(), 0u);
}

} // namespace
