/*
 * Checks the text formatValue writes for formats 1 to 8, and that the numbers 0 and 9 leave the
 * text alone. The tests go through shown(), which hands over a text with a chosen start content
 * and returns what it holds afterwards. Fixed tables cover rounding, signs and saturation, and a
 * repeatable pseudo-random run compares the decimals with snprintf. Localization is process-wide
 * state that only the test of the unit text sets up and shuts down; elsewhere format 4 is expected
 * to print the bare number.
 */
#include "Client/Helpers/NumberFormat.h"
#include "KivBase/Loc/Localization.h"
#include "Testing/StringsWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Kiv::Solvane::formatValue;

std::string shown(uint32_t format, float value, const char* before = "")
{
    Kiv::Base::WString text(before);
    formatValue(format, text, value);
    return text.str().c_str();
}

TEST(NumberFormat, EachFormatAsTheScreensPrintIt)
{
    struct Case {
        uint32_t mFormat;
        float mValue;
        const char* mpText;
    };
    // Formats 1, 7 and 8 cut towards zero, so -2.7 gives -2 and 12.9 gives 12%. Format 5 shows a
    // factor's distance from 1: 0.8 is -20%. Whole numbers beyond the int32 range stop at its
    // ends.
    const Case cases[] = {
        {1, 25.0f, "25"},      {1, -2.7f, "-2"},      {2, 0.25f, "25%"},     {2, 0.125f, "12.5%"},
        {2, 0.05f, "5%"},      {3, 1.2345f, "1.23"},  {5, 1.25f, "+25%"},    {5, 0.8f, "-20%"},
        {5, 1.0f, "+0%"},      {6, -0.5f, "-50%"},    {6, 0.333f, "+33.3%"}, {7, 12.9f, "12%"},
        {8, 0.257f, "25"},     {1, 1e20f, "2147483647"}, {1, 3e9f, "2147483647"}, {1, -3e9f, "-2147483648"},
        {7, 3e9f, "2147483647%"}, {8, 3e9f, "2147483647"}, {2, 3e9f, "2147483647%"}, {1, std::nanf(""), "0"},
        {2, 0.5f, "50%"},      {2, 1.0f, "100%"},     {5, 1.5f, "+50%"},     {6, 0.25f, "+25%"},
        {3, 0.0f, "0"},        {4, 2.5f, "2.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.mFormat, c.mValue), c.mpText) << c.mFormat << " " << c.mValue;
}

// Below the float epsilon a value is 0 in every format.
TEST(NumberFormat, ATinyValueIsZero)
{
    // Indexed by format, so entry 0 is not read. Format 5 subtracts 1 first, hence -100%.
    const char* zeros[] = {"", "0", "0%", "0", "0", "-100%", "+0%", "0%", "0"};
    for (uint32_t format = 1; format <= 8; ++format) {
        EXPECT_EQ(shown(format, 1e-8f), zeros[format]) << format;
        EXPECT_EQ(shown(format, -1e-8f), zeros[format]) << format;
    }
}

TEST(NumberFormat, AnotherFormatLeavesTheText)
{
    EXPECT_EQ(shown(0, 3.0f, "kept"), "kept");
    EXPECT_EQ(shown(9, 3.0f, "kept"), "kept");
}

// Format 4 puts the localised unit straight after the number.
TEST(NumberFormat, TheDecimalWithUnitAppendsTheUnitText)
{
    Kiv::Base::Localization::init();
    const std::string table = Kiv::Testing::stringsRecord("#a1220115", "s");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable("units", table.data(), uint32_t(table.size()), false));
    Kiv::Base::Localization::setDefaultTable("units");
    EXPECT_EQ(shown(4, 2.5f), "2.5s");
    // The old text is replaced, and three significant digits leave 12.3.
    EXPECT_EQ(shown(4, 12.345f, "before"), "12.3s");
    EXPECT_EQ(shown(3, 2.5f), "2.5");
    Kiv::Base::Localization::shutdown();
}

// The decimal formats print as printf's "%.3g" does, over values of every
// size and sign.
TEST(NumberFormat, DecimalsMatchPrintf)
{
    uint32_t state = 12345;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1103515245u + 12345u;
        // The upper 24 bits divided by 2^24 give a fraction below 1, which is scaled by 2^-20 up
        // to 2^19.
        const float magnitude = std::ldexp(float(state >> 8) / float(1u << 24), int(state % 40) - 20);
        const float value = (state & 1) ? -magnitude : magnitude;
        char expected[64];
        // Mirrors the cut to zero below the epsilon; printf alone would show 1e-8 as 1e-08.
        std::snprintf(expected, sizeof expected, "%.3g", double(std::fabs(value) < 1.1920929e-7f ? 0.0f : value));
        EXPECT_EQ(shown(3, value), expected) << value;
    }
    for (float value : {0.001f, 999.5f, 1000.0f, 12345.0f, 0.5f, 99.95f, 2.5e-5f})
        EXPECT_EQ(shown(3, value), [&] {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.3g", double(value));
            return std::string(expected);
        }()) << value;
}

} // namespace
