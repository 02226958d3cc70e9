/*
 * Checks the colour table against its packed values and its text forms. The first test unpacks
 * every entry into its four channels, packs them again and compares the printed text, then reads
 * one index past the last text. The second pins entries that share a colour to their exact places,
 * so that a shifted table is noticed.
 */
#include "Common/Statics/Palette.h"

#include "KivBase/Text/WString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Solvane;

namespace {

std::string utf8(const Kiv::Base::WString& text)
{
    // Four bytes is the most UTF-8 needs for one character, and the extra byte holds the
    // terminator at which the returned string ends.
    std::vector<char> buffer(text.length() * 4 + 1);
    text.toUtf8(buffer.data(), static_cast<int32_t>(buffer.size()));
    return buffer.data();
}

} // namespace

TEST(Palette, PackedValuesAndTextsAgree)
{
    EXPECT_EQ(Palette::kColors[0], 0xFF00CC7Du);
    EXPECT_EQ(utf8(Palette::colorText(0)), "{ 125, 204, 0, 255}");
    EXPECT_EQ(utf8(Palette::text(0)), "{\\}");
    for (uint32_t i = 0; i < Palette::kColorCount; ++i) {
        SCOPED_TRACE(i);
        const uint32_t packed = Palette::kColors[i];
        // Red sits in the lowest byte and alpha in the highest: 0xFF00CC7D gives 0x7D = 125, 0xCC
        // = 204, 0 and 255. The shift binds tighter than the mask, so no brackets are needed.
        const uint32_t r = packed & 0xff, g = packed >> 8 & 0xff, b = packed >> 16 & 0xff, a = packed >> 24;
        EXPECT_EQ(a, 255u);
        EXPECT_EQ(Palette::pack(r, g, b, a), packed);
        EXPECT_EQ(utf8(Palette::colorText(i)), "{ " + std::to_string(r) + ", " + std::to_string(g) + ", " +
                                                   std::to_string(b) + ", " + std::to_string(a) + "}");
    }
    // Past the end: the span end, never memory beyond the table.
    EXPECT_EQ(utf8(Palette::text(Palette::kTextCount)), "{\\}");
}

TEST(Palette, SharedValuesKeepTheirOwnPlaces)
{
    struct Case {
        std::vector<uint32_t> entries;
        uint32_t packed;
    };
    const Case cases[] = {
        {{11, 13}, 0xFF009DD1u},
        {{23, 45, 47}, 0xFFFFFFFFu},
        {{30, 46}, 0xFF71D6FFu},
    };
    for (const Case& c : cases)
        for (uint32_t entry : c.entries) {
            EXPECT_EQ(Palette::kColors[entry], c.packed) << entry;
            // The entry before must differ, which catches a table moved by one place; the listed
            // entries are therefore never neighbours.
            EXPECT_NE(Palette::kColors[entry - 1], c.packed) << entry;
        }
    EXPECT_EQ(Palette::kColors[48], 0xFF3C3C3Cu);
    EXPECT_EQ(Palette::kColors[6], 0xFF0000FFu);
}
