/*
 * Checks parseColorText for numeric texts, colour names, null and malformed input, and the
 * lifetime of the table behind the names. That table is shared by the whole process: the first
 * name builds it, releaseNamedColorTable drops it, and numeric texts must not touch it.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivUIML/Elements/ColorText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Kiv::UI::parseColorText;

TEST(ColorText, NumericTextsAreReadWithoutBuildingTheNamedTable)
{
    // An earlier test may have left the table built, which would spoil the last check.
    Kiv::UI::releaseNamedColorTable();
    struct Case {
        const char* mpText;
        uint32_t mColor;
    };
    // The value holds alpha in the top byte, then blue, green and red: "#00FF0080" has green ff
    // and alpha 80, giving 0x8000ff00. A part above 255 is clamped, so 300 reads as ff and does
    // not wrap to 2c.
    const Case cases[] = {
        {"#FF0000", 0xff0000ffu},
        {"#00FF0080", 0x8000ff00u},
        {"255,0,0", 0xff0000ffu},
        {"300,0,0", 0xff0000ffu},
        {"0,0,255,16", 0x10ff0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpText);
        Kiv::Base::Color colour;
        EXPECT_TRUE(parseColorText(c.mpText, colour));
        EXPECT_EQ(colour.mValue, c.mColor);
    }
    EXPECT_FALSE(Kiv::UI::namedColorTableBuilt());
}

TEST(ColorText, NamesInAnyCaseGiveTheirColoursAndAnythingElseGivesWhite)
{
    struct Case {
        const char* mpText;
        bool mbRead;
        uint32_t mColor;
    };
    const Case cases[] = {
        {"clear", true, 0x00000000u},   {"CLEAR", true, 0x00000000u},   {"Clear", true, 0x00000000u},
        {"black0", true, 0x00000000u},  {"black", true, 0xff000000u},   {"white", true, 0xffffffffu},
        {"gray", true, 0xff909090u},    {"red", true, 0xff0000ffu},     {"green", true, 0xff00ff00u},
        {"blue", true, 0xffff0000u},    {"yellow", true, 0xff00ffffu},  {"orange", true, 0xff28aaffu},
        {"magenta", true, 0xffff00ffu}, {"Magenta", true, 0xffff00ffu}, {"cyan", true, 0xffffff00u},
        {"brown", true, 0xff195080u},
        // not a name, or numeric text of the wrong shape
        {"purple", false, 0xffffffffu}, {"#12", false, 0xffffffffu},   {"grey", false, 0xffffffffu},
        {"red ", false, 0xffffffffu},   {"", false, 0xffffffffu},      {"1,2", false, 0xffffffffu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpText);
        // The start value matches no expected result, so a failed parse that forgot to write white
        // would show.
        Kiv::Base::Color colour{0x12345678u};
        EXPECT_EQ(parseColorText(c.mpText, colour), c.mbRead);
        EXPECT_EQ(colour.mValue, c.mColor);
    }
    EXPECT_TRUE(Kiv::UI::namedColorTableBuilt());
    EXPECT_EQ(Kiv::Base::hashFnv1a("black0"), 0xd793f9fcu);
}

TEST(ColorText, NullTextIsEmptyAndTheCallersTextIsLeftAlone)
{
    Kiv::Base::Color colour{0};
    EXPECT_FALSE(parseColorText(nullptr, colour));
    EXPECT_EQ(colour.mValue, 0xffffffffu);
    // A writable array, so that folding the case in place would be caught below.
    char text[] = "YELLOW";
    EXPECT_TRUE(parseColorText(text, colour));
    EXPECT_EQ(colour.mValue, 0xff00ffffu);
    EXPECT_EQ(std::string(text), "YELLOW");
}

TEST(ColorText, AReleasedTableIsBuiltAgainByTheNextName)
{
    Kiv::Base::Color colour;
    ASSERT_TRUE(parseColorText("cyan", colour));
    Kiv::UI::releaseNamedColorTable();
    EXPECT_FALSE(Kiv::UI::namedColorTableBuilt());
    // A second release with nothing built must do nothing.
    Kiv::UI::releaseNamedColorTable();
    EXPECT_TRUE(parseColorText("Brown", colour));
    EXPECT_EQ(colour.mValue, 0xff195080u);
    EXPECT_TRUE(Kiv::UI::namedColorTableBuilt());
}

} // namespace
