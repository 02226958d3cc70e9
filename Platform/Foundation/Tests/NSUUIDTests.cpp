/*
 * Checks the form of a generated identifier text and that two calls in a row differ.
 */
#include "Platform/Foundation/NSUUID.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace Kiv::Platform;

namespace {

TEST(NSUUIDTexts, UpperCaseVersionFourAndFresh)
{
    const std::string first = NSUUID::uuidString();
    ASSERT_EQ(first.size(), 36u);
    for (size_t i = 0; i < first.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(first[i], '-');
        else
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(first[i])) || (first[i] >= 'A' && first[i] <= 'F'))
                << first;
    }
    // Index 14 holds the version digit; index 19 holds the variant, whose top bits 10 allow just
    // 8, 9, A or B.
    EXPECT_EQ(first[14], '4');
    EXPECT_NE(std::string("89AB").find(first[19]), std::string::npos);
    EXPECT_NE(NSUUID::uuidString(), first);
}

} // namespace
