#include "Client/Models/FormatDuration.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatDuration, PiecesByTheSizeOfTheDuration)
{
    struct Case {
        int32_t mSeconds;
        const char* mpText;
    };
    const Case cases[] = {
        {0, "0s"},
        {45, "45s"},
        {59, "59s"},
        {61, "1m 1s"},
        {3725, "1h 02m "},
        {90061, "1d 01h 01m "},
        {172860, "2d 1m "},
        {60, "1m 0s"},
        {723, "12m 3s"},
        {3600, "1h 00m "},
        {18425, "5h 07m "},
        {86399, "23h 59m "},
        {86400, "1d "},
        {86460, "1d 1m "},
        {183845, "2d 03h 04m "},
        {-5, ""},
        {-3725, ""},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(Kiv::Solvane::formatDurationText(entry.mSeconds), entry.mpText) << entry.mSeconds;
    EXPECT_EQ(Kiv::Solvane::formatDuration(183845).length(), 11u);
}

} // namespace
