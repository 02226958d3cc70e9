/*
 * Registers names in one shared table and checks the index each call answers, the entry count and
 * the warnings logged. Indices are handed out from 0 in order of first registration, and a
 * repeated name gets its first index back. Because the table outlives a test, the fixture empties
 * it before and after each one; the index checks rely on starting from 0.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivRasterizer/ParameterNames.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kiv::Rasterizer;

namespace {

class ParameterNamesTest : public ::testing::Test {
protected:
    void SetUp() override { clearParameterNames(); }
    void TearDown() override { clearParameterNames(); }
};

TEST_F(ParameterNamesTest, IndicesInRegistrationOrder)
{
    EXPECT_EQ(registerParameterName("u_Diffuse"), 0u);
    EXPECT_EQ(registerParameterName("u_Normal"), 1u);
    EXPECT_EQ(registerParameterName("u_Diffuse"), 0u);
    // Null and empty both hash to 0 and share one entry.
    EXPECT_EQ(registerParameterName(nullptr), 2u);
    EXPECT_EQ(registerParameterName(""), 2u);
    EXPECT_EQ(getParameterNameCount(), 3u);
}

TEST_F(ParameterNamesTest, EntriesAreKeyedByHash)
{
    // The table compares hashes, not texts.
    static_assert(Kiv::Base::hashFnv1a("u_Time") != Kiv::Base::hashFnv1a("u_time"));
    EXPECT_EQ(registerParameterName("u_Time"), 0u);
    EXPECT_EQ(registerParameterName("u_time"), 1u);
    // A second buffer with the same text finds the entry, so the caller's pointer plays no part in
    // the match.
    std::string copy = "u_Time";
    EXPECT_EQ(registerParameterName(copy.c_str()), 0u);
}

TEST_F(ParameterNamesTest, TableIsCappedAt255)
{
    for (uint32_t i = 0; i < kMaxParameterNames; ++i) {
        std::string name = "param" + std::to_string(i);
        ASSERT_EQ(registerParameterName(name.c_str()), i);
    }
    // Capture starts once the table is full, so the count covers just the refused calls. A refused
    // name is not remembered: asking twice logs twice.
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(registerParameterName("u_OneTooMany"), kInvalidParameterIndex);
    EXPECT_EQ(registerParameterName("u_OneTooMany"), kInvalidParameterIndex);
    EXPECT_EQ(getParameterNameCount(), 255u);
    ASSERT_EQ(log.count(), 2u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogWarning);
    EXPECT_TRUE(log.contains("u_OneTooMany"));
    // Names already in the table still answer their index.
    EXPECT_EQ(registerParameterName("param0"), 0u);
    EXPECT_EQ(registerParameterName("param254"), 254u);
    EXPECT_EQ(log.count(), 2u);
}

} // namespace
