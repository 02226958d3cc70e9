// The colour tags of game texts through both rewrites: the full palette and
// the dark gold of disabled prices; and the tags removed.
#include "Client/Modules/ColourMarkup.h"

#include "KivBase/Text/WString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kiv::Base::WString;

// Each row goes through both rewrites, each time from a fresh copy, because apply and
// applyDarkGold change the string in place. The dark gold is the full gold at two fifths, cut to
// whole numbers: 255, 196, 78 gives 102, 78, 31. The expected end code is the three characters
// {\}; the second backslash is C++ escaping.
TEST(ColourMarkup, TagsBecomeThePaletteCodesAndTheSpanEnd)
{
    // mpApplied is the text after apply and mpDarkGold the text after applyDarkGold. The dark
    // rewrite knows the gold pair alone, so a blue, red, green or white tag stays in the third
    // column as it was typed.
    const struct {
        const char* mpText;
        const char* mpApplied;
        const char* mpDarkGold;
    } cases[] = {
        {"[GOLD]25[/GOLD]", "{ 255, 196, 78, 255}25{\\}", "{ 102, 78, 31, 255}25{\\}"},
        {"[BLUE]a[/BLUE]", "{ 30, 178, 242, 255}a{\\}", "[BLUE]a[/BLUE]"},
        {"[RED]x[/RED]", "{ 231, 96, 23, 255}x{\\}", "[RED]x[/RED]"},
        {"[GREEN]y[/GREEN]", "{ 125, 204, 0, 255}y{\\}", "[GREEN]y[/GREEN]"},
        {"[WHITE]z[/WHITE]", "{ 255, 255, 255, 255}z{\\}", "[WHITE]z[/WHITE]"},
        {"[GOLD]25[/GOLD] [BLUE]x[/BLUE]", "{ 255, 196, 78, 255}25{\\} { 30, 178, 242, 255}x{\\}",
         "{ 102, 78, 31, 255}25{\\} [BLUE]x[/BLUE]"},
        // Every occurrence, unbalanced ones too.
        {"[RED][RED]x", "{ 231, 96, 23, 255}{ 231, 96, 23, 255}x", "[RED][RED]x"},
        {"[GOLD][GOLD]1[/GOLD]", "{ 255, 196, 78, 255}{ 255, 196, 78, 255}1{\\}",
         "{ 102, 78, 31, 255}{ 102, 78, 31, 255}1{\\}"},
        {"a[/GOLD]b[/BLUE]", "a{\\}b{\\}", "a{\\}b[/BLUE]"},
        {"[/GREEN]", "{\\}", "[/GREEN]"},
        // Case matters; unknown tags stay.
        {"[gold]5[/gold]", "[gold]5[/gold]", "[gold]5[/gold]"},
        {"[PURPLE]p[/PURPLE]", "[PURPLE]p[/PURPLE]", "[PURPLE]p[/PURPLE]"},
        {"[GOLD ]", "[GOLD ]", "[GOLD ]"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        WString applied(c.mpText);
        Kiv::Solvane::ColourMarkup::apply(applied);
        EXPECT_EQ(applied.str(), c.mpApplied) << c.mpText;
        WString dark(c.mpText);
        Kiv::Solvane::ColourMarkup::applyDarkGold(dark);
        EXPECT_EQ(dark.str(), c.mpDarkGold) << c.mpText;
    }
}

TEST(ColourMarkup, RemovingLeavesThePlainTextAndUnknownTags)
{
    // Removal drops the known tags with nothing put in their place, balanced or not, so
    // "[GOLD][GOLD]1" becomes "1". Tags that apply would leave alone also survive here.
    const struct {
        const char* mpText;
        const char* mpRemoved;
    } cases[] = {
        {"[GOLD]-25[/GOLD]", "-25"},
        {"[BLUE]a[/BLUE] [RED]b[/RED] [GREEN]c[/GREEN] [WHITE]d[/WHITE]", "a b c d"},
        {"[GOLD][GOLD]1", "1"},
        {"[gold]5[/gold] [PURPLE]p[/PURPLE]", "[gold]5[/gold] [PURPLE]p[/PURPLE]"},
        {"", ""},
    };
    for (const auto& c : cases) {
        WString text(c.mpText);
        Kiv::Solvane::ColourMarkup::remove(text);
        EXPECT_EQ(text.str(), c.mpRemoved) << c.mpText;
    }
}

// The two rewrites share one signature, so a loop over function pointers covers both. "[here]" has
// brackets but is no tag, which shows that a bracket alone starts no replacement.
TEST(ColourMarkup, ATextWithoutTagsKeepsItsLength)
{
    for (auto* rewrite : {&Kiv::Solvane::ColourMarkup::apply, &Kiv::Solvane::ColourMarkup::applyDarkGold}) {
        WString text("no tags [here] at all");
        // The length is taken before the call, as the rewrite works on the same object.
        const uint32_t length = text.length();
        rewrite(text);
        EXPECT_EQ(text.length(), length);
        EXPECT_EQ(text.str(), "no tags [here] at all");
    }
}

} // namespace
