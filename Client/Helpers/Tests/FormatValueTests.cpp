/*
 * Writes numbers into a text under a numeric format code and compares the string that results.
 */
#include "Client/Helpers/FormatValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kiv::Solvane::formatValue;

// The text starts as the given string, so a format that writes nothing shows it unchanged.
std::string shown(uint32_t format, float value, const char* before = "")
{
    Kiv::Base::WString text(before);
    formatValue(format, text, value);
    return text.str().c_str();
}

TEST(FormatValue, EachFormatAsTheScreensPrintIt)
{
    struct Case {
        uint32_t mFormat;
        float mValue;
        const char* mpText;
    };
    // Format 5 prints the change from one: 0.8 gives (0.8 - 1) * 100 = -20%. Format 1 cuts towards
    // zero, and 1e20 stops at the largest int32.
    const Case cases[] = {
        {1, 25.0f, "25"},      {1, -2.7f, "-2"},      {2, 0.25f, "25%"},     {2, 0.125f, "12.5%"},
        {2, 0.05f, "5%"},      {3, 1.2345f, "1.23"},  {5, 1.25f, "+25%"},    {5, 0.8f, "-20%"},
        {5, 1.0f, "+0%"},      {6, -0.5f, "-50%"},    {6, 0.333f, "+33.3%"}, {7, 12.9f, "12%"},
        {8, 0.257f, "25"},     {1, 1e-8f, "0"},       {8, 1e-8f, "0"},       {1, 1e20f, "2147483647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.mFormat, c.mValue), c.mpText) << c.mFormat << " " << c.mValue;
}

TEST(FormatValue, AnotherFormatLeavesTheText)
{
    EXPECT_EQ(shown(0, 3.0f, "kept"), "kept");
    EXPECT_EQ(shown(9, 3.0f, "kept"), "kept");
}

} // namespace
