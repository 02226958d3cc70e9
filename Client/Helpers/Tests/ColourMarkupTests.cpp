/*
 * Runs ColourMarkup::apply over short texts and compares the whole result, so a case fails on a
 * stray byte beside a replaced tag as well as on a wrong colour. The text is edited in place, so
 * each case builds its own WString and reads it back after the call.
 */
#include "Client/Helpers/ColourMarkup.h"

#include "KivBase/Text/WString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kiv::Base::WString;

TEST(ColourMarkup, TagsBecomeThePaletteCodesAndTheSpanEnd)
{
    const struct {
        const char* mpText;
        const char* mpExpected;
    } cases[] = {
        {"[GOLD]25[/GOLD]", "{ 255, 196, 78, 255}25{\\}"},
        {"[BLUE]a[/BLUE]", "{ 30, 178, 242, 255}a{\\}"},
        {"[RED]x[/RED]", "{ 231, 96, 23, 255}x{\\}"},
        {"[GREEN]y[/GREEN]", "{ 125, 204, 0, 255}y{\\}"},
        {"[WHITE]z[/WHITE]", "{ 255, 255, 255, 255}z{\\}"},
        // Every occurrence, unbalanced ones too.
        {"[RED][RED]x", "{ 231, 96, 23, 255}{ 231, 96, 23, 255}x"},
        {"a[/GOLD]b[/BLUE]", "a{\\}b{\\}"},
        // Case matters; unknown tags stay.
        {"[gold]5[/gold]", "[gold]5[/gold]"},
        {"[PURPLE]p[/PURPLE]", "[PURPLE]p[/PURPLE]"},
        {"[GOLD ]", "[GOLD ]"},
        {"", ""},
    };
    for (const auto& c : cases) {
        WString text(c.mpText);
        Kiv::Solvane::ColourMarkup::apply(text);
        EXPECT_EQ(text.str(), c.mpExpected) << c.mpText;
    }
}

// The bracketed word is no known tag, so length and content must both survive. The length is read
// first because apply changes the text object itself.
TEST(ColourMarkup, ATextWithoutTagsKeepsItsLength)
{
    WString text("no tags [here] at all");
    const uint32_t length = text.length();
    Kiv::Solvane::ColourMarkup::apply(text);
    EXPECT_EQ(text.length(), length);
    EXPECT_EQ(text.str(), "no tags [here] at all");
}

} // namespace
